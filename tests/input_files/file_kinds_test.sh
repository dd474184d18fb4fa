#!/bin/bash
# Every place where a program reads a file from outside, with a FIFO, a
# directory, a link to /dev/zero and a file one byte past its limit put
# there: each run ends at once with a refusal that names the file and its
# kind (the server reading "is1" goes on without it and says why; a
# directory among voKprint's file names is skipped without a word, as it
# always is), never a wait for a writer or a read without end.
#
#   file_kinds_test.sh <place> <voKsim> <voKprint> <textmill> <source tree>
#
# The voKsim places run in a network namespace of their own
# (in_own_network.sh), since the server binds its ports before it loads.

place=$1
voksim=$2
voKprint=$3
textmill=$4
source_tree=$5

# Longest a refusal may take; a run that waits on a FIFO or reads
# /dev/zero without end is stopped here and fails.
run_limit=60

source "$(dirname "${BASH_SOURCE[0]}")/../scratch_support.sh"

# The limits of input_file.h: text files and binary databases.
text_limit=$((16 << 20))
database_limit=$((64 << 20))

# place <kind> <path> <limit>: puts a special file of the kind at path.
place_kind() {
  local kind=$1 path=$2 limit=$3
  rm -rf "$path"
  case $kind in
    fifo) mkfifo "$path" ;;
    directory) mkdir "$path" ;;
    zero) ln -s /dev/zero "$path" ;;
    large) truncate -s $((limit + 1)) "$path" ;;
  esac
}
# The words of the refusal for the kind.
kind_words() {
  case $1 in
    fifo) echo "is a FIFO" ;;
    directory) echo "is a directory" ;;
    zero) echo "is a character device" ;;
    large) echo "is $(($2 + 1)) bytes long, more than the $2 read of such a file" ;;
  esac
}

# A game tree as voKsim finds it from bin/: resources copied (they are
# replaced), the bundled designs linked.
game_tree() {
  rm -rf tree
  mkdir -p tree/bin tree/mech
  cp -r "$source_tree/resources" tree/resources
  ln -s "$source_tree/mech/allmechs" tree/mech/allmechs
}

# check <kind> <status wanted> <text wanted>: the last run (run.status,
# run.err) ended by itself with the status and said the text.
check() {
  local kind=$1 wanted_status=$2 text=$3 status
  status=$(cat run.status)
  if [ "$status" = 124 ]; then
    fail "$place/$kind: still running after $run_limit s"
    return
  fi
  [ "$status" = "$wanted_status" ] || fail "$place/$kind: exit status $status, not $wanted_status"
  grep -qF -- "$text" run.err || fail "$place/$kind: no \"$text\" in: $(head -c 2000 run.err)"
}

# A directory among voKprint's file names is skipped without a message.
skipped_directory() {
  [ "$(cat run.status)" = 0 ] || fail "$place/directory: exit status $(cat run.status), not 0"
  [ -s run.err ] && fail "$place/directory: a skipped directory was told: $(head -c 2000 run.err)"
}

# run_limited <command...>: the command under the time limit, its output,
# standard error and status in run.out, run.err and run.status.
run_limited() {
  timeout -s KILL "$run_limit" "$@" >"$work/run.out" 2>"$work/run.err"
  local status=$?
  [ $status = 137 ] && status=124
  echo $status >"$work/run.status"
}

for kind in fifo directory zero large; do
  case $place in
    textmill_command_file)
      printf 'add: a x\n' >a.texts
      place_kind $kind b.texts $text_limit
      run_limited "$textmill" out h.h a.texts b.texts
      check $kind 1 "b.texts: $(kind_words $kind $text_limit)"
      [ -e out.cc ] && fail "$place/$kind: a table was written"
      ;;
    voKprint_design)
      place_kind $kind d.mech $text_limit
      run_limited "$voKprint" d.mech
      if [ $kind = directory ]; then skipped_directory; else check $kind 1 "d.mech: $(kind_words $kind $text_limit)"; fi
      ;;
    voKprint_vokbase)
      cp "$source_tree/mech/allmechs/AG-4-d.mech" .
      place_kind $kind vokbase $database_limit
      run_limited "$voKprint" --list-add AG-4-d.mech
      check $kind 1 "design database vokbase could not be read: $(kind_words $kind $database_limit)"
      ;;
    voKprint_import_mdesign)
      place_kind $kind d.mec $database_limit
      run_limited "$voKprint" --import-mdesign d.mec
      if [ $kind = directory ]; then skipped_directory; else check $kind 1 "could not open mechfile d.mec: $(kind_words $kind $database_limit)"; fi
      ;;
    voKprint_import_mechlist)
      place_kind $kind d.list $text_limit
      run_limited "$voKprint" --import-mechlist d.list
      if [ $kind = directory ]; then skipped_directory; else check $kind 1 "could not open mechfile d.list: $(kind_words $kind $text_limit)"; fi
      ;;
    voKprint_mail)
      place_kind $kind mail $text_limit
      run_limited "$voKprint" --editr mail
      check $kind 1 "mail: $(kind_words $kind $text_limit)"
      ;;
    voKsim_index)
      game_tree
      place_kind $kind tree/resources/content $text_limit
      (cd tree/bin && run_limited "$voksim")
      check $kind 1 "../resources/content: $(kind_words $kind $text_limit)"
      ;;
    voKsim_landscape)
      game_tree
      place_kind $kind tree/resources/standart.land $text_limit
      (cd tree/bin && run_limited "$voksim")
      check $kind 1 "could not load \"../resources/standart.land\": $(kind_words $kind $text_limit)"
      ;;
    voKsim_known_designs)
      # The server plays on without the designs it cannot read, and logs
      # why before it says it is playing.
      game_tree
      place_kind $kind tree/bin/is1 $database_limit
      (cd tree/bin && exec "$voksim" 2>"$work/run.err") &
      server=$!
      for _ in $(seq $((run_limit * 10))); do
        grep -q "playing on landscape" run.err && break
        sleep 0.1
      done
      if grep -q "playing on landscape" run.err; then echo 0; else echo 124; fi >run.status
      kill "$server"
      wait "$server"
      check $kind 0 "design database is1 could not be read: $(kind_words $kind $database_limit)"
      ;;
    *)
      fail "no place $place"
      break
      ;;
  esac
done

[ "$failures" = 0 ] || exit 1
echo "PASS: $place"

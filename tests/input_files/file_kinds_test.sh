#!/bin/bash
# Every place where a program reads a file from outside, with a FIFO, a
# directory, a link to /dev/zero, a file one byte past its limit and a link
# to itself put there: each run ends at once with a refusal that names the
# file and its kind, or the system's reason for the loop (never "not
# found"), not a wait for a writer or a read without end. The server
# reading "is1" goes on without it and says why; a player's design that
# cannot be read is refused to the player without a word on what the file
# is, which the server's log says; a directory among voKprint's file names
# is skipped without a word, as it always is, also among the files of
# --list and --bc.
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
    loop) ln -s "$(basename "$path")" "$path" ;;
  esac
}
# The words of the refusal for the kind.
kind_words() {
  case $1 in
    fifo) echo "is a FIFO" ;;
    directory) echo "is a directory" ;;
    zero) echo "is a character device" ;;
    large) echo "is $(($2 + 1)) bytes long, more than the $2 read of such a file" ;;
    loop) echo "Too many levels of symbolic links" ;;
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

# start_server: voKsim started in tree/bin, its standard error in run.err;
# run.status 0 once it says it is playing, 124 when it does not within the
# time limit.
start_server() {
  # Emptied first: the wait below must not find the last run's words before
  # the new server's standard error has replaced them.
  : >"$work/run.err"
  (cd tree/bin && exec "$voksim" 2>"$work/run.err") &
  server=$!
  for _ in $(seq $((run_limit * 10))); do
    grep -q "playing on landscape" run.err && break
    sleep 0.1
  done
  if grep -q "playing on landscape" run.err; then echo 0; else echo 124; fi >run.status
}
stop_server() {
  kill "$server"
  wait "$server"
}

# play <command>: the command sent by a player of the started server, who
# then quits; all the player read, to the server's goodbye, in run.out.
play() {
  : >run.out
  [ "$(cat run.status)" = 0 ] || return
  exec 3<>/dev/tcp/127.0.0.1/4000 || return
  printf '%s\nquit\n' "$1" >&3
  timeout "$run_limit" cat <&3 >run.out
  exec 3<&-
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

for kind in fifo directory zero large loop; do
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
    voKprint_list)
      # The design beside it is listed all the same.
      cp "$source_tree/mech/allmechs/AG-4-d.mech" .
      rm -f vokbase
      place_kind $kind d.mech $text_limit
      run_limited "$voKprint" --list d.mech AG-4-d.mech
      if [ $kind = directory ]; then skipped_directory; else check $kind 1 "d.mech: $(kind_words $kind $text_limit)"; fi
      [ -s vokbase ] || fail "$place/$kind: the design beside it was not listed"
      ;;
    voKprint_known_designs)
      # A directory leaves is1 to be built from the design beside it; any
      # other kind keeps the is1 there was.
      cp "$source_tree/mech/allmechs/DM-35-b.vehicle" .
      echo before >is1
      place_kind $kind d.mech $text_limit
      run_limited "$voKprint" --bc d.mech DM-35-b.vehicle
      if [ $kind = directory ]; then
        skipped_directory
        [ "$(cat is1)" = before ] && fail "$place/$kind: is1 was not built"
      else
        check $kind 1 "d.mech: $(kind_words $kind $text_limit)"
        [ "$(cat is1)" = before ] || fail "$place/$kind: is1 was not kept"
      fi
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
      start_server
      stop_server
      check $kind 0 "design database is1 could not be read: $(kind_words $kind $database_limit)"
      ;;
    voKsim_landscape_beside)
      # A resource the index does not name is read from the server's
      # working directory.
      game_tree
      grep -v '^landscape standart ' "$source_tree/resources/content" >tree/resources/content
      place_kind $kind tree/bin/standart.land $text_limit
      (cd tree/bin && run_limited "$voksim")
      check $kind 1 "could not load \"./standart.land\": $(kind_words $kind $text_limit)"
      ;;
    voKsim_design)
      # The player learns only that the design cannot be read; the log
      # says which file it is and what is wrong with it.
      game_tree
      rm tree/mech/allmechs
      mkdir tree/mech/allmechs
      ln -s "$source_tree"/mech/allmechs/* tree/mech/allmechs/
      place_kind $kind tree/mech/allmechs/d.mech $text_limit
      start_server
      play "addmech a 0304:0305 d.mech"
      stop_server
      check $kind 0 "design \"d.mech\" refused: ../mech/allmechs/d.mech: $(kind_words $kind $text_limit)"
      told='the design of mech "a" cannot be loaded (the design file "d.mech" cannot be read). the mech is withdrawn.'
      grep -qF -- "$told" run.out || fail "$place/$kind: not told \"$told\": $(head -c 2000 run.out)"
      grep -qE -- "FIFO|director|device|bytes long|symbolic" run.out && fail "$place/$kind: told what the file is: $(head -c 2000 run.out)"
      ;;
    voKsim_setup)
      game_tree
      place_kind $kind tree/bin/setup $text_limit
      start_server
      play "setup"
      stop_server
      grep -qF -- "setup: $(kind_words $kind $text_limit)" run.out || fail "$place/$kind: not told why: $(head -c 2000 run.out)"
      ;;
    voKprint_edited_design)
      # The editor leaves a file of the kind where the design was (the
      # last kind's is removed: a copy into a FIFO would wait).
      rm -rf d.mech
      cp "$source_tree/mech/allmechs/AG-4-d.mech" d.mech
      place_kind $kind prepared $text_limit
      [ $kind = loop ] && ln -sfn d.mech prepared
      printf '#!/bin/sh\nrm "$1" && mv prepared "$1"\n' >editor
      chmod +x editor
      EDITOR="$work/editor" run_limited "$voKprint" --edit d.mech
      check $kind 1 "d.mech: $(kind_words $kind $text_limit)"
      ;;
    *)
      fail "no place $place"
      break
      ;;
  esac
done

[ "$failures" = 0 ] || exit 1
echo "PASS: $place"

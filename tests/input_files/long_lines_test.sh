#!/bin/bash
# Every reader of lines that takes a line of a bounded length, given a file
# whose second line is one character longer than that, then a line that
# would be read well: each refuses the file at line 2, with the exact words
# of its refusal, and nothing of the long line's rest, nor any line after
# it, is taken for a line of its own. The rest of the long line is itself a
# line the reader would take (an index entry, a textmill command, a setup
# line), so a reader that cut the line would read it. A line of exactly the
# bound is taken; a line end of a carriage return and a line feed counts
# for neither.
#
#   long_lines_test.sh <voKsim> <voKprint> <textmill> <source tree>
#
# Run in a network namespace of its own (in_own_network.sh): the server
# binds its ports before it loads.

voksim=$1
voKprint=$2
textmill=$3
source_tree=$4

run_limit=60
source "$(dirname "${BASH_SOURCE[0]}")/../scratch_support.sh"

# line <length> <tail> [<line end>]: a line of exactly length characters
# without its line end, whose last characters are the tail, then the line
# end ("\n" when none is given). It is no comment: a reader may take a
# comment of any length.
line() {
  local length=$1 tail=$2 end=${3-\n}
  head -c $((length - ${#tail})) /dev/zero | tr '\0' x
  printf "%s$end" "$tail"
}
# padded <length> <text> [<line end>]: the text, then blanks to length.
padded() {
  printf "%-$1s${3:-\n}" "$2"
}

run_limited() {
  timeout -s KILL "$run_limit" "$@" >"$work/run.out" 2>"$work/run.err"
  echo $? >"$work/run.status"
}

game_tree() {
  rm -rf tree
  mkdir -p tree/bin tree/mech
  cp -r "$source_tree/resources" tree/resources
  ln -s "$source_tree/mech/allmechs" tree/mech/allmechs
}

# The server started in tree/bin until it plays, asked for its setup
# script, and stopped: what the player was told in run.out.
run_setup() {
  : >server.err
  (cd tree/bin && exec timeout -s KILL "$run_limit" "$voksim" 2>"$work/server.err") &
  server=$!
  for _ in $(seq $((run_limit * 10))); do
    grep -q "playing on landscape" server.err && break
    sleep 0.1
  done
  : >run.out
  if exec 3<>/dev/tcp/127.0.0.1/4000; then
    printf 'setup\nquit\n' >&3
    timeout "$run_limit" cat <&3 >run.out
    exec 3<&-
  fi
  kill "$server"
  wait "$server"
  echo 0 >run.status
}

# Each reader and each form of its bounded line: one past the bound or at
# it, ended by a line feed or by a carriage return and a line feed, which
# is the line's end and no character of it. A line one past is refused:
# the status its program ends with and the exact lines of its refusal among
# what the program said (the server's log lines without their time, a
# player's lines without the prompt). A line at the bound is taken: the
# program ends as for a file without it, with the lines it then says.
for reader in textmill old_design mechlist index setup; do
  for form in past:'\n' past:'\r\n' bound:'\n' bound:'\r\n'; do
    kind=${form%%:*} end=${form#*:}
    case $reader:$kind in
      textmill:past)
        # The cut line's rest would add a text of its own.
        { printf 'add: a first\n'; line 255 'add: b second' "$end"; printf 'add: c third\n'; } >long.texts
        run_limited "$textmill" out h.h long.texts
        said=run.err wanted_status=1
        words="   reading long.texts...long.texts:2: line too long: $(line 255 'add: b second' '')"
        ;;
      textmill:bound)
        { printf 'add: a first\n'; padded 254 'add: b second' "$end"; printf 'add: c third\n'; } >long.texts
        run_limited "$textmill" out h.h long.texts
        said=run.err wanted_status=0
        words="   reading long.texts... 3 strings."
        ;;
      old_design:*)
        length=2048
        [ "$kind" = bound ] && length=2047
        { head -n 1 "$source_tree/mech/allmechs/AG-4-d.mech"
          if [ "$kind" = past ]; then line $length 'tonnage=100' "$end"; else padded $length 'tonnage=40' "$end"; fi
          tail -n +2 "$source_tree/mech/allmechs/AG-4-d.mech" | grep -v '^tonnage='; } >AG-4-d.mech
        run_limited "$voKprint" AG-4-d.mech
        if [ "$kind" = past ]; then
          said=run.err wanted_status=1
          words='an error occured in line 2 of "AG-4-d.mech":
line longer than 2047 characters'
        else
          said=run.err wanted_status=0
          words=$(cd "$source_tree/mech/allmechs" && "$voKprint" AG-4-d.mech 2>&1)
        fi
        ;;
      mechlist:past)
        { printf 'Prim\n'; line 256 'VK-1' "$end"; } >long.list
        run_limited "$voKprint" --import-mechlist long.list
        said=run.err wanted_status=1
        words='an error occured in line 2 of "long.list":
line longer than 255 characters'
        ;;
      mechlist:bound)
        # No design line: passed over without a word. The writer's own
        # longest line is read back by the importer's program test.
        { printf 'Prim\n'; line 255 'VK-1' "$end"; } >long.list
        run_limited "$voKprint" --import-mechlist long.list
        said=run.err wanted_status=0 words=''
        ;;
      index:*)
        game_tree
        if [ "$kind" = past ]; then
          # The rest of the line names the landscape the server plays.
          cp "$source_tree/resources/fourfold.land" tree/resources/other.land
          sed -i 's/^landscape fourfold /landscape standart /' tree/resources/other.land
          { head -n 1 tree/resources/content; line 2048 'landscape standart other.land' "$end"
            cat tree/resources/content; } >tree/resources/content.new
        else
          # A line that names nothing: the server plays as without it.
          { head -n 1 tree/resources/content; line 2047 'x' "$end"; cat tree/resources/content; } \
            >tree/resources/content.new
        fi
        mv tree/resources/content.new tree/resources/content
        if [ "$kind" = past ]; then
          (cd tree/bin && run_limited "$voksim")
          said=run.err wanted_status=1
          words="../resources/content:2: line longer than 2047 characters"
        else
          { printf '# nothing\n'; } >tree/bin/setup
          run_setup
          said=run.out wanted_status=0
          words="the setup file has no command for your team."
        fi
        ;;
      setup:*)
        game_tree
        if [ "$kind" = past ]; then
          { printf '# placing\n'; line 1024 'alpha:addmech a 0304:0305 AG-4-d.mech' "$end"; } >tree/bin/setup
          words="error in setup file: line 2 is longer than 1023 characters."
        else
          { printf '# placing\n'; padded 1023 '# placed by no one' "$end"; } >tree/bin/setup
          words="the setup file has no command for your team."
        fi
        run_setup
        said=run.out wanted_status=0
        ;;
    esac
    name="$reader, $kind, ended by $end"
    status=$(cat run.status)
    [ "$status" = "$wanted_status" ] || fail "$name: exit status $status, not $wanted_status: $(head -c 2000 "$said")"
    if [ -z "$words" ]; then
      [ -s "$said" ] && fail "$name: $(head -c 2000 "$said")"
    fi
    while IFS= read -r wanted; do
      [ -n "$wanted" ] || continue
      sed -e 's/^.* :: //' -e 's/^add>> //' "$said" | grep -qxF -- "$wanted" ||
        fail "$name: no line \"$wanted\" in: $(head -c 2000 "$said")"
    done <<<"$words"
    grep -q 'longer than\|too long' "$said" && [ "$kind" = bound ] && fail "$name: refused: $(head -c 2000 "$said")"
  done
done

[ "$failures" = 0 ] || exit 1
echo "PASS"

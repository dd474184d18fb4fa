#!/bin/bash
# Every reader of lines that takes a line of a bounded length, given a file
# whose second line is one character longer than that, then a line that
# would be read well: each refuses the file at line 2, with the exact words
# of its refusal, and nothing of the long line's rest, nor any line after
# it, is taken for a line of its own. The rest of the long line is itself a
# line the reader would take (an index entry, a textmill command, a setup
# line), so a reader that cut the line would read it.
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

# line <limit> <tail>: a line of limit + 1 characters without its line
# feed, whose last characters are the tail, and the line feed. It is no
# comment: a reader may take a comment of any length.
line() {
  local limit=$1 tail=$2
  head -c $((limit + 1 - ${#tail})) /dev/zero | tr '\0' x
  printf '%s\n' "$tail"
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

# Each reader: the status its program ends with and the exact lines of its
# refusal among what the program said (the server's log lines without
# their time, a player's lines without the prompt).
for reader in textmill old_design mechlist index setup; do
  case $reader in
    textmill)
      # The cut line's rest would add a text of its own.
      { printf 'add: a first\n'; line 254 'add: b second'; printf 'add: c third\n'; } >long.texts
      run_limited "$textmill" out h.h long.texts
      said=run.err wanted_status=1
      words="   reading long.texts...long.texts:2: line too long: $(line 254 'add: b second')"
      ;;
    old_design)
      { head -n 1 "$source_tree/mech/allmechs/AG-4-d.mech"; line 2047 'tonnage=100'
        tail -n +2 "$source_tree/mech/allmechs/AG-4-d.mech"; } >AG-4-d.mech
      run_limited "$voKprint" AG-4-d.mech
      said=run.err wanted_status=1
      words='an error occured in line 2 of "AG-4-d.mech":
line longer than 2047 characters'
      ;;
    mechlist)
      { printf 'Prim\n'; line 255 'VK-1'; } >long.list
      run_limited "$voKprint" --import-mechlist long.list
      said=run.err wanted_status=1
      words='an error occured in line 2 of "long.list":
line longer than 255 characters'
      ;;
    index)
      # The rest of the line names the landscape the server plays.
      game_tree
      cp "$source_tree/resources/fourfold.land" tree/resources/other.land
      sed -i 's/^landscape fourfold /landscape standart /' tree/resources/other.land
      { head -n 1 tree/resources/content; line 2047 'landscape standart other.land'
        cat tree/resources/content; } >tree/resources/content.new
      mv tree/resources/content.new tree/resources/content
      (cd tree/bin && run_limited "$voksim")
      said=run.err wanted_status=1
      words="../resources/content:2: line longer than 2047 characters"
      ;;
    setup)
      game_tree
      { printf '# placing\n'; line 1023 'alpha:addmech a 0304:0305 AG-4-d.mech'; } >tree/bin/setup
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
      said=run.out wanted_status=0
      words="error in setup file: line 2 is longer than 1023 characters."
      ;;
  esac
  status=$(cat run.status)
  [ "$status" = "$wanted_status" ] || fail "$reader: exit status $status, not $wanted_status: $(head -c 2000 "$said")"
  while IFS= read -r wanted; do
    sed -e 's/^.* :: //' -e 's/^add>> //' "$said" | grep -qxF -- "$wanted" ||
      fail "$reader: no line \"$wanted\" in: $(head -c 2000 "$said")"
  done <<<"$words"
done

[ "$failures" = 0 ] || exit 1
echo "PASS"

#!/usr/bin/env bash
# The design browser as a user meets it: voKprint --list-list in a tmux
# session of 100 x 30 over a database that --list-add made, keys typed with
# send-keys and the screen read back with capture-pane.
#   browser_test.sh <voKprint> <design directory>
set -uo pipefail
voKprint=$1
designs=$2
work=$(mktemp -d)
session="vokbrowser$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "browser test: $*"; echo "--- screen:"; tmux capture-pane -p -t "$session" 2>/dev/null; exit 1; }

cd "$work" || exit 1
mkdir -p database_mech/north/heavy
files=()
for f in "$designs"/*.mech; do
  [ ${#files[@]} -ge 3 ] && break
  cp "$f" database_mech/north/heavy/
  files+=("database_mech/north/heavy/$(basename "$f")")
done
[ ${#files[@]} -eq 3 ] || fail "fewer than three designs in $designs"
"$voKprint" --list-add "${files[@]}" >/dev/null 2>&1 || fail "--list-add failed"
cp "${files[0]}" extra.mech

# Waits (at most five seconds) until the screen shows the text.
wait_for() {
  for _ in $(seq 50); do
    tmux capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
}

tmux new-session -d -x 100 -y 30 -s "$session" \
  "stty -a > stty.before; '$voKprint' --list-list --list-add extra.mech 2> browser.err; echo \"status \$?\" > status; stty -a > stty.after; sleep 30"
wait_for "vaVivuvur"
# Registered entries are listed by their file names, in name order.
first=$(basename "${files[0]}" .mech)
wait_for "$first"
tmux send-keys -t "$session" Down
tmux send-keys -t "$session" v
wait_for "source: north/heavy"
# Reverse video marks the selection: the second row.
tmux capture-pane -p -e -t "$session" | grep -F -- "$(basename "${files[1]}" .mech)" | grep -qE $'\e\\[([0-9]*;)*7m' ||
  fail "the second row is not highlighted"
tmux send-keys -t "$session" v
tmux send-keys -t "$session" q
for _ in $(seq 50); do [ -f status ] && break; sleep 0.1; done
[ -f status ] || fail "voKprint did not end on q"
grep -qx "status 0" status || fail "voKprint ended with $(cat status)"
grep -q "^lines cols : 30 100$" browser.err || fail "no size line: $(cat browser.err)"
# The terminal settings are what they were, and the argument after
# --list-list ran once the browser was left (extra.mech was registered).
cmp -s stty.before stty.after || fail "terminal settings changed: $(diff stty.before stty.after)"
grep -q "extra.mech" vokbase || fail "the argument after --list-list did not run"
# Standard output that is no terminal is refused with a message.
"$voKprint" --list-list > out.txt 2> err.txt
status=$?
[ $status -eq 1 ] || fail "no terminal: status $status"
grep -q "standard output is not a terminal" err.txt || fail "no terminal: $(cat err.txt)"
echo "browser test: passed"

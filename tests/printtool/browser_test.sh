#!/usr/bin/env bash
# The design browser as a user meets it: voKprint --list-list in a tmux
# session of 100 x 30, keys typed with send-keys and the screen read back
# with capture-pane.
#   browser_test.sh <voKprint> <design directory> [registered|listed]
# registered: over a database that --list-add made; listed: over one that
# --list made, with a design file changed on disk and read again by Enter.
set -uo pipefail
voKprint=$1
designs=$2
case_name=${3:-registered}
work=$(mktemp -d)
session="vokbrowser$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "browser test: $*"; echo "--- screen:"; tmux capture-pane -p -t "$session" 2>/dev/null; exit 1; }

cd "$work" || exit 1

# Waits (at most five seconds) until the screen shows the text.
wait_for() {
  for _ in $(seq 50); do
    tmux capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
}

# voKprint with the arguments in the session, between two stty -a.
start_browser() {
  tmux new-session -d -x 100 -y 30 -s "$session" \
    "stty -a > stty.before; '$voKprint' $* 2> browser.err; echo \"status \$?\" > status; stty -a > stty.after; sleep 30"
}

# q leaves the browser with status 0, the size line on standard error and
# the terminal settings as they were.
quit_browser() {
  tmux send-keys -t "$session" q
  for _ in $(seq 50); do [ -f status ] && break; sleep 0.1; done
  [ -f status ] || fail "voKprint did not end on q"
  grep -qx "status 0" status || fail "voKprint ended with $(cat status)"
  grep -q "^lines cols : 30 100$" browser.err || fail "no size line: $(cat browser.err)"
  # The window's size is no setting: a test may resize it.
  sed -i 's/rows [0-9]*; columns [0-9]*;//' stty.before stty.after
  cmp -s stty.before stty.after || fail "terminal settings changed: $(diff stty.before stty.after)"
}

# Whether the screen line that holds the text shows it in reverse video.
reverse_video() {
  tmux capture-pane -p -e -t "$session" | grep -F -- "$1" | grep -qE $'\e\\[([0-9]*;)*7m'
}

case $case_name in
registered)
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

  start_browser --list-list --list-add extra.mech
  wait_for "vaVivuvur"
  # Registered entries are listed by their file names, in name order.
  first=$(basename "${files[0]}" .mech)
  wait_for "$first"
  tmux send-keys -t "$session" Down
  tmux send-keys -t "$session" v
  wait_for "source: north/heavy"
  # Reverse video marks the selection: the second row.
  reverse_video "$(basename "${files[1]}" .mech)" || fail "the second row is not highlighted"
  tmux send-keys -t "$session" v
  quit_browser
  # The argument after --list-list ran once the browser was left
  # (extra.mech was registered).
  grep -q "extra.mech" vokbase || fail "the argument after --list-list did not run"
  # Standard output that is no terminal is refused with a message.
  "$voKprint" --list-list > out.txt 2> err.txt
  status=$?
  [ $status -eq 1 ] || fail "no terminal: status $status"
  grep -q "standard output is not a terminal" err.txt || fail "no terminal: $(cat err.txt)"
  ;;

listed)
  # Two versions of one design and a design whose name sorts before both.
  mkdir designs
  for f in AG-4-d BF-100-a BF-100-b; do
    cp "$designs/$f.mech" designs/ || fail "no bundled design $f.mech"
  done
  grep -qx 'version=a' designs/BF-100-a.mech || fail "BF-100-a.mech has no line version=a"
  "$voKprint" --list designs/AG-4-d.mech designs/BF-100-a.mech designs/BF-100-b.mech >list.out 2>list.err ||
    fail "--list failed: $(cat list.err)"
  # Designs read for the database write nothing, not even their summary lines.
  [ -s list.err ] && fail "--list wrote on standard error: $(cat list.err)"
  [ $(($(stat -c %s vokbase) / 1332)) = 3 ] || fail "--list made $(stat -c %s vokbase) bytes, not three records"

  start_browser --list-list
  wait_for "vaVivuvur"
  wait_for "BF-100 Bastionfell B"
  # Rows of read entries: name, weight, type, combat value and cost, in
  # name order.
  screen=$(tmux capture-pane -p -t "$session")
  line_of() { grep -nF -- "$2" <<<"$1" | cut -d: -f1; }
  row_ag=$(line_of "$screen" "AG-4 Ashgrove D")
  row_a=$(line_of "$screen" "BF-100 Bastionfell A")
  row_b=$(line_of "$screen" "BF-100 Bastionfell B")
  [ -n "$row_ag" ] && [ -n "$row_a" ] && [ -n "$row_b" ] || fail "the three designs are not listed by name"
  [ "$row_a" = $((row_ag + 1)) ] && [ "$row_b" = $((row_a + 1)) ] || fail "the rows are not in name order"
  old_a=$(sed -n "${row_a}p" <<<"$screen")
  grep -qE 'Bastionfell A +100 +mech +[0-9]+ +[0-9]+' <<<"$old_a" || fail "row without its figures: $old_a"
  tmux send-keys -t "$session" Down
  for _ in $(seq 50); do reverse_video "Bastionfell A" && break; sleep 0.1; done
  reverse_video "Bastionfell A" || fail "Down did not select the second row"

  # The selected design's file changes on disk; Enter reads it again. The
  # entry, now version C, sorts behind B and keeps the selection.
  sed -i 's/^version=a$/version=c/' designs/BF-100-a.mech
  tmux send-keys -t "$session" Enter
  wait_for "BF-100 Bastionfell C"
  screen=$(tmux capture-pane -p -t "$session")
  grep -qF "Bastionfell A" <<<"$screen" && fail "the old row is still listed"
  [ "$(line_of "$screen" "BF-100 Bastionfell B")" = "$row_a" ] || fail "B did not move up a row"
  [ "$(line_of "$screen" "BF-100 Bastionfell C")" = "$row_b" ] || fail "C is not the last row"
  new_c=$(sed -n "${row_b}p" <<<"$screen")
  [ "$new_c" = "${old_a/Bastionfell A/Bastionfell C}" ] || fail "re-read row \"$new_c\", not \"$old_a\" with C"
  reverse_video "Bastionfell C" || fail "the re-read entry is not selected"
  reverse_video "Bastionfell B" && fail "the row the selection left is still highlighted"

  # End reaches the last row and Home the first, on a terminal that knows
  # its End key only as "kend".
  tmux send-keys -t "$session" Home
  for _ in $(seq 50); do reverse_video "AG-4 Ashgrove D" && break; sleep 0.1; done
  reverse_video "AG-4 Ashgrove D" || fail "Home did not select the first row"
  tmux send-keys -t "$session" End
  for _ in $(seq 50); do reverse_video "Bastionfell C" && break; sleep 0.1; done
  reverse_video "Bastionfell C" || fail "End did not select the last row"

  # The selected design's file goes: Enter drops its entry, and the detail
  # window shows the entry that took its row, not the removed one.
  tmux send-keys -t "$session" Home
  for _ in $(seq 50); do reverse_video "AG-4 Ashgrove D" && break; sleep 0.1; done
  tmux send-keys -t "$session" v
  wait_for "tonnage: 40"
  rm designs/AG-4-d.mech
  tmux send-keys -t "$session" Enter
  wait_for "tonnage: 100"
  screen=$(tmux capture-pane -p -t "$session")
  grep -qF "tonnage: 40" <<<"$screen" && fail "the detail window still shows the removed design"
  grep -qF "AG-4 Ashgrove D" <<<"$screen" && fail "the removed design is still listed"
  reverse_video "Bastionfell B" || fail "the row that moved up is not selected"

  # A terminal that lost what it showed gets it back when its size changes.
  tmux send-keys -R -t "$session"
  tmux clear-history -t "$session"
  for _ in $(seq 50); do tmux capture-pane -p -t "$session" | grep -qF "Bastionfell" || break; sleep 0.1; done
  tmux capture-pane -p -t "$session" | grep -qF "Bastionfell" && fail "the terminal could not be cleared"
  tmux resize-window -t "$session" -x 90 -y 28
  wait_for "vaVivuvur"
  wait_for "BF-100 Bastionfell B"
  wait_for "tonnage: 100"
  quit_browser
  grep -q "BF-100" browser.err && fail "the re-read wrote on standard error: $(cat browser.err)"
  # The re-read entries reached the database file: two records, one of
  # them for version C.
  [ $(($(stat -c %s vokbase) / 1332)) = 2 ] || fail "the database holds $(stat -c %s vokbase) bytes after the re-reads"
  grep -qF "BF-100 Bastionfell C" vokbase || fail "the re-read entry did not reach the database file"
  grep -qF "BF-100 Bastionfell A" vokbase && fail "the old entry is still in the database file"
  grep -qF "AG-4 Ashgrove D" vokbase && fail "the removed design is still in the database file"
  ;;

resized)
  # A terminal made smaller than the detail window and then larger: the
  # list, its frame and the detail window fill the new size each time, the
  # rows as wide as the list; leaving the browser clears the title line.
  mkdir designs
  cp "$designs"/*.mech designs/
  "$voKprint" --list designs/*.mech >list.out 2>list.err || fail "--list failed: $(cat list.err)"
  entries=$(($(stat -c %s vokbase) / 1332))
  [ "$entries" -ge 33 ] || fail "only $entries entries: the larger screen would not be filled"
  start_browser --list-list
  wait_for "vaVivuvur"
  wait_for "AG-4 Ashgrove D"
  tmux send-keys -t "$session" v
  wait_for "tonnage: 40"

  # The screen line (from 1) and its character at a column (from 1).
  line() { tmux capture-pane -p -t "$session" | sed -n "$1p"; }
  char_at() { line "$1" | cut -c"$2"; }
  # Waits until the screen is laid out for <columns> x <lines>: the list's
  # frame closes in the last column and on the last line.
  wait_for_frame() {
    for _ in $(seq 50); do
      [ "$(char_at 2 "$1")" = k ] && [ "$(char_at "$2" "$1")" = j ] && return 0
      sleep 0.1
    done
    fail "no frame closing at column $1, line $2"
  }

  tmux resize-window -t "$session" -x 60 -y 16
  wait_for_frame 60 16
  [ "$(line 1)" = vaVivuvur ] || fail "title line: $(line 1)"
  [ "$(char_at 2 1)" = l ] && [ "$(char_at 16 1)" = m ] || fail "the list's frame does not start in column 1"
  # The detail window, 44 columns wide, has the 15 rows below the title.
  [ "$(char_at 2 17)" = l ] && [ "$(char_at 16 17)" = m ] && [ "$(char_at 16 60)" = j ] ||
    fail "the detail window does not fill the right edge: $(line 2) / $(line 16)"
  wait_for "tonnage: 40"

  tmux resize-window -t "$session" -x 110 -y 35
  wait_for_frame 110 35
  # Rows as wide as the list: the cost ends beside the frame; every row of
  # the list holds an entry.
  [[ "$(char_at 3 109)" == [0-9] ]] || fail "the first row does not reach the frame: $(line 3)"
  for row in $(seq 3 34); do
    [ -n "$(line "$row" | cut -c2-12 | tr -d ' ')" ] || fail "screen line $row shows no entry: $(line "$row")"
  done
  # The detail window stands at the right edge of the new screen.
  tmux capture-pane -p -t "$session" | cut -c67-110 | grep -qx 'lq*k' ||
    fail "no detail window at the right edge"
  quit_browser
  # The browser is gone: nothing is left on the title line.
  for _ in $(seq 50); do [ -z "$(line 1 | tr -d ' ')" ] && break; sleep 0.1; done
  [ -z "$(line 1 | tr -d ' ')" ] || fail "the title line stayed: $(line 1)"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
echo "browser test: $case_name passed"

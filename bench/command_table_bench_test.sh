#!/usr/bin/env bash
# The command table benchmark on a tiny game (four mechs of two teams on
# three maps, one call each, bursts of five lines from one player and from
# three of one address; two players opening their displays three times):
# every command of the server's command table has its three figure lines and
# its two burst waits, every phase end its two, the turn end on maps without
# smoke and the display reopens theirs, and every line has the form
# "name: value unit". What the figures say is not checked; no test times
# anything.
#   command_table_bench_test.sh <directory of voKsim and command_table_load> <source directory>
set -euo pipefail

fail() { echo "command_table_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/command-table-bench" --mechs 4 --per-team 2 --maps 3 --calls 1 --burst 5 \
  --address-players 3 --players 2 --reopens 3 "$1") ||
  fail "command-table-bench failed"
echo "$output"

while read -r line; do
  [[ $line =~ ^[a-z_0-9]+:\ [0-9]+(\.[0-9]+)?\ (ms|bytes|askers|MB)$ ]] || fail "\"$line\" is no figure line"
done <<<"$output"

has() { grep -qE "^$1: [0-9]+(\.[0-9]+)? $2\$" <<<"$output" || fail "no figure $1 in $2"; }
commands=$(sed -n 's/.*\.name = "\([a-z]*\)".*/\1/p' "$2/server/command_rows.cc")
[ "$(wc -w <<<"$commands")" -gt 20 ] || fail "the command table was not read from $2/server/command_rows.cc"
for command in $commands; do
  has "command_${command}_processor" ms
  has "command_${command}_answer" bytes
  has "command_${command}_dropped" askers
  has "burst_${command}_one_player_wait" ms
  has "burst_${command}_one_address_wait" ms
  if [ "$command" != quit ]; then
    has "burst_${command}_one_player_dropped" askers
    has "burst_${command}_one_address_dropped" askers
  fi
done
for phase in placing movement fire physical_and_turn; do
  has "phase_end_${phase}_processor" ms
  has "phase_end_${phase}_answer" bytes
done
has peak_rss MB
for figure in turn_end_unsmoked_processor:ms turn_end_unsmoked_answer:bytes turn_end_unsmoked_dropped:askers \
  display_reopens_processor:ms display_reopens_accepted:askers display_reopens_bystander_worst:ms; do
  has "${figure%:*}" "${figure#*:}"
done

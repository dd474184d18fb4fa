#!/usr/bin/env bash
# The movement end benchmark on a tiny game (four mechs of two teams, one
# run): every figure line comes, in its order and in the form
# "name: value unit". What the figures say is not checked; no test times
# anything.
#   movement_end_bench_test.sh <directory of voKsim and movement_end_load>
set -euo pipefail

fail() { echo "movement_end_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/movement-end-bench" --mechs 4 --per-team 2 --runs 1 "$1") || fail "movement-end-bench failed"
echo "$output"

expected="voksim_answer_during_movement_end_4_mechs ms
voksim_movement_end_4_mechs ms
voksim_processor_time_of_movement_end_4_mechs ms
voksim_peak_rss_4_mechs MB
voksim_rss_after_movement_end_4_mechs MB"

[ "$(wc -l <<<"$output")" -eq "$(wc -l <<<"$expected")" ] || fail "not one line for each figure"
paste -d '\n' <(echo "$expected") <(echo "$output") | while read -r want && read -r line; do
  name=${want% *} unit=${want#* }
  [[ $line =~ ^([a-z0-9_]+):\ ([0-9]+(\.[0-9]+)?)\ (.+)$ ]] || fail "not \"name: value unit\": $line"
  [ "${BASH_REMATCH[1]}" = "$name" ] || fail "figure ${BASH_REMATCH[1]} where $name belongs"
  [ "${BASH_REMATCH[4]}" = "$unit" ] || fail "$name in ${BASH_REMATCH[4]}, not $unit"
done

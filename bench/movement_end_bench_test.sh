#!/usr/bin/env bash
# The movement end benchmark on tiny games (four mechs of two teams, one run
# on each battlefield: the bundled one, a board of 30 sheets in five rows of
# six with a mech on each corner sheet, of the fen, of open ground, of open ground but for one hill
# on each sheet, and of 12 distinct maps of wood, 3 burning sheets): every figure line
# comes, in its order and in the form "name: value unit". What the figures
# say is not checked; no test times anything.
#   movement_end_bench_test.sh <directory of voKsim and movement_end_load>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "movement_end_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/movement-end-bench" --mechs 4 --per-team 2 --runs 1 --far-sheets 30 \
  --burning-sheets 3 --distinct-maps 12 "$1") || fail "movement-end-bench failed"
echo "$output"

expected=
for suffix in "" _far_apart_on_30_sheets _far_apart_on_30_open_sheets _far_apart_on_30_hill_sheets \
  _far_apart_on_30_sheets_of_12_distinct_maps _first_turn_on_3_burning_sheets; do
  for name in answer_during_movement_end movement_end processor_time_of_movement_end placing_end \
    processor_time_of_placing_end; do
    for kind in "" _median _worst; do
      expected+="voksim_${name}_4_mechs${suffix}${kind}|ms"$'\n'
    done
  done
  expected+="voksim_peak_rss_4_mechs${suffix}|MB"$'\n'
  expected+="voksim_rss_after_movement_end_4_mechs${suffix}|MB"$'\n'
done

check_figure_lines "${expected%$'\n'}" "$output"

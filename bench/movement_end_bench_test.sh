#!/usr/bin/env bash
# The movement end benchmark on a tiny game (four mechs of two teams, two
# runs): every figure line comes, in its order and in the form
# "name: value unit". What the figures say is not checked; no test times
# anything.
#   movement_end_bench_test.sh <directory of voKsim and movement_end_load>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "movement_end_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/movement-end-bench" --mechs 4 --per-team 2 --runs 2 "$1") || fail "movement-end-bench failed"
echo "$output"

expected="voksim_answer_during_movement_end_4_mechs|ms
voksim_answer_during_movement_end_4_mechs_median|ms
voksim_answer_during_movement_end_4_mechs_worst|ms
voksim_movement_end_4_mechs|ms
voksim_movement_end_4_mechs_median|ms
voksim_movement_end_4_mechs_worst|ms
voksim_processor_time_of_movement_end_4_mechs|ms
voksim_processor_time_of_movement_end_4_mechs_median|ms
voksim_processor_time_of_movement_end_4_mechs_worst|ms
voksim_peak_rss_4_mechs|MB
voksim_rss_after_movement_end_4_mechs|MB"

check_figure_lines "$expected" "$output"

#!/usr/bin/env bash
# The bound benchmark on a small landscape (20 maps in four rows of five,
# which the server loads only while no hex of the board lies on more than
# two sheets): every figure line comes, in its order and in the form "name:
# value unit", and those of a display left open and never read through two
# turns. What the figures say is not checked; no test times anything.
#   bound_bench_test.sh <directory of voKsim and bound_load>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "bound_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/bound-bench" --maps 20 "$1") || fail "bound-bench failed"
echo "$output"

expected="voksim_load_20_maps|ms
voksim_load_peak_rss_20_maps|MB"
for path in display_feed landinfo landchanges hexinfo turn_end; do
  expected+="
voksim_${path}_20_maps|ms
voksim_${path}_bystander_wait_20_maps|ms
voksim_${path}_sent_20_maps|kB
voksim_${path}_peak_rss_20_maps|MB"
done

check_figure_lines "$expected" "$output"

# A display left open and never read while the teams play two turns on
# sheets of heavy wood: the server's size and the report after each turn,
# and whether the display was still held.
output=$(bash "$(dirname "$0")/bound-bench" --maps 20 --idle-turns 2 --wooded 1 "$1") || fail "bound-bench failed"
echo "$output"
for k in 1 2; do
  expected+="
voksim_idle_display_turn_${k}_rss_20_maps|MB
voksim_idle_display_turn_${k}_report_20_maps|kB"
done
expected+="
voksim_idle_display_open_after_2_turns_20_maps|displays
voksim_idle_display_turns_peak_rss_20_maps|MB"
check_figure_lines "$expected" "$output"

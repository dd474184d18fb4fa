#!/usr/bin/env bash
# The bound benchmark on small landscapes (20 maps in four rows of five,
# which the server loads only while no hex of the board lies on more than
# two sheets): once on the bundled fen, once with wooded maps of their own
# and every hex of the sheets burning and smoking (--distinct-maps,
# --dense-fires), and once with a display left open and never read through
# two turns on sheets of heavy wood. Every figure line comes, in its order
# and in the form "name: value unit". What the figures say is not checked;
# no test times anything.
#   bound_bench_test.sh <directory of voKsim and bound_load>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "bound_bench_test: $*" >&2; exit 1; }

# expected_figures SUFFIX: the lines of a run whose figures' names end so.
expected_figures() {
  local expected="voksim_load_20_maps$1|ms
voksim_load_peak_rss_20_maps$1|MB"
  for path in display_feed landinfo landchanges hexinfo movement_end turn_end; do
    expected+="
voksim_${path}_20_maps$1|ms
voksim_${path}_bystander_wait_20_maps$1|ms
voksim_${path}_sent_20_maps$1|kB
voksim_${path}_peak_rss_20_maps$1|MB"
  done
  echo "$expected"
}

output=$(bash "$(dirname "$0")/bound-bench" --maps 20 "$1") || fail "bound-bench failed"
echo "$output"
check_figure_lines "$(expected_figures "")" "$output"

output=$(bash "$(dirname "$0")/bound-bench" --maps 20 --distinct-maps 12 --dense-fires fire-and-smoke "$1") ||
  fail "bound-bench --distinct-maps --dense-fires failed"
echo "$output"
check_figure_lines "$(expected_figures _12_distinct_maps_dense_fire_and_smoke)" "$output"

# A display left open and never read while the teams play two turns on
# sheets of heavy wood: the server's size and the report after each turn,
# and whether the display was still held.
output=$(bash "$(dirname "$0")/bound-bench" --maps 20 --idle-turns 2 --wooded 1 "$1") || fail "bound-bench failed"
echo "$output"
expected=$(expected_figures "")
for k in 1 2; do
  expected+="
voksim_idle_display_turn_${k}_rss_20_maps|MB
voksim_idle_display_turn_${k}_report_20_maps|kB"
done
expected+="
voksim_idle_display_open_after_2_turns_20_maps|displays
voksim_idle_display_turns_peak_rss_20_maps|MB"
check_figure_lines "$expected" "$output"

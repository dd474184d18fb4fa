#!/usr/bin/env bash
# The bound benchmark on small landscapes (20 maps in four rows of five,
# which the server loads only while no hex of the board lies on more than
# two sheets): once on the bundled fen, once with wooded maps of their own
# and every hex of the sheets burning and smoking (--distinct-maps,
# --dense-fires). Every figure line comes, in its order and in the form
# "name: value unit". What the figures say is not checked; no test times
# anything.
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

#!/usr/bin/env bash
# The connection storm benchmark with short storms (2,000 connections each,
# the many from 300 addresses), and with storms of 400,000 given a second
# each: every figure line comes, in its order and in the form "name: value
# unit", and the storms given a second say they were cut short. What the
# other figures say is not checked; no test times anything.
#   connection_storm_bench_test.sh <directory of voKsim and connection_storm_load>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "connection_storm_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/connection-storm-bench" --connections 2000 --addresses 300 "$1") ||
  fail "connection-storm-bench failed"
echo "$output"

expected=
for storm in one_host many_hosts; do
  for figure in connections:connections cut_short:storms refused:connections rate:connections_per_s bystander_worst:ms \
    newcomer_worst:ms newcomers_failed:newcomers bystander_lost:players log_peak:bytes_per_s log_mean:bytes_per_s peak_rss:MB load:processes; do
    expected+="storm_${storm}_${figure%:*}|${figure#*:}"$'\n'
  done
done

check_figure_lines "${expected%$'\n'}" "$output"

# Storms far longer than their time: each stops when its second is up, says
# it was cut short, and still gives every figure.
output=$(bash "$(dirname "$0")/connection-storm-bench" --connections 400000 --addresses 300 --seconds 1 "$1") ||
  fail "connection-storm-bench failed on storms cut short"
echo "$output"
check_figure_lines "${expected%$'\n'}" "$output"
for storm in one_host many_hosts; do
  grep -qx "storm_${storm}_cut_short: 1 storms" <<<"$output" || fail "the $storm storm was not said to be cut short"
done

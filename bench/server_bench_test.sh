#!/usr/bin/env bash
# The server benchmark on a tiny load: every figure line comes, in its order
# and in the form "name: value unit" with the unit of its kind. What the
# figures say is not checked; no test times anything.
#   server_bench_test.sh <directory of voKsim, server_load and poll_echo_server>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "server_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/server-bench" --clients 5 --seconds 1 "$1") || fail "server-bench failed"
echo "$output"

expected="voksim_teams_p50_5_clients|ms
voksim_teams_p99_5_clients|ms
echo_p99_5_clients|ms
teams_answer_size|bytes
echo_answer_size|bytes
voksim_steady_rate|commands/s
voksim_rate|commands/s
echo_rate|commands/s
voksim_to_echo_rate|ratio
voksim_rss_5_clients|MB
voksim_worst_answer|ms
voksim_worst_answer_with_silent_peer|ms
voksim_greeting_5_at_once|ms
voksim_greeting_beside_5_from_one_address|ms
voksim_refused_of_5_from_one_address|connections"

check_figure_lines "$expected" "$output"

#!/usr/bin/env bash
# bench/voKprint_bench.sh on two bundled designs and one run of each kind: it
# ends well, writes nothing on standard error and prints its eight figure
# lines. What the figures say is not checked; no test times anything.
# Without a memory file system at /dev/shm it cannot run: skipped (77).
#   voKprint_bench_test.sh <directory of voKprint and print_bench> <directory of the bundled designs>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "voKprint_bench_test: $*" >&2; exit 1; }

[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || { echo "no tmpfs at /dev/shm"; exit 77; }

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
output=$(bash "$(dirname "$0")/voKprint_bench.sh" "$1" 1 "$2/AG-4-d.mech" "$2/DM-35-b.vehicle" 2>"$errors") ||
  fail "exit status $?: $(cat "$errors")"
echo "$output"
[ ! -s "$errors" ] || fail "standard error: $(cat "$errors")"

expected="voKprint designs per second with every output, on disk|designs/s
voKprint designs per second with every output, in memory|designs/s
voKprint designs per second of processor time, on disk|designs/s
voKprint designs per second of processor time, in memory|designs/s
designs per second with every output, on disk|designs/s
designs per second with every output, in memory|designs/s
designs per second completed alone (design_bench)|designs/s
share of the time in the outputs, in memory|%"
check_figure_lines "$expected" "$output"

#!/usr/bin/env bash
# print_bench on two bundled designs: it ends well, writes nothing on
# standard error (a failed write means it timed something else than the
# print tool's work), prints its four figure lines and leaves no directory
# behind. What the figures say is not checked; no test times anything.
# Without a memory file system at /dev/shm it cannot run: skipped (77).
#   print_bench_test.sh <print_bench> <directory of the bundled designs>
set -euo pipefail

source "$(dirname "$0")/figure_lines.sh"

fail() { echo "print_bench_test: $*" >&2; exit 1; }

[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || { echo "no tmpfs at /dev/shm"; exit 77; }

errors=$(mktemp)
figures=$(mktemp)
trap 'rm -f "$errors" "$figures"' EXIT
# In the background, to learn its process id: its directories bear it, so
# that another print_bench running meanwhile is not taken for this one.
"$1" "$2/AG-4-d.mech" "$2/BS-4-r.mech" >"$figures" 2>"$errors" &
pid=$!
wait "$pid" || fail "exit status $?: $(cat "$errors")"
output=$(cat "$figures")
echo "$output"
[ ! -s "$errors" ] || fail "standard error: $(cat "$errors")"

left=$(find /var/tmp /dev/shm -maxdepth 1 -name "print_bench.$pid.*")
[ -z "$left" ] || fail "directories left behind: $left"

expected="designs per second with every output, on disk|designs/s
designs per second with every output, in memory|designs/s
designs per second completed alone (design_bench)|designs/s
share of the time in the outputs, in memory|%"
check_figure_lines "$expected" "$output"

#!/usr/bin/env bash
# print_bench on two bundled designs: it ends well, writes nothing on
# standard error (a failed write means it timed something else than the
# print tool's work) and prints its three figure lines. What the figures say
# is not checked; no test times anything.
#   print_bench_test.sh <print_bench> <directory of the bundled designs>
set -euo pipefail

fail() { echo "print_bench_test: $*" >&2; exit 1; }

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
output=$("$1" "$2/AG-4-d.mech" "$2/BS-4-r.mech" 2>"$errors") || fail "exit status $?: $(cat "$errors")"
echo "$output"
[ ! -s "$errors" ] || fail "standard error: $(cat "$errors")"

expected="designs per second with every output|designs/s
designs per second completed alone (design_bench)|designs/s
share of the time in the outputs|%"
[ "$(wc -l <<<"$output")" -eq 3 ] || fail "not one line for each figure"
paste -d '\n' <(echo "$expected") <(echo "$output") | while read -r want && read -r line; do
  name=${want%|*} unit=${want#*|}
  [ "$line" != "${line#"$name: "}" ] || fail "\"$line\" is not the figure $name"
  [[ ${line#"$name: "} =~ ^[0-9]+\ (.+)$ ]] || fail "no value in \"$line\""
  [ "${BASH_REMATCH[1]}" = "$unit" ] || fail "$name in ${BASH_REMATCH[1]}, not $unit"
done

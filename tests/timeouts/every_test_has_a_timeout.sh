#!/usr/bin/env bash
# every_test_has_a_timeout.sh CTEST BUILD_DIR
# Lists every test of the build with ctest and fails, naming them, when a
# test has no TIMEOUT or one above the bound. The rule the TIMEOUTs follow
# (what a test may take of its TIMEOUT) is a measure of whole runs, which
# scripts/test-time-shares takes; this check holds what a listing can show.
set -euo pipefail
ctest=$1
build=$2
bound=600

# Listed from a scratch directory that names the build as its one
# subdirectory: a listing writes its own LastTest.log where it runs, and in
# the build that would replace the log of the run this check is part of.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'subdirs("%s")\n' "$(cd "$build" && pwd)" >"$scratch/CTestTestfile.cmake"
listing=$("$ctest" --test-dir "$scratch" --show-only=json-v1)
count=$(jq '.tests | length' <<<"$listing")
# The listing holds this test and the unit tests at least: an empty one
# means ctest listed nothing, not that every test is bounded.
if [ "$count" -lt 2 ]; then
  echo "ctest listed $count tests in $build"
  exit 1
fi
unbounded=$(jq -r --argjson bound "$bound" '
  .tests[]
  | ([.properties[]? | select(.name == "TIMEOUT") | .value] | first) as $limit
  | select($limit == null or $limit <= 0 or $limit > $bound)
  | "\(.name): \(if $limit == null then "no TIMEOUT" else "TIMEOUT \($limit)" end)"' <<<"$listing")
if [ -n "$unbounded" ]; then
  echo "tests without a TIMEOUT of at most $bound seconds:"
  echo "$unbounded"
  exit 1
fi
echo "$count tests, each with a TIMEOUT of at most $bound seconds"
echo "(a test takes at most 0.4 of its TIMEOUT in a run on 8 cores, 0.5 on 2: scripts/test-time-shares)"

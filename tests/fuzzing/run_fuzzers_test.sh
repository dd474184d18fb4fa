#!/usr/bin/env bash
# run_fuzzers_test.sh <scripts/run-fuzzers>
# A stand-in fuzzer stops its first runs with one artifact, as libFuzzer
# does on a finding (a time-out after a second), and later runs end
# without one; run alone on an input it ends as the case says. An input
# that ran into the time limit is run once more alone and kept only when
# it fails again, and then the target goes on for the rest of its seconds;
# other findings are kept at once and end the target's run.
set -u
run_fuzzers=${1:?run-fuzzers}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

build=$work/build
mkdir -p "$build/fuzz-bin" "$work/seeds"
echo '"word"' >"$work/dict"
echo seed >"$work/seeds/one"
printf 'max_len=64\ndict=%s\nseeds=%s\n' "$work/dict" "$work/seeds" >"$build/fuzz-bin/stand_in.options"
# Each fuzzing run writes "<-max_total_time> <-timeout>" to $STAND_IN_LOG.fuzz,
# each run alone "<inputs> <-timeout>" to $STAND_IN_LOG.alone ("none" for a
# limit not given).
cat >"$build/fuzz-bin/stand_in_fuzzer" <<'FUZZER'
#!/usr/bin/env bash
prefix=
limit=none
total=none
inputs=()
for argument; do
  case $argument in
    -artifact_prefix=*) prefix=${argument#*=} ;;
    -timeout=*) limit=${argument#*=} ;;
    -max_total_time=*) total=${argument#*=} ;;
    -*) ;;
    *) inputs+=("$argument") ;;
  esac
done
if [ -z "$prefix" ]; then
  echo "${inputs[*]##*/} $limit" >>"$STAND_IN_LOG.alone"
  exit "$STAND_IN_ALONE_STATUS"
fi
echo "$total $limit" >>"$STAND_IN_LOG.fuzz"
if [ "$(wc -l <"$STAND_IN_LOG.fuzz")" -le "$STAND_IN_STOPS" ]; then
  [[ $STAND_IN_ARTIFACT != timeout-* ]] || sleep 1
  echo "stat::number_of_executed_units: 100"
  printf 'input' >"$prefix$STAND_IN_ARTIFACT"
  exit 70
fi
echo "stat::number_of_executed_units: 50"
exit 0
FUZZER
chmod +x "$build/fuzz-bin/stand_in_fuzzer"

# Runs run-fuzzers for the given seconds: sets out and code.
run() {
  local seconds=$1 artifact=$2 alone=$3 stops=$4
  rm -rf "$work/keep" "$work"/log.* "$build/fuzz-artifacts"
  out=$(STAND_IN_ARTIFACT=$artifact STAND_IN_ALONE_STATUS=$alone STAND_IN_STOPS=$stops STAND_IN_LOG=$work/log \
    FUZZ_KEEP_DIR=$work/keep "$run_fuzzers" "$build" "$seconds" 2>&1)
  code=$?
}

# Every fuzzing run and every run alone has the same time limit, far above
# the 1.3 s the slowest kept input takes alone.
check_limits() {
  local what=$1 total limit input
  [ -s "$work/log.fuzz" ] || fail "$what: the fuzzer never ran"
  while read -r total limit; do
    [ "$limit" != none ] && [ "$limit" -ge 30 ] || fail "$what: fuzzing time limit $limit"
  done < <(cat "$work/log.fuzz" 2>/dev/null)
  local first
  first=$(head -n 1 "$work/log.fuzz" 2>/dev/null | cut -d' ' -f2)
  while read -r input limit; do
    [ "$limit" = "$first" ] || fail "$what: time limit $limit alone, $first fuzzing"
  done < <(cat "$work/log.alone" 2>/dev/null)
}

# The -max_total_time of the fuzzing runs: the seconds given, then less each
# time and never 0 (which would be no limit).
check_totals() {
  local what=$1 seconds=$2 before=$(($2 + 1)) total limit
  while read -r total limit; do
    [ "$total" -gt 0 ] && [ "$total" -lt "$before" ] || fail "$what: -max_total_time $total after $before"
    before=$total
  done < <(cat "$work/log.fuzz" 2>/dev/null)
  [ "$(head -n 1 "$work/log.fuzz" 2>/dev/null | cut -d' ' -f1)" = "$seconds" ] ||
    fail "$what: first -max_total_time not $seconds"
}

# artifact | status of the run alone | status of run-fuzzers | kept | inputs run alone | fuzzing runs | runs told
while IFS='|' read -r artifact alone status kept replays fuzzing runs; do
  what="$artifact, alone $alone"
  run 5 "$artifact" "$alone" 1
  [ "$code" = "$status" ] || fail "$what: status $code, not $status: $out"
  found=$(cd "$work/keep" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
  [ "$found" = "$kept" ] || fail "$what: kept \"$found\", not \"$kept\": $out"
  ran=$(cut -d' ' -f1 "$work/log.alone" 2>/dev/null | tr '\n' ' ')
  [ "$ran" = "$replays" ] || fail "$what: run alone \"$ran\", not \"$replays\""
  started=$(wc -l <"$work/log.fuzz" 2>/dev/null)
  [ "${started:-0}" = "$fuzzing" ] || fail "$what: $started fuzzing runs, not $fuzzing"
  check_limits "$what"
  check_totals "$what" 5
  # The runs of every fuzzing run, and the seconds they took: a time-out
  # takes one at least.
  told=$(grep -oE "^fuzz: stand_in: $runs runs in [0-9]+s of 5s" <<<"$out" | grep -oE '[0-9]+s of' | tr -d 's of')
  [ -n "$told" ] || fail "$what: runs or seconds not told: $out"
  if [ "$status" = 0 ]; then
    [ "${told:-0}" -ge 1 ] || fail "$what: ran ${told}s"
    grep -q "ran in time when run again alone (the machine was slow, the run went on): $artifact; found nothing" \
      <<<"$out" || fail "$what: not told: $out"
  else
    grep -q "FOUND (exit status 70)" <<<"$out" || fail "$what: not told: $out"
  fi
done <<'CASES'
timeout-5d41|0|0||timeout-5d41 |2|150
timeout-5d41|70|1|./stand_in/failed/timeout-5d41 |timeout-5d41 |1|100
crash-7f3a|0|1|./stand_in/failed/crash-7f3a ||1|100
leak-a1b2|0|1|./stand_in/failed/leak-a1b2 ||1|100
CASES

# Time-outs that run in time alone again and again: the target goes on
# until its seconds are used up, and no longer.
what="time-outs until the end"
run 4 timeout-5d41 0 1000
[ "$code" = 0 ] || fail "$what: status $code: $out"
check_limits "$what"
check_totals "$what" 4
started=$(wc -l <"$work/log.fuzz" 2>/dev/null)
[ "${started:-0}" -ge 2 ] && [ "${started:-0}" -le 4 ] || fail "$what: $started fuzzing runs"
grep -qE "^fuzz: stand_in: $((started * 100)) runs in [4-9]s of 4s" <<<"$out" || fail "$what: not told: $out"

[ "$failures" = 0 ]

#!/usr/bin/env bash
# run_fuzzers_test.sh <scripts/run-fuzzers>
# A stand-in fuzzer leaves one artifact and exits as libFuzzer does on a
# finding; run alone on an input it ends as the case says. An input that
# ran into the time limit is run once more alone and kept only when it
# fails again; other findings are kept at once.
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
cat >"$build/fuzz-bin/stand_in_fuzzer" <<'FUZZER'
#!/usr/bin/env bash
prefix=
inputs=()
for argument; do
  case $argument in
    -artifact_prefix=*) prefix=${argument#*=} ;;
    -timeout=*) echo "${argument#*=}" >>"$STAND_IN_LOG.limits" ;;
    -*) ;;
    *) inputs+=("$argument") ;;
  esac
done
if [ -n "$prefix" ]; then
  printf 'input' >"$prefix$STAND_IN_ARTIFACT"
  exit 70
fi
echo "${inputs[*]##*/}" >>"$STAND_IN_LOG.alone"
exit "$STAND_IN_ALONE_STATUS"
FUZZER
chmod +x "$build/fuzz-bin/stand_in_fuzzer"

# artifact | status of the run alone | status of run-fuzzers | kept | inputs run alone
while IFS='|' read -r artifact alone status kept replays; do
  what="$artifact, alone $alone"
  keep=$work/keep
  rm -rf "$keep" "$work"/log.* "$build/fuzz-artifacts"
  out=$(STAND_IN_ARTIFACT=$artifact STAND_IN_ALONE_STATUS=$alone STAND_IN_LOG=$work/log FUZZ_KEEP_DIR=$keep \
    "$run_fuzzers" "$build" 5 2>&1)
  code=$?
  [ "$code" = "$status" ] || fail "$what: status $code, not $status: $out"
  found=$(cd "$keep" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
  [ "$found" = "$kept" ] || fail "$what: kept \"$found\", not \"$kept\": $out"
  ran=$(cat "$work/log.alone" 2>/dev/null | tr '\n' ' ')
  [ "$ran" = "$replays" ] || fail "$what: run alone \"$ran\", not \"$replays\""
  # The same limit for the fuzzing and the run alone, far above the 1.3 s
  # the slowest kept input takes alone.
  while read -r limit; do
    [ "$limit" -ge 30 ] || fail "$what: time limit $limit s"
  done <"$work/log.limits"
  if [ "$status" = 0 ]; then
    grep -q "ran in time when run again alone (the machine was slow): $artifact; found nothing" <<<"$out" ||
      fail "$what: not told: $out"
  else
    grep -q "FOUND (exit status 70)" <<<"$out" || fail "$what: not told: $out"
  fi
done <<'CASES'
timeout-5d41|0|0||timeout-5d41 
timeout-5d41|70|1|./stand_in/failed/timeout-5d41 |timeout-5d41 
crash-7f3a|0|1|./stand_in/failed/crash-7f3a ||
leak-a1b2|0|1|./stand_in/failed/leak-a1b2 ||
CASES

[ "$failures" = 0 ]

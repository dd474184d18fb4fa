#!/usr/bin/env bash
# reader_bench_test.sh <reader_bench> <source dir>
# The reader bench on small inputs, so that it cannot rot: every shape
# reads its whole input and gets its three figure lines in their form; a
# shape whose reader stops early (at a limit of the old design format) gets
# none, and the bench names it and fails after the other shapes.
set -u
bench=${1:?reader_bench} source=${2:?source directory}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
err=$(mktemp)
trap 'rm -f "$err"' EXIT

# Every shape but the one that stops early.
out=$("$bench" "$source" --kb=4 2>"$err")
status=$?
[ "$status" = 0 ] || fail "status $status: $(cat "$err")"
[ -s "$err" ] && fail "said: $(cat "$err")"
shapes=$(grep -c '_growth: ' <<<"$out")
[ "$shapes" -ge 20 ] || fail "only $shapes shapes: $out"
[ "$(wc -l <<<"$out")" = $((3 * shapes)) ] || fail "not three lines a shape: $out"
grep -vxE '[a-z0-9_]+_(4kb: [0-9]+\.[0-9]{4} s|40kb: [0-9]+\.[0-9]{4} s|growth: [0-9]+\.[0-9] times)' <<<"$out" &&
  fail "lines not in the figures' form"
for name in textmill_hidden_prefixes oldvok_design_items oldvok_design_configurations block_file_nul_bytes \
  setup_script mechlist binary_import; do
  grep -qx "${name}_40kb: [0-9.]* s" <<<"$out" || fail "no figures of $name: $out"
done
grep -q past_the_item_limit <<<"$out" && fail "the shape that stops early ran unnamed"

# Named, it fails the bench; the shape after it is still measured.
out=$("$bench" "$source" --kb=4 oldvok_design_past_the_item_limit textmill_hidden 2>"$err")
status=$?
[ "$status" = 1 ] || fail "stopping early: status $status"
said=$(cat "$err")
if [[ $said =~ ^reader_bench:\ oldvok_design_past_the_item_limit_4kb\ read\ ([0-9]+)\ of\ ([0-9]+)$ ]]; then
  [ "${BASH_REMATCH[1]}" -lt "${BASH_REMATCH[2]}" ] || fail "read as much as given: $said"
else
  fail "said: $said"
fi
grep -q past_the_item_limit <<<"$out" && fail "figures of the shape that stopped early: $out"
grep -qx 'textmill_hidden_prefixes_40kb: [0-9.]* s' <<<"$out" || fail "the next shape was not measured: $out"

[ "$failures" = 0 ]

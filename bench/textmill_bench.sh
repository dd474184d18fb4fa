#!/usr/bin/env bash
# textmill against GNU msgfmt on the same generated texts, at 2,000, 20,000
# and 100,000 texts. Prints one figure a line, "name: value unit", and the
# ratio textmill / msgfmt at every size.
#   bench/textmill_bench.sh [textmill program]
# Without an argument the Release build's bin/textmill is used (make build).
#
# Each set holds every fifth text twice under another name, so packing has
# aliases to find, and names one text again with a new text, as the text
# database does when two files add one name.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
textmill=${1:-$source_dir/bin/textmill}
[ -x "$textmill" ] || { echo "textmill_bench: no program $textmill (make build first)" >&2; exit 1; }
textmill=$(cd "$(dirname "$textmill")" && pwd)/$(basename "$textmill")
command -v msgfmt >/dev/null || { echo "textmill_bench: msgfmt missing (scripts/install-deps)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same texts as a command file and as a message catalogue.
generate() {
  awk -v n="$1" -v texts="$work/set.texts" -v po="$work/set.po" 'BEGIN {
    print "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n" > po
    for (i = 0; i < n; i++) {
      t = (i % 5 == 4) ? i - 1 : i
      text = sprintf("Text %d of the generated set, a line of ordinary length %d", t, t * 7919 % 100003)
      printf "add: e_bench_text_%d %s\n", i, text > texts
      printf "msgid \"e_bench_text_%d\"\nmsgstr \"%s\"\n\n", i, text > po
    }
    printf "add: e_bench_text_0 Renamed first text\n" > texts
  }'
}

# Seconds of the fastest of five runs of a command. The clock is the
# shell's own: reading it through date would count starting a process
# against each program, which hides a small run's time.
fastest() {
  local best=""
  for _ in 1 2 3 4 5; do
    local start end took
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "textmill_bench: $* failed" >&2; exit 1; }
    end=$EPOCHREALTIME
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  printf '%.4f' "$best"
}

for n in 2000 20000 100000; do
  generate "$n"
  mill=$(cd "$work" && fastest "$textmill" table texts/multi_language_text.h set.texts)
  fmt=$(cd "$work" && fastest msgfmt -o set.mo set.po)
  echo "textmill_${n}_texts: $mill s"
  echo "msgfmt_${n}_texts: $fmt s"
  echo "textmill_to_msgfmt_${n}_texts: $(awk -v a="$mill" -v b="$fmt" 'BEGIN { printf "%.2f", a / b }') ratio"
done

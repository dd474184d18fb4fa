#!/usr/bin/env bash
# textmill against GNU msgfmt on the same generated texts, at 2,000, 20,000
# and 100,000 texts. Prints one figure a line, "name: value unit": the
# medians of alternated runs of both, their ratio textmill / msgfmt, and the
# median time of compiling the generated table with the build's Release
# flags, at every size.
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
mkdir "$work/texts"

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

# Seconds one run of a command takes. The clock is the shell's own: reading
# it through date would count starting a process against each program,
# which hides a small run's time.
seconds_of() {
  local start end
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || { echo "textmill_bench: $* failed" >&2; exit 1; }
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.4f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# The generated table compiled as the build compiles the text table in
# Release (texts/CMakeLists.txt with the top-level flags). The table is made
# under the build's name in a texts/ directory, where the header that code
# includes looks for it.
compile_table() {
  c++ -I"$source_dir/include" -I"$source_dir" -I"$work" -O3 -DNDEBUG -Wall -Wextra -std=c++20 \
    -Wno-write-strings -c -o texts/text_table.o texts/text_table.cc
}

# Seven rounds, each running textmill and then msgfmt, so that a moment of
# other work on the machine weighs on both alike; the medians are printed.
rounds=7
for n in 2000 20000 100000; do
  generate "$n"
  : >"$work/mill.times"
  : >"$work/fmt.times"
  for _ in $(seq "$rounds"); do
    (cd "$work/texts" && seconds_of "$textmill" text_table texts/multi_language_text.h ../set.texts) >>"$work/mill.times"
    (cd "$work" && seconds_of msgfmt -o set.mo set.po) >>"$work/fmt.times"
  done
  mill=$(median <"$work/mill.times")
  fmt=$(median <"$work/fmt.times")
  : >"$work/compile.times"
  for _ in 1 2 3; do (cd "$work" && seconds_of compile_table) >>"$work/compile.times"; done
  echo "textmill_${n}_texts: $mill s"
  echo "msgfmt_${n}_texts: $fmt s"
  echo "textmill_to_msgfmt_${n}_texts: $(awk -v a="$mill" -v b="$fmt" 'BEGIN { printf "%.2f", a / b }') ratio"
  echo "compile_table_${n}_texts: $(median <"$work/compile.times") s"
done

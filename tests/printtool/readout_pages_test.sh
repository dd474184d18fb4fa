#!/usr/bin/env bash
# The readouts as their readers meet them: TeX readouts typeset by pdftex
# and read back from the PDF, HTML readouts read by tidy and by their
# attributes.
#
#   readout_pages_test.sh <case> <voKprint> <bundled design directory>
set -u

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

sections=,cost,combatvalue,tech,avail,bpv

# The numbers of a text, one a line, sorted: the figures of every column.
numbers_of() { tr -s ' \t' '\n\n' <"$1" | grep -E '^[0-9][0-9.,/]*$' | sort; }

case $case_name in
tex_pages)
  # Every bundled design's TeX readout: no box is wider than its column, the
  # page is landscape A4, and every figure of the plain readout (the same
  # sections) is on the page, so no column ran off it.
  for f in "$bundled"/*.mech "$bundled"/*.vehicle "$bundled"/*.air; do
    name=$(basename "$f")
    base=${name%.*}
    cp "$f" .
    run "$name" --print-readout=$sections --print-readout-tex=$sections "$name"
    [ "$(status_of "$name")" = 0 ] || { fail "$name: status $(status_of "$name"): $(cat "$name.err")"; continue; }
    pdftex -interaction=nonstopmode -halt-on-error "$base.ro.tex" >pdftex.out 2>&1 ||
      { fail "$name: pdftex failed: $(grep -m3 '^!' "$base.ro.log")"; continue; }
    grep -q 'Overfull' "$base.ro.log" && fail "$name: $(grep -m2 -A1 'Overfull' "$base.ro.log")"
    size=$(pdfinfo "$base.ro.pdf" | grep '^Page size:')
    grep -q ' 841.89 x 595.276 pts' <<<"$size" || fail "$name: not landscape A4: $size"
    # pdftotext leaves out what lies outside the page.
    pdftotext "$base.ro.pdf" "$base.txt" || { fail "$name: pdftotext failed"; continue; }
    missing=$(comm -23 <(numbers_of "$base.ro") <(numbers_of "$base.txt") | tr '\n' ' ')
    [ -z "$missing" ] || fail "$name: figures not on the page: $missing"
  done
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
[ "$failures" = 0 ]

#!/usr/bin/env bash
# The readouts of pod designs as their readers meet them: the base once,
# with its mass, engine, speeds, armour, equipment and pod space, then each
# configuration with its own sections, in every readout kind.
#
#   pod_readouts_test.sh <case> <voKprint> <bundled design directory>
set -u

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

sections=,cost,combatvalue,tech,avail,bpv

# The bundled designs with configurations ("[name]" lines), and the others.
pod_designs() { grep -l '^\[' "$bundled"/*.mech "$bundled"/*.vehicle "$bundled"/*.air; }
other_designs() { grep -L '^\[' "$bundled"/*.mech "$bundled"/*.vehicle "$bundled"/*.air; }

# text_of <kind> <file> <text file>: what a reader of the file sees, one
# line of text a line, leading blanks cut: plain as it is, HTML without its
# tags, PostScript through Ghostscript, TeX typeset by pdftex.
text_of() {
  local kind=$1 file=$2 out=$3 err
  case $kind in
  plain) cat "$file" ;;
  html)
    tidy -q -e "$file" >/dev/null 2>"$file.tidy"
    [ $? -lt 2 ] || fail "$file: tidy found errors: $(cat "$file.tidy")"
    sed 's/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&amp;/\&/g' "$file"
    ;;
  ps)
    err=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$file" 2>&1 >/dev/null)
    [ $? = 0 ] && [ -z "$err" ] || fail "$file: Ghostscript: $err"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- "$file"
    ;;
  tex)
    pdftex -interaction=nonstopmode -halt-on-error "$file" >"$file.pdftex" 2>&1 ||
      fail "$file: pdftex failed: $(grep -m3 '^!' "$file.pdftex")"
    pdftotext "${file%.tex}.pdf" - || fail "$file: pdftotext failed"
    ;;
  esac | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' >"$out"
}
# facts <text file> <tonnage>: what a readout text shows of a pod design,
# on one line: how often the base's lines come, how many of them stand
# before the first configuration, the configurations in order and the pod
# space.
facts() {
  awk -v tons="$2" '
    function base_line() { base++; if (!configurations) early++ }
    /^\[configuration / { configurations = configurations $0 "|" }
    $0 == "Mass: " tons " tons" { mass++; base_line() }
    /^Type: .* <base>$/ { title++; base_line() }
    /^Technology Base: / { technology++; base_line() }
    /^Armor: / { armor++; base_line() }
    / tons of pod space available$/ { pod++; space = $1; base_line() }
    END { printf "mass %d title %d technology %d armor %d pod %d early %d space %s configurations %s\n",
                 mass, title, technology, armor, pod, early, space, configurations }' "$1"
}

case $case_name in
base_once)
  # Every bundled pod design in one run, in the four readout kinds and the
  # readout book.
  designs=$(pod_designs)
  [ "$(echo "$designs" | grep -c .)" -ge 6 ] || fail "only these pod designs: $designs"
  cp $designs .
  run pods --print-readout=$sections --print-readout-html=$sections --print-readout-ps=$sections \
    --print-readout-tex=$sections --print-readoutbook-tex=book.tex $(basename -a $designs)
  [ "$(status_of pods)" = 0 ] || fail "status $(status_of pods): $(cat pods.err)"
  # One summary line per configuration on standard error, none for a base.
  [ "$(grep -c '^[A-Z] *[0-9]* ' pods.err)" = "$(cat $designs | grep -c '^\[')" ] ||
    fail "summary lines: $(cat pods.err)"
  grep -q '<base>' pods.err && fail "a base has a summary line: $(cat pods.err)"
  for f in $designs; do
    name=$(basename "$f")
    base=${name%.*}
    tons=$(sed -n 's/^tonnage=//p' "$f")
    configurations=$(sed -n 's/^\[\(.*\)\]$/[configuration \1]|/p' "$f" | tr -d '\n')
    pod_space=""
    for kind in plain html ps tex; do
      case $kind in
      plain) file=$base.ro ;;
      html) file=$base.ro.html ;;
      ps) file=$base.ro.ps ;;
      tex) file=$base.ro.tex ;;
      esac
      text_of $kind "$file" "$file.text"
      # The base once, before the first configuration; then each
      # configuration of the file, once, in its order; the pod space the
      # same in every kind.
      [ -z "$pod_space" ] && pod_space=$(sed -n 's/^\([0-9.]*\) tons of pod space available$/\1/p' "$file.text")
      expected="mass 1 title 1 technology 1 armor 1 pod 1 early 5 space $pod_space configurations $configurations"
      [ "$(facts "$file.text" "$tons")" = "$expected" ] ||
        fail "$file: $(facts "$file.text" "$tons"), not $expected"
    done
    # What the base's weight table adds up to and its pod space make the
    # design's tonnage; a pod design has room for pods.
    total=$(grep -m1 -E '^[0-9.]+$' "$base.ro.text")
    awk -v t="$tons" -v w="$total" -v p="$pod_space" 'BEGIN { exit !(p > 0 && w + p == t) }' ||
      fail "$name: base $total tons and $pod_space of pod space in $tons"
  done
  # The Clan pod walker is an OmniMech, in every kind.
  for t in WH-1-a.ro.text WH-1-a.ro.html.text WH-1-a.ro.ps.text WH-1-a.ro.tex.text; do
    grep -qx 'Technology Base: Clan OmniMech' "$t" || fail "$t: $(grep Technology "$t")"
  done
  # The readout book: each base once.
  text_of tex book.tex book.text
  [ "$(grep -c '^Type: .* <base>$' book.text)" = "$(echo "$designs" | grep -c .)" ] ||
    fail "the readout book's bases: $(grep Type: book.text)"
  [ "$(grep -c '^Mass: ' book.text)" = "$(echo "$designs" | grep -c .)" ] || fail "the readout book: $(grep Mass: book.text)"
  ;;

others_alone)
  # A design without configurations prints its readout once, as before:
  # no base title, no pod space.
  designs=$(other_designs)
  [ "$(echo "$designs" | grep -c .)" -ge 50 ] || fail "only these designs: $designs"
  cp $designs .
  run others --print-readout=$sections --print-readout-html $(basename -a $designs)
  [ "$(status_of others)" = 0 ] || fail "status $(status_of others): $(cat others.err)"
  # Each readout, plain and HTML without its tags: one mass line, no base.
  wrong=$(awk '
    FNR == 1 { if (NR > 1) check(); file = FILENAME; mass = base = 0 }
    /&lt;base&gt;|<base>|pod space/ { base++ }
    { gsub(/<[^>]*>/, ""); sub(/^[ \t]+/, "") }
    /^Mass: / { mass++ }
    function check() { if (mass != 1 || base != 0) print file ": mass " mass ", base " base }
    END { check() }' *.ro *.ro.html)
  [ -z "$wrong" ] || fail "$wrong"
  [ "$(ls *.ro *.ro.html | grep -c .)" = $((2 * $(echo "$designs" | grep -c .))) ] || fail "readouts: $(ls)"
  ;;

configuration_names)
  # Outputs named by configuration: the base's readout under the name
  # without one, each configuration's under its own, and no file under a
  # name half made of one and half of the other.
  cp "$bundled/KS-2-a.mech" .
  run named --print-readout='$F$C1$C2.ro' --print-readout-tex='$F$C2.ro.tex' KS-2-a.mech
  [ "$(status_of named)" = 0 ] || fail "status $(status_of named): $(cat named.err)"
  [ "$(ls | grep -v '^named\.' | tr '\n' ' ')" = \
    "KS-2-a-A.ro KS-2-a-B.ro KS-2-a-Prime.ro KS-2-a.mech KS-2-a.ro KS-2-a.ro.tex KS-2-aA.ro.tex KS-2-aB.ro.tex KS-2-aPrime.ro.tex " ] ||
    fail "files: $(ls | tr '\n' ' ')"
  while read -r kind file configuration; do
    text_of $kind "$file" "$file.text"
    if [ "$configuration" = base ]; then
      [ "$(grep -c '^Mass: 50 tons$' "$file.text")" = 1 ] || fail "$file: no base: $(head -3 "$file.text")"
      grep -q '^\[configuration ' "$file.text" && fail "$file: $(grep configuration "$file.text")"
    else
      [ "$(grep '^\[configuration ' "$file.text")" = "[configuration $configuration]" ] ||
        fail "$file: $(grep configuration "$file.text")"
      grep -q -E '^Mass: |<base>' "$file.text" && fail "$file: $(grep -E 'Mass:|<base>' "$file.text")"
    fi
  done <<LIST
plain KS-2-a.ro base
plain KS-2-a-Prime.ro Prime
plain KS-2-a-A.ro A
plain KS-2-a-B.ro B
tex KS-2-a.ro.tex base
tex KS-2-aPrime.ro.tex Prime
tex KS-2-aB.ro.tex B
LIST
  ;;
esac

[ "$failures" = 0 ]

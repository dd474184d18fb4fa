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
  # The TeX readouts of the bundled designs of the share, in one run: no box
  # is wider than its column, the page is landscape A4, and every figure of
  # the plain readout (the same sections) is on the page, so no column ran
  # off it.
  share_designs
  cp "${designs[@]}" .
  names=("${designs[@]##*/}")
  run all --print-readout=$sections --print-readout-tex=$sections "${names[@]}"
  [ "$(status_of all)" = 0 ] || fail "status $(status_of all): $(cat all.err)"
  for name in "${names[@]}"; do
    base=${name%.*}
    [ -s "$base.ro.tex" ] || { fail "$name: no TeX readout"; continue; }
    pdftex -interaction=nonstopmode -halt-on-error "$base.ro.tex" >pdftex.out 2>&1 ||
      { fail "$name: pdftex failed: $(grep -m3 '^!' "$base.ro.log")"; continue; }
    grep -q 'Overfull' "$base.ro.log" && fail "$name: $(grep -m2 -A1 'Overfull' "$base.ro.log")"
    size=$(pdfinfo "$base.ro.pdf" | grep '^Page size:')
    grep -q ' 841.89 x 595.276 pts' <<<"$size" || fail "$name: not landscape A4: $size"
    # pdftotext leaves out what lies outside the page.
    pdftotext "$base.ro.pdf" "$base.txt" || { fail "$name: pdftotext failed"; continue; }
    [ -n "$(numbers_of "$base.ro")" ] || { fail "$name: no figures in the plain readout $base.ro"; continue; }
    missing=$(comm -23 <(numbers_of "$base.ro") <(numbers_of "$base.txt") | tr '\n' ' ')
    [ -z "$missing" ] || fail "$name: figures not on the page: $missing"
  done
  ;;

tex_engines)
  # Every engine that writes DVI (plain TeX, which knows no \pdfoutput, and
  # those that have it set to DVI): its pages name the landscape size for the
  # driver that prints them.
  cp "$bundled/AG-4-d.mech" .
  run ag --print-readout-tex=$sections AG-4-d.mech
  [ "$(status_of ag)" = 0 ] || fail "status $(status_of ag): $(cat ag.err)"
  for engine in tex etex "pdftex -output-format=dvi"; do
    rm -f AG-4-d.ro.dvi
    $engine -interaction=nonstopmode -halt-on-error AG-4-d.ro.tex >tex.out 2>&1 ||
      { fail "$engine failed: $(tail -5 tex.out)"; continue; }
    grep -aq 'papersize=297mm,210mm' AG-4-d.ro.dvi || fail "$engine: the DVI pages name no landscape A4 size"
  done
  ;;

html_links)
  # The record sheet links of a pod design's HTML readout, read through a
  # symbolic link whose target is relative, into a directory whose name
  # holds an "&": quoted attributes, "&amp;" between the query's values, each
  # configuration named, and the design file by its absolute path.
  mkdir 'store&co' links
  cp "$bundled/KS-2-a.mech" 'store&co/'
  ln -s '../store&co/KS-2-a.mech' links/KS-2-a.mech
  run pod --print-readout-html links/KS-2-a.mech
  [ "$(status_of pod)" = 0 ] || fail "status $(status_of pod): $(cat pod.err)"
  html=links/KS-2-a.ro.html
  tidy -q -e "$html" >/dev/null 2>tidy.err
  [ $? -lt 2 ] || fail "tidy found errors: $(cat tidy.err)"
  grep -q 'unescaped &' tidy.err && fail "tidy: $(cat tidy.err)"
  # Every attribute of the links, one a line.
  grep -o '<A HREF=[^>]*>' "$html" | sed 's/^<A HREF=//; s/>$//' >hrefs
  [ "$(grep -c mech_rs_ hrefs)" = 6 ] || fail "not a view and a save link for each of three configurations: $(cat hrefs)"
  grep -v '^"[^"]*"$' hrefs && fail "attributes not quoted"
  design="$(pwd -P)/store&co/KS-2-a.mech"
  configs=()
  while IFS= read -r href; do
    value=${href#\"}
    value=${value%\"}
    query=${value#*\?}
    [[ $query == config=*'&amp;'mechfile=* ]] || { fail "query $query"; continue; }
    config=${query#config=}
    config=${config%%&amp;*}
    file=${query#*&amp;mechfile=}
    decoded=$(printf '%b' "${file//%/\\x}")
    [ "$decoded" = "$design" ] || fail "mechfile $decoded, not $design"
    configs+=("$config")
  done < <(grep mech_rs_ hrefs)
  [ "${configs[*]}" = "Prime Prime A A B B" ] || fail "configurations: ${configs[*]}"
  ;;

model_texts)
  # Model texts of weapons and equipment and a configuration's name, with
  # the specials of every format, come out exactly as written in the
  # weight table's rows of every readout: plain, PostScript as Ghostscript
  # draws it, HTML as tidy reads it, TeX as pdftex typesets it.
  models=(
    '$50 <b>Mk</b> &II'
    '#1 50% a_b'
    '{x} a\b ~^'
    '<&> <dollar><lt><outside:2> $$'
    'x>y & 100%'
    '\relax{}_^~#$'
  )
  configuration='A<b>&%_#{}~^'
  # The design files take a backslash as "\\".
  file_text() { printf '%s' "${1//\\/\\\\}"; }
  {
    grep -v '^weapon=\|^equipment=case' "$bundled/AG-4-d.mech"
    i=0
    for item in ppc:ra ml:la ml:la ml:ct srm6a:lt; do
      echo "weapon=${item%%:*}($(file_text "${models[i]}")):${item#*:}"
      i=$((i + 1))
    done
    echo "equipment=case($(file_text "${models[i]}")):lt"
  } >AG-4-d.mech
  while IFS= read -r line; do
    [ "$line" = '[A]' ] && line="[$(file_text "$configuration")]"
    printf '%s\n' "$line"
  done <"$bundled/KS-2-a.mech" >KS-2-a.mech
  shown=("${models[@]/#/(}")
  shown=("${shown[@]/%/)}" "[configuration $configuration]")
  for design in AG-4-d KS-2-a; do
    run $design --print-readout --print-readout-html --print-readout-tex --print-readout-ps $design.mech
    [ "$(status_of $design)" = 0 ] || fail "$design: status $(status_of $design): $(cat $design.err)"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- $design.ro.ps >$design.ps.txt 2>gs.err ||
      fail "$design: gs failed: $(cat gs.err)"
    tidy -q -e $design.ro.html >/dev/null 2>tidy.err
    [ $? -lt 2 ] || fail "$design: tidy found errors: $(cat tidy.err)"
    # The HTML as text: no tags, the entities read.
    sed 's/<[^>]*>//g; s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&#39;/'"'"'/g; s/&#36;/$/g; s/&amp;/\&/g' \
      $design.ro.html >$design.html.txt
    : >$design.pdf.txt
    pdftex -interaction=nonstopmode -halt-on-error $design.ro.tex >pdftex.out 2>&1 ||
      { fail "$design: pdftex failed: $(grep -m3 -A2 '^!' $design.ro.log)"; continue; }
    # The label cells may break in lines: the page's text in the order it
    # was set, as one line.
    pdftotext -raw $design.ro.pdf - | tr -s '\n ' '  ' >$design.pdf.txt
  done
  for text in "${shown[@]}"; do
    design=AG-4-d
    [[ $text == '[configuration'* ]] && design=KS-2-a
    grep -qF -- "$text" $design.ro || fail "plain: no $text"
    grep -qF -- "$text" $design.ps.txt || fail "postscript: no $text"
    grep -qF -- "$text" $design.html.txt || fail "html: no $text"
    # TeX draws "_" as a rule, "~" and "^" as accents.
    typeset=$(sed 's/_/ /g; s/~/˜/g; s/\^/ˆ/g' <<<"$text")
    grep -qF -- "$typeset" $design.pdf.txt || fail "tex: no $typeset on the page"
  done
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac
[ "$failures" = 0 ]

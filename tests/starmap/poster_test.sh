#!/usr/bin/env bash
# End-to-end tests of voKismap: run the built program as a user does and
# check its posters with Ghostscript.
#
#   poster_test.sh <case> <voKismap> <planet_generator> <generated planet rows>
set -u

case_name=$1
program=$2
generator=$3
generated_rows=$4

source "$(dirname "${BASH_SOURCE[0]}")/../scratch_support.sh"

# Planets placed near the centre of the map by the planet generator, with
# their owner histories: Brannoch and Ostrevin belong to $holder from 3025
# on; Ilvarre is lost to $rival in 3040,6; Quesse is won from $rival in 3031,3.
holder=hal
rival=tar

# poster <name> <arguments...>: runs the program; <name>.ps, <name>.err and
# <name>.status hold what it wrote and how it ended.
poster() {
  local name=$1
  shift
  "$program" "$@" >"$name.ps" 2>"$name.err"
  echo $? >"$name.status"
}

status_of() { cat "$1.status"; }

# A poster that must have come out right: status 0, nothing on standard
# error, a document Ghostscript reads without complaint, no number that is
# not one.
expect_good_poster() {
  local name=$1
  [ "$(status_of "$name")" = 0 ] || fail "$name: exit status $(status_of "$name"), stderr: $(cat "$name.err")"
  [ -s "$name.err" ] && fail "$name: wrote to standard error: $(cat "$name.err")"
  head -1 "$name.ps" | grep -qx '%!PS-Adobe-3.0' || fail "$name: no PostScript header"
  local gs_err
  gs_err=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$name.ps" 2>&1 >/dev/null)
  [ $? = 0 ] || fail "$name: Ghostscript failed: $gs_err"
  [ -n "$gs_err" ] && fail "$name: Ghostscript complained: $gs_err"
  # Planet names are the only free text; every other line is numbers and operators.
  if grep -v ') show$' "$name.ps" | grep -Eiq 'nan|inf'; then
    fail "$name: nan or inf in the PostScript"
  fi
}

# The number of pages Ghostscript renders.
rendered_pages() {
  local name=$1
  mkdir -p "png-$name"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile="png-$name/p%d.png" "$name.ps" >/dev/null 2>&1
  ls "png-$name" | wc -l
}

# The texts Ghostscript finds on the pages.
page_text() {
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- "$1.ps" 2>/dev/null
}

# The colour in force when a planet's name is written.
colour_of() {
  awk -v name="($2) show" '/setrgbcolor$/ { colour = $1 " " $2 " " $3 } $0 == name { print colour; exit }' "$1.ps"
}

# Every planet of a one-page poster lies inside the page's free border of
# 1 cm (28.35 points): expect_inside <name> <page width> <page height>, in points.
expect_inside() {
  local outside
  outside=$(awk -v w="$2" -v h="$3" -v b=28.346 '
    / 0 360 arc$/ && $3 == "0.566929" {
      n++
      if ($1 < b - 0.01 || $1 > w - b + 0.01 || $2 < b - 0.01 || $2 > h - b + 0.01) print $1, $2
    }
    END { if (n == 0) print "no planet" }' "$1.ps")
  [ -z "$outside" ] || fail "$1: planets outside the page: $(head -3 <<<"$outside")"
}

expect_names() {
  local name=$1
  shift
  local text
  text=$(page_text "$name")
  for planet in "$@"; do
    grep -qF "$planet" <<<"$text" || fail "$name: no \"$planet\" on the pages"
  done
}

case $case_name in

default_map)
  # No statement: every planet owned in 3025, in its group's colour; the
  # planets on the edges of the map are all on it.
  poster none
  expect_good_poster none
  [ "$(rendered_pages none)" = 1 ] || fail "none: not one page"
  grep -qx '%%Pages: 1 1' none.ps || fail "none: no page count comment"
  expect_names none Auremont Brannoch Ilvarre "Vessarine Reach" "Toln Harrow" Ombrecy Caldastra
  # The year 25 is 3025, and so is no statement at all.
  poster short 25
  poster long 3025
  cmp -s none.ps long.ps || fail "no statement and 3025 differ"
  cmp -s short.ps long.ps || fail "25 and 3025 differ"
  # The owner list option is remembered and changes nothing.
  poster owner_option --owner=hal,tar 3025
  cmp -s owner_option.ps long.ps || fail "--owner= changed the poster"
  # A date far beyond every owner entry shows the latest owners.
  poster far 99999999999,99,99
  expect_good_poster far
  expect_names far Auremont Brannoch
  ;;

pages)
  poster six --size=2*3 3025
  expect_good_poster six
  [ "$(rendered_pages six)" = 6 ] || fail "six: not six pages"
  grep -qx '%%Pages: 6 1' six.ps || fail "six: no page count comment"
  # Numbered 0 to 5, the down index running fastest.
  [ "$(grep '^%%Page ' six.ps | tr '\n' ' ')" = "%%Page 0 1 %%Page 1 2 %%Page 2 3 %%Page 3 4 %%Page 4 5 %%Page 5 6 " ] ||
    fail "six: page comments $(grep '^%%Page ' six.ps | tr '\n' ' ')"
  # The whole map is spread over the pages: none of them is blank.
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=inkcov -r20 -sOutputFile=- six.ps >ink.txt 2>/dev/null
  [ "$(awk '$1 + $2 + $3 + $4 > 0' ink.txt | wc -l)" = 6 ] || fail "six: blank pages: $(cat ink.txt)"
  expect_names six Auremont "Toln Harrow" Caldastra
  ;;

fits)
  # The whole map of 3025 on one page, upright and turned.
  poster upright 3025
  expect_inside upright 595.275591 841.889764
  poster turned --landscape 3025
  expect_good_poster turned
  expect_inside turned 841.889764 595.275591
  ;;

geometry)
  # What the page says about itself: the range circles are centred on the
  # centre world and have radii of 200, 400 and 600 light years; their scale
  # gives the label size 20 ln(scale); every label starts 2 right of and 2
  # above the planet's dot (lengths in tenths of a millimetre, 0.566929 points).
  poster map 3025
  expect_good_poster map
  problems=$(awk '
    function off(a, b) { d = a - b; return d < -0.0001 || d > 0.0001 }
    / 0 360 arc$/ {
      if ($3 == "0.566929") { cx = $1; cy = $2 } else { circle[++circles] = $0 }
    }
    / moveto$/ { tx = $1; ty = $2 }
    / scalefont setfont$/ { size = $3 }
    / show$/ {
      labels++
      if (off(tx - cx, 0.566929) || off(cy - ty - size, 0.566929)) print "label of " $0 " misplaced"
      if (labels == 1) first_size = size
      else if (size != first_size) print "label sizes differ"
      if ($0 == "(Auremont) show") { centre_x = cx; centre_y = cy }
    }
    END {
      if (circles != 3) { print circles " circles"; exit }
      for (k = 1; k <= 3; k++) { split(circle[k], c, " "); x[k] = c[1]; y[k] = c[2]; r[k] = c[3] }
      for (k = 1; k <= 3; k++) {
        if (off(x[k], centre_x) || off(y[k], centre_y)) print "circle " k " not around the centre world"
        if (off(r[k] / r[1], k)) print "circle " k " radius " r[k]
      }
      scale = r[1] * 254 / 72 / 200
      if (off(first_size, 20 * log(scale) * 72 / 254)) print "label size " first_size " at scale " scale
    }' map.ps)
  [ -z "$problems" ] || fail "map: $(head -5 <<<"$problems")"
  ;;

landscape)
  poster turned --size=2 --landscape 3025
  expect_good_poster turned
  [ "$(rendered_pages turned)" = 4 ] || fail "turned: not four pages"
  [ "$(grep -c ' 0 translate 90 rotate$' turned.ps)" = 4 ] || fail "turned: not every page turned"
  # Each page is turned first, then numbered.
  [ "$(grep -B1 '^%%Page ' turned.ps | grep -c ' 0 translate 90 rotate$')" = 4 ] ||
    fail "turned: a page is numbered before it is turned"
  # Both options are options in either order; after a statement one is a statement.
  poster other_order --landscape --SIZE=2 3025
  cmp -s turned.ps other_order.ps || fail "the order of the options matters"
  poster late --size=2 3025 --landscape
  [ "$(status_of late)" = 1 ] || fail "late option: status $(status_of late)"
  [ "$(cat late.err)" = "digit expected (--landscape)" ] || fail "late option: $(cat late.err)"
  [ -s late.ps ] && fail "late option: wrote to standard output"
  ;;

circles)
  # Three range circles per page are the only lines with a width.
  poster with --size=1*2 3025
  poster without --nocircles --size=1*2 3025
  expect_good_poster with
  expect_good_poster without
  [ "$(grep -c 'setlinewidth$' with.ps)" = 6 ] || fail "with: not three circles per page"
  [ "$(grep -c 'setlinewidth$' without.ps)" = 0 ] || fail "without: circles drawn"
  # The circles are black, not in the colour of the page's last planet.
  grey=$(awk '/setrgbcolor$/ { colour = $1 " " $2 " " $3 }
              /setlinewidth$/ && colour != "0.000000 0.000000 0.000000" { print colour; exit }' with.ps)
  [ -z "$grey" ] || fail "with: circles drawn in $grey"
  ;;

planets)
  # Only the named planets make the area; all owned planets are drawn.
  poster named 3025::brannoch,OSTREVIN,Ilvarre
  expect_good_poster named
  expect_names named Brannoch Ostrevin Ilvarre
  # Two planets one above the other: an area without width is still a map.
  poster line 3025::Brannoch,Ostrevin
  expect_good_poster line
  expect_names line Brannoch Ostrevin
  ;;

colours)
  # The example of the help text: kept planets blue-green, lost ones green,
  # won ones blue.
  poster mixed "3025:$holder[0,100,0]" "3050:$holder[0,0,100]"
  expect_good_poster mixed
  [ "$(colour_of mixed Brannoch)" = "0.000000 0.500000 0.500000" ] || fail "kept: $(colour_of mixed Brannoch)"
  [ "$(colour_of mixed Ilvarre)" = "0.000000 1.000000 0.000000" ] || fail "lost: $(colour_of mixed Ilvarre)"
  [ "$(colour_of mixed Quesse)" = "0.000000 0.000000 1.000000" ] || fail "won: $(colour_of mixed Quesse)"
  grep -qF '(Auremont) show' mixed.ps && fail "mixed: a planet of another group is drawn"
  # Gray 50; a value of 200 is written out as it is.
  poster gray "3025:$holder[50]"
  [ "$(colour_of gray Brannoch)" = "0.500000 0.500000 0.500000" ] || fail "gray: $(colour_of gray Brannoch)"
  poster bright "3025:$holder[200,0,0]"
  expect_good_poster bright
  [ "$(colour_of bright Brannoch)" = "2.000000 0.000000 0.000000" ] || fail "bright: $(colour_of bright Brannoch)"
  # Every planet shown with --showother; the others in gray.
  poster all --showother "3025:$holder"
  expect_good_poster all
  [ "$(colour_of all Auremont)" = "0.600000 0.600000 0.600000" ] || fail "showother: $(colour_of all Auremont)"
  ;;

help)
  poster help --help 3025
  [ "$(status_of help)" = 1 ] || fail "help: status $(status_of help)"
  [ -s help.err ] && fail "help: wrote to standard error"
  cat >expected_help <<EOF
Usage: $program [OPTION] ...

--landscape      use paper in landscape format.
--size=x         creates a poster on x*x pages.
--size=x*y       creates a poster on x*y pages.

--owner=<owners> show only planets with these fractions.
                 owners is a comma separated list of group abbriviations.
--nocircles      omit black circles at 200,400 and 600 lightyears range

                                  from Terra.
--showother      show all planets in specified area.


<year>[,<month>[,<day>]][:[<owners>[\`[\`<r,g,b>|<gray>\`]\`]][:<planets>]]
  specifies the date of the map (year,month,day), whose planets
  to print (owners) and planets that must be on the map (planets)

  owners is a comma speperated list of group abbriviations, followed by
  an optional color ([red,green,blue] or [gray], all values from 0-100).

  if more than of this statements is given, all results will be printed on
  the same map. colors will be mixed if a planets apears more than one time.

example: $program 3025:$holder[0,100,0] 3050:$holder[0,0,100]
  draws the planets that $holder holds in 3050 in blue-green when it held
  them in 3025 as well, the planets it lost between the two dates in green
  and the planets it won in between in blue.


the postscript code for the map is printed to stdout.

EOF
  cmp -s help.ps expected_help || fail "help text differs: $(diff expected_help help.ps)"
  ;;

closed_streams)
  # Started with standard output or error closed, the program ends as it
  # would with them open: what was meant for them goes nowhere.
  "$program" 3025 >&- 2>closed.err
  echo $? >closed.status
  [ "$(status_of closed)" = 0 ] || fail "standard output closed: status $(status_of closed): $(cat closed.err)"
  [ -s closed.err ] && fail "standard output closed: $(cat closed.err)"
  "$program" 3025 >closed.ps 2>&-
  echo $? >closed.status
  [ "$(status_of closed)" = 0 ] || fail "standard error closed: status $(status_of closed)"
  head -1 closed.ps | grep -qx '%!PS-Adobe-3.0' || fail "standard error closed: no poster"
  "$program" x3025 >bad.ps 2>&-
  echo $? >bad.status
  [ "$(status_of bad)" = 1 ] || fail "a bad statement with standard error closed: status $(status_of bad)"
  [ -s bad.ps ] && fail "a bad statement with standard error closed: wrote to standard output"
  ;;

bad_input)
  # Arguments | the message on standard error. Every one ends with status 1
  # and not a byte on standard output.
  while IFS='|' read -r arguments message; do
    [ -z "$arguments" ] && continue
    read -r -a words <<<"$arguments"
    poster bad "${words[@]}"
    [ "$(status_of bad)" = 1 ] || fail "$arguments: status $(status_of bad)"
    [ "$(cat bad.err)" = "$message" ] || fail "$arguments: message \"$(cat bad.err)\", not \"$message\""
    [ -s bad.ps ] && fail "$arguments: wrote to standard output"
  done <<EOF
x3025|digit expected (x3025)
3025 3025,x|digit expected (x)
3025 nosuch|digit expected (nosuch)
3025:nosuchgroup|Unknown group "nosuchgroup"
3025:$holder:Brannoch|Unknown group "$holder:Brannoch"
3025:$holder[50|']' expected (instead of )
3025:$holder[50:Brannoch|']' expected (instead of Brannoch)
3025:$holder[10,20|digit expected ()
--size=0 3025|bad poster size "0": give x or x*y pages, each from 1 to 10
--size=-3 3025|bad poster size "-3": give x or x*y pages, each from 1 to 10
--size=2*0 3025|bad poster size "2*0": give x or x*y pages, each from 1 to 10
--size=1000*1000 3025|bad poster size "1000*1000": give x or x*y pages, each from 1 to 10
--size=two 3025|bad poster size "two": give x or x*y pages, each from 1 to 10
1|no planet falls into the area of the map
3025::Nowhere|no planet falls into the area of the map
3025::Auremont|the area of the map has no size
EOF
  # A poster that cannot be written out is a failure, not a finished poster.
  "$program" 3025 >/dev/full 2>full.err
  status=$?
  [ $status = 1 ] || fail "full disk: status $status"
  [ "$(cat full.err)" = "cannot write the poster: No space left on device" ] || fail "full disk: $(cat full.err)"
  ;;

reproducible_rows)
  # The generator writes the same rows on every run.
  "$generator" again.cc || fail "the generator failed"
  cmp -s again.cc "$generated_rows" || fail "the generator wrote other rows than the build's"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac

[ $failures = 0 ]

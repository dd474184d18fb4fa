#!/usr/bin/env bash
# The importers of voKprint end to end: binary design files built here byte
# by byte from their layout and list files written here as text, imported,
# completed and written in every output a design has.
#
#   import_test.sh <case> <voKprint> <bundled design directory>
set -u

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1"), not $2; stderr: $(cat "$1.err")"
}
# expect_text <what> <file> <expected text>: the whole file, line ends aside.
expect_text() {
  [ "$(cat "$2")" = "$3" ] || fail "$1: $(diff <(echo "$3") "$2")"
}
# The standard error of a clean run: one summary line per configuration, and
# the weight table's note on a bin of the common part that no weapon's row took.
expect_summaries() {
  local others
  others=$(grep -v '^[A-Z] *[0-9]* ' "$1.err" | grep -v '^not all ammo printed during weapon print: ')
  [ -z "$others" ] || fail "$1: stderr: $others"
  [ "$(grep -c '^[A-Z] *[0-9]* ' "$1.err")" = "$2" ] || fail "$1: not $2 summaries: $(cat "$1.err")"
}

# The four readout forms and the record sheet, each checked by its reader.
expect_readable_outputs() {
  local err
  [ -s "$1.txt" ] || fail "no plain readout $1.txt"
  tidy -q -e "$1.html" >/dev/null 2>"$1.tidy"
  [ $? -lt 2 ] || fail "$1.html: tidy found errors: $(cat "$1.tidy")"
  for ps in "$1.ps" "$1.rs.ps"; do
    err=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$ps" 2>&1 >/dev/null)
    [ $? = 0 ] && [ -z "$err" ] || fail "$ps: Ghostscript: $err"
  done
  mkdir tex && cp "$1.tex" tex/ &&
    (cd tex && tex -interaction=nonstopmode -halt-on-error "$1.tex" >tex.log 2>&1) ||
    fail "$1.tex: tex failed: $(tail -20 tex/tex.log)"
  rm -rf tex
}
readout_options() {
  echo "--print-readout=$1.txt,cost,combatvalue,tech,avail,bpv --print-readout-html=$1.html"
  echo "--print-readout-ps=$1.ps --print-readout-tex=$1.tex --print-recordsheet-ps=$1.rs.ps"
}

# --- binary images: every field where the layout puts it ---------------------

# put <file> <offset> <byte>...: the bytes written at the offset, in place.
put() {
  local file=$1 offset=$2 b
  shift 2
  for b in "$@"; do printf "\\$(printf %03o $((b & 255)))"; done |
    dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
put_text() { printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
# image <file> <offset> <name> <tons> <rating> <11 armour bytes>: a design
# image of 232 bytes at the offset, its slots empty. Armour bytes: head,
# left arm, left torso, centre torso, right torso, right arm, left leg,
# right leg, then the rear of the left, centre and right torso.
image() {
  local file=$1 at=$2 name=$3 tons=$4 rating=$5
  shift 5
  head -c 232 /dev/zero | dd of="$file" bs=1 seek="$at" conv=notrunc status=none
  put "$file" "$at" ${#name}
  put_text "$file" $((at + 1)) "$name"
  put "$file" $((at + 26)) "$tons"
  put "$file" $((at + 27)) $((rating & 255)) $((rating >> 8))
  put "$file" $((at + 29)) "$@"
}
# slot <file> <image offset> <block> <slot> <element> [rear flag]; blocks:
# 0 head, 1 left arm, 2 left torso, 3 centre torso, 4 right torso, 5 right
# arm, 6 left leg, 7 right leg.
slot() { put "$1" $(($2 + 40 + (12 * $3 + $4) * 2)) "$5" "${6:-0}"; }

# A 50-ton walker whose weight adds up: a particle cannon over three slots
# of the right arm, a short-range launcher over two of the left torso, a
# rear-mounted medium laser, launchers with their ammunition, two heat sinks
# beyond the engine's ten and a jump jet in each leg.
walker_image() {
  local file=$1 at=$2 name=$3
  image "$file" "$at" "$name" 50 250 9 12 15 20 15 12 12 12 4 5 4
  slot "$file" "$at" 1 0 3                                              # ml
  slot "$file" "$at" 2 0 20; slot "$file" "$at" 2 1 20                 # srm6
  slot "$file" "$at" 2 2 58                                             # srm6 ammunition
  slot "$file" "$at" 3 0 3 1                                            # ml, rear
  slot "$file" "$at" 4 0 21; slot "$file" "$at" 4 1 59                 # lrm5 and its ammunition
  slot "$file" "$at" 4 2 255; slot "$file" "$at" 4 3 255               # heat sinks
  slot "$file" "$at" 5 0 1; slot "$file" "$at" 5 1 1; slot "$file" "$at" 5 2 1   # ppc
  slot "$file" "$at" 6 0 254; slot "$file" "$at" 7 0 254               # jump jets
}
# record <file> <index> <flag 0> <flag 1>: the two flag bytes of a database
# record; the image follows at index * 240 + 2, six unread bytes after it.
record() {
  put "$1" $(($2 * 240)) "$3" "$4"
  put "$1" $(($2 * 240 + 234)) 127 127 127 127 127 127
}

walker_export() {
  cat <<EOF
armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra,ll,rl:12
engine=250
tonnage=50
type=$1
${2:+code=$2
}family=$3
heatsinks=12:rt;rt
weapon=ml:la
weapon=srm6:lt
weapon=ml/rear:ct
weapon=lrm5:rt
weapon=ppc:ra
ammo=srm6:lt
ammo=lrm5:rt
equipment=jumpjets:ll;rl
arm=la,ra:dynamic
override_rule=slot_maxima
EOF
}

# --- list lines: the columns as the list writer lays them out ----------------

# line <series> <name> <tons> <value> <"0*"> <cost> <rating> <movement>
#      <armour> <head> <centre> <torso> <arms> <legs> <heat sinks> <armament>
line() {
  printf '%-4s %-17s %-4s %-4s %-3s %-8s %-4s %-9s %-4s %-1s %-5s %-5s %-2s %-2s %-3s %s\n' "$@"
}

case $case_name in
mdesign)
  : >d.mec
  walker_image d.mec 0 "TR-5 Thornback"
  [ "$(stat -c %s d.mec)" = 232 ] || fail "the image is $(stat -c %s d.mec) bytes"
  run one --import-mdesign --print-vok=- --print-list-mechlist=- d.mec
  expect_status one 0
  # The file's slots hold more than the rules give, which the list's line
  # cannot carry: the run says so among the design's messages.
  said='mechlist: the line of tr-5 thornback cannot be read back as it is: // UNREADABLE: Violates "slot_maxima"'
  grep -qxF -- "$said" one.err || fail "one: no message \"$said\": $(cat one.err)"
  grep -vxF -- "$said" one.err >one.rest.err
  expect_summaries one.rest 1
  expect_text "the export of a .mec design" one.out \
    "???? TR-5 Thornback    50   1373 0*  4241000  250  5/8/2     120  9 20/5  15/4  12 12 12  ML SRM6(15) LRM5(24) PPC ML*
$(walker_export thornback tr-5 Thornback)"

  # A database: a flagged record (its bad name length never read), a design,
  # a record that holds no design, and a design named by one word.
  : >d.dat
  for r in 0 1 2 3; do
    walker_image d.dat $((r * 240 + 2)) "TR-5 Thornback"
    record d.dat $r 0 0
  done
  record d.dat 0 0 1
  put d.dat 2 26
  slot d.dat $((2 * 240 + 2)) 0 3 36
  put d.dat $((3 * 240 + 2)) 9
  put_text d.dat $((3 * 240 + 3)) "Brackwind"
  [ "$(stat -c %s d.dat)" = 960 ] || fail "the database is $(stat -c %s d.dat) bytes"
  run many --import-mdesign --print-vok=- d.dat
  expect_status many 0
  expect_summaries many 2
  expect_text "the export of a .dat database" many.out \
    "$(walker_export thornback tr-5 Thornback)
$(walker_export brackwind "" Brackwind)"

  # --delete keeps a database that holds more than the designs read from
  # it: a flagged record's walker is in no output. The flags of its
  # records' second byte, in order: a design and a flagged record, and
  # flagged records alone.
  while read -r flags; do
    : >m.dat
    r=0
    for flag in $flags; do
      walker_image m.dat $((r * 240 + 2)) "TR-$((r + 6)) Thornback"
      record m.dat $r 0 "$flag"
      r=$((r + 1))
    done
    cp m.dat m.before
    run flagged --import-mdesign --print-readout --print-voknew --delete m.dat
    expect_status flagged 1
    cmp -s m.dat m.before || fail "records flagged $flags: m.dat was removed or changed"
    grep -qxF -- "--delete: m.dat is kept: not every line of it was read as a design" flagged.err ||
      fail "records flagged $flags: $(cat flagged.err)"
  done <<LIST
0 1
1 1
LIST

  run readouts --import-mdesign $(readout_options r) d.mec
  expect_status readouts 0
  expect_readable_outputs r
  for text in 'Type: tr-5 thornback' 'Tonnage: 50' '  Jumping MP:                           2'; do
    grep -qxF -- "$text" r.txt || fail "the readout has no line \"$text\": $(cat r.txt)"
  done

  # Files the reader refuses: the message, status 1, and nothing written.
  head -c 233 /dev/zero >b233.mec
  cp d.mec e80.mec && slot e80.mec 0 7 5 80
  cp d.mec lies.mec && put lies.mec 0 26
  cp d.mec e32.mec && slot e32.mec 0 0 0 32
  : >empty.dat
  while IFS='|' read -r file message; do
    run refused --import-mdesign --print-vok=- "$file"
    expect_status refused 1
    expect_text "$file" refused.err "$(printf "$message")"
    [ -s refused.out ] && fail "$file: wrote $(cat refused.out)"
  done <<LIST
b233.mec|an error occured:\nnot a .mec or .dat file: b233.mec
e80.mec|an error occured:\nunknown element in .mec file 80 
lies.mec|an error occured:\ninvalid name length 26 in .mec file
e32.mec|Unknown weapon "srm2ios"
nosuch.mec|an error occured:\ncould not open mechfile nosuch.mec
LIST
  run empty --import-mdesign --print-vok=- empty.dat
  expect_status empty 0
  [ -s empty.out ] || [ -s empty.err ] && fail "an empty database wrote: $(cat empty.out empty.err)"
  ;;

mechlist)
  {
    echo "# designs of the test"
    line 3050 "KL-3 Kettlewing" 50 1234 "0*" 4567890 200 4/6/0 128 9 20/5 15/4 12 16 "24*" "LRM20(12) ML ML*"
    echo "too short"
    line 3055 "Ashvane Prim" 55 0 "0*" "0*" "275*" "5*/8/3" 174 9 "25/8" "20/6" 17 23 "20*" "PPC ML ML ()"
    line 3055 "Ashvane A" 55 0 "0*" "0*" "275*" "5*/8/3" 174 9 "25/8" "20/6" 17 23 "24*" "LRM15(16) SRM4(25) ()"
    line 3050 "Cindertusk*" 40 0 "0*" "0*" 160 "4/6/0" 111 9 "14/4" "12/4" 12 14 10 "AC10(10) ML"
  } >d.list
  run list --import-mechlist --print-list-mechlist=-,readable,broken d.list
  expect_status list 0
  expect_summaries list 4
  # The pod group ends at a line of another design, which is then read once;
  # the four-legged design lists again as one.
  expect_text "the lines of the imported designs" list.out \
    "???? KL-3 Kettlewing   50   1835 0*  3504999  200  4/6/0     128  9 20/5  15/4  12 16 24* LRM20(12) ML ML*
???? Ashvane primary   55   2188 0*  13394195 275* 5*/8/3    174  9 25/8  20/6  17 23 20* PPC ML ML ()
???? Ashvane a         55   2383 0*  13498820 275* 5*/8/3    174  9 25/8  20/6  17 23 24* LRM15(16) SRM4(25) ()
???? Cindertusk*       40   891  0*  2554532  160  4/6/0     111  9 14/4  12/4  12 14 10  AC10(10) ML"
  grep -q '^Q  40 cindertusk ' list.err || fail "the four-legged design is no quad: $(cat list.err)"

  # The four-legged design names its type: read back without it, it would
  # be taken for a centaur.
  run export --import-mechlist --print-vok=- d.list
  expect_status export 0
  expect_text "the export of the list" export.out "armorpoints=h:9;ct:20/5;lt,rt:15/4;la,ra:12;ll,rl:16
engine=200
tonnage=50
type=kettlewing
code=kl-3
family=Kettlewing
heatsinks=12x2
weapon=lrm20
weapon=ml
weapon=ml/rear
ammo=12lrm20
arm=la,ra:dynamic
override_rule=weight_waste
armorpoints=h:9;ct:25/8;lt,rt:20/6;la,ra:17;ll,rl:23
engine=275xl
tonnage=55
type=ashvane
family=Ashvane
heatsinks=10x2
equipment=jumpjets:any;any;any
equipment=masc
equipment=case
override_rule=armor_waste,weight_waste
[primary]
weapon=ppc
weapon=ml:any;any
arm=la,ra:dynamic
[a]
heatsinks=2
weapon=lrm15
weapon=srm4
ammo=16lrm15
ammo=25srm4
arm=la,ra:dynamic
armorpoints=h:9;ct:14/4;lt,rt:12/4;rfl,lfl:12;rrl,lrl:14
engine=160
tonnage=40
type=cindertusk
family=Cindertusk
design=quad
heatsinks=10
weapon=ac10
weapon=ml
ammo=10ac10
arm=la,ra:dynamic
override_rule=armor_waste,weight_waste"

  run readouts --import-mechlist $(readout_options r) d.list
  expect_status readouts 0
  expect_readable_outputs r
  # A pod design shows its configurations, as a bundled one does.
  for text in 'Type: kl-3 kettlewing' '[configuration primary]' '[configuration a]' 'Type: cindertusk'; do
    grep -qxF -- "$text" r.txt || fail "the readout has no line \"$text\": $(cat r.txt)"
  done

  # A line the reader cannot take is reported at its line, with status 1.
  { echo "# first"; line 3050 "KL-3 Kettlewing" 50 0 "0*" "0*" 200 4/6/0 128 9 20/5 15/4 12 16 10 "ofp"; } >e.list
  run refused --import-mechlist --print-vok=- e.list
  expect_status refused 1
  expect_text "a direction without weapon" refused.err "an error occured in line 2 of \"e.list\":
$(sed -n 2p e.list)
no weapon for direction found"
  [ -s refused.out ] && fail "a refused line wrote $(cat refused.out)"
  # A shot count is range-checked where it is read, as the old format
  # checks it, instead of being built up shot by shot (bounded: a count
  # taken whole would run for most of a minute).
  for count in 2147483647 99999999999 100000; do
    line 3050 "KL-3 Kettlewing" 50 0 "0*" "0*" 200 4/6/0 128 9 20/5 15/4 12 16 10 "SRM6($count)" >c.list
    timeout 20 "$program" --import-mechlist --print-vok=- c.list >count.out 2>count.err
    echo $? >count.status
    expect_status count 1
    expect_text "shot count $count" count.err "an error occured in line 1 of \"c.list\":
$(cat c.list)
error with ammo: SRM6($count): $count is out of range (0 to $(grep -o '(0 to [0-9]*)' count.err | grep -o '[0-9]*)' | tr -d ')'))"
    grep -q '(0 to [1-9][0-9]\{1,3\})' count.err || fail "shot count $count: no bound of a ton's shots: $(cat count.err)"
    [ -s count.out ] && fail "shot count $count wrote $(cat count.out)"
  done
  run missing --import-mechlist missing.list
  expect_status missing 1
  expect_text "a missing list" missing.err "an error occured:
could not open mechfile missing.list"
  ;;

round_trip)
  # The bundled walkers written as a list, each line with its note when it
  # has one; the lines without a note read back, the quads among them.
  run written --print-list-mechlist=written,readable,broken "$bundled"/*.mech
  expect_status written 0
  grep -v '^#' written >readable
  [ "$(grep -c . readable)" -ge 15 ] || fail "only $(grep -c . readable) bundled lines to read back: $(cat written)"
  quads=$(grep '^.\{21\}\* ' readable | cut -c6-21 | sort | tr '\n' '|')
  [ "$quads" = "RB-6 Ridgebeetle|TB-4 Tallowback |TB-4 Tallowback |" ] || fail "quads with a full name: $quads"
  run again --import-mechlist --print-list-mechlist=again,readable,broken readable
  expect_status again 0
  expect_summaries again "$(grep -c . readable)"
  [ "$(grep -c . again)" = "$(grep -c . readable)" ] ||
    fail "$(grep -c . readable) lines read, $(grep -c . again) written: $(diff readable again)"
  # What each line says, by column: the name's words and the quad mark,
  # tonnage, engine, movement, armour (total, head, centre torso, side
  # torsos, arms, legs), heat sinks and armament. Series, combat value and
  # cost are the completion's own.
  meaning() {
    awk '{ name = substr($0, 6, 17); sub(/ +$/, "", name); quad = sub(/[*]$/, "", name); sub(/ +$/, "", name)
           print name "|" quad "|" substr($0, 24, 4) "|" substr($0, 47, 4) "|" substr($0, 52, 9) "|" substr($0, 62) }'
  }
  diff <(meaning <readable) <(meaning <again) >meaning.diff || fail "the lines differ: $(cat meaning.diff)"
  # Written without options, a line the list cannot express faithfully (a
  # mixed-technology quad) stands plain, and it reads back too.
  run plain --print-list-mechlist=plain "$bundled"/*.mech
  expect_status plain 0
  run plain_again --import-mechlist plain
  expect_status plain_again 0
  expect_summaries plain_again "$(grep -c . plain)"
  grep -q '^Q  80 mg-8 mossgrinder ' plain_again.err || fail "no mixed quad read back: $(cat plain_again.err)"
  ;;

longest_line)
  # A walker whose line is as long as the writer writes a line whole: 255
  # characters, 40 small lasers and 2 flamers behind the fixed columns. The
  # importer reads it back, with either line end, to a design that lists
  # again as the same line.
  {
    sed -n '1,/^design=/p' "$bundled/AG-4-d.mech" |
      sed -e 's/^type=.*/type=mangrove/' -e 's/^code=.*/code=MG-60/' -e 's/^version=.*/version=b/'
    printf '%s\n' tonnage=60 engine=300c-fusion internalstructure=c-standard armor=c-standard \
      cockpit=c-standard muscles=c-standard 'armorpoints=[8]' \
      'armorpoints=h:9;ct:20/7;lt,rt:14/5;la,ra:12;ll,rl:15' heatsinks=10c-x2 weapon=c-flamer:ct weapon=c-flamer:ct
    for place in la la la la la la la la ra ra ra ra ra ra ra ra \
      lt lt lt lt lt lt lt lt lt lt lt lt rt rt rt rt rt rt rt rt rt rt rt rt; do
      echo "weapon=c-ersl:$place"
    done
  } >MG-60-b.mech
  run longest --print-list-mechlist=longest,readable,broken MG-60-b.mech
  expect_status longest 0
  grep -q '^mechlist: ' longest.err && fail "a note for the longest line: $(cat longest.err)"
  [ "$(grep -c . longest)" = 1 ] || fail "not one line: $(cat longest)"
  written=$(cat longest)
  [ "${#written}" = 255 ] || fail "a line of ${#written} characters: $written"
  [ "${written:89}" = " FL FL$(printf ' SL+%.0s' $(seq 40))" ] || fail "the armament: ${written:89}"
  sed 's/$/\r/' longest >longest.crlf
  for list in longest longest.crlf; do
    run "$list.again" --import-mechlist --print-list-mechlist="$list.again",readable,broken "$list"
    expect_status "$list.again" 0
    expect_summaries "$list.again" 1
    grep -q '^M  60 mg-60 mangrove b ' "$list.again.err" || fail "$list: $(cat "$list.again.err")"
    # Series, combat value and cost are the completion's own.
    [ "$(cut -c6-22,24-28,47- "$list.again")" = "$(cut -c6-22,24-28,47- longest)" ] ||
      fail "$list read back lists as: $(cat "$list.again")"
  done
  ;;

editor_descriptors)
  # The editor loop reads the list anew each round; a round whose design
  # fails stops the reading part-way. The editor counts voKprint's open
  # descriptors each time, adds a good line after the bad one (never read:
  # the reading stops at the bad one) so that the list has changed and the
  # loop goes on, and mends the list in its fourth round.
  good=$(line 3050 "KL-3 Kettlewing" 50 0 "0*" "0*" 200 4/6/0 128 9 20/5 15/4 12 16 10 "ML ML")
  bad=$(line 3050 "KL-3 Kettlewing" 5 0 "0*" "0*" 20 4/6/0 128 9 20/5 15/4 12 16 10 "ML ML")
  { echo "$bad"; echo "$good"; } >d.list
  echo "$good" >good.line
  cat >editor.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
pid=$PPID
while [ "$pid" -gt 1 ] && [ "$(cat /proc/$pid/comm)" != voKprint ]; do pid=$(cut -d' ' -f4 /proc/$pid/stat); done
ls /proc/$pid/fd | wc -l >fds$count
if [ $count = 4 ]; then
  { grep '^#' "$1"; cat good.line good.line; } >"$1.new" && mv "$1.new" "$1"
else
  cat good.line >>"$1"
fi
SCRIPT
  chmod +x editor.sh
  EDITOR="$work/editor.sh" "$program" --import-mechlist --edit d.list >ed.out 2>ed.err
  status=$?
  [ "$status" = 0 ] || fail "editor loop: status $status: $(cat ed.err)"
  [ "$(cat runs)" = 4 ] || fail "the editor ran $(cat runs) times"
  [ "$(cat fds4)" = "$(cat fds2)" ] || fail "descriptors by round: $(cat fds1 fds2 fds3 fds4 | tr '\n' ' ')"
  [ "$(grep -c . d.list)" = 2 ] || fail "the mended list: $(cat d.list)"
  ;;
esac

[ "$failures" = 0 ]

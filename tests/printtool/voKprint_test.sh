#!/usr/bin/env bash
# End-to-end tests of voKprint: the built program run as a user runs it, in
# a fresh directory, on copies of bundled designs.
#
#   voKprint_test.sh <case> <voKprint> <bundled design directory>
set -u

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

expect_clean_run() {
  [ "$(status_of "$1")" = 0 ] || fail "$1: status $(status_of "$1"), stderr: $(cat "$1.err")"
}

# A walker and a vehicle of the bundled set, copied here under their names.
walker=$(cd "$bundled" && ls *.mech | head -1)
vehicle=$(cd "$bundled" && ls *.vehicle | head -1)
cp "$bundled/$walker" "$bundled/$vehicle" .

# The 1,332-byte records of a database file; the text field at a byte offset.
records() { echo $(($(stat -c %s "$1") / 1332)); }
field() { dd if="$1" bs=1 skip="$2" count=256 status=none | tr -d '\0'; }
path_of_record() { field "$1" $(($2 * 1332 + 256)); }

expect_gs_clean() {
  local err
  err=$(gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage "$1" 2>&1 >/dev/null)
  [ $? = 0 ] || fail "$1: Ghostscript failed: $err"
  [ -n "$err" ] && fail "$1: Ghostscript complained: $err"
}
expect_tidy_clean() {
  tidy -q -e "$1" >/dev/null 2>"$1.tidy"
  [ $? -lt 2 ] || fail "$1: tidy found errors: $(cat "$1.tidy")"
}

# The outputs a round trip compares: every readout section in every format,
# the record sheets, the mechlist line and the export.
round_trip_outputs=(--print-readout=x,cost,combatvalue,tech,avail,bpv --print-readout-html --print-readout-ps
                    --print-readout-tex --print-recordsheet-ps --print-list-mechlist)

# round_trip_designs <export option> <first reader> <reader...>: the designs
# of designs=(...), read by the first reader in first/ in one run and exported
# with the option, read back by the reader (a program that takes voKprint's
# output options and design files) in again/ in one run, are the same
# designs: every readout, record sheet, mechlist line and summary line is the
# same (the links of the HTML readouts name the directory), and each export
# is the first export again. The exports are left in first/.
round_trip_designs() {
  local export=$1 first_reader=$2
  shift 2
  local name file line
  local -a names=("${designs[@]##*/}")
  rm -rf first again
  mkdir first again
  cp "${designs[@]}" first/
  (cd first && "$first_reader" "${round_trip_outputs[@]}" "$export" "${names[@]}" >out 2>err) ||
    { fail "${names[*]}: $(cat first/err)"; return; }
  for name in "${names[@]}"; do
    [ -s "first/$name.zq" ] || { fail "$name: no export"; continue; }
    cp "first/$name.zq" "again/$name"
  done
  (cd again && "$@" "${round_trip_outputs[@]}" "$export" "${names[@]}" >out 2>err) ||
    fail "${names[*]} read back: $(cat again/err)"
  # The first run's outputs with its directory named as the second's, all
  # compared in one go; a file of them that is missing or differs fails.
  rm -rf expected
  cp -r first expected
  rm "${names[@]/#/expected/}"
  sed -i -e "s|/first/|/again/|g" -e "s|%2Ffirst%2F|%2Fagain%2F|g" expected/*
  while IFS= read -r line; do
    case $line in
    "Only in expected: "*) fail "no ${line#Only in expected: } after the round trip" ;;
    "Files expected/"*" differ")
      file=${line#Files expected/}
      file=${file%% and again/*}
      fail "$file differs after the round trip: $(diff "expected/$file" "again/$file" | head -5)"
      ;;
    "Only in again: "*) ;;
    *) fail "comparing the outputs: $line" ;;
    esac
  done < <(diff -rq expected again)
}

# round_trip_one <design file> <export option> <first reader> <reader...>:
# round_trip_designs for the one design.
round_trip_one() {
  local -a designs=("$1")
  shift
  round_trip_designs "$@"
}

# round_trip <export option> <reader...>: round_trip_designs for the bundled
# designs of the share, first read by voKprint.
round_trip() {
  local export=$1
  shift
  local -a designs
  share_designs
  round_trip_designs "$export" "$program" "$@"
}

case $case_name in
command_line)
  # Arguments | the whole standard error. Every one ends with status 1.
  long=$(printf 'x%.0s' $(seq 256))
  usage='syntax: mech [--delete] [--overwrite] [--options.outfiles] [--replace-ammo <old> <new>] <datafile>'
  while IFS='|' read -r arguments message; do
    [ -z "$arguments" ] && continue
    read -r -a words <<<"$arguments"
    env -u EDITOR "$program" "${words[@]}" >bad.out 2>bad.err
    status=$?
    [ "$status" = 1 ] || fail "$arguments: status $status"
    [ "$(cat bad.err)" = "$message" ] || fail "$arguments: stderr \"$(cat bad.err)\", not \"$message\""
    [ -s bad.out ] && fail "$arguments: wrote to standard output: $(cat bad.out)"
  done <<LIST
--PRINT-README|unknown option --print-README
--print-readout,cost|unknown option --print-readout,cost
--print-readout=,Cost|unknown option Cost
--print-readout=out.txt,cost,bogus|unknown option bogus
--print-readoutbook-tex=,cost|unknwon option cost
--print-list-mechlist=,twopage|unknown option twopage
--print-list-html|--print-list-html needs a filename
--print-list|--print-list needs a filename
--print-voknew=x|--print-voknew does not accept a filename
--print-vok=-,x|--print-vok does not accept a filename
--print-voknew-overwrite=-|--print-voknew-overwrite does not accept a filename
--Print-VokNew=x|--print-VokNew does not accept a filename
--print-readout=$long|--print- option part longer than 255 characters
--bogus|$usage
--Print|$usage
-- $walker|$usage
--replace-ammo ac10|$usage
--replace-ammo nosuch ac10|Unknown ammo "nosuch"
--editr|you need a filename for --editr
--editr nosuch.mail|could not open nosuch.mail for reading
--edit $walker|must have set enviroment variable EDITOR to use --edit.
--print-list=$long.txt|--print- option part longer than 255 characters
LIST
  # The database is written back on the way out of an error.
  run seed --list-add "$walker"
  cp vokbase vokbase.before
  run error --bogus
  cmp -s vokbase vokbase.before || fail "the database was not written back on an error"
  # A design the reader refuses ends the run with the message and status 1;
  # the files after it are not read, and it is not deleted.
  printf 'type=broken\ncode=BR-1\ntonnage=20\nweapon=bogus:la\n' >BR-1.mech
  run refused --delete BR-1.mech nosuch.mech
  [ "$(status_of refused)" = 1 ] || fail "refused design: status $(status_of refused)"
  expected=$(printf 'an error occured in line 4 of "BR-1.mech":\nweapon=bogus:la\nUnknown weapon "bogus"')
  [ "$(cat refused.err)" = "$expected" ] || fail "refused design: stderr $(cat refused.err)"
  [ -e BR-1.mech ] || fail "a refused design was deleted"
  [ -e vokbase ] || fail "the database was lost on a design error"
  run missing nosuch.mech
  [ "$(status_of missing)" = 1 ] || fail "missing file: status $(status_of missing)"
  grep -q 'nosuch.mech not found' missing.err || fail "missing file: $(cat missing.err)"
  ;;

options_order)
  # Options are whole words in any case; --Print-Readout-HTML is mode 2.
  run mixed --Print-Readout-HTML=mixed.html --DELETE --import-MECH "$walker"
  expect_clean_run mixed
  [ -s mixed.html ] || fail "--Print-Readout-HTML wrote no readout"
  [ -e "$walker" ] && fail "--DELETE did not delete the design file"
  cp "$bundled/$walker" .
  # --delete acts on the files after it only; a directory is skipped.
  mkdir adir
  run order "$walker" --delete adir
  expect_clean_run order
  [ -e "$walker" ] || fail "a file before --delete was removed"
  [ -d adir ] || fail "a directory was removed"
  # --replace-ammo with its two arguments last works.
  run replace "$walker" --replace-ammo ac10 ac10
  expect_clean_run replace
  # A misnamed design ends the run with status 1 and the name it should have.
  cp "$walker" misnamed.mech
  run misnamed misnamed.mech "$walker"
  [ "$(status_of misnamed)" = 1 ] || fail "misnamed design: status $(status_of misnamed)"
  grep -qx "instead of:" misnamed.err || fail "misnamed design: $(cat misnamed.err)"
  grep -qx "misnamed.mech" misnamed.err || fail "misnamed design: $(cat misnamed.err)"
  ;;

no_arguments)
  run none
  expect_clean_run none
  [ -s none.out ] && fail "wrote to standard output"
  [ -s none.err ] && fail "wrote to standard error: $(cat none.err)"
  [ -z "$(ls | grep -v '^none\.' | grep -v "^$walker\$" | grep -v "^$vehicle\$")" ] ||
    fail "files were left: $(ls)"
  ;;

readouts)
  run ro --print-readout=,cost,combatvalue,tech,avail,bpv --print-readout-html=,cost,bpv \
    --print-readout-ps=,cost --print-readout-tex=,tech --print-recordsheet-ps "$walker"
  expect_clean_run ro
  base=${walker%.mech}
  for f in "$base.ro" "$base.ro.html" "$base.ro.ps" "$base.ro.tex"; do
    [ -s "$f" ] || fail "no readout $f: $(ls)"
  done
  grep -q 'Cost' "$base.ro" || fail "the plain readout has no cost section"
  expect_tidy_clean "$base.ro.html"
  expect_gs_clean "$base.ro.ps"
  expect_gs_clean "$(ls *.rs.ps | head -1)"
  tex -interaction=nonstopmode -halt-on-error "$base.ro.tex" >tex.log 2>&1 ||
    fail "tex failed: $(tail -20 tex.log)"
  # A fixed file gathers the readouts of every design of the run.
  run together --print-readout=both.txt "$walker" "$vehicle"
  expect_clean_run together
  [ "$(grep -c . both.txt)" -gt 0 ] || fail "no readouts in both.txt"
  ;;

exports)
  # The old format written to standard output reads back to the same text,
  # the block format is written beside the design, and the mechlist has
  # one line per walker.
  run old --print-vok=- "$walker"
  expect_clean_run old
  [ -s old.out ] || fail "no old-format export on standard output"
  mkdir again
  cp old.out "again/$walker"
  (cd again && "$program" --print-vok=- "$walker" >../again.out 2>../again.err)
  diff old.out again.out >/dev/null || fail "re-exported design differs: $(diff old.out again.out | head)"
  run block --print-voknew "$walker"
  expect_clean_run block
  [ -s "${walker%.mech}.mech.zq" ] || fail "no block export ${walker%.mech}.mech.zq: $(ls)"
  grep -Eq '^(omni)?mech "' "${walker%.mech}.mech.zq" || fail "the block export has no mech block"
  run list --print-list-mechlist "$walker" "$vehicle"
  expect_clean_run list
  [ "$(grep -c . mechlist)" = 1 ] || fail "mechlist: $(cat mechlist)"
  # Both formats default to one file name: the second option is refused
  # before any design is read, so neither export replaces the other.
  rm -f ./*.zq
  for pair in "--print-vok --print-voknew" "--print-voknew --print-vok"; do
    read -r first second <<<"$pair"
    run both "$first" "$second" "$walker"
    [ "$(status_of both)" = 1 ] || fail "$pair: status $(status_of both)"
    [ "$(cat both.err)" = "$second would write the file \$F.\$D.zq of an earlier --print- option" ] ||
      fail "$pair: $(cat both.err)"
    [ -z "$(ls | grep '\.zq$')" ] || fail "$pair: an export was written: $(ls)"
  done
  run streams --print-vok=- --print-voknew=- "$walker"
  expect_clean_run streams
  grep -q '^tonnage=' streams.out || fail "no old-format export on standard output"
  grep -Eq '^(omni)?mech "' streams.out || fail "no block export on standard output"
  ;;

html_list)
  mkdir sub
  cp "$vehicle" sub/
  mkdir linked relative
  ln -s "$work/$walker" "linked/$walker"
  ln -s "../$walker" "relative/$walker"
  run html --print-list-html=l.html "$walker" "sub/$vehicle" "$work/$walker" "linked/$walker" "relative/$walker"
  expect_clean_run html
  [ -e l.html ] && fail "an empty list-html file was made"
  grep -q '<H1>warstriders</H1>' html.out || fail "no walker heading: $(cat html.out)"
  grep -q '<H1>vehicles</H1>' html.out || fail "no vehicle heading: $(cat html.out)"
  [ "$(grep -c '<LI><A HREF' html.out)" = 5 ] || fail "not five designs: $(cat html.out)"
  # A link is listed by its target's absolute path, also when the target
  # is relative to the link's directory; so are the walker's other paths.
  [ "$(grep -c "mechfile=$work/$walker&amp;" html.out)" = 4 ] || fail "link not resolved: $(cat html.out)"
  run linkbase --list "relative/$walker"
  expect_clean_run linkbase
  [ "$(path_of_record vokbase 0)" = "$work/$walker" ] || fail "relative link recorded as $(path_of_record vokbase 0)"
  grep -q "mechfile=$work/sub/$vehicle&amp;" html.out || fail "relative path not made absolute: $(cat html.out)"
  # An absolute path stays as given, not behind the working directory.
  grep -q "mechfile=$work$work/" html.out && fail "absolute path prefixed: $(cat html.out)"
  { echo '<!DOCTYPE html><html><head><title>l</title></head><body>'; cat html.out; echo '</body></html>'; } >page.html
  expect_tidy_clean page.html
  ;;

database)
  run l1 --list "$walker" "$vehicle"
  expect_clean_run l1
  [ -s l1.err ] && fail "--list wrote on standard error: $(cat l1.err)"
  [ "$(records vokbase)" = 2 ] || fail "--list: $(records vokbase) records"
  [ "$(path_of_record vokbase 0)" = "$work/$walker" ] || fail "first path: $(path_of_record vokbase 0)"
  [ -n "$(field vokbase 0)" ] || fail "the first record has no name"
  run l2 --list "$walker"
  [ "$(records vokbase)" = 2 ] || fail "--list twice: $(records vokbase) records"
  # Registering an unchanged file changes nothing; a touched one shrinks
  # to one entry with only its path.
  cp vokbase before
  run a1 --list-add "$walker"
  cmp -s vokbase before || fail "--list-add of an unchanged file changed the database"
  touch -d '2001-01-01' "$walker"
  run a2 --list-add "$walker"
  [ "$(records vokbase)" = 2 ] || fail "--list-add after touch: $(records vokbase) records"
  [ -z "$(field vokbase 1332)" ] || fail "the re-registered entry kept its name"
  # A file that cannot be read and a design the reader refuses are
  # reported, the next file follows, and the run ends with status 1.
  run l3 --list missing.mech "$vehicle"
  [ "$(status_of l3)" = 1 ] || fail "--list with a missing file: status $(status_of l3)"
  [ -s l3.err ] || fail "a missing file was not reported"
  printf 'type=broken\ncode=BR-1\ntonnage=20\nweapon=bogus:la\n' >BR-1.mech
  rm -f vokbase
  run l4 --list BR-1.mech missing.mech "$vehicle"
  [ "$(status_of l4)" = 1 ] || fail "--list with refused files: status $(status_of l4)"
  grep -q 'Unknown weapon "bogus"' l4.err || fail "a refused design was not reported: $(cat l4.err)"
  grep -q 'missing.mech not found' l4.err || fail "a missing file was not reported: $(cat l4.err)"
  [ "$(records vokbase)" = 1 ] || fail "after refused files: $(records vokbase) records"
  [ "$(path_of_record vokbase 0)" = "$work/$vehicle" ] || fail "after refused files: $(path_of_record vokbase 0)"
  # A --bc run in which a file fails keeps the old is1 (and makes none).
  for bad in missing.mech BR-1.mech; do
    rm -f is1
    run bcbad --bc "$bad" "$vehicle"
    [ "$(status_of bcbad)" = 1 ] || fail "--bc with $bad: status $(status_of bcbad)"
    [ -e is1 ] && fail "--bc with $bad: is1 was made"
  done
  # "is1" holds only qualifying designs of the files named, anew each time.
  # The vehicle qualifies (Inner Sphere, rule level 1, official), the
  # walker does not.
  echo junk >is1
  run bc --bc "$walker" "$vehicle"
  expect_clean_run bc
  [ -s bc.err ] && fail "--bc wrote on standard error: $(cat bc.err)"
  [ "$(stat -c %s is1)" = 1332 ] || fail "is1: $(stat -c %s is1) bytes, not the one record of the vehicle"
  [ "$(path_of_record is1 0)" = "$work/$vehicle" ] || fail "is1 holds $(path_of_record is1 0), not the vehicle"
  # Files that hold no design the server may know leave no is1, and the
  # run says so: an is1 that was there is removed, none is made; through a
  # link, the file it leads to. A run that read no design file (none given,
  # a directory skipped) keeps is1 (and makes none where there is none),
  # and so does one whose is1 leads to a design file of the run, which it
  # would replace or remove. What is1 is before | the files | what it is
  # after | status | standard error.
  cp is1 records
  none="none of the files holds an official Inner Sphere design of rule level 1"
  mkdir designs
  while IFS='|' read -r before files after status message; do
    rm -rf is1 is1.before real
    mkdir real
    case $before in
    file) cp records is1 ;;
    link) cp records real/is1 && ln -s real/is1 is1 ;;
    dangling) ln -s real/is1 is1 ;;
    link-to-*) ln -s "${before#link-to-}" is1 ;;
    esac
    cp is1 is1.before 2>/dev/null
    cp "$walker" walker.before
    cp "$vehicle" vehicle.before
    read -r -a arguments <<<"$files"
    what="--bc ${files:-without files}, is1 $before"
    run none --bc "${arguments[@]}"
    [ "$(status_of none)" = "$status" ] || fail "$what: status $(status_of none)"
    [ "$(cat none.err)" = "$message" ] || fail "$what: $(cat none.err)"
    cmp -s "$walker" walker.before && cmp -s "$vehicle" vehicle.before || fail "$what: a design file changed"
    case $after in
    kept) cmp -s is1 is1.before || fail "$what: is1 changed" ;;
    gone) [ -e is1 ] || [ -L is1 ] && fail "$what: is1 is there" ;;
    link-kept) [ -L is1 ] || fail "$what: the link is gone"
      [ -e real/is1 ] && fail "$what: real/is1 is there" ;;
    esac
  done <<LIST
file|$walker|gone|0|--bc: is1 is removed: $none
none|$walker|gone|0|--bc: is1 is not made: $none
link|$walker|link-kept|0|--bc: real/is1, where the link is1 leads, is removed: $none
dangling|$walker|link-kept|0|--bc: real/is1, where the link is1 leads, is not made: $none
file||kept|0|--bc: is1 is kept: no design file was read
file|designs|kept|0|--bc: is1 is kept: no design file was read
none||gone|0|--bc: is1 is not made: no design file was read
dangling|designs|link-kept|0|--bc: is1 is kept: no design file was read
link-to-$vehicle|$vehicle|kept|1|--bc: is1 is kept: it leads to $vehicle, a file of the run
link-to-$walker|$walker $vehicle|kept|1|--bc: is1 is kept: it leads to $walker, a file of the run
LIST
  rm -rf records designs real is1.before walker.before vehicle.before
  # An unreadable database is neither removed nor overwritten.
  rm -f vokbase
  mkdir vokbase
  run dir --list-add "$walker"
  [ -d vokbase ] || fail "an unreadable database was replaced"
  grep -q 'could not be read' dir.err || fail "an unreadable database was not reported: $(cat dir.err)"
  rmdir vokbase
  # A database that ends up empty is removed.
  run e0 --list missing.mech
  [ "$(status_of e0)" = 1 ] || fail "--list of a missing file: status $(status_of e0)"
  [ -e vokbase ] && fail "an empty database file was left"
  ;;

editor)
  # An editor that breaks the design on its first run and mends it on the
  # second; the file's name does not fit the design, so it moves.
  mv "$walker" good.txt
  cat >editor.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
cp "$1" "seen$count"
if [ $count = 1 ]; then
  { grep -v '^##' "$1"; echo 'weapon=nosuchweapon:la'; } >"$1.new" && mv "$1.new" "$1"
else
  { echo '## a note of the user'; cat good.txt; } >"$1"
fi
SCRIPT
  chmod +x editor.sh
  cp good.txt "my design';\`touch pwned\`'.mech"
  EDITOR="$work/editor.sh" "$program" --edit "my design';\`touch pwned\`'.mech" >ed.out 2>ed.err
  status=$?
  [ "$status" = 0 ] || fail "editor loop: status $status: $(cat ed.err)"
  [ -e pwned ] && fail "the file name was run by the shell"
  [ "$(cat runs)" = 2 ] || fail "the editor ran $(cat runs) times"
  grep -q '^##' seen2 || fail "the second run saw no annotations"
  [ "$(grep -c 'nosuchweapon' seen2)" -ge 1 ] || fail "the second run lost the design lines"
  [ -e "my design';\`touch pwned\`'.mech" ] && fail "the misnamed file was not moved"
  [ -e "$walker" ] || fail "no file under the design's name $walker: $(ls)"
  grep -q '^##' "$walker" && fail "annotations left in $walker"
  grep -qx '' "$walker" && fail "empty lines left in $walker"
  ls | grep -q '\.tmp' && fail "temporary files left: $(ls)"
  # An editor that removes the file (a new file the user did not save):
  # the loop stops with a message instead of running the editor for ever.
  rm -f runs
  cat >remover.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
if [ $count = 1 ]; then rm -f "$1"; else cp "$1" seen$count; cat good.txt >"$1"; fi
SCRIPT
  chmod +x remover.sh
  rm -f "$walker"
  cp good.txt "$walker"
  EDITOR="$work/remover.sh" timeout 60 "$program" --edit "$walker" >rm.out 2>rm.err
  status=$?
  [ "$status" = 1 ] || fail "editor that removes the file: status $status: $(cat rm.err)"
  [ "$(cat runs)" = 1 ] || fail "editor that removes the file ran $(cat runs) times"
  [ "$(cat rm.err)" = "$walker is not there after the editor ran; editing stops" ] ||
    fail "editor that removes the file: $(cat rm.err)"
  cp good.txt "$walker"
  # A design that no design type can hold is a completion's report, not an
  # end of the program: it is annotated and the editor runs again.
  rm -f runs
  cat >slots.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
if [ $count = 1 ]; then echo 'weapon=ml:rot' >>"$1"; else cp "$1" seen$count; cat good.txt >"$1"; fi
SCRIPT
  chmod +x slots.sh
  EDITOR="$work/slots.sh" "$program" --edit "$walker" >sl.out 2>sl.err
  [ $? = 0 ] || fail "editor after a design no type holds: $(cat sl.err)"
  [ "$(cat runs)" = 2 ] || fail "editor after a design no type holds ran $(cat runs) times"
  grep -q "^##no design possible cause slots" seen2 || fail "no annotation of the completion: $(cat seen2)"
  cmp -s "$walker" good.txt || fail "the design after the slots editor: $(cat "$walker")"
  # A mail becomes a design: sender and date as source keys, the rest as
  # "#*" lines that the clean-up drops.
  rm -f runs
  { echo 'From: Somebody'; echo 'Date: today'; echo 'Subject: a design'; printf 'no line end'; } >mail
  cat >mailer.sh <<'SCRIPT'
#!/bin/sh
cp "$1" seenmail
grep -v '^#' "$1" >"$1.new"
cat good.txt >>"$1.new"
mv "$1.new" "$1"
SCRIPT
  chmod +x mailer.sh
  rm -f "$walker"
  EDITOR="$work/mailer.sh" "$program" --editr mail >mail.out 2>mail.err
  [ $? = 0 ] || fail "--editr: $(cat mail.err)"
  grep -qx 'source-author=Somebody' seenmail || fail "no author line: $(cat seenmail)"
  grep -qx 'source-time=today' seenmail || fail "no time line: $(cat seenmail)"
  grep -qx '#\* no line end' seenmail || fail "last mail line: $(cat seenmail)"
  [ -e unknown ] && fail "the mail design kept the name unknown"
  # Without EDITOR, --editr still writes "unknown" first.
  env -u EDITOR "$program" --editr mail >x.out 2>x.err
  [ -e unknown ] || fail "--editr without EDITOR wrote no unknown"
  ;;

legal_flag)
  # The entry's legal flag (byte 1324 of its record): -1 not known, 0 when
  # the completion let the configuration break a rule, 1 when it broke none.
  legal_of() { od -An -t d4 -j $(($2 * 1332 + 1324)) -N 4 "$1" | tr -d ' '; }
  # A pod design whose common part breaks a rule in every configuration:
  # CASE in the centre torso, paid for with half a ton of armour.
  mkdir broken clean
  cp "$bundled/KS-2-a.mech" clean/
  sed -e 's/^armorpoints=\[8.5\]$/armorpoints=[8]/' \
    -e 's/^\[Prime\]$/equipment=case:ct\noverride_rule=mech_case_location\n[Prime]/' \
    "$bundled/KS-2-a.mech" >broken/KS-2-a.mech
  grep -qx 'equipment=case:ct' broken/KS-2-a.mech && grep -qx 'armorpoints=\[8\]' broken/KS-2-a.mech ||
    fail "the bundled KS-2-a.mech no longer has the lines this case changes"
  run add --list-add broken/KS-2-a.mech clean/KS-2-a.mech
  expect_clean_run add
  [ "$(records vokbase)" = 2 ] || fail "--list-add: $(records vokbase) records"
  for r in 0 1; do
    [ "$(legal_of vokbase $r)" = -1 ] || fail "registered entry $r: legal $(legal_of vokbase $r), not -1"
  done
  run list --list broken/KS-2-a.mech clean/KS-2-a.mech
  expect_clean_run list
  [ "$(records vokbase)" = 6 ] || fail "--list: $(records vokbase) records, not one per configuration"
  for r in 0 1 2 3 4 5; do
    if [ $r -lt 3 ]; then dir=broken legal=0; else dir=clean legal=1; fi
    [ "$(path_of_record vokbase $r)" = "$work/$dir/KS-2-a.mech" ] || fail "record $r: path $(path_of_record vokbase $r)"
    [ "$(legal_of vokbase $r)" = $legal ] || fail "record $r ($dir): legal $(legal_of vokbase $r), not $legal"
  done
  ;;

failed_pod_base)
  # A pod design whose configuration fails both technologies (six tons left
  # unused): its base is completed again with the readouts on, and the slot
  # report in them heads its sections after an empty line, in every format.
  cat >TT-1-a.mech <<'DESIGN'
type=tinthistle
code=TT-1
version=a
omni
design=mech
tonnage=20
engine=100
internalstructure=standard
armor=standard
armorpoints=[4]
heatsinks=10
[Prime]
weapon=ml:ra
DESIGN
  # The files of a refused design are withdrawn: its readouts are read on
  # standard output, one format per run.
  for output in readout:r.txt readout-html:r.html readout-ps:r.ps readout-tex:r.tex; do
    run failed "--print-${output%%:*}=-" TT-1-a.mech
    cp failed.out "${output#*:}"
    grep -q 'ILLEGAL OUT CHAR\|panic' failed.err && fail "the readout writer was handed a line end: $(cat failed.err)"
    [ "$(status_of failed)" = 1 ] || fail "failed design: status $(status_of failed): $(cat failed.err)"
    grep -q 'weight_waste' failed.err || fail "failed design: $(cat failed.err)"
  done
  for f in r.txt r.html; do
    [ "$(grep -B1 '^Weight and Space Allocation  *free slots$' $f | head -1)" = ' ' ] ||
      fail "$f: no empty line and heading of the slot report: $(cat $f)"
    [ "$(grep -B1 '^Parts to be placed after choosing configuration$' $f | head -1)" = ' ' ] ||
      fail "$f: no empty line and heading of the queued parts: $(cat $f)"
  done
  grep -qx '\\noindent Weight and Space Allocation&&free slots\\cr' r.tex ||
    fail "the TeX readout has no slot report heading row: $(cat r.tex)"
  expect_tidy_clean r.html
  expect_gs_clean r.ps
  ;;

pod_base_labels)
  # A pod design's base holds ammunition, whose name carries a parenthesis
  # that opens no condition: the slot report prints it as it stands.
  cat >CR-10-a.mech <<'DESIGN'
type=probe
code=CR-10
version=a
omni
design=mech
tonnage=100
engine=300
armorpoints=[16]
heatsinks=20
override_rule=weight_match;tonnage;weapeq_split;weapeq_split_three;weapeq_split_adjacent;ammo_weapon_needed;weapon_ammo_needed;armor_waste;weight_waste;slot_maxima;mech_pod_limits;engine_waste;artemis_split;mech_armor_maxima;design_incompatible
weapon=ac20:lt,ct
weapon=ac20:lt
ammo=ac20:rt
ammo=lrm10:la
weapon=lrm10:ct
[C]
ammo=ac20:rt
DESIGN
  run pod --print-readout=- CR-10-a.mech
  expect_clean_run pod
  sed -n '/^Weight and Space Allocation/,/^$/p' pod.out | grep -q '^ *1 Ammo (AC/20)$' ||
    fail "no row of the base's AC/20 ammunition in the slot report: $(cat pod.out)"
  ;;

failed_runs)
  # A run that fails leaves every output that got nothing of a document as
  # it was, and puts nothing in place before its command line is accepted.
  # The walker made 45 tons jumps farther than it walks: it fails its
  # completion before any readout is written.
  base=${walker%.mech}
  mkdir heavy
  sed 's/^tonnage=.*/tonnage=45/' "$walker" >"heavy/$walker"
  grep -qx 'tonnage=45' "heavy/$walker" || fail "the bundled $walker has no tonnage line"
  printf 'type=broken\ncode=BR-1\ntonnage=20\nweapon=bogus:la\n' >BR-1.mech
  heavy_outputs="heavy/$base.ro heavy/$base.ro.html heavy/$base.ro.ps heavy/$base.ro.tex heavy/$base.rs.ps"
  every_readout="--print-readout --print-readout-html --print-readout-ps --print-readout-tex --print-recordsheet-ps"
  # Arguments | the outputs, there before with an old text. Each run ends
  # with status 1 and leaves them as they were.
  while IFS='|' read -r arguments outputs; do
    read -r -a words <<<"$arguments"
    read -r -a files <<<"$outputs"
    for f in "${files[@]}"; do echo old >"$f"; done
    run failed "${words[@]}"
    [ "$(status_of failed)" = 1 ] || fail "$arguments: status $(status_of failed)"
    for f in "${files[@]}"; do
      [ "$(cat "$f")" = old ] || fail "$arguments: $f was replaced: $(head -c 300 "$f")"
    done
    [ -z "$(ls -a . heavy | grep '\.tmp')" ] || fail "$arguments: temporary files left: $(ls -a . heavy)"
    rm -f "${files[@]}"
  done <<LIST
--print-readout=out.txt --print-bogus $walker|out.txt
--print-readout=out.txt $walker --print-bogus|out.txt $base.ro
--print-readout=out.txt $walker --replace-ammo nosuch ac10|out.txt
--print-readout=keep.txt NOSUCH.mech|keep.txt
--print-readout=keep.txt BR-1.mech|keep.txt
$every_readout heavy/$walker|$heavy_outputs
--print-readoutbook-tex --print-list-mechlist --print-list-html=l.html NOSUCH.mech|readout.tex mechlist l.html
LIST
  # Outputs that were not there are not made.
  run new $every_readout "heavy/$walker"
  [ "$(ls heavy)" = "$walker" ] || fail "a failed design left outputs: $(ls heavy)"
  # The messages of a failed run are a whole document: they are kept.
  run messages --print-list=messages.txt NOSUCH.mech
  [ "$(status_of messages)" = 1 ] || fail "messages: status $(status_of messages)"
  grep -q 'file NOSUCH.mech not found' messages.txt || fail "the messages were not kept: $(cat messages.txt)"
  ;;

blank_directories)
  # A design in a directory whose name holds a blank, used from outside it,
  # beside a neighbour whose name has "_" for the blank: its name checks,
  # its outputs and its export go to its own directory.
  base=${walker%.mech}
  mkdir "my designs" my_designs
  cp "$walker" "my designs/"
  echo neighbour >"my_designs/$walker"
  run read "my designs/$walker"
  expect_clean_run read
  run over --print-readout --print-vok-overwrite "my designs/$walker"
  expect_clean_run over
  [ "$(cat "my_designs/$walker")" = neighbour ] || fail "the neighbour's design was replaced"
  [ "$(ls my_designs)" = "$walker" ] || fail "outputs in the neighbour: $(ls my_designs)"
  grep -q '^tonnage=' "my designs/$walker" || fail "the export did not replace the design"
  [ -s "my designs/$base.ro" ] || fail "no readout beside the design: $(ls "my designs")"
  # The editor loop keeps a design in its directory: a file named after its
  # design stays, a misnamed one takes its design's name there.
  for name in "$walker" misnamed.mech; do
    rm -f "my designs"/*
    cp "$bundled/$walker" "my designs/$name"
    EDITOR=true "$program" --edit "my designs/$name" >ed.out 2>ed.err
    status=$?
    [ "$status" = 0 ] || fail "--edit my designs/$name: status $status: $(cat ed.err)"
    [ "$(ls "my designs")" = "$walker" ] || fail "--edit my designs/$name: $(ls "my designs")"
    cmp -s "my designs/$walker" "$bundled/$walker" || fail "--edit my designs/$name changed the design"
    [ "$(ls | grep -c '\.mech$')" = 1 ] || fail "--edit my designs/$name moved a design here: $(ls)"
  done
  [ "$(cat "my_designs/$walker")" = neighbour ] || fail "the editor replaced the neighbour's design"
  ;;

readonly_directory)
  # A working directory that cannot be written, with no database: runs that
  # change none work; one that must write it says why it cannot.
  readonly_tmpfs ro "$walker"
  cd ro
  run ../alone
  expect_clean_run ../alone
  [ -s ../alone.err ] && fail "voKprint alone: $(cat ../alone.err)"
  run ../stdout --print-readout=- "$walker"
  expect_clean_run ../stdout
  grep -q 'Cost' ../stdout.out || fail "no readout on standard output: $(cat ../stdout.out)"
  run ../list --list "$walker"
  [ "$(status_of ../list)" = 1 ] || fail "--list where nothing can be written: status $(status_of ../list)"
  grep -q '^design database vokbase cannot be locked' ../list.err || fail "--list: $(cat ../list.err)"
  cd ..
  ;;

leftover_temporaries)
  # What runs that are gone left while they wrote a name goes when a later
  # run writes that name; what a live run (this shell) is writing and what
  # belongs to other names stay.
  base=${walker%.mech}
  sh -c 'echo $$' >gone.pid
  gone=$(cat gone.pid)
  left_of_others=("$base.ro.tmp$$-1" "$base.ro.html.tmp$gone-1" "x$base.ro.tmp$gone-1" "$base.ro.tmpx-1")
  for f in "$base.ro.tmp$gone-1" "$base.ro.tmp$gone-12" "${left_of_others[@]}"; do echo left >"$f"; done
  run ro --print-readout "$walker"
  expect_clean_run ro
  [ "$(ls | grep '\.tmp' | sort)" = "$(printf '%s\n' "${left_of_others[@]}" | sort)" ] ||
    fail "temporary files after the run: $(ls | grep '\.tmp')"
  rm -f "${left_of_others[@]}"
  # Names up to the longest a file can have are written, and a leftover of
  # the longest, its name cut to fit, goes too.
  longest=$(printf 'r%.0s' $(seq 255))
  suffix=.tmp$gone-1
  cut=${longest:0:$((255 - ${#suffix}))}$suffix
  echo left >"$cut"
  for length in 246 250 255; do
    name=${longest:0:$length}
    run long "--print-readout=$name" "$walker"
    expect_clean_run long
    grep -q 'Cost' "$name" || fail "a name of $length characters: no readout: $(ls | grep '^r')"
  done
  [ -z "$(ls | grep '\.tmp')" ] || fail "temporary files after long names: $(ls | grep '\.tmp')"
  ;;

synced_outputs)
  # Only a file that replaces what the user cannot make again is synced to
  # disk before it is put in place: the overwrite exports, the design
  # database, "is1" and the editor's design file. Arguments | the files whose
  # temporary files were synced.
  every_output="--print-readout=x,cost --print-readout-html --print-readout-ps --print-readout-tex
    --print-recordsheet-ps --print-voknew --print-list-mechlist --print-readoutbook-tex
    --print-list-html=l.html --print-list=messages"
  every_output=$(echo $every_output)
  # strace pads the process number of each line to five places.
  synced() {
    sed -n 's/^[0-9]*  *f\(data\)\{0,1\}sync([0-9]*<\(.*\)>).*/\2/p' trace | sed 's|.*/||; s/\.tmp[0-9-]*$//' |
      sort -u | paste -sd ' '
  }
  while IFS='|' read -r arguments expected; do
    read -r -a words <<<"$arguments"
    rm -f vokbase is1
    cp "$bundled/$walker" "$bundled/$vehicle" .
    EDITOR=true ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=fsync,fdatasync -o trace \
      "$program" "${words[@]}" >synced.out 2>synced.err
    status=$?
    [ "$status" = 0 ] || fail "$arguments: status $status: $(cat synced.err)"
    # The trace ends with the program's exit: it saw the whole run.
    grep -q 'exited with 0' trace || fail "$arguments: no trace of the run: $(tail -3 trace)"
    [ "$(synced)" = "$expected" ] ||
      fail "$arguments: synced \"$(synced)\", not \"$expected\"; the trace: $(grep sync trace | head -5)"
  done <<LIST
$every_output $walker $vehicle|
$every_output --print-vok-overwrite $walker|$walker
--print-voknew-overwrite $vehicle|$vehicle
--list $walker|vokbase
--bc $vehicle|is1
--edit $walker|$walker
LIST
  ;;

planted_links)
  # A link at an output's name stays: the file it leads to is replaced by
  # the output (a new file, never written through). Option | the name the
  # output goes to.
  base=${walker%.mech}
  while IFS='|' read -r option name; do
    echo kept >target
    before=$(stat -c %i target)
    ln -s target "$name"
    run linked "$option" "$walker"
    expect_clean_run linked
    [ -L "$name" ] || fail "$option: the link at $name was replaced"
    [ "$(cat target)" != kept ] && [ -s target ] || fail "$option: the output is not where $name leads"
    [ "$(stat -c %i target)" != "$before" ] || fail "$option: written through the link at $name"
    rm -f "$name" target
    cp "$bundled/$walker" .
  done <<LIST
--print-readout|$base.ro
--print-readout-html|$base.ro.html
--print-readout-ps|$base.ro.ps
--print-readout-tex|$base.ro.tex
--print-readoutbook-tex|readout.tex
--print-recordsheet-ps|$base.rs.ps
--print-voknew|$walker.zq
--print-vok|$walker.zq
--print-list-mechlist|mechlist
--print-readout=fixed.txt|fixed.txt
LIST
  # A link at an output's name that leads to a device or a pipe is neither
  # replaced nor written through: the run says so and fails.
  for target in /dev/null /dev/full; do
    ln -s "$target" device.ro
    run device --print-readout=device.ro "$walker"
    [ "$(status_of device)" = 1 ] || fail "a link to $target: status $(status_of device)"
    [ -L device.ro ] || fail "the link to $target was replaced"
    grep -q 'device.ro is a symbolic link to a character device' device.err || fail "$(cat device.err)"
    rm -f device.ro
  done
  # A directory at an output's name is no file to replace: it stays where it
  # is with what it holds, and the run says why the output is missing.
  mkdir "$base.ro"
  echo kept >"$base.ro/inside"
  run dir --print-readout "$walker"
  [ "$(status_of dir)" = 1 ] || fail "a directory at the output's name: status $(status_of dir)"
  grep -qxF "could not write $base.ro: Is a directory" dir.err || fail "a directory at the output's name: $(cat dir.err)"
  [ "$(cat "$base.ro/inside")" = kept ] || fail "the directory at the output's name lost its file"
  [ -z "$(ls | grep '\.tmp')" ] || fail "temporary files left beside the directory: $(ls)"
  rm -rf "$base.ro"
  # The overwrite options replace the design file itself: a design file
  # given as a link is the file it leads to, which is read and then
  # replaced by the export; the link stays.
  mkdir store
  cp "$walker" store/original
  ln -sf store/original "$walker"
  run over --print-vok-overwrite "$walker"
  expect_clean_run over
  [ "$(readlink "$walker")" = store/original ] || fail "--print-vok-overwrite replaced the link"
  grep -q '^tonnage=' store/original || fail "--print-vok-overwrite: not in the file read: $(head -3 store/original)"
  [ -z "$(ls . store | grep '\.tmp')" ] || fail "temporary files left: $(ls . store)"
  ;;

full_disk)
  # Outputs on a full file system: each is reported with its name and the
  # reason, nothing of it is left, and the run's status says so.
  mkdir full
  mount -t tmpfs -o size=64k tmpfs full || fail "cannot mount a tmpfs"
  trap 'umount "$work/full"; rm -rf "$work"' EXIT
  cp "$walker" "$vehicle" full/
  cd full
  head -c 1m /dev/zero >filler 2>/dev/null
  [ "$(df --output=avail . | tail -1 | tr -d ' ')" = 0 ] || fail "the file system is not full"
  base=${walker%.mech}
  while IFS='|' read -r option name; do
    run ../nospace "$option" "$walker"
    [ "$(status_of ../nospace)" = 1 ] || fail "$option: status $(status_of ../nospace)"
    grep -qxF "could not write $name: No space left on device" ../nospace.err ||
      fail "$option: not reported: $(cat ../nospace.err)"
    [ -e "$name" ] && fail "$option: $name was left"
    [ -z "$(ls | grep -v "^filler\$\|^$walker\$\|^$vehicle\$")" ] || fail "$option: files left: $(ls)"
  done <<LIST
--print-readout|$base.ro
--print-readout-html|$base.ro.html
--print-readout-ps|$base.ro.ps
--print-readout-tex|$base.ro.tex
--print-recordsheet-ps|$base.rs.ps
--print-voknew|$walker.zq
--print-list-mechlist|mechlist
LIST
  # The user's design file stays whole when its export cannot be written.
  run ../over --print-vok-overwrite "$walker"
  [ "$(status_of ../over)" = 1 ] || fail "--print-vok-overwrite: status $(status_of ../over)"
  cmp -s "$walker" "$bundled/$walker" || fail "the design file was changed on a full disk"
  # The database cannot be written back: the run's changes are reported lost.
  run ../db --list-add "$walker"
  [ "$(status_of ../db)" = 1 ] || fail "database on a full disk: status $(status_of ../db)"
  grep -qx "cannot write design database vokbase: No space left on device" ../db.err ||
    fail "database on a full disk: $(cat ../db.err)"
  [ -z "$(ls | grep -v "^filler\$\|^$walker\$\|^$vehicle\$")" ] || fail "database: files left: $(ls)"
  cd ..
  ;;

broken_database)
  # A file that is not a database is refused with a message and left as it
  # is, and the run's status says its changes are lost. Name | bytes.
  while IFS='%' read -r what maker message; do
    eval "$maker" >vokbase
    cp vokbase before
    run broken --list-add "$walker"
    [ "$(status_of broken)" = 1 ] || fail "$what: status $(status_of broken)"
    grep -qxF "$message; it is left as it is" broken.err || fail "$what: $(cat broken.err)"
    cmp -s vokbase before || fail "$what: the file was changed"
  done <<'LIST'
text%printf 'twelve bytes'%vokbase is no design database: its 12 bytes are no whole number of records
records of 0xff%head -c 2664 /dev/zero | tr '\0' '\377'%vokbase is no design database: record 1 is damaged
a record of zeros%head -c 1332 /dev/zero%vokbase is no design database: record 1 is damaged
LIST
  rm -f vokbase before
  # Paths that do not fit the 255-byte field are refused, never cut into
  # the key of another file.
  deep=$(printf 'd%.0s' $(seq 250))
  mkdir "$deep"
  cp "$walker" "$deep/$walker"
  cp "$walker" "$deep/x$walker"
  run short --list "$walker"
  expect_clean_run short
  run long --list "$deep/$walker" "$deep/x$walker"
  [ "$(status_of long)" = 1 ] || fail "paths too long: status $(status_of long)"
  [ "$(grep -c 'is longer than the 255 characters a design database holds' long.err)" = 2 ] ||
    fail "paths too long: $(cat long.err)"
  [ "$(records vokbase)" = 1 ] && [ "$(path_of_record vokbase 0)" = "$work/$walker" ] ||
    fail "after paths too long: $(records vokbase) records"
  ;;

busy_database)
  # A second run waits for the first to write the database back: the
  # entries of both are kept. The lock is held here as another run holds it.
  # The holder lets go once the run has said that it waits (or after a
  # minute), so a slow start of the run cannot miss the held lock.
  flock vokbase.lock sh -c 'touch held
    for i in $(seq 600); do grep -q "in use" waited.err 2>/dev/null && exit 0; sleep 0.1; done' &
  holder=$!
  for i in $(seq 600); do [ -e held ] && break; sleep 0.1; done
  run waited --list-add "$walker"
  wait $holder
  expect_clean_run waited
  grep -qx 'design database vokbase is in use by another run; waiting' waited.err ||
    fail "the waiting run said nothing: $(cat waited.err)"
  for round in 1 2 3 4 5; do
    rm -f vokbase
    "$program" --list "$walker" >a.out 2>a.err &
    first=$!
    "$program" --list "$vehicle" >b.out 2>b.err
    wait $first
    [ "$(records vokbase)" = 2 ] || fail "round $round: $(records vokbase) records after two runs"
  done
  [ -z "$(ls | grep 'vokbase\.')" ] || fail "lock or temporary files left: $(ls)"
  ;;

killed_write)
  # kill -9 at points all through a large database write: each time the old
  # or the new database is there whole, and the next run clears what the
  # killed one left. Each run is killed while it is stopped just past the
  # n-th call it makes that writes, syncs, renames or removes a file, so the
  # points do not depend on the machine's speed: eight spread over the
  # writes, the last three calls of the run, and one past its end. The
  # database keys a relative name by the working directory it was given in;
  # the reference run works elsewhere, so every run names the designs by
  # their absolute paths and keys them alike.
  kill_at_call=${VOK_KILL_AT_CALL:?the kill_at_call program}
  calls=write,pwrite64,writev,fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat
  many=$PWD/many
  mkdir many
  (cd many && seq -f 'f%g.mech' 0 3999 | xargs touch)
  run seed --list-add "$many"/*.mech
  expect_clean_run seed
  for round in $(seq 12); do
    cp vokbase old
    # A time no earlier round gave it, so that the run always changes the database.
    touch -d "2001-01-$(printf %02d "$round")" many/f0.mech
    # The new database as an undisturbed run writes it, from the old one and
    # what the killed run before left, and the calls it makes.
    rm -rf ref && mkdir ref && cp -p vokbase* ref/
    (cd ref && exec "$kill_at_call" 0 "$calls" "$program" --list-add "$many/f$round.mech" "$many/f0.mech" \
      >/dev/null 2>"$work/ref.err")
    total=$(sed -n 's/^kill_at_call: ended with status 0 after \([0-9]*\) calls$/\1/p' ref.err)
    [ -n "$total" ] && [ "$total" -gt 11 ] || { fail "round $round: the reference run: $(tail -3 ref.err)"; break; }
    [ "$(records ref/vokbase)" = 4000 ] || fail "round $round: the reference run made $(records ref/vokbase) records"
    cmp -s ref/vokbase old && fail "round $round: the run would change nothing"
    case $round in
    9 | 10 | 11) at=$((total + round - 11)) ;;
    12) at=$((total + 1)) ;;
    *) at=$((1 + (round - 1) * (total - 3) / 8)) ;;
    esac
    "$kill_at_call" "$at" "$calls" "$program" --list-add "$many/f$round.mech" "$many/f0.mech" >k.out 2>k.err
    status=$?
    if [ "$at" -le "$total" ]; then
      [ "$status" = 0 ] || fail "round $round: not killed at call $at of $total: status $status: $(tail -3 k.err)"
    else
      [ "$status" = 3 ] || fail "round $round: the run to its end: status $status: $(tail -3 k.err)"
    fi
    [ $(($(stat -c %s vokbase) % 1332)) = 0 ] || fail "round $round: a torn database"
    [ "$(records vokbase)" = 4000 ] || fail "round $round: $(records vokbase) records"
    cmp -s vokbase old || cmp -s vokbase ref/vokbase || fail "round $round: neither the old nor the new database"
    # Killed at its first call, the run has changed nothing; past its last,
    # it has put the new database in place.
    [ "$at" = 1 ] && { cmp -s vokbase old || fail "round $round: killed at the first call, the database changed"; }
    [ "$at" -ge "$total" ] && { cmp -s vokbase ref/vokbase || fail "round $round: after the last call, the old database"; }
  done
  run after --list-add "$walker"
  expect_clean_run after
  [ "$(records vokbase)" = 4001 ] || fail "after the kills: $(records vokbase) records"
  [ -z "$(ls | grep 'vokbase\.')" ] || fail "leftovers of the killed runs: $(ls)"
  ;;

bundled_readouts)
  # The bundled designs of the share, in one run, with every readout section
  # in every format and their record sheets: no design gets a message, and
  # the tools accept each file.
  share_designs
  cp "${designs[@]}" .
  names=("${designs[@]##*/}")
  run all --print-readout=,cost,combatvalue,tech,avail,bpv --print-readout-html \
    --print-readout-ps --print-readout-tex --print-recordsheet-ps "${names[@]}"
  expect_clean_run all
  grep -q 'an error occured' all.err && fail "$(grep -A2 'an error occured' all.err)"
  for name in "${names[@]}"; do
    base=${name%.*}
    grep -q 'Cost' "$base.ro" || fail "$name: the readout has no cost section"
    expect_tidy_clean "$base.ro.html"
    expect_gs_clean "$base.ro.ps"
    tex -interaction=nonstopmode -halt-on-error "$base.ro.tex" >tex.log 2>&1 ||
      fail "$name: tex failed: $(grep -m3 '^!' tex.log)"
  done
  for f in *.rs.ps; do expect_gs_clean "$f"; done
  ;;

outside_text)
  # A design named with the specials of TeX and HTML, with a "$" in its
  # free texts, comes out whole in every readout format.
  specials='<b>&#%_{x}~^\q'
  { grep -v '^type=\|^producer=' "$bundled/FN-3-s.mech"; echo "type=fen$specials"; echo "producer=Dray \$5 $specials"; } >FN-3-s.mech
  run specials --print-readout=,cost,combatvalue,tech,avail,bpv --print-readout-html --print-readout-ps \
    --print-readout-tex --print-recordsheet-ps FN-3-s.mech
  expect_clean_run specials
  name='fen<b>&#%_{x}~^\q'
  producer='Dray $5 <b>&#%_{x}~^\q'
  grep -qF "Type: FN-3 $name s" FN-3-s.ro || fail "plain: the name is not whole: $(grep Type FN-3-s.ro)"
  grep -qF "Manufacturer: $producer" FN-3-s.ro || fail "plain: $(grep Manufacturer FN-3-s.ro)"
  grep -qF 'FN-3 fen&lt;b&gt;&amp;#%_{x}~^\q s' FN-3-s.ro.html || fail "html: the name is not whole"
  grep -qF 'Dray &#36;5 &lt;b&gt;&amp;#%_{x}~^\q' FN-3-s.ro.html || fail "html: the producer is not whole"
  expect_tidy_clean FN-3-s.ro.html
  tex -interaction=nonstopmode -halt-on-error FN-3-s.ro.tex >tex.log 2>&1 ||
    fail "tex failed: $(grep -m3 '^!' tex.log)"
  # What TeX set, as text: the running head holds the title.
  grep -qF '\def\title{FN-3 FEN$<$B$>$\&\#\%\_$\{$X$\}$\~{}\^{}$\backslash$Q S}' FN-3-s.ro.tex ||
    fail "tex title: $(grep 'def.title' FN-3-s.ro.tex)"
  grep -qF 'Dray \$5 $<$b$>$\&\#\%\_' FN-3-s.ro.tex || fail "tex: the producer is not whole"
  for ps in FN-3-s.ro.ps FN-3-s.rs.ps; do expect_gs_clean "$ps"; done
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- FN-3-s.ro.ps >ro.txt
  grep -qF "Type: FN-3 $name s" ro.txt || fail "postscript: the name is not whole"
  grep -qF "Manufacturer: $producer" ro.txt || fail "postscript: the producer is not whole"
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- FN-3-s.rs.ps >rs.txt
  grep -qF "FN-3 $name s" rs.txt || fail "record sheet: the name is not whole: $(grep Type rs.txt)"
  ;;

plain_messages)
  # Item names in design messages on standard error are plain text: no
  # slot-label marks, count options or TeX math of the names' tables.
  printf '%s\n' type=cthree code=C3 version=x design=mech tonnage=25 engine=200xl internalstructure=endosteel \
    'armorpoints=[5.5]' weapon=ml:ra equipment=c3slave:h equipment=c3slave:h >C3-x.mech
  printf '%s\n' type=overfull code=OV version=x design=mech tonnage=100 engine=300xl internalstructure=endosteel \
    armor=ferro-fibrous 'armorpoints=[5.5]' weapon=ac20:rt weapon=ac20:lt weapon=ac20:ra weapon=ac20:la \
    weapon=ac20:ct ammo=ac20:ct >OV-x.mech
  while IFS='|' read -r design text; do
    run "$design" "$design"
    [ "$(status_of "$design")" = 1 ] || fail "$design: status $(status_of "$design")"
    grep -qF -- "$text" "$design.err" || fail "$design: no \"$text\" in: $(cat "$design.err")"
    grep -q '[$]\|#w\|\[d:\|\[p:' "$design.err" && fail "$design: markup in: $(cat "$design.err")"
  done <<MESSAGES
C3-x.mech|6- 7: C^3 Slave
OV-x.mech|not enough slots for EndoSteel (1 slots)
MESSAGES
  # The record sheet names its slots as the PostScript readout does.
  printf '%s\n' type=cthree code=C3 version=y design=mech tonnage=25 engine=200xl internalstructure=endosteel \
    'armorpoints=[5.5]' weapon=ml:ra weapon=ml:la weapon=ml:lt weapon=ml:rt weapon=ml:rt weapon=ml:lt \
    weapon=ml:ra weapon=sl:la equipment=c3slave:ct >C3-y.mech
  run sheet --print-recordsheet-ps C3-y.mech
  [ "$(status_of sheet)" = 0 ] || fail "sheet: status $(status_of sheet): $(cat sheet.err)"
  grep -qF '(C^3 Slave) show' C3-y.rs.ps || fail "no C^3 Slave slot in the record sheet"
  grep -q '[$]' C3-y.rs.ps && fail "math marks in the record sheet: $(grep '[$]' C3-y.rs.ps)"
  ;;

unfed_ammo_note)
  # A bin of the common part that no weapon's row took is printed after the
  # weapons, and each time this is announced on standard error by one line
  # that names the unit and the line of the program that prints it. A bin
  # kept apart from its weapon follows the weapon, and a pod's bins are
  # printed with the pod: neither is announced.
  source_unit=$(dirname "${BASH_SOURCE[0]}")/../../design/weight_rows.cc
  line=$(grep -n '"not all ammo printed during weapon print"' "$source_unit" | cut -d: -f1)
  [ -n "$line" ] || fail "$source_unit prints no such note"
  note="not all ammo printed during weapon print: weight_rows.cc $line"
  design='type=probe
code=NA-1
version=a
design=mech
tonnage=40
engine=200xl
heatsinks=15
armorpoints=[8.5]
armorpoints=h:9;ct:16/7;lt,rt:14/6;la,ra:12;ll,rl:20
override_rule=ammo_weapon_needed;weight_match
weapon=ppc:rt
weapon=ml:la
weapon=srm6:lt'
  # Case | the lines after the design's | notes | the readout's ammunition
  # rows, blanks made one, joined by ";".
  while IFS='|' read -r name lines notes rows; do
    mkdir "$name"
    read -r -a extra <<<"$lines"
    printf '%s\n' "$design" "${extra[@]}" >"$name/NA-1-a.mech"
    [ "$name" = pod ] && sed -i 's/^design=mech$/omni\n&/' "$name/NA-1-a.mech"
    (cd "$name" && "$program" --print-readout=- NA-1-a.mech >../"$name".out 2>../"$name".err)
    echo $? >"$name.status"
    expect_clean_run "$name"
    others=$(grep -v '^M  40 NA-1 probe a ' "$name.err" | grep -vxF -- "$note")
    [ -z "$others" ] || fail "$name: stderr: $others"
    count=$(grep -cxF -- "$note" "$name.err")
    if [ "$notes" = some ]; then
      [ "$count" -gt 0 ] || fail "$name: no \"$note\": $(cat "$name.err")"
    else
      [ "$count" = 0 ] || fail "$name: $count notes: $(cat "$name.err")"
    fi
    shown=$(grep '^Ammo (' "$name.out" | tr -s ' ' | sed 's/ $//' | paste -sd ';')
    [ "$shown" = "$rows" ] || fail "$name: ammunition rows: $shown"
  done <<'CASES'
unfed|ammo=srm6:lt ammo=lrm10:rt|some|Ammo (SRM-6) 15 LT 1 1;Ammo (LRM-10) 12 RT 1 1
apart|ammo=srm6:rt ammo=srm6:ct|none|Ammo (SRM-6) 15 RT 1 1;Ammo (SRM-6) 15 CT 1 1
pod|ammo=srm6:lt [Prime] ammo=lrm10:rt|none|Ammo (SRM-6) 15 LT 1 1;Ammo (LRM-10) 12 RT 1 1
CASES
  ;;

all_bundled)
  run all "$bundled"/*.mech "$bundled"/*.vehicle "$bundled"/*.air
  expect_clean_run all
  ;;

old_round_trip)
  round_trip --print-vok "$program"
  ;;

block_round_trip)
  # The block format is read back by the resource parser, as the game
  # server reads it.
  round_trip --print-voknew "$VOK_BLOCK_READBACK"
  ;;

block_hit_lists)
  # Hit lists of armour, structure and musculature without locations (slots
  # the completion places itself): each stands alone in its block and reads
  # back as it was.
  mkdir hitlists
  { cat "$bundled/AG-4-d.mech"; printf '%s\n' 'armor=[1]' 'internalstructure=[2-3]' 'muscles=[1]'; } \
    >hitlists/AG-4-d.mech
  round_trip_one hitlists/AG-4-d.mech --print-voknew "$program" "$VOK_BLOCK_READBACK"
  for block in '   armor' '   internalstructure' '   muscles'; do
    # From the block's first line to its end (the armour block holds its
    # points before the hit list).
    line=$(awk -v block="$block" '$0 == block { inside = 1 } inside { print } inside && $0 == "   ;" { exit }' \
      first/AG-4-d.mech.zq | grep -m1 '^      \[')
    [ -n "$line" ] || fail "no hit list line in the $block block: $(cat first/AG-4-d.mech.zq)"
  done
  grep -qx '      \[1\]' first/AG-4-d.mech.zq || fail "no [1] in: $(cat first/AG-4-d.mech.zq)"
  grep -qx '      \[2,3\]' first/AG-4-d.mech.zq || fail "no [2,3] in: $(cat first/AG-4-d.mech.zq)"
  ;;

block_fixtures)
  # Designs that use every statement the block writer writes, in its own
  # form: read back, their export is the file again, a second round trip
  # changes no output, and each statement shows where it acts.
  fixtures=$(dirname "${BASH_SOURCE[0]}")/block_fixtures
  for fixture in "$fixtures"/*; do
    name=$(basename "$fixture")
    round_trip_one "$fixture" --print-voknew "$VOK_BLOCK_READBACK" "$VOK_BLOCK_READBACK"
    cmp -s "$fixture" "first/$name.zq" || fail "$name: the export is not the file: $(diff "$fixture" "first/$name.zq")"
    # The texts on the record sheets, runs of blanks made one.
    for sheet in $(cd first && ls | grep '\.rs\.ps$'); do
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- "first/$sheet" | tr -s ' ' >"first/$sheet.txt"
    done
    # Fixture | output in first/ (x is every readout section) | a text the
    # statement puts there.
    while IFS='|' read -r design output text; do
      [ "$design" = "$name" ] || continue
      grep -aqF -- "$text" first/$output || fail "$name: no \"$text\" in $output"
    done <<EFFECTS
KS-2-a__.mech|KS-2-a__-A.rs.ps.txt|name: Songbird
KS-2-a__.mech|KS-2-a__-A.rs.ps.txt|Type: KS-2 kestrelsong a [A]
KS-2-a__.mech|KS-2-a__-B.rs.ps.txt|Type: KS-2 kestrelsong a [B]
KS-2-a__.mech|x|Extended Range Large Laser (Sunspear)  RA
KS-2-a__.mech|x|C^3 Slave (Link \ Two)
KS-2-a__.mech|x|Wrong number of heat sinks inside engine
KS-2-a__.mech|x|  Central Realms (
KS-2-a__.mech|x|Source: Ironstride Core Rules
KS-2-a__.mech|KS-2-a__.ro.html|http://example.invalid/ks.png
KS-2-a__.mech|mechlist|SRM4(24)
KS-2-a__.mech|mechlist|SRM2(50)
GB-60-a.vehicle|x|Power Plant: Vlar 180
GB-60-a.vehicle|x|Armor: Granite Weave
GB-60-a.vehicle|x|Communications Systems: Talon Comm
GB-60-a.vehicle|x|Targeting and Tracking Systems: Hawk TT
GB-60-a.vehicle|x|movement type: tracked
EFFECTS
  done
  ;;
esac

[ "$failures" = 0 ]

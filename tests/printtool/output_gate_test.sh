#!/usr/bin/env bash
# No output of a voKprint run replaces a file the run reads or keeps, and a
# design's own file name is written only by an overwrite export over the file
# the design was read from.
#
#   output_gate_test.sh <case> <voKprint> <bundled design directory>
#   case: table_<kind> (one kind of file the run reads or keeps, every output
#   option against it), or one of the faults named below.
set -u
export LC_ALL=C
# An editor loop that is reached ends at once instead of waiting.
export EDITOR=false

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1") instead of $2: $(head -c 600 "$1.err")"
}
expect_message() {
  grep -qF -- "$2" "$1.err" || fail "$1: no message \"$2\": $(head -c 600 "$1.err")"
}

# The options that name a file, with the last part of a name formed for
# them. The exports and the HTML list take no file (the list goes to
# standard output); the exports are rows of the table below.
file_options() {
  cat <<'LIST'
--print-recordsheet-ps
--print-readout
--print-readout-html
--print-readout-ps
--print-readout-tex
--print-readoutbook-tex
--print-list-mechlist
--print-list
LIST
}

# The table: each kind of file a run reads or keeps. Kind | what is made in
# w/ before each run | the arguments, where OUT is the output option and
# KEPT the kept file | the kept file | a name formed for the design AG-4-d
# that is the kept file. KEPT is given as it is, or through a symbolic link.
kinds() {
  cat <<'LIST'
later_design|cp "$bundled/BF-100-a.mech" AG-4-d.later|OUT AG-4-d.mech KEPT|AG-4-d.later|$F.later
list|cp "$bundled/QL-1-a.mech" AG-4-d.list|OUT AG-4-d.mech --list KEPT|AG-4-d.list|$F.list
list_add|cp "$bundled/QL-1-a.mech" AG-4-d.add|OUT AG-4-d.mech --list-add KEPT|AG-4-d.add|$F.add
bc|cp "$bundled/QL-1-a.mech" AG-4-d.bc|OUT AG-4-d.mech --bc KEPT|AG-4-d.bc|$F.bc
edit|cp "$bundled/QL-1-a.mech" AG-4-d.edit|OUT AG-4-d.mech --edit KEPT|AG-4-d.edit|$F.edit
editr_mail|printf 'From: someone\nDate: today\nthe design\n' >AG-4-d.mail|OUT AG-4-d.mech --editr KEPT|AG-4-d.mail|$F.mail
import_input|cp ../AG-4-d.line ag-4-d.lst|--import-mechlist OUT KEPT|ag-4-d.lst|$F.lst
database|cp ../vokbase.made vokbase|OUT AG-4-d.mech|vokbase|vokbase$C2
database_lock|:|OUT AG-4-d.mech --list BF-100-a.mech|vokbase.lock|vokbase$C2.lock
known_designs|cp ../is1.made is1|OUT AG-4-d.mech|is1|is1$C2
own_name|cp ../AG-4-d.line list.lst; echo "the user's own notes" >ag-4-d.mech|--import-mechlist OUT list.lst|ag-4-d.mech|$F.$D
own_name_elsewhere|mkdir d2; echo "the user's own notes" >d2/AG-4-d.mech|OUT AG-4-d.mech|d2/AG-4-d.mech|d2/$F.$D
design_file|:|OUT KEPT|AG-4-d.mech|$F.$D
LIST
}

# Every cell: status 1, a message that names the file it would replace (or
# what $refusal gives), nothing on standard output, and w/ as it was: the
# kept file unchanged (or still not there), no file made.
refusal="would replace"
table_cell() {  # <kind> <setup> <arguments> <kept> <output option>
  local kind=$1 setup=$2 arguments=$3 kept=$4 option=$5 via_link=${6:-}
  rm -rf w && mkdir w
  cp "$bundled/AG-4-d.mech" "$bundled/BF-100-a.mech" w/
  (cd w && eval "$setup") || fail "$kind: setup failed"
  [ -n "$via_link" ] && ln -s "$kept" "w/link-to-kept"
  local given=$kept
  [ -n "$via_link" ] && given=link-to-kept
  [ -e "w/$kept" ] && cp "w/$kept" kept.before || rm -f kept.before
  local before
  before=$(cd w && ls -A | sort | tr '\n' ' ')
  local args=${arguments//OUT/$option}
  args=${args//KEPT/$given}
  # shellcheck disable=SC2086
  (cd w && "$program" $args >../cell.out 2>../cell.err)
  echo $? >cell.status
  local cell="$kind: $args"
  [ "$(status_of cell)" = 1 ] || fail "$cell: status $(status_of cell): $(head -c 300 cell.err)"
  grep -qF -- "$refusal" cell.err || fail "$cell: no refusal \"$refusal\": $(head -c 300 cell.err)"
  grep -qi 'panic\|Sanitizer\|runtime error' cell.err && fail "$cell: $(head -c 300 cell.err)"
  [ -s cell.out ] && fail "$cell: wrote on standard output: $(head -c 200 cell.out)"
  if [ -e kept.before ]; then
    cmp -s kept.before "w/$kept" || fail "$cell: $kept was changed"
  else
    [ -e "w/$kept" ] && fail "$cell: $kept was made"
  fi
  [ "$(cd w && ls -A | sort | tr '\n' ' ')" = "$before" ] ||
    fail "$cell: files now: $(cd w && ls -A | tr '\n' ' ') (before: $before)"
}

table() {
  local wanted=$1 kind setup arguments kept formed option n=0
  # The kept files that are made by the tool itself.
  cp "$bundled/AG-4-d.mech" "$bundled/DM-35-b.vehicle" .
  "$program" --print-list-mechlist=AG-4-d.line AG-4-d.mech >/dev/null 2>&1 || fail "no design list line"
  "$program" --list AG-4-d.mech >/dev/null 2>&1 && mv vokbase vokbase.made || fail "no database"
  "$program" --bc DM-35-b.vehicle >/dev/null 2>&1 && mv is1 is1.made || fail "no is1"
  while IFS='|' read -r kind setup arguments kept formed; do
    [ "$kind" = "$wanted" ] || continue
    n=$((n + 1))
    while read -r option; do
      table_cell "$kind" "$setup" "$arguments" "$kept" "$option=$formed"
      table_cell "$kind" "$setup" "$arguments" "$kept" "$option=$kept"
    done < <(file_options)
    # Other spellings of the same file, each on one option in turn: the
    # name with "./" or through a directory and "..", formed or given
    # whole; a hard link of the file; the file given to the run through a
    # symbolic link.
    mapfile -t options < <(file_options)
    local i=0 spelled
    for spelled in "./$formed" "./$kept" "w/../w/$kept" HARD LINK OUTLINK; do
      option=${options[$((i % ${#options[@]}))]}
      i=$((i + 1))
      case $spelled in
        HARD)
          # Only a file that is there has a second name; one kept for its
          # name alone keeps it under another.
          [[ $setup == : ]] && [ "$kind" != design_file ] && continue
          [ "$kind" = own_name_elsewhere ] && continue
          table_cell "$kind" "$setup; ln $kept hard-link" "$arguments" "$kept" "$option=hard-link"
          ;;
        LINK)
          [[ $arguments == *KEPT* ]] || continue
          table_cell "$kind" "$setup" "$arguments" "$kept" "$option=$kept" via_link
          ;;
        OUTLINK)
          # The output named by a link to the file: the link is a spelling
          # of where it leads.
          table_cell "$kind" "$setup; ln -s $kept out-link" "$arguments" "$kept" "$option=out-link"
          ;;
        w/../w/*)
          table_cell "$kind" "$setup" "$arguments" "$kept" "$option=../w/$kept"
          ;;
        *)
          table_cell "$kind" "$setup" "$arguments" "$kept" "$option=$spelled"
          ;;
      esac
    done
    # The design file itself as the kept file: the overwrite exports replace
    # it before the run reads it again in that role.
    case $kind in
      list | list_add | bc | edit | editr_mail)
        for option in --print-vok-overwrite --print-voknew-overwrite; do
          table_cell "$kind" "$setup" "$arguments" AG-4-d.mech "$option"
          table_cell "$kind" "$setup" "$arguments" ./AG-4-d.mech "$option"
        done
        ;;
    esac
  done < <(kinds)
  [ "$n" = 1 ] || fail "no kind $wanted in the table"
}

case $case_name in

table_*)
  table "${case_name#table_}"
  ;;

exports)
  # The exports form their names from $F and $D alone: over a file of
  # --list, and the overwrite exports over any file but the design's own.
  for option in --print-vok --print-voknew; do
    table_cell exports 'cp "$bundled/QL-1-a.mech" AG-4-d.mech.zq' "OUT AG-4-d.mech --list KEPT" AG-4-d.mech.zq "$option"
  done
  # A design whose file does not fit it: the overwrite exports would
  # replace the user's other file of that name. Refused for the name
  # before any output opens.
  while read -r file option; do
    rm -rf w && mkdir w
    cp "$bundled/AG-4-d.mech" "w/$file"
    printf '# the user'\''s own AG-4-d\n' | cat - "$bundled/AG-4-d.mech" >w/AG-4-d.mech
    cp w/AG-4-d.mech mine
    (cd w && run ../misnamed "$option" "$file")
    expect_status misnamed 1
    expect_message misnamed "filename should be:"
    cmp -s mine w/AG-4-d.mech || fail "$option $file: the user's AG-4-d.mech was replaced"
    cmp -s "$bundled/AG-4-d.mech" "w/$file" || fail "$option $file: $file was changed"
    [ "$(ls w | tr '\n' ' ')" = "$(printf '%s\n' AG-4-d.mech "$file" | sort | tr '\n' ' ')" ] ||
      fail "$option $file: files made: $(ls w)"
  done <<'LIST'
new.mech --print-vok-overwrite
new.mech --print-voknew-overwrite
new.mech --print-readout=$F.$D
new.mech --print-readout-html=$F.$D
new.mech --print-recordsheet-ps=$F.$D
AG-4-d.vehicle --print-vok-overwrite
AG-4-d.vehicle --print-readout=$F.$D
LIST
  ;;

design_twice)
  # A design file given twice, in whatever spelling, in a run that
  # replaces or removes it, is refused before anything is written: the
  # second reading would read the overwrite export of the first, or a file
  # --delete removes. (A run that only reads it reads it twice.) Setup |
  # the arguments after the output option.
  refusal="is given twice"
  while IFS='|' read -r setup arguments; do
    for option in --print-vok-overwrite --print-voknew-overwrite "--delete --print-readout" "--delete --print-vok"; do
      table_cell design_twice "$setup" "OUT $arguments" AG-4-d.mech "$option"
    done
  done <<'LIST'
:|AG-4-d.mech ./AG-4-d.mech
:|AG-4-d.mech ../w/AG-4-d.mech
mkdir d; ln AG-4-d.mech d/AG-4-d.mech|AG-4-d.mech d/AG-4-d.mech
mkdir d; ln -s ../AG-4-d.mech d/AG-4-d.mech|d/AG-4-d.mech AG-4-d.mech
:|AG-4-d.mech BF-100-a.mech AG-4-d.mech
LIST
  # A run that only reads it reads it as often as it is given.
  while IFS='|' read -r setup arguments; do
    rm -rf w && mkdir w
    cp "$bundled/AG-4-d.mech" "$bundled/BF-100-a.mech" w/
    # shellcheck disable=SC2086
    (cd w && eval "$setup" && run ../read_twice --print-list-mechlist=../twice.list $arguments)
    expect_status read_twice 0
    [ "$(grep -c ' AG-4 Ashgrove' twice.list)" = 2 ] || fail "$arguments: AG-4-d not read twice: $(cat twice.list)"
    rm -f twice.list
  done <<'LIST'
:|AG-4-d.mech ./AG-4-d.mech
mkdir d; ln AG-4-d.mech d/AG-4-d.mech|AG-4-d.mech d/AG-4-d.mech
mkdir d; ln -s ../AG-4-d.mech d/AG-4-d.mech|d/AG-4-d.mech AG-4-d.mech
:|AG-4-d.mech BF-100-a.mech AG-4-d.mech
LIST
  ;;

delete_kept)
  # --delete does not remove a design file the run keeps in another role:
  # refused before anything is written.
  refusal="--delete cannot remove AG-4-d.mech"
  for kept_as in --list --list-add --bc --edit; do
    table_cell delete_kept : "--delete OUT AG-4-d.mech $kept_as KEPT" AG-4-d.mech --print-vok
    table_cell delete_kept : "--delete OUT AG-4-d.mech $kept_as KEPT" ./AG-4-d.mech --print-readout
  done
  ;;

dropped_names)
  # A name formed for a design that writes nothing under it (the record
  # sheet of a vehicle, or of a pod design's base) is no file written: a
  # later design may take it. Two designs that both write it are refused.
  # Designs | status | the files made.
  while IFS='|' read -r designs status files; do
    rm -rf w && mkdir w
    for d in $designs; do cp "$bundled/$d" w/; done
    # shellcheck disable=SC2086
    (cd w && run ../pair '--print-recordsheet-ps=$C1$C2.ps' '--print-readout=$F$C1$C2.x' $designs)
    expect_status pair "$status"
    [ "$status" = 1 ] && expect_message pair "which this run has written already"
    made=$(cd w && ls -A | grep -e '\.ps$' -e '\.x$' | sort | tr '\n' ' ')
    [ "$made" = "$files" ] || fail "$designs: files made: $made, not $files"
    [ "$status" = 0 ] && { grep -q '%!PS' w/.ps || fail "$designs: .ps holds no sheet"; }
  done <<'LIST'
DM-35-b.vehicle AG-4-d.mech|0|.ps AG-4-d.x DM-35-b.x 
KS-2-a.mech AG-4-d.mech|0|-A.ps -B.ps -Prime.ps .ps AG-4-d.x KS-2-a-A.x KS-2-a-B.x KS-2-a-Prime.x KS-2-a.x 
AG-4-d.mech QL-1-a.mech|1|.ps AG-4-d.x 
LIST
  ;;

misnamed_leaves_nothing)
  # A design refused for its file's name leaves none of its outputs: not
  # its own files, and nothing in the outputs the run's designs share.
  mkdir ref w
  cp "$bundled/QL-1-a.mech" w/
  options=(--print-readoutbook-tex --print-readout=all.txt --print-list-mechlist --print-recordsheet-ps=sheets.ps
    --print-readout-html --print-vok)
  outputs=(readout.tex all.txt mechlist sheets.ps QL-1-a.ro.html QL-1-a.mech.zq)
  (cd w && run ../alone "${options[@]}" QL-1-a.mech)
  expect_status alone 0
  for f in "${outputs[@]}"; do mv "w/$f" ref/ || fail "the run of QL-1-a alone made no $f"; done
  cp "$bundled/AG-4-d.mech" w/new.mech
  (cd w && run ../both "${options[@]}" QL-1-a.mech new.mech)
  expect_status both 1
  expect_message both "filename should be:"
  for f in "${outputs[@]}"; do
    cmp -s "ref/$f" "w/$f" || fail "$f does not hold QL-1-a alone: $(diff "ref/$f" "w/$f" | head -5)"
  done
  [ "$(ls w | tr '\n' ' ')" = "$(printf '%s\n' "${outputs[@]}" QL-1-a.mech new.mech | sort | tr '\n' ' ')" ] ||
    fail "files: $(ls w | tr '\n' ' ')"
  ;;

import_delete)
  # --delete removes an imported list only when every line of it was read
  # as a design: a line the writer commented (a broken design) or one cut
  # short stays in the file, which is kept.
  cp "$bundled/AG-4-d.mech" "$bundled/QL-1-a.mech" "$bundled/BKR-2-c.mech" .
  "$program" --print-list-mechlist=lines AG-4-d.mech QL-1-a.mech BKR-2-c.mech >/dev/null 2>&1 ||
    fail "no design list"
  mapfile -t line <lines
  [ "${#line[@]}" = 3 ] || fail "not three design lines: $(cat lines)"
  mkdir d
  while IFS='|' read -r what second third status; do
    rm -f d/*
    printf '%s\n%s\n%s\n' "${line[0]}" "$second" "$third" >d/list
    cp d/list list.before
    (cd d && run ../del --import-mechlist --delete --print-vok list)
    expect_status del "$status"
    if [ "$status" = 0 ]; then
      [ -e d/list ] && fail "$what: the list was not removed"
    else
      cmp -s list.before d/list || fail "$what: the list was removed or changed"
      expect_message del "--delete: list is kept: not every line of it was read as a design"
    fi
  done <<LIST
every line a design|${line[1]}|${line[2]}|0
a commented line and one cut short|#${line[1]}|${line[2]:0:80}|1
a line of blanks and words|${line[1]}|a line of notes|1
LIST
  ;;

bc_failed)
  # --bc keeps the old is1 when one of its files is missing or refused.
  cp "$bundled/DM-35-b.vehicle" "$bundled/AG-4-d.mech" .
  run made --bc DM-35-b.vehicle
  expect_status made 0
  cp is1 is1.before
  printf 'type=broken\ncode=BR-1\ntonnage=20\nweapon=bogus:la\n' >BR-1.mech
  # A file named otherwise than its design is refused as on the command line.
  cp "$bundled/AG-4-d.mech" new.mech
  for bad in nosuch.mech BR-1.mech new.mech; do
    run bad --bc AG-4-d.mech "$bad"
    expect_status bad 1
    expect_message bad "--bc: is1 is kept: not every file was read"
    cmp -s is1.before is1 || fail "--bc with $bad: is1 was changed or removed"
  done
  expect_message bad "filename should be:"
  # Where there is no is1, none is made, and the run says so.
  mv is1 is1.aside
  for bad in nosuch.mech BR-1.mech; do
    run absent --bc DM-35-b.vehicle "$bad"
    expect_status absent 1
    expect_message absent "--bc: is1 is not made: not every file was read"
    grep -q 'is1 is kept' absent.err && fail "--bc with $bad and no is1: $(cat absent.err)"
    [ -e is1 ] && fail "--bc with $bad and no is1: is1 was made"
  done
  mv is1.aside is1
  # A run that reads every file replaces it; none qualifying removes it.
  run none --bc AG-4-d.mech
  expect_status none 0
  [ -e is1 ] && fail "is1 of no qualifying design is still there"
  ;;

list_add_kinds)
  # --list-add registers regular files only: a directory, a FIFO and a
  # missing file are reported alike and not registered.
  cp "$bundled/AG-4-d.mech" .
  mkdir dir.mech
  mkfifo fifo.mech
  for other in dir.mech fifo.mech nosuch.mech; do
    rm -f vokbase
    run add --list-add "$other" AG-4-d.mech
    expect_status add 1
    expect_message add "--list-add: $other is not registered"
    [ "$(stat -c %s vokbase 2>/dev/null)" = 1332 ] || fail "$other: not one record: $(stat -c %s vokbase 2>&1)"
    grep -q "$other" vokbase && fail "$other was registered"
  done
  ;;

nameless)
  # A name formed as "", "-" or "&" names no file: refused, nothing
  # written, not even on standard output or error. KS-2-a has
  # configurations: its base has an empty $C1, each configuration "-".
  cp "$bundled/KS-2-a.mech" .
  for part in '$C1' '$C2' '$C1&'; do
    run nameless "--print-readout=$part" KS-2-a.mech
    expect_status nameless 1
    expect_message nameless "has no file name"
    [ -s nameless.out ] && fail "$part: the readout went to standard output"
    [ "$(ls | grep -v '^nameless\.' | tr '\n' ' ')" = "KS-2-a.mech " ] || fail "$part: files: $(ls)"
  done
  ;;

message_files)
  # Messages under a name formed per design are made only for designs that
  # have some; a refused design gets its messages there.
  cp "$bundled/AG-4-d.mech" "$bundled/DM-35-b.vehicle" .
  run good '--print-list=$F.msgs' AG-4-d.mech DM-35-b.vehicle
  expect_status good 0
  ls ./*.msgs >/dev/null 2>&1 && fail "empty message files: $(ls ./*.msgs)"
  # Refused by the completion, once its names are known.
  sed 's/^armorpoints=.*/armorpoints=[9]/' "$bundled/AG-4-d.mech" >AG-4-d.mech
  run refused '--print-list=$F.msgs' DM-35-b.vehicle AG-4-d.mech
  expect_status refused 1
  [ -s AG-4-d.msgs ] || fail "no messages of the refused design: $(ls)"
  [ -e DM-35-b.msgs ] && fail "an empty message file of the good design"
  ;;

full_disk_reason)
  # A write that fails for want of room says so.
  mkdir full
  mount -t tmpfs -o size=64k tmpfs full || fail "cannot mount a tmpfs"
  trap 'umount "$work/full"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
  sed 's/^armorpoints=.*/armorpoints=ct:x/' "$bundled/AG-4-d.mech" >full/AG-4-d.mech
  head -c 1m /dev/zero >full/filler 2>/dev/null
  (cd full && run ../msgs --print-list=msgs.txt AG-4-d.mech)
  expect_status msgs 1
  expect_message msgs "could not write msgs.txt: No space left on device"
  ;;

edit_made)
  # The design file the editor loop names is kept from then on: an output
  # of the run opened before under that name does not replace it.
  printf '#!/bin/sh\ncp "%s" "$1"\n' "$bundled/AG-4-d.mech" >editor
  chmod +x editor
  EDITOR="$work/editor" run made --print-readout=AG-4-d.mech --edit
  expect_status made 1
  expect_message made "would replace AG-4-d.mech"
  grep -q '^type=ashgrove' AG-4-d.mech || fail "AG-4-d.mech is not the edited design: $(head -3 AG-4-d.mech)"
  ;;

pod_pair)
  # Two pod designs in one run with names of their configurations: each
  # base under the name without one, each configuration under its own,
  # nothing under a name made of the base's and a configuration's parts.
  cp "$bundled/KS-2-a.mech" "$bundled/TB-4-a.mech" .
  run pods --print-readout='$F$C1$C2.ro' --print-readout-tex='$F$C2.tex' KS-2-a.mech TB-4-a.mech
  expect_status pods 0
  expected=""
  for design in KS-2-a TB-4-a; do
    expected+="$design.ro $design.tex "
    for c in $(sed -n 's/^\[\(.*\)\]$/\1/p' "$design.mech"); do expected+="$design-$c.ro $design$c.tex "; done
  done
  [ "$(ls ./*.ro ./*.tex | sed 's|^\./||' | sort | tr '\n' ' ')" = "$(tr ' ' '\n' <<<"$expected" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
    fail "files: $(ls ./*.ro ./*.tex | tr '\n' ' '), expected $expected"
  for design in KS-2-a TB-4-a; do
    grep -q '^Mass: ' "$design.ro" || fail "$design.ro holds no base"
  done
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

exit $((failures > 0))

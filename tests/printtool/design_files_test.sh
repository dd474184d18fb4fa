#!/usr/bin/env bash
# The user's design files in voKprint's runs: --delete removes them only
# once every output of the run holds them on disk, and says when it cannot;
# no output of an imported design replaces a file of that name; --list-add
# registers only files that are there; and two designs of one run never
# replace each other's outputs.
#
#   design_files_test.sh <case> <voKprint> <bundled design directory>
set -u
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

design=AG-4-d.mech
other=DR-9-r.mech
cp "$bundled/$design" "$bundled/$other" .

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1") instead of $2: $(head -c 600 "$1.err")"
}
expect_message() {
  grep -qF -- "$2" "$1.err" || fail "$1: no message \"$2\": $(head -c 600 "$1.err")"
}
expect_kept() {  # <run> <directory> <design...>: each design file is there as bundled
  local run=$1 directory=$2 file
  shift 2
  for file in "$@"; do
    cmp -s "$directory/$file" "$bundled/$file" || fail "$run: $file was removed or changed"
  done
}

case $case_name in

delete_after_outputs)
  # Every output of the run is in place before a design goes: a run in
  # which one of them cannot be written keeps all its design files and
  # says so. Name | directory of the designs (full: on a full file system)
  # | what is made before | the run's options | where standard output goes.
  mkdir full
  mount -t tmpfs -o size=64k tmpfs full || fail "cannot mount a tmpfs"
  trap 'umount "$work/full"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
  while IFS='|' read -r what place before options target; do
    rm -rf here && mkdir here
    [ "$place" = full ] && { find full -mindepth 1 -delete; }
    cp "$design" "$other" "$place/"
    [ "$place" = full ] && head -c 1m /dev/zero >full/filler 2>/dev/null
    [ -n "$before" ] && (cd "$place" && eval "$before")
    # shellcheck disable=SC2086
    (cd "$place" && "$program" --delete $options "$design" "$other" >"$target" 2>"$work/del.err")
    echo $? >del.status
    expect_status del 1
    expect_kept "$what" "$place" "$design" "$other"
    expect_message del "--delete: $design is kept"
    expect_message del "--delete: $other is kept"
  done <<LIST
export on a full disk|full||--print-vok|$work/del.out
block export to a full standard output|here||--print-voknew=-|/dev/full
a readout that cannot be put in place|here|mkdir AG-4-d.ro|--print-readout --print-list-mechlist|$work/del.out
the readout book at the end of the run|here|mkdir readout.tex|--print-readout --print-readoutbook-tex|$work/del.out
LIST
  # When everything is written, the designs go and their outputs are there.
  rm -rf here && mkdir here && cp "$design" "$other" here/
  (cd here && run ../good --delete --print-readout --print-readoutbook-tex --print-list-mechlist "$design" "$other")
  expect_status good 0
  [ -e "here/$design" ] || [ -e "here/$other" ] && fail "the designs were not removed: $(ls here)"
  for f in AG-4-d.ro DR-9-r.ro readout.tex mechlist; do [ -s "here/$f" ] || fail "no $f"; done
  grep -q '^???? AG-4 ' here/mechlist || fail "the design list lacks $design: $(cat here/mechlist)"
  ;;

delete_synced)
  # The order on disk: each output (the readout book opened before
  # --delete too) is synced and renamed into place, and its directory
  # synced, before the design file leaves its name (moved aside, then
  # removed).
  ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=fsync,rename,renameat2,unlink,unlinkat -o trace \
    "$program" --print-readoutbook-tex --delete --print-readout --print-list-mechlist "$design" >synced.out 2>synced.err
  status=$?
  [ "$status" = 0 ] || fail "status $status: $(cat synced.err)"
  [ -e "$design" ] && fail "the design was not removed"
  removed=$(grep -n "rename[a-z0-9]*(.*\"$design\", .*\"$design\.old[0-9-]*\"" trace | head -1 | cut -d: -f1)
  aside=$(grep -o "\"$design\.old[0-9-]*\"" trace | head -1)
  [ -n "$aside" ] && grep -q "unlink[a-z]*(.*$aside" trace || fail "what was moved aside was not removed: $(tail -5 trace)"
  [ -n "$removed" ] || fail "no removal of $design in the trace: $(tail -5 trace)"
  line_of() { grep -n "$1" trace | head -1 | cut -d: -f1; }
  for output in readout.tex AG-4-d.ro mechlist; do
    synced=$(line_of "fsync([0-9]*<[^>]*/$output\.tmp[0-9-]*>)")
    placed=$(line_of "rename[a-z0-9]*(.*\"$output\.tmp[0-9-]*\", .*\"$output\"")
    [ -n "$synced" ] && [ "$synced" -lt "${removed:-0}" ] || fail "$output was not synced before the removal"
    [ -n "$placed" ] && [ "$placed" -lt "${removed:-0}" ] || fail "$output was not in place before the removal"
  done
  directory=$(grep -n "fsync([0-9]*<$work>)" trace | tail -1 | cut -d: -f1)
  [ -n "$directory" ] && [ "$directory" -gt "${placed:-0}" ] && [ "$directory" -lt "${removed:-0}" ] ||
    fail "the directory was not synced between the renames and the removal: $(grep -n 'fsync\|unlink(\"A' trace)"
  ;;

delete_killed)
  # kill -9 in a run that removes its designs, at every point where it puts
  # a file in place or removes one: a design that is gone has its line and
  # its readout in place, whole, as a run without --delete writes them.
  # Each run is killed while it is stopped just past the n-th such call it
  # makes, so the point does not depend on the machine's speed.
  # Walkers whose mechlist lines hold them whole: --delete keeps a design
  # the list cannot hold.
  kill_at_call=${VOK_KILL_AT_CALL:?the kill_at_call program}
  designs=(AG-4-d.mech DR-9-r.mech GG-3-b.mech IB-8-c.mech GH-7-c.mech KD-5-b.mech)
  mkdir ref
  (cd ref && cp "${designs[@]/#/$bundled/}" . && "$program" --print-list-mechlist --print-readoutbook-tex \
    "${designs[@]}" >/dev/null 2>err) || fail "reference run: $(cat ref/err)"
  calls=rename,renameat,renameat2,unlink,unlinkat
  # killed_run <n>: the run in k, killed at its n-th call; its status and
  # what it said in killed.err.
  killed_run() {
    rm -rf k && mkdir k && cp "${designs[@]/#/$bundled/}" k/
    (cd k && exec "$kill_at_call" "$1" "$calls" "$program" --delete --print-list-mechlist --print-readoutbook-tex \
      "${designs[@]}" >/dev/null 2>"$work/killed.err")
  }
  # The calls of a whole run, which removes every design.
  killed_run 0
  status=$?
  total=$(sed -n 's/^kill_at_call: ended with status 0 after \([0-9]*\) calls$/\1/p' killed.err)
  [ "$status" = 3 ] && [ -n "$total" ] || fail "the whole run: status $status: $(tail -3 killed.err)"
  for d in "${designs[@]}"; do [ -e "k/$d" ] && fail "the whole run kept $d"; done
  none_gone=0
  some_gone=0
  for ((n = 1; n <= ${total:-0}; n++)); do
    killed_run "$n"
    status=$?
    [ "$status" = 0 ] || fail "call $n of $total: the run was not killed there: status $status: $(tail -3 killed.err)"
    gone=0
    for d in "${designs[@]}"; do [ -e "k/$d" ] || gone=$((gone + 1)); done
    case $gone in
    0) none_gone=$((none_gone + 1)) ;;
    "${#designs[@]}") ;;
    *) some_gone=$((some_gone + 1)) ;;
    esac
    [ "$gone" = 0 ] && continue
    cmp -s k/mechlist ref/mechlist || fail "kill at call $n: $gone designs removed, the design list is not whole"
    cmp -s k/readout.tex ref/readout.tex || fail "kill at call $n: $gone designs removed, the readout book is not whole"
  done
  # The points reach runs stopped before any design was removed and while
  # some were removed and others not.
  [ "$none_gone" -gt 0 ] || fail "no run was stopped before its first removal"
  [ "$some_gone" -gt 0 ] || fail "no run was stopped between its first and its last removal"
  ;;

delete_every_kind)
  # --delete keeps a design file when an output the run asked for took
  # nothing of one of its designs, whatever the design's kind: status 1,
  # the output and the design named; the walker beside it, which every
  # output holds, still goes. Options | design file | the output that
  # holds nothing of it ("" where every output holds it) | its name.
  while IFS='|' read -r options file output name; do
    rm -rf w && mkdir w && cp "$bundled/$file" "$other" w/
    label="$options $file"
    # shellcheck disable=SC2086
    (cd w && run ../kind $options --delete "$file" "$other")
    [ -e "w/$other" ] && fail "$label: $other was kept: $(cat kind.err)"
    if [ -z "$output" ]; then
      [ "$(status_of kind)" = 0 ] || fail "$label: status $(status_of kind): $(cat kind.err)"
      [ -e "w/$file" ] && fail "$label: $file was kept: $(cat kind.err)"
      continue
    fi
    [ "$(status_of kind)" = 1 ] || fail "$label: status $(status_of kind): $(cat kind.err)"
    cmp -s "w/$file" "$bundled/$file" || fail "$label: $file was removed or changed"
    grep -qxF -- "--delete: $file is kept: the $output holds nothing of its design $name" kind.err ||
      fail "$label: $(cat kind.err)"
    [ "$(grep -c -- '^--delete: ' kind.err)" = 1 ] || fail "$label: $(cat kind.err)"
  done <<'LIST'
--print-recordsheet-ps|DM-35-b.vehicle|record sheet|DM-35 driftmoor b
--print-recordsheet-ps|QM-45-c.vehicle|record sheet|QM-45 quenchmoor c
--print-readout --print-recordsheet-ps|CH-50-b.air|record sheet|CH-50 coldharrier b
--print-list-mechlist|DM-35-b.vehicle|mechlist|DM-35 driftmoor b
--print-list-mechlist --print-vok|VH-45-a.air|mechlist|VH-45 veilhawk a
--print-recordsheet-ps|BS-4-r.mech||
--print-recordsheet-ps|KS-2-a.mech||
--print-readout-ps --print-readoutbook-tex --print-voknew|QM-45-c.vehicle||
--print-readout-html --print-readout-tex --print-vok|VH-45-a.air||
--print-readout=,cost --print-list-html=list.html|CH-50-b.air||
LIST
  ;;

delete_closed_standard_output)
  # An output to standard output that was closed when the run started went
  # nowhere: --delete keeps every design that went there (status 1, the
  # output named); one the user sent to /dev/null went where it was sent.
  # Options | where standard output goes ("closed") | status | message
  # for each design file kept ("" where both go).
  while IFS='|' read -r options target status said; do
    rm -rf s && mkdir s && cp "$bundled/AG-4-d.mech" "$bundled/KS-2-a.mech" s/
    label="$options, standard output $target"
    if [ "$target" = closed ]; then
      # shellcheck disable=SC2086
      (cd s && exec "$program" $options --delete AG-4-d.mech KS-2-a.mech 2>../so.err >&-)
    else
      # shellcheck disable=SC2086
      (cd s && exec "$program" $options --delete AG-4-d.mech KS-2-a.mech 2>../so.err >"$target")
    fi
    echo $? >so.status
    [ "$(cat so.status)" = "$status" ] || fail "$label: status $(cat so.status): $(cat so.err)"
    if [ -z "$said" ]; then
      [ -e s/AG-4-d.mech ] || [ -e s/KS-2-a.mech ] && fail "$label: kept: $(cat so.err)"
      continue
    fi
    expect_kept "$label" s AG-4-d.mech KS-2-a.mech
    for name in "AG-4-d.mech|AG-4 ashgrove d" "KS-2-a.mech|KS-2 kestrelsong a"; do
      grep -qxF -- "--delete: ${name%%|*} is kept: the $said holds nothing of its design ${name#*|}" so.err ||
        fail "$label: $(cat so.err)"
    done
  done <<'LIST'
--print-voknew=-|closed|1|block-format export
--print-readout=-|closed|1|readout
--print-readout=- --print-readout-html|closed|1|readout
--print-voknew=-|/dev/null|0|
--print-readout=-|/dev/null|0|
LIST
  ;;

delete_readonly)
  # A design file in a directory that cannot be changed is reported, and
  # the run fails.
  readonly_tmpfs ro "$design"
  (cd ro && run ../ro_delete --delete --print-readout=- "$design")
  expect_status ro_delete 1
  expect_message ro_delete "--delete: could not remove $design: Read-only file system"
  grep -q 'Cost' ro_delete.out || fail "the readout was not written: $(cat ro_delete.out)"
  expect_kept ro_delete ro "$design"
  ;;

delete_mechlist_shortfall)
  # A design whose mechlist line does not carry it whole (cut to fit the
  # line, written as no design line, written plain with a note of what its
  # columns cannot carry, or written plain without equipment it has no item
  # for or with its name cut) is told among the design messages, and
  # --delete keeps its file, failing the run.
  # A legal 60-ton Clan walker whose 46 small lasers make an armament too
  # long for one line, in the form of a bundled design.
  mkdir cut sides mixed hand dni name dyn
  {
    sed -n '1,/^design=/p' "$bundled/$design" |
      sed -e 's/^type=.*/type=mangrove/' -e 's/^code=.*/code=MG-60/' -e 's/^version=.*/version=a/'
    printf '%s\n' tonnage=60 engine=300c-fusion internalstructure=c-standard armor=c-standard \
      cockpit=c-standard muscles=c-standard 'armorpoints=[6]' \
      'armorpoints=h:9;ct:16/5;lt,rt:10/4;la,ra:8;ll,rl:11' heatsinks=10c-x2
    for place in la la la la la la la la ra ra ra ra ra ra ra ra ct ct ll ll rl rl \
      lt lt lt lt lt lt lt lt lt lt lt lt rt rt rt rt rt rt rt rt rt rt rt rt; do
      echo "weapon=c-ersl:$place"
    done
  } >cut/MG-60-a.mech
  [ "$(grep -c '^weapon=c-ersl:' cut/MG-60-a.mech)" = 46 ] || fail "the walker has not 46 lasers"
  # The bundled walker with side torsos of different rear armour, which the
  # list's columns cannot hold.
  sed 's/lt,rt:14\/6/lt:14\/6;rt:14\/5/' "$bundled/$design" >"sides/$design"
  grep -q 'rt:14/5' "sides/$design" || fail "the side torsos were not changed"
  # The bundled walker of Clan weapons on an Inner Sphere chassis, and a
  # bundled walker whose hatchet is in an arm without a hand, the rule
  # overridden: a line of neither reads back as its design.
  cp "$bundled/OX-6-m.mech" mixed/
  sed 's/^weapon=hatchet:ra$/arm=ra:-1\nweapon=hatchet:ra\noverride_rule=mech_phyweap_hand/' \
    "$bundled/MJ-2-h.mech" >hand/MJ-2-h.mech
  grep -q '^arm=ra:-1$' hand/MJ-2-h.mech || fail "the arm keeps its hand"
  # The bundled walker with a neural interface, equipment the list has no
  # item for, and a bundled walker whose name is longer than its column.
  { cat "$bundled/$design" && echo equipment=dni; } >"dni/$design"
  cp "$bundled/BKR-2-c.mech" name/
  # The bundled walker with dynamic CASE for its CASE, written as the item
  # read back as plain CASE.
  sed 's/^equipment=case:lt$/equipment=dynamiccase:lt/' "$bundled/$design" >"dyn/$design"
  grep -q '^equipment=dynamiccase:lt$' "dyn/$design" || fail "the walker has no dynamic CASE"
  # Each reads and completes without a message of its own: the summary line alone.
  for file in cut/MG-60-a.mech "sides/$design" mixed/OX-6-m.mech hand/MJ-2-h.mech "dni/$design" "dyn/$design"; do
    (cd "${file%/*}" && run ../alone "${file#*/}")
    expect_status alone 0
    [ "$(grep -cv '^M ' alone.err)" = 0 ] || fail "$file: $(cat alone.err)"
    # Technology, combat value, battle value and cost of the completion.
    cut -c42- alone.err >"${file%/*}.figures"
  done
  # The importer reads a plain line with a note, or one that leaves out
  # equipment, as another design.
  for place in mixed hand dni dyn; do
    rm -rf rb && cp -r "$place" rb
    (cd rb && run ../written --print-list-mechlist "$(ls)")
    expect_status written 0
    (cd rb && run ../again --import-mechlist mechlist)
    expect_status again 0
    [ "$(grep -c '^M ' again.err)" = 1 ] || fail "$place: not one design read back: $(cat again.err)"
    [ "$(cut -c42- again.err)" != "$(cat "$place.figures")" ] ||
      fail "$place: read back as the design: $(cat again.err)"
  done

  # Name | directory | options | the design message | the design's line in
  # the mechlist as an extended expression ("none": no line).
  while IFS='|' read -r name place options message line; do
    for delete in "" --delete; do
      rm -rf w && mkdir w && cp "$place"/* "$other" w/
      file=$(cd "$place" && ls)
      (cd w && run "../$name$delete" $delete $options "$file" "$other")
      if [ -n "$delete" ]; then
        expect_status "$name$delete" 1
        expect_message "$name$delete" "--delete: $file is kept: the mechlist does not hold its designs whole"
        cmp -s "w/$file" "$place/$file" || fail "$name: $file was removed or changed"
        # Kept for a reason of its own: the other design, which its
        # outputs hold, still goes.
        grep -qF -- "--delete: $other" "$name$delete.err" && fail "$name: $(grep -F -- "$other" "$name$delete.err")"
        [ -e "w/$other" ] && fail "$name: $other was kept"
      else
        expect_status "$name" 0
      fi
      expect_message "$name$delete" "$message"
      [ "$(grep -c '^mechlist: ' "$name$delete.err")" = 1 ] || fail "$name: $(cat "$name$delete.err")"
      grep -q '^.... DR-9 ' w/mechlist || fail "$name: no line of $other: $(cat w/mechlist)"
      own=$(grep -v '^.... DR-9 ' w/mechlist)
      if [ "$line" = none ]; then
        [ -z "$own" ] || fail "$name: a line was written: $own"
      else
        grep -qE -- "$line" <<<"$own" || fail "$name: the line is not /$line/: $own"
        [ "${#own}" -le 255 ] || fail "$name: a line of ${#own} characters"
      fi
    done
  done <<'LIST'
cut|cut|--print-list-mechlist|mechlist: the line of MG-60 mangrove a is cut to fit: 30 of its 46 items are written|^[?]{4} MG-60 Mangrove A .* 20\*( SL\+){30}$
cut, readable|cut|--print-list-mechlist=,readable|mechlist: the line of MG-60 mangrove a is written commented out: // UNREADABLE: Armament cut to fit the line|^#[?]{4} MG-60 Mangrove A .* 20\*( SL\+){30} // UNREADABLE: Armament cut to fit the line$
passed over|sides|--print-list-mechlist|mechlist: no line is written for AG-4 ashgrove d: // ERROR: Different armor values on side torsos unknown to mechlist|none
commented out|sides|--print-list-mechlist=,broken|mechlist: the line of AG-4 ashgrove d is written commented out: // ERROR: Different armor values on side torsos unknown to mechlist|^#[?]{4} AG-4 Ashgrove D .* // ERROR: Different armor values on side torsos unknown to mechlist$
mixed, plain|mixed|--print-list-mechlist=,broken|mechlist: the line of OX-6 oxbowen m cannot be read back as it is: // UNREADABLE: Mixed clan/innere sphere technology|^[?]{4} OX-6 Oxbowen M .* AC5[(]20[)]$
hand, plain|hand|--print-list-mechlist|mechlist: the line of MJ-2 marrowjack h cannot be read back as it is: // UNREADABLE: Violates "mech_phyweap_hand"|^[?]{4} MJ-2 Marrowjack H .* HATCH ML ML SRM4[(]25[)] LRM5[(]24[)] ML SL$
no item|dni|--print-list-mechlist=,broken,readable|mechlist: the line of AG-4 ashgrove d leaves out the equipment: dni|^[?]{4} AG-4 Ashgrove D .* SRM6[(]15[)] artemis [(][)]$
read as another|dyn|--print-list-mechlist|mechlist: the line of AG-4 ashgrove d writes items under codes read back as others: dynamiccase (as case)|^[?]{4} AG-4 Ashgrove D .* SRM6[(]15[)] artemis [(][)]$
long name|name|--print-list-mechlist|mechlist: the line of BKR-2 brackenrun c cuts its name to fit its column: "BKR-2 Brackenrun "|^[?]{4} BKR-2 Brackenrun  30 +[0-9]
LIST
  ;;

delete_mechlist_read_back)
  # --delete removes a design only when its mechlist lines, read back by
  # the list's importer, are written again as the same lines: what the
  # columns cannot say and no message names (heat sinks placed in the arms,
  # an actuator removed, the configurations of an omni design, each read
  # back at another cost; a light Clan walker whose line, which has no
  # technology column, reads back as an Inner Sphere one; a torso flip read
  # back on another weapon; a
  # hatchet the importer finds no room for once the flip has moved) keeps
  # the file and fails the run; a design held whole still goes. The lines
  # are read back in memory: a temporary directory that is not there does
  # not matter. Name | directory | the design's file | the line read back,
  # as an extended expression ("" for a design that goes, "no design" for
  # a line that reads back as none).
  mkdir sinks actuator omni clan flip hatchet whole
  cp "$bundled/HB-4-g.mech" sinks/
  cp "$bundled/PH-2-n.mech" actuator/
  cp "$bundled/$design" whole/
  # An omni design whose name fits its column: its three lines read back as
  # three designs of their own, without the omni design's cost.
  sed 's/^type=kestrelsong$/type=kes/' "$bundled/KS-2-a.mech" >omni/KS-2-a.mech
  grep -q '^type=kes$' omni/KS-2-a.mech || fail "the omni design keeps its long name"
  printf '%s\n' type=clanling code=CM-1 version=a design=mech tonnage=20 engine=120c-fusion \
    internalstructure=c-standard armor=c-standard cockpit=c-standard muscles=c-standard 'armorpoints=[3]' \
    'armorpoints=h:8;ct:6/2;lt,rt:4/2;la,ra:4;ll,rl:6' heatsinks=14c-x1 weapon=c-ml:ra weapon=c-ml:la >clan/CM-1-a.mech
  # A light walker whose missile launcher turns with the torso: the list
  # gives the flip as a word after the armament.
  cat >flip/TF-5-a.mech <<'DESIGN'
type=testling
code=TF-5
version=a
design=mech
tonnage=20
engine=120
armorpoints=[3]
armorpoints=h,la,ra,ll,rl:6;ct,lt,rt:4/2
weapon=ml:ra
weapon=ml:la
weapon=srm2/torsoflip:lt
ammo=srm2:lt
equipment=jumpjets:ll;rl;lt;rt
DESIGN
  # The bundled walker with the hatchet, its missile launcher flipping.
  sed 's/^weapon=srm4:lt$/weapon=srm4\/torsoflip:lt/' "$bundled/MJ-2-h.mech" >hatchet/MJ-2-h.mech
  grep -q '^weapon=srm4/torsoflip:lt$' hatchet/MJ-2-h.mech || fail "the launcher does not flip"
  while IFS='|' read -r name place file back; do
    rm -rf w && mkdir w && cp "$place/$file" w/
    (cd w && TMPDIR=/nonexistent run "../$name" --print-list-mechlist --delete "$file")
    if [ -z "$back" ]; then
      expect_status "$name" 0
      [ ! -e "w/$file" ] || fail "$name: $file was kept: $(cat "$name.err")"
      grep -q '^mechlist' "$name.err" && fail "$name: $(cat "$name.err")"
      continue
    fi
    expect_status "$name" 1
    expect_message "$name" "--delete: $file is kept: the mechlist does not hold its designs whole"
    cmp -s "w/$file" "$place/$file" || fail "$name: $file was removed or changed"
    if [ "$back" = "no design" ]; then
      grep -qE -- "^mechlist: the line of .* reads back as no design:$" "$name.err" || fail "$name: $(cat "$name.err")"
      grep -qF -- "not enough slots for Hatchet" "$name.err" || fail "$name: no reason given: $(cat "$name.err")"
      continue
    fi
    grep -qE -- "^mechlist: the line of .* reads back as another design:$" "$name.err" || fail "$name: $(cat "$name.err")"
    grep -qE -- "^  read back: $back" "$name.err" || fail "$name: not read back as /$back/: $(cat "$name.err")"
    # The line is written as it was: the file is what holds the rest.
    grep -qF -- "$(grep '^  written: ' "$name.err" | head -1 | cut -c14-)" w/mechlist || fail "$name: $(cat w/mechlist)"
    # Read back by the importer itself, the line gives the same design.
    (cd w && run "../$name.import" --import-mechlist mechlist)
    expect_status "$name.import" 0
    grep -qE -- "$(grep -oE 'cost: [0-9]+' "$name.import.err" | head -1 | cut -c7-)" <<<"$(grep '^  read back: ' "$name.err" | head -1)" ||
      fail "$name: the importer reads $(cat "$name.import.err")"
  done <<'LIST'
placed heat sinks|sinks|HB-4-g.mech|[?]{4} HB-4 Harrowby G .* 15155438 300[*] .* GR[(]16[)] PPC[+] MPL MPL SRM6[(]15[)]$
removed actuator|actuator|PH-2-n.mech|[?]{4} PH-2 Pikehallow N .* 5117760 +300 
omni design|omni|KS-2-a.mech|[?]{4} KS-2 Kes A PRIME .* 4815000 
clan as inner sphere|clan|CM-1-a.mech|[?]{4} CM-1 Clanling A .* 1487040 +120 .* ML ML$
torso flip|flip|TF-5-a.mech|[?]{4} TF-5 Testling A .* ML SRM2[(]50[)] ML ofp$
no room|hatchet|MJ-2-h.mech|no design
held whole|whole|AG-4-d.mech|
LIST
  # Where the lines cannot be read back at all (no process file system to
  # open them by), the file is kept and that is what is said: the line is
  # not blamed.
  rm -rf w && mkdir w && cp whole/AG-4-d.mech w/
  (cd w && ASAN_OPTIONS=detect_leaks=0 unshare -m sh -c 'mount -t tmpfs none /proc && exec "$@"' sh \
    "$program" --print-list-mechlist --delete AG-4-d.mech >../unread.out 2>../unread.err)
  echo $? >unread.status
  expect_status unread 1
  expect_message unread "--delete: AG-4-d.mech is kept: its mechlist lines could not be read back: /proc/self/fd/"
  grep -q '^mechlist' unread.err && fail "unread: the line is blamed: $(cat unread.err)"
  cmp -s w/AG-4-d.mech whole/AG-4-d.mech || fail "unread: AG-4-d.mech was removed or changed"
  ;;

incomplete_kept)
  # A design holding an item that neither technology can field, or an omni
  # design without configurations whose base fails under the one
  # technology its items allow, fails as any design that does not
  # complete: the completion's message on the message channel, status 1,
  # what the run leaves beside it the same, and --delete keeps it and the
  # design after it. Name | edit of a bundled Clan walker | the message.
  # The first row is an ordinary failure, the others are held up to it.
  gh=GH-7-c.mech
  while IFS='|' read -r name edit message; do
    rm -rf w && mkdir w
    sed "$edit" "$bundled/$gh" >"w/$gh"
    cmp -s "w/$gh" "$bundled/$gh" && fail "$name: the edit changed nothing"
    cp "w/$gh" "$name.mech"
    cp "$other" w/
    (cd w && run "../$name" --print-list-mechlist=ml --print-readout=ro --delete "$gh" "$other")
    expect_status "$name" 1
    expect_message "$name" "an error occured in \"$gh\":"
    expect_message "$name" "$message"
    cmp -s "w/$gh" "$name.mech" || fail "$name: $gh was removed or changed"
    expect_kept "$name" w "$other"
    ls w >"$name.left"
    cmp -s "$name.left" ordinary.left || fail "$name: the run left $(tr "\n" " " <"$name.left")instead of $(tr "\n" " " <ordinary.left)"
  done <<'LIST'
ordinary|s/h:9;/h:19;/|the armor value in location "h" is too high (19>9).
inner sphere autocannon|s/c-ac10u/c-ac10/g|mech: is: used not available tech
inner sphere anti-missile system|s/c-tarcomp:rt/c-lams:rt/|mech: is: used not available tech
neither technology|s/c-ac10u/c-ac10/g;s/c-tarcomp/tarcomp/|mech: clan: technology not available
omni base, Clan alone|s/^design=mech/omni\ndesign=mech/;s/h:9;/h:19;/;s/c-tarcomp/tarcomp/|mech: clan: mech_armor_maxima
LIST
  ;;

import_overwrite)
  # An imported design has no design file: the overwrite exports are
  # refused with the importers before anything is read, and the user's own
  # file that carries the design's name stays.
  run listed --print-list-mechlist "$design"
  expect_status listed 0
  mkdir imp
  cp mechlist imp/list
  (cd imp && run ../named --import-mechlist --print-vok list)
  expect_status named 0
  export_name=$(cd imp && ls *.zq)
  mine=${export_name%.zq}
  [ -n "$mine" ] || fail "the import wrote no export: $(ls imp)"
  rm -f "imp/$export_name"
  echo "the user's own notes" >"imp/$mine"
  while read -r options; do
    # shellcheck disable=SC2086
    (cd imp && run ../over $options list)
    expect_status over 1
    expect_message over "cannot go with --import-"
    [ "$(cat "imp/$mine")" = "the user's own notes" ] || fail "$options: $mine was replaced"
    [ "$(cd imp && ls | tr '\n' ' ')" = "$mine list " ] || fail "$options: files made: $(ls imp)"
  done <<'LIST'
--import-mechlist --print-vok-overwrite
--import-mechlist --print-voknew-overwrite
--print-vok-overwrite --import-mechlist
--import-mdesign --print-voknew-overwrite
LIST
  # Before the importer, the overwrite export is the design file's own.
  run own --print-vok-overwrite "$design" --import-mechlist
  expect_status own 0
  ;;

list_add_missing)
  # A file that is not there is reported and not registered; the files
  # beside it are.
  run add_missing --list-add nosuch.mech
  expect_status add_missing 1
  expect_message add_missing "nosuch.mech"
  [ -e vokbase ] && fail "a database was made for a missing file ($(stat -c %s vokbase) bytes)"
  run add_both --list-add nosuch.mech "$design"
  expect_status add_both 1
  [ "$(stat -c %s vokbase 2>/dev/null)" = 1332 ] || fail "not one record: $(stat -c %s vokbase 2>&1)"
  grep -q nosuch vokbase && fail "the missing file was registered"
  ;;

name_twice)
  # Two designs of one run that give one output name (two files of one
  # design): the second is refused with the name, and the first one's
  # output stays whole. A name without variables collects both.
  run once '--print-readout=$D.ro' "$design"
  expect_status once 0
  mv mech.ro once.ro
  mkdir copy && cp "$design" copy/
  run twice '--print-readout=$D.ro' "$design" "copy/$design"
  expect_status twice 1
  expect_message twice "mech.ro"
  cmp -s mech.ro once.ro || fail "the first design's readout is not whole"
  rm -f mech.ro
  # A design list that holds one line twice: two designs of one name.
  run listed --print-list-mechlist "$design"
  grep -v '^#' mechlist >line
  mkdir imp
  cat line line >imp/list
  (cd imp && run ../imported --import-mechlist --print-readout-html --print-recordsheet-ps list)
  expect_status imported 1
  grep -q 'would replace .*, which this run has written already' imported.err || fail "$(cat imported.err)"
  [ "$(cd imp && ls *.ro.html *.rs.ps | wc -l)" = 2 ] || fail "the first design's outputs: $(ls imp)"
  rm -rf imp && mkdir imp && cat line line >imp/list
  (cd imp && run ../collected --import-mechlist --print-readout=all.ro list)
  expect_status collected 0
  [ "$(grep -c '^Mass: ' imp/all.ro)" = 2 ] || fail "the collected readout does not hold both: $(cat imp/all.ro)"
  ;;

failed_database_run)
  # A database command that fails (a file missing, no regular file) fails
  # the run, and an output that received nothing keeps the user's older
  # file. Output option | database command.
  mkfifo fifo
  n=0
  while IFS='|' read -r output command; do
    n=$((n + 1))
    echo "older $n" >kept
    # shellcheck disable=SC2086
    run "failed$n" "$output=kept" $command
    expect_status "failed$n" 1
    [ "$(cat kept)" = "older $n" ] || fail "$output $command: the older file is now: $(head -c 200 kept)"
  done <<'LIST'
--print-readout|--list nosuch.mech
--print-list-mechlist|--list nosuch.mech
--print-readoutbook-tex|--list nosuch.mech
--print-readout|--bc nosuch.mech
--print-readout|--list-add fifo
LIST
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

exit $((failures > 0))

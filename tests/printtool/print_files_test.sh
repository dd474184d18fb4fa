#!/usr/bin/env bash
# voKprint's output files as the user names and keeps them: a refused
# design takes none of its outputs with it, file names are formed from the
# design's directory as it is spelled, names the file system cannot take
# and standard output that cannot be written fail the run, and two outputs
# never share one file.
#
#   print_files_test.sh <case> <voKprint> <bundled design directory>
set -u
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

design=AG-4-d.mech
base=${design%.mech}
cp "$bundled/$design" .

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1") instead of $2, stderr: $(cat "$1.err")"
}
no_temporaries() {
  [ -z "$(find . -name '*.tmp*')" ] || fail "$1: temporary files left: $(find . -name '*.tmp*')"
}

# The refused forms of the bundled AG-4-d: each completes its type, begins
# its readout, and is refused by a check that comes later (armour points,
# weight, slots, placement). Name | what is changed in the design file.
variants() {
  cat <<'LIST'
armour 9|s/^armorpoints=.*/armorpoints=[9]/
armour 8|s/^armorpoints=.*/armorpoints=[8]/
PPC in the head|s/^weapon=ppc:ra$/weapon=ppc:h/
two more ML in CT|$a weapon=ml:ct\nweapon=ml:ct
CASE in the right arm|$a equipment=case:ra
LIST
}

case $case_name in

refused_after_readout)
  # Every output of the design, there from a run that completed it. The run
  # on a refused form ends with status 1 and leaves each of them as it was,
  # byte for byte.
  every_output=(--print-readout=,cost,combatvalue,tech,avail,bpv --print-readout-html=,cost,bpv
                --print-readout-ps=,tech --print-readout-tex=,avail --print-readoutbook-tex
                --print-recordsheet-ps --print-list-mechlist --print-voknew)
  outputs="$base.ro $base.ro.html $base.ro.ps $base.ro.tex readout.tex $base.rs.ps mechlist $design.zq"
  run good "${every_output[@]}" "$design"
  expect_status good 0
  mkdir before
  for f in $outputs; do cp "$f" before/ || fail "the completed design did not write $f"; done
  while IFS='|' read -r what edit; do
    mkdir refused
    sed "$edit" "$bundled/$design" >"refused/$design"
    cmp -s "refused/$design" "$bundled/$design" && fail "$what: the design was not changed"
    # The refusal comes after the readout began: the readout on standard
    # output, which cannot be withdrawn, holds its first lines.
    (cd refused && run ../began --print-readout=- "$design")
    expect_status began 1
    [ -s began.out ] || fail "$what: refused before its readout began: $(cat began.err)"
    cp "$design" keep.mech
    cp "refused/$design" "$design"
    run refused "${every_output[@]}" "$design"
    expect_status refused 1
    for f in $outputs; do
      cmp -s "before/$f" "$f" || fail "$what: $f was changed ($(wc -l <"$f") lines, $(wc -l <"before/$f") before)"
    done
    no_temporaries "$what"
    mv keep.mech "$design"
    # Outputs that were not there are not made.
    (cd refused && run ../fresh "${every_output[@]}" "$design")
    expect_status fresh 1
    [ "$(ls refused)" = "$design" ] || fail "$what: a refused design left outputs: $(ls refused)"
    rm -rf refused
  done < <(variants)
  ;;

refused_configuration)
  # A pod design refused in a later configuration: the record sheets of the
  # configurations completed before it are its outputs too. Where there
  # were none, none is made; older sheets stay as they were.
  pod=KS-2-a.mech
  mkdir fresh older
  for place in fresh older; do sed '/^\[B\]$/a weapon=ppc:h' "$bundled/$pod" >"$place/$pod"; done
  cmp -s "fresh/$pod" "$bundled/$pod" && fail "the design was not changed"
  for configuration in Prime A B; do echo older >"older/KS-2-a-$configuration.rs.ps"; done
  for place in fresh older; do
    (cd $place && run ../$place --print-recordsheet-ps --print-readout "$pod")
    expect_status $place 1
    grep -q 'slot_maxima' $place.err || fail "$place: not refused for its slots: $(cat $place.err)"
    grep -q '\[A\]' $place.err || fail "$place: configuration A was not completed first: $(cat $place.err)"
  done
  [ "$(ls fresh)" = "$pod" ] || fail "the refused design left outputs: $(ls fresh)"
  for configuration in Prime A B; do
    [ "$(cat "older/KS-2-a-$configuration.rs.ps")" = older ] || fail "the older sheet of $configuration was replaced"
  done
  no_temporaries "pod"
  # The sheets waiting for the end of their design hold no open file: a
  # design of more configurations than the process may open files gets
  # every sheet.
  mkdir many
  sed '/^\[Prime\]$/,$d' "$bundled/$pod" >"many/$pod"
  for configuration in $(seq 40); do
    printf '[C%d]\nweapon=erll:ra\nweapon=erll:la\nweapon=ml:ct\nweapon=ml:h\n' $configuration >>"many/$pod"
  done
  (cd many && ulimit -n 24 && run ../many --print-recordsheet-ps "$pod")
  expect_status many 0
  [ "$(ls many | grep -c '^KS-2-a-C[0-9]*\.rs\.ps$')" = 40 ] || fail "not every sheet of 40 configurations: $(ls many)"
  ;;

refused_in_run)
  # The documents that collect every design of a run (the readout book, a
  # readout in a named file, the design list, the messages) end whole
  # without a refused design: as a run of the designs before it alone wrote
  # them. The refused design's message is kept.
  other=BF-100-a.mech
  cp "$bundled/$other" .
  collected=(--print-readoutbook-tex --print-readout=all.txt,cost --print-readout-html=all.html,bpv
             --print-readout-ps=all.ps,tech --print-readout-tex=all.tex --print-list-mechlist=,broken
             --print-list=messages)
  run alone "${collected[@]}" "$design" "$other"
  expect_status alone 0
  mkdir alone
  mv readout.tex all.txt all.html all.ps all.tex mechlist messages alone/
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage alone/all.ps >gs.out 2>&1 || fail "all.ps: $(cat gs.out)"
  while IFS='|' read -r what edit; do
    mkdir -p refused
    sed "$edit" "$bundled/$design" >"refused/$design"
    run together "${collected[@]}" "$design" "$other" "refused/$design"
    expect_status together 1
    for f in readout.tex all.txt all.html all.ps all.tex mechlist; do
      cmp -s "alone/$f" "$f" || fail "$what: $f differs from the run without the refused design"
    done
    # The messages: those of the completed designs (none), then the refusal.
    head -c "$(stat -c %s alone/messages)" messages | cmp -s - alone/messages ||
      fail "$what: the messages of the completed designs were changed"
    grep -qF "an error occured in \"refused/$design\":" messages || fail "$what: no refusal: $(cat messages)"
    no_temporaries "$what"
    rm -f readout.tex all.* mechlist messages
  done < <(variants)
  ;;

dollar_directories)
  # A "$" in a directory's name is part of the name: the outputs go into
  # that directory, never into one whose name the variables would make.
  mkdir tree
  cd tree || exit 1
  mkdir 'v$Dx' vmechx 'w$Fy' 'c$C1'
  for d in 'v$Dx' 'w$Fy' 'c$C1'; do cp "../$design" "$d/"; done
  echo unrelated >vmechx/$design
  run ../dollar --print-readout --print-recordsheet-ps --print-vok-overwrite \
    'v$Dx/'$design 'w$Fy/'$design 'c$C1/'$design
  expect_status ../dollar 0
  [ "$(cat vmechx/$design)" = unrelated ] || fail "the unrelated vmechx/$design was replaced"
  [ "$(ls vmechx)" = "$design" ] || fail "outputs in vmechx: $(ls vmechx)"
  for d in 'v$Dx' 'w$Fy' 'c$C1'; do
    [ "$(ls "$d" | tr '\n' ' ')" = "$design $base.ro $base.rs.ps " ] || fail "$d: $(ls "$d")"
    cmp -s "$d/$design" "$bundled/$design" && fail "$d: the export did not replace the design"
  done
  [ "$(ls | tr '\n' ' ')" = 'c$C1 v$Dx vmechx w$Fy ' ] || fail "files beside the directories: $(ls)"
  # A "$" of the user's own that begins no variable forms no name: refused
  # when the command line is read.
  ls -R >../before.list
  while read -r option; do
    run ../stray "$option" "v\$Dx/$design"
    expect_status ../stray 1
    grep -qF "no file name can be formed from" ../stray.err || fail "$option: $(cat ../stray.err)"
    ls -R | cmp -s - ../before.list || fail "$option: files made: $(ls -R)"
  done <<'LIST'
--print-readout=a$b
--print-readout-html=$F.$X.html
--print-recordsheet-ps=sheet$
LIST
  ;;

long_names)
  # Names are formed whole before they are used: a design in a directory of
  # 237 or 243 characters gets every output, though its names are longer
  # than 255 characters.
  for length in 237 243; do
    directory=$(printf 'd%.0s' $(seq $length))
    mkdir "$directory"
    cp "$design" "$directory/"
    run long --print-recordsheet-ps --print-readout --print-readout-html --print-readout-tex "$directory/$design"
    expect_status long 0
    [ "$(ls "$directory" | tr '\n' ' ')" = "$design $base.ro $base.ro.html $base.ro.tex $base.rs.ps " ] ||
      fail "$length: outputs: $(ls "$directory")"
  done
  # A name the file system cannot take is reported with its reason, and the
  # run's status says an output was lost; the others are written.
  long_part=$(printf 'x%.0s' $(seq 250))
  run too_long "--print-readout=\$F.$long_part" --print-readout-html "$design"
  expect_status too_long 1
  grep -qxF "could not write $base.$long_part: File name too long" too_long.err ||
    fail "too long a name not reported: $(cat too_long.err)"
  [ -s "$base.ro.html" ] || fail "the other output was not written"
  no_temporaries "too long"
  ;;

standard_output)
  # Standard output that cannot be written loses an output: the run says so
  # and ends with status 1. The same outputs into a pipe end with 0.
  while read -r option; do
    "$program" "$option" "$design" >/dev/full 2>full.err
    status=$?
    [ "$status" = 1 ] || fail "$option: status $status on a full device"
    grep -qx "could not write standard output.*" full.err || fail "$option: not reported: $(cat full.err)"
    "$program" "$option" "$design" 2>pipe.err | cat >pipe.out
    [ "${PIPESTATUS[0]}" = 0 ] || fail "$option into a pipe: $(cat pipe.err)"
    [ -s pipe.out ] || fail "$option wrote nothing to standard output"
  done <<'LIST'
--print-readout=-
--print-voknew=-
--print-list-html=list.html
LIST
  ;;

shared_file)
  # Two outputs that would write one file, however it is spelled, are
  # refused before anything is written: one of them would be lost. An older
  # file of that name stays as it was.
  mkdir sub
  ln -s . here
  echo old >same
  while read -r options; do
    read -r -a words <<<"$options"
    run shared "${words[@]}" "$design"
    expect_status shared 1
    grep -q "would both write one file\|would write the file .* of an earlier --print- option" shared.err ||
      fail "$options: $(cat shared.err)"
    [ "$(cat same)" = old ] || fail "$options: same was replaced"
    [ "$(ls | grep -c "^$base\.r")" = 0 ] || fail "$options: outputs made: $(ls)"
    no_temporaries "$options"
  done <<LIST
--print-readout=same --print-readout-html=./same
--print-readout=same $design --print-readout-html=./same
--print-readout-tex=sub/../same --print-readout=same
--print-readout-ps=here/same --print-readoutbook-tex=same
--print-readout --print-readout-html=$base.ro
--print-readout-html=./\$F.ro --print-readout
LIST
  # Different files are no such case; the standard output takes several.
  run apart --print-readout=one --print-readout-html=sub/one --print-readout-tex=- --print-voknew=- "$design"
  expect_status apart 0
  # The HTML design list goes to standard output: the file it names is not
  # written, so another output may have that name.
  run list_name --print-list-html=two --print-readout=two "$design"
  expect_status list_name 0
  grep -q '^Mass: 40 tons' two || fail "the readout is not in two: $(head -3 two)"
  ;;

list_html_file)
  # The HTML design list goes to standard output: the file named in the
  # option is not made, and an older file of that name stays as it was.
  run list --print-list-html=list.html "$design"
  expect_status list 0
  grep -q "$base" list.out || fail "no list on standard output"
  [ -e list.html ] && fail "an empty list.html was made"
  echo older >list.html
  run again --print-list-html=list.html "$design"
  expect_status again 0
  [ "$(cat list.html)" = older ] || fail "list.html was replaced"
  ;;

*)
  fail "unknown case $case_name"
  ;;
esac

[ "$failures" = 0 ]

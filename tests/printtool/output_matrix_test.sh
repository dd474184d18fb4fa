#!/usr/bin/env bash
# Every --print- option of voKprint with a file name of each variable ($F,
# $D, $C1, $C2, none) on one outcome of the design file: a good design, a
# file that is not there, a design the reader refuses, one the completion
# refuses, or outputs that cannot be written. Each cell either gives its
# whole output (the bytes the option writes under its default name), or
# ends the run with status 1 and a message that names the file; never an
# empty file with status 0, never an internal error; and the design file is
# changed only by the overwrite exports.
#
#   output_matrix_test.sh <outcome> <voKprint> <bundled design directory>
#   outcome: good | missing | reader_refusal | completion_refusal | unwritable,
#            or design_file: each file option named to write the design file
#            itself, by its variables or in whole
set -u
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

design=AG-4-d.mech
base=${design%.mech}

# The options that take a file name. Key | option | the last part of the
# names the cells give | where the default run (ref) writes the same bytes
# ("none" for the messages: a good design has none; its summary line goes
# to standard error).
file_options() {
  cat <<'LIST'
sheet|--print-recordsheet-ps|rs.ps|AG-4-d.rs.ps
ro|--print-readout|ro|AG-4-d.ro
html|--print-readout-html|ro.html|AG-4-d.ro.html
ps|--print-readout-ps|ro.ps|AG-4-d.ro.ps
tex|--print-readout-tex|ro.tex|AG-4-d.ro.tex
book|--print-readoutbook-tex|book.tex|readout.tex
list|--print-list-mechlist|mechlist|mechlist
htmllist|--print-list-html|list.html|stdout
msgs|--print-list|msgs|none
LIST
}

# Variable | the file part of a cell (SFX the key's last part) | the name it
# forms for the walker, which has no configurations.
variables() {
  cat <<'LIST'
$F|$F.SFX|AG-4-d.SFX
$D|$F.$D.SFX|AG-4-d.mech.SFX
$C1|$F$C1.SFX|AG-4-d.SFX
$C2|$F$C2.SFX|AG-4-d.SFX
none|out.SFX|out.SFX
LIST
}

# The export options take no file name but "-" (two of them): their names
# come from $F and $D. A file part with another variable, or any for the
# overwrite exports, is refused before anything is read.
# Option | the refused file parts.
refused_export_names() {
  cat <<'LIST'
--print-voknew|$F$C1.zq $F$C2.zq
--print-vok|$F$C1.zq $F$C2.zq
--print-voknew-overwrite|$F$C1 $F$C2 out
--print-vok-overwrite|$F$C1 $F$C2 out
LIST
}

# The design as each outcome has it in the working directory w/, and the
# name the runs are given.
mkdir w ref
arg=$design
prepare() {
  find w -mindepth 1 -delete 2>/dev/null
  case $case_name in
    missing) arg=nosuch.mech ;;
    reader_refusal) sed 's/^armorpoints=.*/armorpoints=ct:x/' "$bundled/$design" >"w/$design" ;;
    # Refused by a check after the readout began.
    completion_refusal) sed 's/^armorpoints=.*/armorpoints=[9]/' "$bundled/$design" >"w/$design" ;;
    *) cp "$bundled/$design" "w/$design" ;;
  esac
  [ -e "w/$arg" ] && cp "w/$arg" original || rm -f original
  [ "$case_name" = unwritable ] && head -c 1m /dev/zero >w/filler 2>/dev/null
  return 0
}

# The outputs that cannot be written lie on a full file system.
if [ "$case_name" = unwritable ]; then
  mount -t tmpfs -o size=64k tmpfs w || fail "cannot mount a tmpfs"
  trap 'umount "$work/w"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fi
stdout_target=/dev/stdout
[ "$case_name" = unwritable ] && stdout_target=/dev/full

# cell_run <name> <arguments...>: the run in w/ on the outcome's design.
# On the full disk a run with an output on standard output (the HTML list,
# "-") runs again with standard output on a full device, whose status and
# standard error are kept apart (<name>.full.*).
cell_run() {
  local name=$1
  shift
  prepare
  (cd w && "$program" "$@" "$arg" >"../$name.out" 2>"../$name.err")
  echo $? >"$name.status"
  if [ "$stdout_target" = /dev/full ] && [[ " $* " == *=-\ * || " $* " == *--print-list-html* ]]; then
    prepare
    (cd w && "$program" "$@" "$arg" >/dev/full 2>"../$name.full.err")
    echo $? >"$name.full.status"
  fi
}

# No internal stop, no sanitizer report, a status of 0 or 1.
expect_no_internal_error() {
  local status
  status=$(status_of "$1")
  [ "$status" = 0 ] || [ "$status" = 1 ] || fail "$2: status $status: $(head -c 600 "$1.err")"
  grep -qi 'panic\|internal error\|Sanitizer\|runtime error' "$1.err" && fail "$2: $(head -c 600 "$1.err")"
  return 0
}

# The design file is as it was (or still not there).
expect_design_kept() {
  if [ -e original ]; then
    cmp -s original "w/$arg" || fail "$1: the design file was changed"
  else
    [ -e "w/$arg" ] && fail "$1: $arg was made"
  fi
  return 0
}

# The files in w/ besides the design (and the full disk's filler).
made_files() { (cd w && ls -A | grep -vxF -e "$arg" -e filler); }

expect_refused() {  # <run> <cell> <text the message holds>
  [ "$(status_of "$1")" = 1 ] || fail "$2: status $(status_of "$1") instead of 1"
  grep -qF -- "$3" "$1.err" || fail "$2: no message naming $3: $(head -c 600 "$1.err")"
}

# The reference outputs: every option under its default name on the good
# design, in w/ as the cells are (the HTML readout's links name the
# directory). The plain messages are its standard error.
reference() {
  cell_run ref_all --print-recordsheet-ps --print-readout --print-readout-html --print-readout-ps \
    --print-readout-tex --print-readoutbook-tex --print-list-mechlist --print-list-html=list.html --print-voknew
  [ "$(status_of ref_all)" = 0 ] || fail "reference run: $(cat ref_all.err)"
  while IFS='|' read -r key option sfx default; do
    case $default in
      stdout) cp ref_all.out ref/htmllist ;;
      none) : >"ref/$key" ;;
      *)
        cp "w/$default" "ref/$key" || fail "the reference run wrote no $default"
        [ -s "ref/$key" ] || fail "reference $key is empty"
        ;;
    esac
  done < <(file_options)
  cp "w/$design.zq" ref/block
  cell_run ref_old --print-vok
  cp "w/$design.zq" ref/old || fail "the reference run wrote no old-format export"
}
[ "$case_name" = good ] && reference

# The refusal's message names this: the design file, or for outputs that
# cannot be written, each output.
refusal_names=$arg
[ "$case_name" = missing ] && refusal_names=nosuch.mech

# The file options, each with a file part of the variable, in one run: each
# cell's output is looked at alone.
check_file_options() {
  local variable=$1 part=$2 formed=$3
  local args=() key option sfx default name run=file_$variable
  run=${run//\$/}
  while IFS='|' read -r key option sfx default; do
    args+=("$option=${part//SFX/$sfx}")
  done < <(file_options)
  cell_run "$run" "${args[@]}"
  expect_no_internal_error "$run" "$variable"
  local expected_files=""
  while IFS='|' read -r key option sfx default; do
    name=${formed//SFX/$sfx}
    local cell="$option=${part//SFX/$sfx} on $case_name"
    case $case_name in
      good)
        [ "$(status_of "$run")" = 0 ] || fail "$cell: status $(status_of "$run"): $(cat "$run.err")"
        case $key in
          htmllist)
            cmp -s "$run.out" ref/htmllist || fail "$cell: the HTML list on standard output differs"
            [ -e "w/$name" ] && fail "$cell: $name made; the list goes to standard output"
            ;;
          msgs)
            # A good design has no messages: a file named per design is
            # not made for it, one file for the run is made empty.
            if [ "$variable" = none ]; then
              cmp -s "w/$name" "ref/$key" || fail "$cell: $name is not the whole output ($(wc -c <"w/$name" 2>&1))"
              expected_files+="$name"$'\n'
            else
              [ -e "w/$name" ] && fail "$cell: an empty message file $name was made"
            fi
            ;;
          *)
            cmp -s "w/$name" "ref/$key" || fail "$cell: $name is not the whole output ($(wc -c <"w/$name" 2>&1))"
            expected_files+="$name"$'\n'
            ;;
        esac
        ;;
      unwritable)
        [ "$(status_of "$run")" = 1 ] || fail "$cell: status $(status_of "$run")"
        if [ "$key" = htmllist ]; then
          grep -qF "could not write standard output" "$run.full.err" ||
            fail "$cell: a full standard output is not reported: $(cat "$run.full.err")"
        elif [ "$key" = msgs ]; then
          # A good design has no messages: its empty file, if any, takes no room.
          [ -s "w/$name" ] && fail "$cell: messages on a full disk: $(cat "w/$name")"
        else
          grep -qF "could not write $name" "$run.err" || fail "$cell: not reported: $(head -c 600 "$run.err")"
        fi
        ;;
      *)
        # The message is on standard error, or in the messages file when
        # that has its name.
        [ "$(status_of "$run")" = 1 ] || fail "$cell: status $(status_of "$run") instead of 1"
        cat "$run.err" "w/${formed//SFX/msgs}" 2>/dev/null | grep -qF -- "$refusal_names" ||
          fail "$cell: no message naming $refusal_names: $(head -c 600 "$run.err")"
        ;;
    esac
  done < <(file_options)
  expect_design_kept "$variable"
  case $case_name in
    good)
      cmp -s "$run.err" ref_all.err || fail "$variable: standard error is not the summary line: $(cat "$run.err")"
      [ "$(made_files | sort)" = "$(printf '%s' "$expected_files" | sort -u)" ] ||
        fail "$variable: files made: $(made_files | tr '\n' ' ')"
      ;;
    unwritable)
      # The messages file of a good design is empty: it takes no room.
      local made
      for made in $(made_files); do
        [ "$made" = "${formed//SFX/msgs}" ] && [ ! -s "w/$made" ] && continue
        fail "$variable: $made was left on the full disk ($(wc -c <"w/$made") bytes)"
      done
      ;;
    *)
      # A refused design leaves no output; its messages are kept whole, in
      # the messages file when that has its name.
      local made
      for made in $(made_files); do
        [ "$made" = "${formed//SFX/msgs}" ] && grep -qF -- "$refusal_names" "w/$made" && continue
        fail "$variable: a refused design left $made ($(wc -c <"w/$made") bytes)"
      done
      ;;
  esac
}

if [ "$case_name" = design_file ]; then
  # Names that are the design file: formed from the variables, or given
  # whole. Only the overwrite exports may write there.
  while IFS='|' read -r key option sfx default; do
    [ "$key" = htmllist ] && continue  # never made: the list goes to standard output
    for part in '$F.$D' "$design" "./$design"; do
      cell_run over_design "$option=$part"
      expect_no_internal_error over_design "$option=$part"
      expect_refused over_design "$option=$part" "$design"
      expect_design_kept "$option=$part"
      [ -z "$(made_files)" ] || fail "$option=$part: files made: $(made_files | tr '\n' ' ')"
    done
  done < <(file_options)
  exit $((failures > 0))
fi

while IFS='|' read -r variable part formed; do
  check_file_options "$variable" "$part" "$formed"
done < <(variables)

# The exports ($F and $D, their only variables): a new export and an
# overwrite export of the other format in one run; then each new export on
# standard output (no variable).
check_exports() {
  local run=$1 new=$2 new_ref=$3 over=$4 over_ref=$5
  cell_run "$run" "$new" "$over"
  expect_no_internal_error "$run" "$new $over"
  case $case_name in
    good)
      [ "$(status_of "$run")" = 0 ] || fail "$new $over: status $(status_of "$run"): $(cat "$run.err")"
      cmp -s "w/$design.zq" "ref/$new_ref" || fail "$new: $design.zq is not the whole export"
      cmp -s "w/$design" "ref/$over_ref" || fail "$over: the design file is not its export"
      [ "$(made_files)" = "$design.zq" ] || fail "$new $over: files made: $(made_files | tr '\n' ' ')"
      ;;
    unwritable)
      [ "$(status_of "$run")" = 1 ] || fail "$new $over: status $(status_of "$run")"
      grep -qF "could not write $design.zq" "$run.err" || fail "$new: not reported: $(cat "$run.err")"
      grep -qF "could not write $design:" "$run.err" || fail "$over: not reported: $(cat "$run.err")"
      expect_design_kept "$over"
      [ -z "$(made_files)" ] || fail "$new $over: files left: $(made_files | tr '\n' ' ')"
      ;;
    *)
      expect_refused "$run" "$new $over" "$refusal_names"
      expect_design_kept "$over"
      [ -z "$(made_files)" ] || fail "$new $over: a refused design left $(made_files | tr '\n' ' ')"
      ;;
  esac
}
check_exports exports_a --print-voknew block --print-vok-overwrite old
check_exports exports_b --print-vok old --print-voknew-overwrite block

for pair in "--print-voknew=-|block" "--print-vok=-|old"; do
  option=${pair%|*}
  run=stdout_${pair#*|}
  cell_run "$run" "$option"
  expect_no_internal_error "$run" "$option"
  case $case_name in
    good)
      [ "$(status_of "$run")" = 0 ] || fail "$option: status $(status_of "$run"): $(cat "$run.err")"
      cmp -s "$run.out" "ref/${pair#*|}" || fail "$option: standard output is not the whole export"
      ;;
    unwritable)
      [ "$(cat "$run.full.status")" = 1 ] || fail "$option >/dev/full: status $(cat "$run.full.status")"
      grep -qF "could not write standard output" "$run.full.err" || fail "$option >/dev/full: $(cat "$run.full.err")"
      ;;
    *)
      expect_refused "$run" "$option" "$refusal_names"
      ;;
  esac
  expect_design_kept "$option"
  [ -z "$(made_files)" ] || fail "$option: files made: $(made_files | tr '\n' ' ')"
done

# File parts the exports cannot take: refused before the design is read.
while IFS='|' read -r option parts; do
  for part in $parts; do
    cell_run refused_part "$option=$part"
    expect_no_internal_error refused_part "$option=$part"
    [ "$(status_of refused_part)" = 1 ] || fail "$option=$part: status $(status_of refused_part)"
    grep -q 'does not accept a filename' refused_part.err || fail "$option=$part: $(cat refused_part.err)"
    expect_design_kept "$option=$part"
    [ -z "$(made_files)" ] || fail "$option=$part: files made: $(made_files | tr '\n' ' ')"
  done
done < <(refused_export_names)

exit $((failures > 0))

#!/usr/bin/env bash
# An output of voKprint that cannot be written for want of room fails the
# run and says why, whoever wrote into it: the message names the reason
# ("No space left on device"), the status is 1, the older file is byte for
# byte what it was, and no temporary file is left.
#
#   full_disk_test.sh <case> <voKprint> <bundled design directory>
#   case: full (the disk is full when the run begins), freed (it is full
#   while the output's first part is written and has room again before its
#   end), device (the output is /dev/full, written in place).
#
# full and freed mount a small tmpfs, which takes root: where that cannot be
# done the case is skipped (status 77) and says so.
set -u
export LC_ALL=C
export EDITOR=false

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

# Each kind of output: kind | option | the file it writes | the designs |
# whether it is a case of freed. An output of the run that holds more than
# its stream's buffer before the last design is: its first part is written
# (and fails) while the disk is full, its end when there is room again; the
# others are written whole at their end, when there is room. The readouts
# of four walkers in PostScript are more than a buffer, a record sheet is.
# A design with a broken line gives the messages of --print-list.
outputs() {
  cat <<'LIST'
readout|--print-readout=out|out|AG-4-d QL-1-a|no
HTML readout|--print-readout-html=out|out|AG-4-d QL-1-a|no
PostScript readout|--print-readout-ps=out|out|AG-4-d BF-100-a BF-100-b QL-1-a GG-3-b|yes
TeX readout|--print-readout-tex=out|out|AG-4-d QL-1-a|no
readout book|--print-readoutbook-tex=out|out|AG-4-d QL-1-a|no
record sheet|--print-recordsheet-ps=out|out|AG-4-d QL-1-a|yes
mechlist|--print-list-mechlist=out|out|AG-4-d QL-1-a|no
messages|--print-list=out|out|broken QL-1-a|no
block-format export|--print-voknew|AG-4-d.mech.zq|AG-4-d QL-1-a|no
export|--print-vok|AG-4-d.mech.zq|AG-4-d QL-1-a|no
block-format export over the design|--print-voknew-overwrite|AG-4-d.mech|AG-4-d QL-1-a|no
export over the design|--print-vok-overwrite|AG-4-d.mech|AG-4-d QL-1-a|no
LIST
}

# A tmpfs at full/, unmounted on the way out; the case is skipped where
# none can be mounted.
mount_small_disk() {
  mkdir full
  if ! mount -t tmpfs -o size=2m tmpfs full 2>mount.err; then
    echo "SKIP: no tmpfs can be mounted here (root is needed): $(cat mount.err)"
    exit 77
  fi
  trap 'umount "$work/full"; chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
}

# The designs of a row into <directory>, as files named <design>.mech;
# "broken" is AG-4-d with an armour line that draws messages.
place_designs() {  # <directory> <design...>
  local dir=$1 design
  shift
  for design in "$@"; do
    if [ "$design" = broken ]; then
      sed 's/^armorpoints=.*/armorpoints=ct:x/' "$bundled/AG-4-d.mech" >"$dir/AG-4-d.mech"
    else
      cp "$bundled/$design.mech" "$dir/"
    fi
  done
}

# design file names of a row's designs, as given to the run
design_files() {
  local design
  for design in "$@"; do
    [ "$design" = broken ] && design=AG-4-d
    echo "$design.mech"
  done
}

# Every row on the full tmpfs. situation full: no room at all; freed: no
# room, and a temporary file that a run which is gone left for the last
# design's output (a readout named per design) is removed when that output
# opens: the room comes free then, and that output is made.
disk_rows() {  # <situation>
  local situation=$1 kind option target designs freed
  while IFS='|' read -r kind option target designs freed; do
    [ "$situation" = freed ] && [ "$freed" = no ] && continue
    rm -rf full/* full/.[!.]* 2>/dev/null
    # shellcheck disable=SC2086
    place_designs full $designs
    # shellcheck disable=SC2086
    mapfile -t files < <(design_files $designs)
    [ -e "full/$target" ] || printf 'the older %s, which the user keeps\n' "$kind" >"full/$target"
    cp "full/$target" before
    local freeing=() made=""
    if [ "$situation" = freed ]; then
      local last=${files[-1]%.mech} gone
      gone=$(sh -c 'echo $$')
      head -c 600k /dev/zero >"full/$last.free.tmp$gone-1"
      freeing=("--print-readout-html=\$F.free")
      made=$last.free
    fi
    local before_names
    before_names=$(cd full && { ls -A | grep -v '\.tmp[0-9]'; [ -n "$made" ] && echo "$made"; } | sort | tr '\n' ' ')
    head -c 4m /dev/zero >full/filler 2>/dev/null
    (cd full && "$program" "$option" "${freeing[@]}" "${files[@]}" >../row.out 2>../row.err)
    echo $? >row.status
    rm -f full/filler
    local row="$situation, $kind ($option)"
    [ "$(status_of row)" = 1 ] || fail "$row: status $(status_of row): $(head -c 300 row.err)"
    grep -qxF "could not write $target: No space left on device" row.err ||
      fail "$row: no message naming the reason: $(grep -F "$target" row.err | head -3)"
    cmp -s before "full/$target" || fail "$row: $target is not the older file: $(head -c 200 "full/$target")"
    local after_names
    after_names=$(cd full && ls -A | sort | tr '\n' ' ')
    [ "$after_names" = "$before_names" ] || fail "$row: files before: $before_names; after: $after_names"
  done < <(outputs)
}

case $case_name in
full | freed)
  mount_small_disk
  disk_rows "$case_name"
  ;;

device)
  # An output written in place that fails: the run says why and fails.
  [ -w /dev/full ] || {
    echo "SKIP: there is no /dev/full to write to"
    exit 77
  }
  while IFS='|' read -r kind option target designs freed; do
    [ "$target" = out ] || continue  # the exports are named for their design
    rm -rf w && mkdir w
    # shellcheck disable=SC2086
    place_designs w $designs
    # shellcheck disable=SC2086
    mapfile -t files < <(design_files $designs)
    before_names=$(cd w && ls -A | sort | tr '\n' ' ')
    (cd w && "$program" "${option%=out}=/dev/full" "${files[@]}" >../row.out 2>../row.err)
    echo $? >row.status
    row="device, $kind ($option)"
    [ "$(status_of row)" = 1 ] || fail "$row: status $(status_of row): $(head -c 300 row.err)"
    grep -qxF "could not write /dev/full: No space left on device" row.err ||
      fail "$row: no message naming the reason: $(tail -3 row.err)"
    [ "$(cd w && ls -A | sort | tr '\n' ' ')" = "$before_names" ] || fail "$row: files made: $(ls -A w)"
  done < <(outputs)
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

exit $((failures > 0))

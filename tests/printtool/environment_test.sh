#!/usr/bin/env bash
# voKprint keeps the user's files whatever it is started in: closed
# standard streams, names that are symbolic links, files of other owners,
# files of the run whose names look like leftovers, a lock name that is no
# file, an editor's "unknown" that is there, and a database at the size its
# reader reads.
#
#   environment_test.sh <case> <voKprint> <bundled design directory>
set -u
export LC_ALL=C

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1") instead of $2: $(head -c 600 "$1.err")"
}
expect_message() {
  grep -qF -- "$2" "$1.err" || fail "$1: no message \"$2\": $(head -c 600 "$1.err")"
}
# owner, group and mode of a file
owned() { stat -c '%u %g %a' "$1"; }

# An editor that leaves the file as it is the first time and puts the
# bundled AG-4-d in it the second time (through whatever the name is).
fixing_editor() {
  printf '#!/bin/sh\nif [ -e "%s/edited" ]; then cat "%s/AG-4-d.mech" >"$1"; else touch "%s/edited"; fi\n' \
    "$work" "$bundled" "$work" >"$work/editor"
  chmod +x "$work/editor"
  rm -f "$work/edited"
}

case $case_name in

closed_descriptors)
  # A run started with standard input, output or error closed writes the
  # same files as one started with all three open: the first file it opens
  # never takes their place. Arguments of the runs, each in its own
  # directory.
  runs=(
    "--print-vok-overwrite AG-4-d.mech BKR-2-c.mech"
    "--delete --print-vok AG-4-d.mech BKR-2-c.mech"
    "--print-list-mechlist --print-list-html=list.html --print-readout=all.ro AG-4-d.mech BKR-2-c.mech"
    "--list AG-4-d.mech BKR-2-c.mech"
  )
  for arguments in "${runs[@]}"; do
    for closed in none 0 1 2; do
      # One directory name for all: the database records absolute paths.
      rm -rf w "w$closed" && mkdir w
      cp -p "$bundled/AG-4-d.mech" "$bundled/BKR-2-c.mech" w/
      # shellcheck disable=SC2086
      case $closed in
        none) (cd w && "$program" $arguments >../out 2>../err) ;;
        0) (cd w && "$program" $arguments <&- >../out 2>../err) ;;
        1) (cd w && "$program" $arguments >&- 2>../err) ;;
        2) (cd w && "$program" $arguments >../out 2>&-) ;;
      esac
      echo $? >"w$closed.status"
      mv w "w$closed"
    done
    [ "$(cat wnone.status)" = 0 ] || fail "$arguments: status $(cat wnone.status): $(head -c 300 err)"
    for closed in 0 1 2; do
      [ "$(cat "w$closed.status")" = 0 ] || fail "$arguments with $closed closed: status $(cat "w$closed.status")"
      diff -r wnone "w$closed" >diff.out || fail "$arguments with $closed closed: $(head -c 400 diff.out)"
    done
  done
  ;;

links)
  # A file the run replaces is replaced where a symbolic link at its name
  # leads; the link stays. The editor loop over a link to a design.
  fixing_editor
  mkdir real
  sed 's/^armorpoints=.*/armorpoints=ct:x/' "$bundled/AG-4-d.mech" >real/AG-4-d.mech
  ln -s real/AG-4-d.mech AG-4-d.mech
  EDITOR="$work/editor" run edit --edit AG-4-d.mech
  expect_status edit 0
  [ -L AG-4-d.mech ] || fail "--edit: the link was replaced by a file"
  cmp -s "$bundled/AG-4-d.mech" real/AG-4-d.mech || fail "--edit: the linked file is not the edited design: $(head -3 real/AG-4-d.mech)"
  rm -rf AG-4-d.mech real/*
  # A misnamed design through a link: the file the link leads to is edited
  # under its name, and the link keeps leading to it.
  sed 's/^armorpoints=.*/armorpoints=ct:x/' "$bundled/AG-4-d.mech" >real/BKR-2-c.mech
  ln -s real/BKR-2-c.mech link.mech
  rm -f edited
  EDITOR="$work/editor" run misnamed --edit link.mech
  expect_status misnamed 0
  expect_message misnamed "link.mech is a symbolic link, which is kept"
  [ "$(readlink link.mech)" = real/BKR-2-c.mech ] || fail "--edit of a misnamed design: the link is gone"
  cmp -s "$bundled/AG-4-d.mech" real/BKR-2-c.mech || fail "--edit of a misnamed design: the linked file is not the edited design: $(head -3 real/BKR-2-c.mech)"
  [ "$(ls real)" = BKR-2-c.mech ] || fail "--edit of a misnamed design left $(ls real | tr '\n' ' ')in real"
  [ -e AG-4-d.mech ] && fail "--edit of a misnamed design made AG-4-d.mech"
  rm -rf link.mech real/*

  # The databases shared through links: recorded where they lie, each under
  # its lock beside it, which another run holds for a while.
  cp "$bundled/AG-4-d.mech" "$bundled/BKR-2-c.mech" "$bundled/DM-35-b.vehicle" .
  ln -s real/vokbase vokbase
  ln -s real/is1 is1
  run first --list AG-4-d.mech
  expect_status first 0
  [ -L vokbase ] || fail "--list: the link vokbase was replaced"
  [ "$(stat -c %s real/vokbase)" = 1332 ] || fail "--list: real/vokbase is not one record"
  run known --bc DM-35-b.vehicle
  expect_status known 0
  [ -L is1 ] || fail "--bc: the link is1 was replaced"
  [ -s real/is1 ] || fail "--bc: real/is1 was not written"
  for database in vokbase is1; do
    rm -f held
    flock "real/$database.lock" -c "touch held; sleep 2" &
    holder=$!
    while [ ! -e held ]; do sleep 0.1; done
    if [ "$database" = vokbase ]; then run wait --list BKR-2-c.mech; else run wait --bc DM-35-b.vehicle; fi
    wait "$holder"
    expect_status wait 0
    expect_message wait "is in use by another run; waiting"
  done
  [ "$(stat -c %s real/vokbase)" = 2664 ] || fail "the second --list did not reach real/vokbase"
  # The lock and temporary file of a database shared through a link lie
  # beside the file it leads to: no output takes their names.
  for kept in real/vokbase.lock real/vokbase.tmp real/is1.lock real/is1.tmp; do
    run beside "--print-readout=$kept" AG-4-d.mech
    expect_status beside 1
    expect_message beside "would replace $kept"
    [ -e "$kept" ] && fail "the readout was written over $kept"
  done
  rm -f vokbase is1 real/*

  # A link into /proc or to a device stands for a stream: never replaced,
  # the output refused. One that leads nowhere yet has the file made there.
  ln -s /proc/self/fd/1 mystdout
  run stdout --print-readout=mystdout AG-4-d.mech
  expect_status stdout 1
  expect_message stdout "mystdout is a symbolic link into /proc"
  [ -L mystdout ] || fail "the link to /proc/self/fd/1 was replaced"
  [ -s stdout.out ] && fail "the refused readout went to standard output"
  # The file behind a descriptor, named through /dev/fd or /proc, directly
  # or by a link, is never replaced by what /proc names as its path.
  ln -s /dev/fd/3 viadevfd
  ln -s /proc/self/fd/3 viaproc
  for name in viadevfd viaproc /dev/fd/3 /proc/self/fd/3; do
    echo "held by descriptor 3" >held
    cp -p held held.before
    inode=$(stat -c %i held)
    "$program" "--print-readout=$name" AG-4-d.mech >descriptor.out 2>descriptor.err 3>>held
    echo $? >descriptor.status
    expect_status descriptor 1
    expect_message descriptor "$name is a symbolic link into /proc"
    cmp -s held.before held || fail "$name: the file behind descriptor 3 was replaced: $(head -c 100 held)"
    [ "$(stat -c %i held)" = "$inode" ] || fail "$name: the file behind descriptor 3 was put in another's place"
  done
  # A loop of links is told by the system's reason.
  ln -s loop-b loop-a
  ln -s loop-a loop-b
  run loop --print-readout=loop-a AG-4-d.mech
  expect_status loop 1
  expect_message loop "loop-a is a symbolic link that cannot be followed: Too many levels of symbolic links"
  ln -s real/new.ro dangling
  run dangling --print-readout=dangling AG-4-d.mech
  expect_status dangling 0
  [ -L dangling ] || fail "the dangling link was replaced"
  grep -q 'Cost' real/new.ro || fail "the readout is not where the dangling link leads"
  ;;

owners)
  # A file of another owner replaced by root keeps its owner, group and
  # mode: the overwrite exports, the editor loop, the database.
  [ "$(id -u)" = 0 ] || { echo "not root: no files of other owners"; exit 77; }
  fixing_editor
  cp "$bundled/AG-4-d.mech" .
  while read -r what; do
    rm -f edited vokbase
    cp "$bundled/AG-4-d.mech" AG-4-d.mech
    [ "$what" = --edit ] && sed -i 's/^armorpoints=.*/armorpoints=ct:x/' AG-4-d.mech
    [ "$what" = --list ] && "$program" --list-add AG-4-d.mech >/dev/null 2>&1 && chown 12345:12346 vokbase && chmod 640 vokbase
    chown 12345:12346 AG-4-d.mech
    chmod 600 AG-4-d.mech
    # shellcheck disable=SC2086
    EDITOR="$work/editor" run replaced $what AG-4-d.mech
    expect_status replaced 0
    [ "$(owned AG-4-d.mech)" = "12345 12346 600" ] || fail "$what: AG-4-d.mech is now $(owned AG-4-d.mech)"
    if [ "$what" = --list ]; then
      [ "$(owned vokbase)" = "12345 12346 640" ] || fail "--list: vokbase is now $(owned vokbase)"
      [ "$(stat -c %s vokbase)" = 1332 ] || fail "--list: vokbase was not rewritten"
    fi
  done <<'LIST'
--print-vok-overwrite
--print-voknew-overwrite
--edit
--list
LIST
  # An output written through a symbolic link replaces the file the link
  # leads to, which keeps its owner, group and mode: a readout, a record
  # sheet, the databases, an overwrite export and the editor loop. The file
  # <name> | what it holds once written | the run.
  cp "$bundled/DM-35-b.vehicle" .
  mkdir real
  while IFS='|' read -r name shown arguments; do
    rm -f real/* edited AG-4-d.mech vokbase is1 "$name"
    cp "$bundled/AG-4-d.mech" .
    case $name in
    AG-4-d.mech)
      mv AG-4-d.mech real/
      [[ $arguments == --edit* ]] && sed -i 's/^armorpoints=h:.*/armorpoints=ct:x/' real/AG-4-d.mech ;;
    vokbase) "$program" --list-add DM-35-b.vehicle >/dev/null 2>&1 && mv vokbase real/ ;;
    *) echo old >"real/$name" ;;
    esac
    [ -f "real/$name" ] || { fail "$arguments: no file real/$name to link to"; continue; }
    chown 12345:12346 "real/$name"
    chmod 600 "real/$name"
    ln -s "real/$name" "$name"
    inode=$(stat -c %i "real/$name")
    read -r -a words <<<"$arguments"
    # Held open, the file keeps its inode number while the run goes: a file
    # the run makes later cannot be given it and pass for the file itself.
    exec 9<"real/$name"
    EDITOR="$work/editor" run linked "${words[@]}"
    exec 9<&-
    expect_status linked 0
    [ -L "$name" ] || fail "$arguments: the link $name was replaced"
    [ "$(owned "real/$name")" = "12345 12346 600" ] || fail "$arguments: real/$name is now $(owned "real/$name")"
    [ "$(stat -c %i "real/$name")" != "$inode" ] || fail "$arguments: real/$name was not replaced"
    grep -aq -- "$shown" "real/$name" || fail "$arguments: real/$name was not written: $(head -c 200 "real/$name")"
  done <<'LIST'
AG-4-d.ro|Cost|--print-readout AG-4-d.mech
AG-4-d.rs.ps|Record Sheet|--print-recordsheet-ps AG-4-d.mech
vokbase|/AG-4-d.mech|--list AG-4-d.mech
is1|/DM-35-b.vehicle|--bc DM-35-b.vehicle
AG-4-d.mech|^tonnage=|--print-vok-overwrite AG-4-d.mech
AG-4-d.mech|^armorpoints=h:9;ct:16/7|--edit AG-4-d.mech
LIST
  ;;

planted_links)
  # In a directory anyone may write to that keeps each name to its owner
  # (as /tmp), a link is followed only when it is the running user's or the
  # directory's owner's: one another user planted there is not, for any
  # file the run replaces. The directory belongs to 12346.
  [ "$(id -u)" = 0 ] || { echo "not root: no links of other users"; exit 77; }
  cp "$bundled/AG-4-d.mech" .
  mkdir -m 1777 shared
  chown 12346 shared
  while read -r owner followed; do
    rm -f shared/* victim
    echo "root's file" >victim
    ln -s "$work/victim" shared/out
    chown -h "$owner" shared/out
    run planted --print-readout=shared/out AG-4-d.mech
    [ -L shared/out ] || fail "the link of $owner was replaced"
    if [ "$followed" = yes ]; then
      expect_status planted 0
      grep -q Cost victim || fail "the link of $owner was not followed: $(head -c 300 planted.err)"
    else
      expect_status planted 1
      expect_message planted "shared/out is another user's symbolic link in a directory open to all"
      [ "$(cat victim)" = "root's file" ] || fail "the link of $owner was followed: $(head -c 100 victim)"
    fi
  done <<'LIST'
12345 no
12346 yes
0 yes
LIST
  # The database through such a link is neither written nor locked there.
  rm -f shared/* victim
  ln -s "$work/victim" shared/vokbase
  chown -h 12345 shared/vokbase
  (cd shared && run ../database --list ../AG-4-d.mech)
  expect_status database 1
  expect_message database "vokbase is another user's symbolic link"
  [ -e victim ] && fail "the database was written where another user's link leads"
  [ -e victim.lock ] && fail "the database was locked where another user's link leads"
  # A leftover of a run that is gone is removed there only when it is the
  # running user's or the directory's owner's: another user's file of that
  # form stays.
  rm -f shared/*
  gone=$(sh -c 'echo $$')
  while read -r owner removed; do
    echo "a file of $owner" >"shared/out.tmp$gone-1"
    chown "$owner" "shared/out.tmp$gone-1"
    run leftover --print-readout=shared/out AG-4-d.mech
    expect_status leftover 0
    if [ "$removed" = yes ]; then
      [ -e "shared/out.tmp$gone-1" ] && fail "the leftover of $owner was kept"
    else
      [ "$(cat "shared/out.tmp$gone-1")" = "a file of $owner" ] || fail "the file of $owner was removed"
    fi
  done <<'LIST'
12345 no
12346 yes
0 yes
LIST
  ;;

run_files_kept)
  # A file the run reads is never removed as a leftover of a killed run,
  # whatever its name; a lock name that is no regular file is no lock;
  # --editr keeps an "unknown" that is there.
  cp "$bundled/AG-4-d.mech" "$bundled/BKR-2-c.mech" .
  gone=$(sh -c 'echo $$')
  cp BKR-2-c.mech "AG-4-d.ro.tmp$gone-1"
  run leftover --print-readout AG-4-d.mech --list "AG-4-d.ro.tmp$gone-1"
  cmp -s BKR-2-c.mech "AG-4-d.ro.tmp$gone-1" || fail "the file of --list in the form of a leftover is gone"
  grep -q "AG-4-d.ro.tmp$gone-1" vokbase || fail "the file of --list was not read: $(head -c 300 leftover.err)"
  rm -f vokbase
  # Nor when it has the name of the database's own temporary file: the
  # database is then not written.
  cp BKR-2-c.mech vokbase.tmp
  run temporary --list AG-4-d.mech vokbase.tmp
  expect_status temporary 1
  cmp -s BKR-2-c.mech vokbase.tmp || fail "the file of --list named vokbase.tmp is gone"
  expect_message temporary "cannot write design database vokbase: vokbase.tmp: File exists"
  rm -f vokbase vokbase.tmp
  # Nor when the database ends empty, which removes it and whatever a
  # killed run left beside it: a file of the run stays.
  cp AG-4-d.mech gone.mech
  run registered --list gone.mech
  echo "the user's notes" >vokbase.tmp
  echo "broken" >gone.mech
  run emptied --list gone.mech vokbase.tmp
  [ -e vokbase ] && fail "the database was not emptied: $(head -c 300 emptied.err)"
  [ "$(cat vokbase.tmp)" = "the user's notes" ] || fail "the file of --list named vokbase.tmp was removed"
  rm -f vokbase vokbase.tmp gone.mech
  # Nor when it has the name of the database's lock: it is no lock then.
  cp BKR-2-c.mech vokbase.lock
  run lock --list AG-4-d.mech vokbase.lock
  expect_status lock 1
  expect_message lock "vokbase.lock is a file this run reads, not a lock file"
  cmp -s BKR-2-c.mech vokbase.lock || fail "the file of --list named vokbase.lock is gone"
  [ -e vokbase ] && fail "a database was written under a lock that is a file of the run"
  rm -f vokbase vokbase.lock
  # What stands at the database's temporary name and is no regular file is
  # none of the run's leftovers: it stays, and the database is not written.
  ln -s "$work/BKR-2-c.mech" vokbase.tmp
  run linked --list AG-4-d.mech
  expect_status linked 1
  expect_message linked "cannot write design database vokbase: vokbase.tmp: File exists"
  [ "$(readlink vokbase.tmp)" = "$work/BKR-2-c.mech" ] || fail "the link at vokbase.tmp was removed"
  rm -f vokbase vokbase.tmp

  while IFS='|' read -r make kind; do
    rm -rf vokbase.lock vokbase
    eval "$make"
    run locked --list AG-4-d.mech
    expect_status locked 1
    expect_message locked "vokbase.lock $kind, not a lock file"
    [ -e vokbase ] && fail "a database was written under the lock $kind"
    [ -e vokbase.lock ] || [ -L vokbase.lock ] || fail "vokbase.lock ($kind) was removed"
  done <<'LIST'
mkfifo vokbase.lock|is a FIFO
mkdir vokbase.lock|is a directory
ln -s lock.elsewhere vokbase.lock|is a symbolic link
LIST
  rm -rf vokbase.lock

  # A FIFO named is1 is no database: --bc, which builds it without reading
  # it, leaves it in place.
  mkfifo is1
  run known --bc BKR-2-c.mech
  expect_status known 1
  expect_message known "design database is1 could not be read: is a FIFO"
  [ -p is1 ] || fail "--bc replaced the FIFO is1 by $(stat -c %F is1)"
  rm -f is1

  printf 'From: someone\nDate: today\nthe design\n' >mail
  echo "the user's work" >unknown
  EDITOR=false run editr --editr mail
  expect_status editr 1
  expect_message editr "unknown is there already"
  [ "$(cat unknown)" = "the user's work" ] || fail "--editr replaced unknown: $(head -3 unknown)"
  ;;

database_limit)
  # A database is never written past the size its reader reads: the change
  # is refused with the limit, the file kept, status 1. The file is made of
  # records of 1,332 bytes (texts zero-filled, 13 little-endian integers):
  # a path and no name, figures not given.
  limit=67108864
  room=$((limit / 1332))
  {
    printf '%256s' '' | tr ' ' '\0'
    printf '/old/design.mech'
    printf '%240s' '' | tr ' ' '\0'
    printf '%768s' '' | tr ' ' '\0'
    printf '\0\0\0\0'                                          # file_time
    for _ in $(seq 9); do printf '\377\377\377\377'; done       # tonnage .. jump
    printf '\0\0\0\0'                                          # tech_flags
    printf '\377\377\377\377'                                  # legal
    printf '\0\0\0\0'                                          # mark
  } >record
  [ "$(stat -c %s record)" = 1332 ] || fail "the record is $(stat -c %s record) bytes"
  cp record vokbase
  while [ "$(stat -c %s vokbase)" -lt $(((room - 1) * 1332)) ]; do cat vokbase vokbase >double && mv double vokbase; done
  truncate -s $(((room - 1) * 1332)) vokbase
  cp vokbase vokbase.before
  cp "$bundled/AG-4-d.mech" "$bundled/BKR-2-c.mech" .
  run over --list-add AG-4-d.mech BKR-2-c.mech
  expect_status over 1
  expect_message over "more than the $limit read of such a file"
  cmp -s vokbase.before vokbase || fail "the database past its size was written"
  run fits --list-add AG-4-d.mech
  expect_status fits 0
  [ "$(stat -c %s vokbase)" = $((room * 1332)) ] || fail "one more record: $(stat -c %s vokbase) bytes"
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

exit $((failures > 0))

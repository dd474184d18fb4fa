#!/usr/bin/env bash
# voKprint's command-line refusals, editor loop, design database and pages,
# run as a user runs them, in a fresh directory, on copies of bundled designs.
#
#   print_edit_test.sh <case> <voKprint> <bundled design directory>
set -u

source "$(dirname "${BASH_SOURCE[0]}")/case_support.sh"

walker=$(cd "$bundled" && ls *.mech | head -1)
cp "$bundled/$walker" .
base=${walker%.mech}

expect_status() {
  [ "$(status_of "$1")" = "$2" ] || fail "$1: status $(status_of "$1"), not $2; stderr: $(cat "$1.err")"
}

# A design that does not read: the reader refuses its weapon.
broken='type=broken
code=BR-1
tonnage=20
weapon=bogus:la'

# The process number of a process that is gone.
gone_process() { sh -c 'echo $$'; }

# Width and height in pixels of a PNG file (its header's first chunk).
png_size() { od -An -t u1 -j 16 -N 8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }

# The editor loop's fixture: a walker ("good"), the same walker with a
# tonnage the reader refuses ("broken"), and a mail.
editor_loop_fixture() {
  cp "$walker" good
  sed 's/^tonnage=.*/tonnage=0/' good >broken
  cmp -s good broken && fail "the walker has no tonnage line to break"
  printf 'From: Somebody\nDate: today\nSubject: a design\nhello\n' >mail
}
# editor_loop_on <option>: what an earlier round left removed, the design
# laid out for --edit (the broken walker) or --editr (the mail); sets file,
# the file the loop edits, and arguments, those of the run.
editor_loop_on() {
  rm -f runs given* left* saved missed* unknown "$walker"
  if [ "$1" = --edit ]; then
    cp broken "$walker"
    file=$walker
    arguments=(--edit "$walker")
  else
    file=unknown
    arguments=(--editr mail)
  fi
}
# editor_script_start <last run>: the start of an editor script run as
# "editor.sh <kind> <file>", which counts its runs, keeps what it was given
# (given<run>) and fails after its last run, so that a loop without end
# ends.
editor_script_start() {
  cat <<SCRIPT
#!/bin/sh
kind=\$1 file=\$2
count=\$((\$(cat runs 2>/dev/null || echo 0) + 1))
echo \$count >runs
cp "\$file" given\$count
[ \$count -le $1 ] || exit 9
SCRIPT
}
# The messages at the head of an annotated file, without their "##" and
# the blank line that ends them.
head_messages() { sed -n '/^##/!q; s/^##//p' "$1" | sed '${/^$/d}'; }

case $case_name in
delete_overwrite)
  # An overwrite export replaces the design file it was read from; --delete
  # would then remove the design and its export both. The combination is
  # refused before anything is read or written, in either order.
  cp "$walker" other.mech
  while IFS='|' read -r arguments option; do
    read -r -a words <<<"$arguments"
    run refused "${words[@]}"
    expect_status refused 1
    expected="--delete cannot go with $option: $walker would be replaced by its export and then removed"
    [ "$(cat refused.err)" = "$expected" ] || fail "$arguments: $(cat refused.err)"
    cmp -s "$walker" "$bundled/$walker" || fail "$arguments: the design file is gone or changed"
    cmp -s other.mech "$bundled/$walker" || fail "$arguments: the file before it was touched"
    [ -z "$(ls | grep '\.ro$\|\.zq$')" ] || fail "$arguments: outputs were written: $(ls)"
  done <<LIST
--delete --print-vok-overwrite $walker|--print-vok-overwrite
--delete --print-voknew-overwrite $walker|--print-voknew-overwrite
--print-vok-overwrite --delete $walker|--print-vok-overwrite
--print-readout --delete other.mech --print-voknew-overwrite $walker|--print-voknew-overwrite
LIST
  # Either alone, or --delete with an export to a new file, still works.
  run new --delete --print-voknew "$walker"
  expect_status new 0
  [ -e "$walker" ] && fail "--delete --print-voknew kept the design file"
  grep -q '^mech' "$walker.zq" || fail "--delete --print-voknew: no export: $(ls)"
  cp "$bundled/$walker" .
  run over --print-vok-overwrite "$walker"
  expect_status over 0
  grep -q '^tonnage=' "$walker" || fail "--print-vok-overwrite alone did not replace the design"
  ;;

editor_stops)
  # An editor that cannot run, fails or is killed ends the loop at once with
  # a message and status 1; the design file is as it was. A status past 128
  # and the highest signal's number is the editor's own. The time limit
  # stands for the loop that would otherwise run for ever.
  cat >killed.sh <<'SCRIPT'
#!/bin/sh
kill -9 $$
SCRIPT
  cat >exits.sh <<'SCRIPT'
#!/bin/sh
exit $1
SCRIPT
  chmod +x killed.sh exits.sh
  printf '%s\n' "$broken" >BR-1.mech
  cp BR-1.mech before
  while IFS='|' read -r editor message; do
    EDITOR=$editor timeout 20 "$program" --edit BR-1.mech >ed.out 2>ed.err
    status=$?
    [ "$status" = 1 ] || fail "EDITOR=$editor: status $status: $(tail -3 ed.err)"
    [ "$(tail -1 ed.err)" = "$message" ] || fail "EDITOR=$editor: $(cat ed.err)"
    cmp -s BR-1.mech before || fail "EDITOR=$editor: the design file changed: $(cat BR-1.mech)"
    [ "$(ls | grep -v '^ed\.\|^killed\.sh$\|^exits\.sh$\|^before$\|^BR-1\.mech$\|^'"$walker"'$')" = "" ] ||
      fail "EDITOR=$editor: files left: $(ls)"
  done <<LIST
/nonexistent|the editor /nonexistent could not be run (status 127); BR-1.mech is left as it is
false|the editor false failed (status 1); BR-1.mech is left as it is
$work/killed.sh|the editor $work/killed.sh was ended by signal 9; BR-1.mech is left as it is
$work/exits.sh 193|the editor $work/exits.sh 193 failed (status 193); BR-1.mech is left as it is
$work/exits.sh 255|the editor $work/exits.sh 255 failed (status 255); BR-1.mech is left as it is
LIST
  # An EDITOR that is empty or blank names no editor: the shell would run
  # the design file itself. This one, executable and named with its
  # directory, would run as a script that ends with status 0, over and over.
  chmod +x BR-1.mech
  for editor in '' ' ' '	'; do
    EDITOR=$editor timeout 20 "$program" --edit ./BR-1.mech >ed.out 2>ed.err
    status=$?
    [ "$status" = 1 ] || fail "EDITOR='$editor': status $status: $(tail -3 ed.err)"
    [ "$(cat ed.err)" = "must have set enviroment variable EDITOR to use --edit." ] ||
      fail "EDITOR='$editor': $(cat ed.err)"
    cmp -s BR-1.mech before || fail "EDITOR='$editor': the design file changed: $(cat BR-1.mech)"
  done
  chmod -x BR-1.mech
  # An editor that fails in a later pass leaves the file as the pass before
  # annotated it.
  cat >later.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
cp "$1" seen$count
[ $count = 1 ] || exit 3
SCRIPT
  chmod +x later.sh
  EDITOR="$work/later.sh" timeout 60 "$program" --edit BR-1.mech >ed.out 2>ed.err
  status=$?
  [ "$status" = 1 ] || fail "failing second run: status $status: $(cat ed.err)"
  [ "$(cat runs)" = 2 ] || fail "failing second run: the editor ran $(cat runs) times"
  cmp -s BR-1.mech seen2 || fail "failing second run: the file is not the annotated one"
  grep -q '^##Unknown weapon "bogus"' BR-1.mech || fail "failing second run: $(cat BR-1.mech)"
  ;;

editor_unchanged)
  # An editor that leaves the design as the loop gave it (one that returns
  # at once, a window closed unsaved, a save of the same bytes in place or
  # by a rename, or one that changes only "##" lines, empty lines or, in a
  # mail, mail lines, all of which the loop drops) ends the loop: status 1,
  # the file as the editor left it, and what still fails on standard error.
  # One that changes the design goes on, also when the design still fails
  # or keeps its size. An editor that returns before it saves (its child
  # saves while the loop's pass runs) keeps its save: the pass is run again
  # on it. --edit on a walker whose tonnage the reader refuses, --editr on
  # a mail. The editor script counts its runs, keeps what it was given and
  # what it left, and fails from its fifth run on, so that a loop without
  # end ends; the time limit bounds it for "true".
  editor_loop_fixture
  { editor_script_start 4; cat <<'SCRIPT'; } >editor.sh
case $kind in
at-once) ;;
same-in-place) sleep 0.01; cat given$count >"$file" ;;
same-by-rename) cp given$count "$file.saved" && mv "$file.saved" "$file" ;;
fixes-in-place) [ $count = 1 ] || cat good >"$file" ;;
fixes-by-rename) [ $count = 1 ] || { cp good "$file.saved" && mv "$file.saved" "$file"; } ;;
changes-then-fixes)
  [ $count = 2 ] && echo '# still without tonnage' >>"$file"
  [ $count = 3 ] && cat good >"$file" ;;
same-length-then-fixes)
  [ $count = 2 ] && sed -i 's/^tonnage=0$/tonnage=5/; s/^source-author=Somebody$/source-author=Somebodx/' "$file"
  [ $count = 3 ] && cat good >"$file" ;;
notes-mail-line-then-fixes)
  [ $count = 2 ] && echo '#* a note' >>"$file"
  [ $count = 3 ] && cat good >"$file" ;;
adds-annotation) echo '## seen' >>"$file" ;;
drops-annotations) sed -i '/^##/d' "$file" ;;
adds-empty-line) echo >>"$file" ;;
child-saves)
  # A design the pass takes a while to write back, changed at every run so
  # that the loop goes on while the child misses the pass.
  grep -q '^# padding' "$file" || head -c 4000000 /dev/zero | tr '\0' p | fold -w 60 | sed 's/^/# padding /' >>"$file"
  echo "# run $count" >>"$file"
  # The loop, which may run the editor through a shell of its own.
  loop=$PPID
  [ "$(readlink /proc/$loop/exe)" = "$(readlink /proc/$$/exe)" ] && loop=$(cut -d' ' -f4 /proc/$loop/stat)
  (
    exec </dev/null >/dev/null 2>&1
    # Once the loop writes its annotated copy (the pass has read the file),
    # it is stopped; while it still holds the copy open (nothing is put in
    # place yet) the design is saved by a rename, and it goes on.
    while :; do
      set -- "$file".tmp*
      [ -e "$1" ] && break
      kill -0 $loop || exit 0
    done
    kill -STOP $loop
    while [ "$(cut -d' ' -f3 /proc/$loop/stat)" != T ]; do :; done
    if ls -l /proc/$loop/fd | grep -qF "/$file.tmp"; then
      cp good "$file.saved" && mv "$file.saved" "$file" && echo $count >saved
    else
      echo $count >missed$count
    fi
    kill -CONT $loop
  ) &
  ;;
esac
cp "$file" left$count
exit 0
SCRIPT
  chmod +x editor.sh
  for option in --edit --editr; do
    while IFS='|' read -r kind runs status; do
      # "<--edit>/<--editr>" where the two differ.
      for column in runs status; do
        case ${!column} in */*) [ $option = --edit ] && eval "$column=\${$column%/*}" || eval "$column=\${$column#*/}" ;; esac
      done
      editor_loop_on $option
      editor=$kind
      [ "$kind" = true ] || [ "$kind" = false ] || editor="$work/editor.sh $kind"
      what="$option, editor $kind"
      EDITOR=$editor timeout 60 "$program" "${arguments[@]}" >ed.out 2>ed.err
      got=$?
      [ "$got" = "$status" ] || { fail "$what: status $got: $(tail -3 ed.err)"; continue; }
      [ "$runs" = - ] || [ "$(cat runs)" = "$runs" ] || fail "$what: the editor ran $(cat runs) times, not $runs"
      [ -z "$(ls | grep -v '^ed\.\|^editor\.sh$\|^good$\|^broken$\|^mail$\|^runs$\|^given[0-9]$\|^left[0-9]$\|^saved$\|^missed[0-9]$\|^unknown$\|^'"$walker"'$')" ] ||
        fail "$what: files left: $(ls)"
      [ "$status" = 1 ] && [ "$kind" != false ] && outcome=stops || outcome=$kind
      case $outcome in
      false)
        [ "$(cat ed.err)" = "the editor false failed (status 1); $file is left as it is" ] || fail "$what: $(cat ed.err)"
        if [ $option = --edit ]; then
          cmp -s "$file" broken || fail "$what: the design changed"
        else
          [ "$(head -1 unknown)" = 'source-author=Somebody' ] || fail "$what: unknown is $(head -3 unknown)"
        fi
        ;;
      stops)
        # The file is what the editor left of what the loop gave it, which
        # was annotated once.
        gave=given2
        [ "$kind" = true ] && gave=$file
        [ "$kind" = true ] || cmp -s "$file" left2 || fail "$what: the file is not what the editor left"
        [ "$(grep -c '^##an error occured' "$gave")" = 1 ] || fail "$what: not annotated once: $(cat "$gave")"
        grep -q '^##.*tonnage 0 not allowed for mech design' "$gave" || fail "$what: no annotation: $(cat "$gave")"
        if [ $option = --edit ]; then
          [ "$(grep -v '^##' "$gave")" = "$(cat broken)" ] || fail "$what: the design lines changed"
        fi
        expected=$(printf '%s\n' "the editor $editor changed nothing in $file, which still fails:" \
          "$(head_messages "$gave")" "editing stops and $file is left as it is")
        [ "$(cat ed.err)" = "$expected" ] || fail "$what: $(diff <(echo "$expected") ed.err)"
        [ -e "$walker" ] && [ $option = --editr ] && fail "$what: a design file $walker was made"
        ;;
      *)
        grep -q 'editing stops' ed.err && fail "$what: $(cat ed.err)"
        cmp -s "$walker" good || fail "$what: the design at the end: $(diff "$walker" good | head -5)"
        [ -e unknown ] && fail "$what: unknown is left"
        # The changed design that still failed was read and annotated again.
        case $kind in
        changes-then-fixes) changed='^# still without tonnage' ;;
        same-length-then-fixes) changed='^tonnage=5$\|^source-author=Somebodx$' ;;
        notes-mail-line-then-fixes) changed='^#\* a note$' ;;
        *) changed= ;;
        esac
        [ -n "$changed" ] && ! grep -q "$changed" given3 &&
          fail "$what: the third run was not given the changed design: $(cat given3)"
        # The save of the editor's child that landed while the pass ran is
        # what the loop ended with.
        [ "$kind" = child-saves ] && [ ! -e saved ] && fail "$what: the child never caught a pass: $(ls missed*)"
        ;;
      esac
    done <<'LIST'
true|-|1
at-once|2|1
same-in-place|2|1
same-by-rename|2|1
changes-then-fixes|3|0
same-length-then-fixes|3|0
notes-mail-line-then-fixes|3/2|0/1
adds-annotation|2|1
drops-annotations|2|1
adds-empty-line|2|1
child-saves|-|0
fixes-in-place|2|0
fixes-by-rename|2|0
false|-|1
LIST
  done
  ;;

editor_cycles)
  # An editor that only undoes what the loop gives back (the last line
  # feed taken off again, line ends made CR LF and the last taken off), or
  # that goes back and forth between contents, cannot keep the loop going:
  # it ends once the editor leaves the design as a pass left it, the latest
  # ("changed nothing") or an earlier one, with status 1, the file as the
  # editor left it and what still fails. Each pass's annotations replace
  # the last's: they never pile up. --edit on a walker whose tonnage the
  # reader refuses, --editr on a mail. The editor fails from its seventh
  # run on, so that a loop without end ends; the time limit bounds it too.
  editor_loop_fixture
  { editor_script_start 6; cat <<'SCRIPT'; } >editor.sh
# state <n>: the design lines with the comment of state n, of n states.
state() { sed -i '/^# state /d' "$file" && echo "# state $(( (count - 1) % $1 ))" >>"$file"; }
case $kind in
drops-last-line-feed) perl -pi -e 'chomp if eof' "$file" ;;
drops-every-line-end-at-the-end) perl -0pi -e 's/\n+\z//' "$file" ;;
crlf-without-last-line-feed) perl -pi -e 's/\r?\n/\r\n/; chomp if eof' "$file" ;;
two-states) state 2 ;;
three-states-without-last-line-feed) state 3 && perl -pi -e 'chomp if eof' "$file" ;;
esac
cp "$file" left$count
SCRIPT
  chmod +x editor.sh
  for option in --edit --editr; do
    while IFS='|' read -r kind runs how; do
      editor_loop_on $option
      what="$option, editor $kind"
      EDITOR="$work/editor.sh $kind" timeout 60 "$program" "${arguments[@]}" >ed.out 2>ed.err
      got=$?
      [ "$got" = 1 ] || { fail "$what: status $got: $(tail -3 ed.err)"; continue; }
      [ "$(cat runs)" = "$runs" ] || fail "$what: the editor ran $(cat runs) times, not $runs"
      cmp -s "$file" "left$runs" || fail "$what: the file is not what the editor left"
      [ "$(grep -c '^##an error occured' given2)" = 1 ] || fail "$what: not annotated once: $(cat given2)"
      grep -q '^##.*tonnage 0 not allowed for mech design' given2 || fail "$what: no annotation: $(cat given2)"
      for ((k = 3; k <= runs; k++)); do
        [ "$(grep -a '^##' given$k)" = "$(grep -a '^##' given2)" ] ||
          fail "$what: the annotations of run $k are not those of run 2: $(grep -a '^##' given$k | head -20)"
      done
      case $how in
      latest) how="changed nothing in $file" ;;
      earlier) how="left $file as an earlier run of it left it" ;;
      esac
      expected=$(printf '%s\n' "the editor $work/editor.sh $kind $how, which still fails:" \
        "$(head_messages given2)" "editing stops and $file is left as it is")
      [ "$(cat ed.err)" = "$expected" ] || fail "$what: $(diff <(echo "$expected") ed.err)"
    done <<'LIST'
drops-last-line-feed|2|latest
drops-every-line-end-at-the-end|2|latest
crlf-without-last-line-feed|2|latest
two-states|3|earlier
three-states-without-last-line-feed|4|earlier
LIST
  done
  ;;

editor_foreign_bytes)
  # Bytes an editor may add that would hide the loop's lines. Lines ended
  # by carriage returns alone make the whole file one line, which from the
  # second pass on begins with the loop's "##": the loop stops at once,
  # status 1, the file as the editor left it. A byte-order mark put at the
  # start of the file is no part of its first line when the loop tells its
  # own lines: an editor that adds it to what the loop gives back changes
  # nothing, and the loop ends as for one that returns at once (the mark
  # is the reader's to refuse). --edit on a walker whose tonnage the reader
  # refuses, --editr on a mail. The editor fails from its seventh run on,
  # so that a loop without end ends.
  editor_loop_fixture
  { editor_script_start 6; cat <<'SCRIPT'; } >editor.sh
case $kind in
carriage-returns) perl -pi -e 's/\r?\n/\r/' "$file" ;;
byte-order-mark) perl -0pi -e 's/\A(?!\xEF\xBB\xBF)/\xEF\xBB\xBF/' "$file" ;;
esac
cp "$file" left$count
SCRIPT
  chmod +x editor.sh
  for option in --edit --editr; do
    while IFS='|' read -r kind runs head tail; do
      editor_loop_on $option
      what="$option, editor $kind"
      editor="$work/editor.sh $kind"
      EDITOR=$editor timeout 60 "$program" "${arguments[@]}" >ed.out 2>ed.err
      got=$?
      [ "$got" = 1 ] || { fail "$what: status $got: $(tail -3 ed.err)"; continue; }
      [ "$(cat runs)" = "$runs" ] || fail "$what: the editor ran $(cat runs) times, not $runs"
      cmp -s "$file" "left$runs" || fail "$what: the file is not what the editor left"
      for line in head tail; do
        expected=${!line//EDITOR/$editor}
        expected=${expected//FILE/$file}
        [ "$($line -1 ed.err)" = "$expected" ] || fail "$what: the $line of standard error is not \"$expected\": $(cat ed.err)"
      done
      # What the editor was last given was annotated once.
      [ "$(grep -c '^##an error occured' given$runs)" -le 1 ] || fail "$what: annotated again: $(cat given$runs)"
    done <<'LIST'
carriage-returns|1|the editor EDITOR left FILE with lines ended by carriage returns alone; editing stops and FILE is left as it is|the editor EDITOR left FILE with lines ended by carriage returns alone; editing stops and FILE is left as it is
byte-order-mark|2|the editor EDITOR changed nothing in FILE, which still fails:|editing stops and FILE is left as it is
LIST
  done
  ;;

editor_command)
  # EDITOR is read as a shell command given the file: a program whose path
  # holds a blank is named with quotes or an escape, options go with it,
  # and a plain name is looked up in PATH. The file name is its own
  # argument whatever it holds (blanks, quotes, a backquote, a ";"), never
  # read as shell text. The editor writes down its arguments; the design
  # reads cleanly at once and moves to its own name.
  mkdir "my editor" bin
  cat >"my editor/ed" <<'SCRIPT'
#!/bin/sh
printf '%s\n' "$@" >>arguments
SCRIPT
  chmod +x "my editor/ed"
  cp "my editor/ed" bin/plain-ed
  odd="a b \"c\" 'd' \\e;\`touch pwned\`.mech"
  while IFS='|' read -r editor options; do
    for name in "$walker" "$odd"; do
      rm -f arguments "$walker"
      cp "$bundled/$walker" "$name"
      what="EDITOR=$editor on \"$name\""
      EDITOR=$editor PATH="$work/bin:$PATH" timeout 60 "$program" --edit "$name" >ed.out 2>ed.err
      status=$?
      [ "$status" = 0 ] || { fail "$what: status $status: $(cat ed.err)"; continue; }
      expected=$(printf '%s\n' $options "$name")
      [ "$(cat arguments)" = "$expected" ] || fail "$what: the editor was given $(cat arguments)"
      cmp -s "$walker" "$bundled/$walker" || fail "$what: the design is not under its own name: $(ls)"
      [ -e pwned ] && fail "$what: the file name was run by the shell"
    done
  done <<LIST
'$work/my editor/ed'|
"$work/my editor/ed"|
$work/my\\ editor/ed|
'$work/my editor/ed' -w --line=1|-w --line=1
plain-ed|
plain-ed -w|-w
LIST
  ;;

editor_signals)
  # The loop waits for its editor whatever handling of signals it was
  # started with: a SIGCHLD ignored by its parent does not lose the editor.
  editor_loop_fixture
  cp good "$walker"
  EDITOR=true perl -e '$SIG{CHLD} = "IGNORE"; exec @ARGV' "$program" --edit "$walker" >ed.out 2>ed.err
  status=$?
  [ "$status" = 0 ] || fail "SIGCHLD ignored: status $status: $(cat ed.err)"
  cmp -s "$walker" good || fail "SIGCHLD ignored: the design changed"
  # An interrupt or a quit typed in the editor reaches the terminal's whole
  # foreground group; the loop outlasts it and reads the design the editor
  # then saves, and the editor starts with neither ignored. The editor,
  # which ignores them, waits on a FIFO while the test sends them.
  cat >held.sh <<'SCRIPT'
#!/bin/sh
grep '^SigIgn:' /proc/$$/status >ignored
trap '' INT QUIT
echo held >held
read go <go
cat good >"$1"
SCRIPT
  chmod +x held.sh
  mkfifo held go
  cp broken "$walker"
  # As a terminal starts a foreground job: in its own process group, with
  # the signals at their defaults (a job the test starts in the background
  # would have them ignored).
  EDITOR="$work/held.sh" perl -MPOSIX -e 'POSIX::setsid(); $SIG{INT} = $SIG{QUIT} = "DEFAULT"; exec @ARGV' \
    "$program" --edit "$walker" >ed.out 2>ed.err &
  loop=$!
  read -r _ <held
  kill -INT -- -$loop
  kill -QUIT -- -$loop
  echo go >go
  wait $loop
  status=$?
  [ "$status" = 0 ] || fail "interrupted editor: status $status: $(cat ed.err)"
  cmp -s "$walker" good || fail "interrupted editor: the design is not the one saved: $(head -3 "$walker")"
  # Bits 2 and 3 (from 1) of the mask: SIGINT and SIGQUIT.
  mask=$(awk '{ print $2 }' ignored)
  (( (16#$mask & 6) == 0 )) || fail "the editor started with SIGINT or SIGQUIT ignored: $(cat ignored)"
  ;;

editor_user_lines)
  # The loop keeps the user's lines byte for byte, a line holding a NUL
  # byte (which no reader takes) too: in the design it annotates, and in
  # the design it makes of a mail. The editor returns at once, so the loop
  # stops with the file as it gave it.
  printf 'type=ashgrove\n# a\0b\ncode=AG-4\nversion=d\ntonnage=0\n' >AG-4-d.mech
  cp AG-4-d.mech given
  EDITOR=true timeout 60 "$program" --edit AG-4-d.mech >ed.out 2>ed.err
  [ $? = 1 ] || fail "--edit: $(cat ed.err)"
  grep -q 'NUL byte in line' ed.err || fail "--edit: the reader's message is not told: $(cat ed.err)"
  grep -av '^##' AG-4-d.mech | cmp -s - given || fail "--edit: the user's lines changed: $(od -c AG-4-d.mech | head)"
  printf 'From: Somebody\nSubject: a\0b\nhello\n' >mail
  EDITOR=true timeout 60 "$program" --editr mail >ed.out 2>ed.err
  [ $? = 1 ] || fail "--editr: $(cat ed.err)"
  grep -av '^##' unknown | grep -a '^#\* Subject' | cmp -s - <(printf '#* Subject: a\0b\n') ||
    fail "--editr: the mail line changed: $(od -c unknown | head -30)"
  ;;

editor_size_limit)
  # The loop never writes a file its own reader would refuse for its size
  # (16777216 bytes): a design at that size, which its annotations would
  # take past it, is refused before anything is written and stays as it
  # was; a mail whose design would be a byte past it makes no "unknown" and
  # runs no editor, and one whose design is exactly at it gets it. The
  # editor only counts its runs.
  limit=16777216
  cat >editor.sh <<'SCRIPT'
#!/bin/sh
echo ran >>runs
SCRIPT
  chmod +x editor.sh
  # c_characters <count>: that many characters "c", no line end.
  c_characters() { head -c "$1" /dev/zero | tr '\0' c; }
  size=$(stat -c %s "$walker")
  { cat "$walker"; printf '#'; c_characters $((limit - size - 2)); printf '\n'; } >big.mech
  [ "$(stat -c %s big.mech)" = $limit ] || fail "the design is not at the limit: $(stat -c %s big.mech)"
  mv big.mech "$walker"
  cp "$walker" before
  EDITOR="$work/editor.sh" timeout 120 "$program" --edit "$walker" >ed.out 2>ed.err
  status=$?
  [ "$status" = 1 ] || fail "--edit at the limit: status $status: $(head -c 500 ed.err)"
  grep -qx "the annotated $walker would be [0-9]* bytes long, more than the $limit read of such a file; editing stops and $walker is left as it is" ed.err ||
    fail "--edit at the limit: $(head -c 500 ed.err)"
  cmp -s "$walker" before || fail "--edit at the limit: the design file changed"
  [ "$(cat runs)" = ran ] || fail "--edit at the limit: the editor ran $(wc -l <runs) times"
  [ "$(ls | paste -sd ' ')" = "$(printf '%s\n' "$walker" before ed.err ed.out editor.sh runs | sort | paste -sd ' ')" ] ||
    fail "--edit at the limit: files left: $(ls)"
  rm -f "$walker" before runs
  # A mail line of n characters becomes "#* ", the line and its line end.
  for past in 1 0; do
    rm -f unknown runs
    { c_characters $((limit - 4 + past)); printf '\n'; } >mail.txt
    cp mail.txt mail.before
    EDITOR="$work/editor.sh" timeout 120 "$program" --editr mail.txt >ed.out 2>ed.err
    status=$?
    [ "$status" = 1 ] || fail "--editr, $past past: status $status: $(head -c 500 ed.err)"
    cmp -s mail.txt mail.before || fail "--editr, $past past: the mail changed"
    if [ $past = 1 ]; then
      [ "$(cat ed.err)" = "unknown would be $((limit + 1)) bytes long, more than the $limit read of such a file; mail.txt is not taken" ] ||
        fail "--editr, a byte past: $(head -c 500 ed.err)"
      [ -e unknown ] && fail "--editr, a byte past: unknown was written"
      [ -e runs ] && fail "--editr, a byte past: the editor ran"
    else
      # Written, and then its annotations would take it past the limit.
      [ "$(stat -c %s unknown)" = $limit ] || fail "--editr at the limit: unknown of $(stat -c %s unknown) bytes"
      [ "$(head -c 3 unknown)" = '#* ' ] || fail "--editr at the limit: unknown begins $(head -c 10 unknown)"
      [ "$(cat runs)" = ran ] || fail "--editr at the limit: the editor ran $(wc -l <runs) times"
      grep -qx "the annotated unknown would be [0-9]* bytes long, more than the $limit read of such a file; editing stops and unknown is left as it is" ed.err ||
        fail "--editr at the limit: $(head -c 500 ed.err)"
    fi
    [ -z "$(ls | grep tmp)" ] || fail "--editr, $past past: files left: $(ls)"
  done
  ;;

editor_leftovers)
  # What earlier runs left beside the design does not stop the loop: the
  # names of an older loop's pass files (one a link to a file that must
  # stay), and temporary files of a killed run, which go.
  cp "$walker" good.txt
  gone=$(gone_process)
  echo kept >victim
  ln -s victim "$walker.tmp1"
  echo left >"$walker.tmp3"
  echo left >"$walker.tmp2"
  echo left >"$walker.tmp$gone-1"
  echo left >"$walker.tmp$gone-7"
  cat >editor.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
cp "$1" seen$count
if [ $count = 1 ]; then echo 'weapon=nosuchweapon:la' >>"$1"; else cat good.txt >"$1"; fi
SCRIPT
  chmod +x editor.sh
  EDITOR="$work/editor.sh" timeout 60 "$program" --edit "$walker" >ed.out 2>ed.err
  status=$?
  [ "$status" = 0 ] || fail "edit beside leftovers: status $status: $(cat ed.err)"
  [ "$(cat runs)" = 2 ] || fail "edit beside leftovers: the editor ran $(cat runs) times"
  grep -q '^##Unknown weapon "nosuchweapon"' seen2 || fail "the second run saw no annotation: $(cat seen2)"
  cmp -s "$walker" good.txt || fail "the design after the edit: $(diff "$walker" good.txt)"
  [ "$(cat victim)" = kept ] || fail "written through the link: $(cat victim)"
  [ -e "$walker.tmp$gone-1" ] && fail "a killed run's temporary file was left"
  [ -e "$walker.tmp$gone-7" ] && fail "a killed run's temporary file was left"
  [ "$(ls | grep "^$walker\.tmp" | sort | paste -sd ' ')" = "$walker.tmp1 $walker.tmp2 $walker.tmp3" ] ||
    fail "temporary files after the edit: $(ls | grep tmp)"
  ;;

print_beside_database)
  # A run that only prints beside a database neither locks nor writes it:
  # the file keeps its inode, no lock file appears, and the run works in a
  # read-only directory and on a full disk. A run that changes nothing of
  # the database (a file registered again unchanged) writes nothing either.
  run seed --list "$walker"
  expect_status seed 0
  cp vokbase before
  inode=$(stat -c %i vokbase)
  for arguments in "--print-readout $walker" "--list-add $PWD/$walker" ""; do
    read -r -a words <<<"$arguments"
    ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat,open,rename,renameat2,unlink,unlinkat -o trace \
      "$program" "${words[@]}" >p.out 2>p.err
    echo $? >p.status
    expect_status p 0
    cmp -s vokbase before || fail "\"$arguments\": the database changed"
    [ "$(stat -c %i vokbase)" = "$inode" ] || fail "\"$arguments\": the database was written anew"
    grep -q 'vokbase\.' trace && fail "\"$arguments\": lock or temporary file: $(grep 'vokbase\.' trace)"
  done
  # A read-only directory and a full file system, the database beside the design.
  mkdir ro full
  mount -t tmpfs -o size=1m tmpfs ro || fail "cannot mount a tmpfs"
  mount -t tmpfs -o size=64k tmpfs full || fail "cannot mount a tmpfs"
  trap 'umount "$work/ro" "$work/full"; rm -rf "$work"' EXIT
  cp "$walker" vokbase ro/
  cp "$walker" vokbase full/
  mount -o remount,ro ro || fail "cannot make the tmpfs read-only"
  head -c 1m /dev/zero >full/filler 2>/dev/null
  [ "$(df --output=avail full | tail -1 | tr -d ' ')" = 0 ] || fail "the file system is not full"
  # The HTML design list goes to standard output and makes no file, so it
  # needs no room in the directory either.
  for place in ro full; do
    cd $place
    while IFS='|' read -r option shown; do
      run ../$place "$option" "$walker"
      expect_status ../$place 0
      grep -q 'vokbase' ../$place.err && fail "$place $option: $(cat ../$place.err)"
      grep -q "$shown" ../$place.out || fail "$place $option: nothing on standard output"
      cmp -s vokbase ../before || fail "$place $option: the database changed"
      [ "$(ls | grep -v "^$walker\$\|^vokbase\$\|^filler\$")" = "" ] || fail "$place $option: files left: $(ls)"
    done <<'LIST'
--print-readout=-|Cost
--print-list-html=list.html|<LI><A HREF=
LIST
    cd ..
  done
  # A run that changes it there still says why it cannot.
  cd ro
  run ../change --list-add "$walker"
  expect_status ../change 1
  grep -q '^design database vokbase cannot be locked' ../change.err || fail "--list-add read-only: $(cat ../change.err)"
  cd ..
  ;;

name_messages)
  # A design path over 255 characters is refused as too long, naming the
  # file; one that fits, whose design's name would not, is refused naming
  # both; one of exactly 255 characters is read.
  exact=$(printf 'e%.0s' $(seq $((255 - 1 - ${#walker}))))
  long=${exact}x
  mkdir "$exact" "$long"
  cp "$walker" "$exact/"
  cp "$walker" "$long/"
  cp "$walker" "$long/x.mech"
  run fits --print-readout "$exact/$walker"
  expect_status fits 0
  [ -s "$exact/$base.ro" ] || fail "a path of 255 characters: no readout"
  run long --print-readout "$long/$walker"
  expect_status long 1
  expected=$(printf 'an error occured:\nthe path %s is too long: a design file'"'"'s path can have at most 255 characters' "$long/$walker")
  [ "$(cat long.err)" = "$expected" ] || fail "path too long: $(cat long.err)"
  [ "$(ls "$long" | paste -sd ' ')" = "$walker x.mech" ] || fail "path too long: outputs written: $(ls "$long")"
  # After the design's summary line.
  run named "$long/x.mech"
  expect_status named 1
  expected=$(printf 'an error occured in "%s":\nthe file name %s that the design'"'"'s names give is too long: a design file'"'"'s path can have at most 255 characters' \
    "$long/x.mech" "$long/$walker")
  [ "$(sed '/^$/d' named.err | tail -n 2)" = "$expected" ] || fail "name too long: $(cat named.err)"
  # A new design without a name: the message names the file.
  grep -v '^type=\|^code=' "$walker" >nameless.txt
  cp "$walker" good.txt
  cat >editor.sh <<'SCRIPT'
#!/bin/sh
count=$(cat runs 2>/dev/null || echo 0)
count=$((count + 1))
echo $count >runs
cp "$1" seen$count
if [ $count = 1 ]; then cat nameless.txt >"$1"; else cat good.txt >"$1"; fi
SCRIPT
  chmod +x editor.sh
  rm -f "$walker"
  EDITOR="$work/editor.sh" timeout 60 "$program" --edit >ed.out 2>ed.err
  status=$?
  [ "$status" = 0 ] || fail "--edit of a nameless design: status $status: $(cat ed.err)"
  [ "$(head -2 seen2)" = "$(printf '##an error occured in "unknown":\n##you must give a name for your mech.')" ] ||
    fail "the nameless design's message: $(head -3 seen2)"
  cmp -s "$walker" good.txt || fail "the named design is not under its name: $(ls)"
  ;;

a4_pages)
  # Record sheets and PostScript readouts are A4 pages and say so: the
  # header names the medium and the page size is asked for, so that a
  # printer with only Letter paper, set to fit pages to it, scales the page
  # and its top is not cut off. File | the text at the top of its page.
  run pages --print-recordsheet-ps --print-readout-ps --print-readout "$walker"
  expect_status pages 0
  [ -s "$base.ro" ] || fail "no plain readout"
  while IFS='|' read -r ps top; do
    # The header comments: the first lines, up to their end.
    header=$(sed -n '2,/^%%EndComments$/p' "$ps")
    grep -qx '%%DocumentMedia: A4 595 842 0 () ()' <<<"$header" || fail "$ps: no A4 medium in the header: $header"
    grep -qx '%%EndComments' <<<"$header" || fail "$ps: the header comments do not end"
    # With Letter as the default paper, the page asked for is A4.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -sDEVICE=png16m -r72 -sOutputFile=page%d.png "$ps" >gs.out 2>&1 ||
      fail "$ps: Ghostscript failed: $(cat gs.out)"
    [ "$(png_size page1.png)" = 595x842 ] || fail "$ps: page of $(png_size page1.png) points, not A4"
    rm -f page*.png
    # Letter paper only, pages fitted to it: nothing cut off.
    gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -dFIXEDMEDIA -dPSFitPage -sDEVICE=pdfwrite -sOutputFile=letter.pdf \
      "$ps" >gs.out 2>&1 || fail "$ps: Ghostscript on Letter failed: $(cat gs.out)"
    pdfinfo letter.pdf | grep -q '^Page size: *612 x 792 pts' || fail "$ps: not on Letter: $(pdfinfo letter.pdf | grep size)"
    # pdftotext leaves out what lies outside the page.
    pdftotext -l 1 letter.pdf letter.txt
    grep -qF "$top" letter.txt || fail "$ps: \"$top\" is cut off on Letter paper: $(head -3 letter.txt)"
  done <<LIST
$base.rs.ps|Record Sheet
$base.ro.ps|$(head -1 "$base.ro")
LIST
  ;;

exchanged_outputs)
  # Outputs that are not synced replace an older file by exchanging names
  # with it (a plain rename over a file has the file system write the new
  # one out at once). The overwrite export, synced, replaces only the file
  # read: it is exchanged too, so that the file that comes out can be
  # checked once more before it goes (through a descriptor of its
  # directory, which a moved directory does not lose).
  outputs=(--print-readout --print-readout-html --print-readout-ps --print-readout-tex --print-recordsheet-ps
           --print-voknew --print-list-mechlist)
  run first "${outputs[@]}" "$walker"
  expect_status first 0
  ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=rename,renameat,renameat2 -o trace \
    "$program" "${outputs[@]}" --print-vok-overwrite "$walker" >second.out 2>second.err
  [ $? = 0 ] || fail "second run: $(cat second.err)"
  for name in "$base.ro" "$base.ro.html" "$base.ro.ps" "$base.ro.tex" "$base.rs.ps" "$walker.zq" mechlist; do
    grep -q "renameat2(AT_FDCWD, \"$name\.tmp[0-9-]*\", AT_FDCWD, \"$name\", RENAME_EXCHANGE) = 0" trace ||
      fail "$name was not exchanged with the older file: $(grep "\"$name\"" trace)"
  done
  grep -q "renameat2([0-9]*, \"$walker\.tmp[0-9-]*\", [0-9]*, \"$walker\", RENAME_EXCHANGE) = 0" trace ||
    fail "the overwrite export was not exchanged with the design file: $(grep "\"$walker\"" trace)"
  ;;
esac

[ "$failures" = 0 ]

#!/usr/bin/env bash
# reader_bench_test.sh <reader_bench> <source dir> readers|statements|named K/N
# reader_bench_test.sh <reader_bench> <source dir> checks
# The reader bench on small inputs, so that it cannot rot: every shape
# reads its whole input and gets its eleven figure lines in their form; a
# shape whose reader stops early (at a limit of the old design format) gets
# none, and the bench names it and fails after the other shapes; a shape
# whose memory passes the bound fails it too; a list of the grammar or a
# key of the old format without a shape fails it before any shape runs;
# a reader whose work grows with the square of its input fails it, by the
# counts of its work or by its time; a prefix that names no shape fails it
# before any shape runs.
# "readers" runs the K-th of every N shapes written for each reader,
# "statements" those of every list of the grammar and every key of the old
# format, so that the parts can run side by side; "named" the K-th of
# every N of a few shapes chosen by name; "checks" the bench's failures.
set -u
bench=${1:?reader_bench} source=${2:?source directory} part=${3:?readers, statements, named or checks}
share=${4:-1/1}
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
err=$(mktemp)
tree=$(mktemp -d)
trap 'rm -f "$err"; rm -rf "$tree"' EXIT

# failing <what> <bench arguments...>: the bench on the source tree, which
# must fail (status 1); its figures in out, what it said in said.
failing() {
  local what=$1
  shift
  out=$("$bench" "$source" "$@" 2>"$err")
  local status=$?
  [ "$status" = 1 ] || fail "$what: status $status"
  said=$(cat "$err")
}

# The sanitizers' own memory (the shadow of the heap, freed blocks held
# back) is no reader's: the fixed part of the bound is raised for it. The
# readings of 4 and 40 kB take a few milliseconds in the sanitized build,
# and how many times longer the larger takes says nothing of a reader there
# (up to 69 times was seen of a linear one): the bound of the growth is for
# inputs of real size, and is tried below on its own. So are the bounds of
# the counts of work: at a few kilobytes a reading's allocations are few,
# and the first block that a pool or a table takes past its first makes
# them grow by up to some hundred times (textmill's from 16 to 160 kB),
# where at 1 and 10 MB they grow by ten times. Two runs of each
# size, as the bench's own runs repeat a reading: the second must not find
# what the first left (the setup script's allowance of the player who ran
# it). One process: the parts run side by side as tests of their own.
small=(--kb=4 --runs=2 --jobs=1 --base-mb=2048 --work-bound=0 --growth-bound=0)
# The figures of a run in their form, at least least shapes of them.
check_form() {
  local least=$1
  [ "$status" = 0 ] || fail "status $status: $(cat "$err")"
  [ -s "$err" ] && fail "said: $(cat "$err")"
  shapes=$(grep -c '_allocated_bytes_growth: ' <<<"$out")
  [ "$shapes" -ge "$least" ] || fail "only $shapes shapes: $out"
  [ "$(wc -l <<<"$out")" = $((11 * shapes)) ] || fail "not eleven lines a shape: $out"
  grep -vxE '[a-z0-9_]+_((4|40)kb: [0-9]+\.[0-9]{4} s|(4|40)kb_peak: [0-9]+\.[0-9] MB|(4|40)kb_memory: [0-9]+\.[0-9] bytes per input byte|(characters_|allocations_|allocated_bytes_|looks_|)growth: [0-9]+\.[0-9] times)' <<<"$out" &&
    fail "lines not in the figures' form"
}
parts=${share#*/}
case $part in
  statements)
    out=$("$bench" "$source" "${small[@]}" --share="$share" statement_ oldvok_key_ 2>"$err")
    status=$?
    check_form $((150 / parts))
    [ "$failures" = 0 ]
    exit
    ;;
  readers)
    out=$("$bench" "$source" "${small[@]}" --share="$share" oldvok_design block_file landscape_ mechlist binary_import \
      textmill_ setup_script mail_ index_ 2>"$err")
    status=$?
    check_form $((41 / parts))
        [ "$failures" = 0 ]
    exit
    ;;
  named)
    # Named shapes of each kind, each huge line among them, get their
    # figures: the K-th of every N names of this list.
    all_names=(textmill_hidden_prefixes oldvok_design_items oldvok_design_configurations block_file_nul_bytes
      setup_script mechlist binary_import block_file_unplaced_maps landscape_fire_on_missing_maps
      landscape_design_files block_file_one_design_locations landscape_placed_maps block_file_tiny_designs
      setup_script_long_line mail_long_line index_long_line textmill_long_line
      oldvok_design_long_comment mechlist_long_comment
      statement_mech_engine statement_landscape_map_placed statement_mech_available statement_map_road_hexes
      oldvok_key_engine oldvok_key_available oldvok_key_producer oldvok_key_omni)
    k=${share%/*}
    [[ $k =~ ^[0-9]+$ ]] && ((k >= 1 && k <= parts)) || { fail "no share $share"; exit 1; }
    names=()
    for ((k = k - 1; k < ${#all_names[@]}; k += parts)); do names+=("${all_names[k]}"); done
    out=$("$bench" "$source" "${small[@]}" "${names[@]}" 2>"$err")
    status=$?
    check_form ${#names[@]}
    for name in "${names[@]}"; do
      grep -qx "${name}_40kb: [0-9.]* s" <<<"$out" || fail "no figures of $name: $out"
      grep -qx "${name}_40kb_memory: [0-9.]* bytes per input byte" <<<"$out" || fail "no memory figure of $name: $out"
    done
    grep -q past_the_item_limit <<<"$out" && fail "the shape that stops early ran unnamed"
    grep -q quadratic_ <<<"$out" && fail "a reader quadratic on purpose ran unnamed"
    # A reading that keeps designs holds memory, and the figure shows it.
    if [[ " ${names[*]} " == *" block_file_tiny_designs "* ]]; then
      grep -qxE 'block_file_tiny_designs_40kb_peak: ([1-9][0-9]*)\.[0-9] MB' <<<"$out" ||
        fail "no memory held for a file of designs: $(grep tiny_designs_40kb_peak <<<"$out")"
    fi
    [ "$failures" = 0 ]
    exit
    ;;
  checks) ;;
  *)
    fail "no part $part"
    exit 1
    ;;
esac

# Named, it fails the bench; the shape after it is still measured.
failing "stopping early" --kb=4 --runs=1 --jobs=1 --base-mb=2048 --growth-bound=0 oldvok_design_past_the_item_limit textmill_hidden
if [[ $said =~ ^reader_bench:\ oldvok_design_past_the_item_limit_(4|40)kb\ read\ ([0-9]+)\ of\ ([0-9]+)$ ]]; then
  [ "${BASH_REMATCH[2]}" -lt "${BASH_REMATCH[3]}" ] || fail "read as much as given: $said"
else
  fail "said: $said"
fi
grep -q past_the_item_limit <<<"$out" && fail "figures of the shape that stopped early: $out"
grep -qx 'textmill_hidden_prefixes_40kb: [0-9.]* s' <<<"$out" || fail "the next shape was not measured: $out"

# Without the fixed part of the bound, a file of tiny designs (each keeps
# about 33 KB for some 30 bytes of input) passes 50 bytes per input byte:
# its figures come, and the bench names it and fails.
failing "above the bound" --kb=4 --runs=1 --jobs=1 --base-mb=0 --growth-bound=0 block_file_tiny_designs
[[ $said =~ ^reader_bench:\ block_file_tiny_designs_(4|40)kb\ grew\ by\ [0-9.]+\ MB,\ above\ its\ bound\ of\ [0-9.]+\ MB ]] ||
  fail "above the bound said: $said"
grep -qx 'block_file_tiny_designs_growth: [0-9.]* times' <<<"$out" || fail "no figures above the bound: $out"

# A reading ten times as large takes longer than the one before: held to
# once as long, it passes the bound, and the bench names the shape, gives
# its figures and fails; the shape after it is still measured.
failing "above the growth bound" --kb=4 --runs=1 --jobs=1 --base-mb=2048 --growth-bound=1 mechlist textmill_hidden
grep -qxE 'reader_bench: mechlist grew [0-9.]+ times from 4kb to 40kb, above its bound of 1 times' <<<"$said" ||
  fail "above the growth bound said: $said"
grep -vxE 'reader_bench: [a-z_]+ grew [0-9.]+ times from 4kb to 40kb, above its bound of 1 times' <<<"$said" &&
  fail "above the growth bound said more: $said"
grep -qx 'mechlist_growth: [0-9.]* times' <<<"$out" || fail "no figures above the growth bound: $out"
grep -qx 'textmill_hidden_prefixes_40kb: [0-9.]* s' <<<"$out" || fail "the next shape was not measured: $out"

# A reader that copies all it has gathered before each line it adds does
# work in the square of its input: its counts of characters measured and
# bytes allocated grow some hundred times, far past their bounds, whatever
# the load. The bench names it and each count and fails; the reader that
# looks through all it has gathered for each line counts no more than a
# linear one and passes them (its time is not bounded here), and the shape
# after them is still measured.
failing "a quadratic count" --kb=4 --runs=1 --jobs=1 --base-mb=2048 --growth-bound=0 quadratic_copying_lines \
  quadratic_scanning_lines textmill_hidden
grep -qxE "reader_bench: quadratic_copying_lines's characters measured grew (9[0-9]|1[0-9][0-9])\.[0-9] times from 4kb to 40kb \([0-9]+ to [0-9]+\), above its bound of 12 times" <<<"$said" ||
  fail "the characters measured not named: $said"
grep -qxE "reader_bench: quadratic_copying_lines's bytes allocated grew (8[0-9]|9[0-9]|1[0-9][0-9])\.[0-9] times from 4kb to 40kb \([0-9]+ to [0-9]+\), above its bound of 24 times" <<<"$said" ||
  fail "the bytes allocated not named: $said"
[ "$(wc -l <<<"$said")" = 2 ] || fail "a quadratic count said more: $said"
grep -qx 'quadratic_copying_lines_characters_growth: [0-9.]* times' <<<"$out" || fail "no figures of the quadratic count: $out"
grep -qx 'quadratic_scanning_lines_40kb: [0-9.]* s' <<<"$out" || fail "no figures of the quadratic scan: $out"
grep -qx 'textmill_hidden_prefixes_40kb: [0-9.]* s' <<<"$out" || fail "the next shape was not measured: $out"

# A reader that looks for every 4,096th line among all the lines it kept
# before it in a list compares, and nothing more: its characters measured,
# allocations and bytes allocated grow as a linear reader's, its looks at
# the list's elements some hundred times (at 256 kB and 2.5 MB: one lookup
# in an empty list, and ten), and the bench names that count alone and
# fails.
failing "quadratic looks" --kb=256 --runs=1 --jobs=1 --base-mb=2048 --growth-bound=0 quadratic_looking_lines
grep -qxE "reader_bench: quadratic_looking_lines's looks at list elements grew [1-9][0-9]{2,}\.[0-9] times from 256kb to 2560kb \([0-9]+ to [0-9]+\), above its bound of 12 times" <<<"$said" ||
  fail "the looks not named: $said"
[ "$(wc -l <<<"$said")" = 1 ] || fail "quadratic looks said more: $said"
[ "$(grep -cxE 'quadratic_looking_lines_(characters|allocations)_growth: ([0-9]|1[01])\.[0-9] times' <<<"$out")" = 2 ] ||
  fail "quadratic looks counted more than a linear reader: $out"

# The same lookups written as a walk straight over the list's block of
# elements are looks at them too: the bench names that count and fails.
failing "quadratic walks" --kb=256 --runs=1 --jobs=1 --base-mb=2048 --growth-bound=0 quadratic_walking_lines
grep -qxE "reader_bench: quadratic_walking_lines's looks at list elements grew [1-9][0-9]{2,}\.[0-9] times from 256kb to 2560kb \([0-9]+ to [0-9]+\), above its bound of 12 times" <<<"$said" ||
  fail "the walks not named: $said"
[ "$(wc -l <<<"$said")" = 1 ] || fail "quadratic walks said more: $said"

# The reader that looks through all it has gathered for each line takes
# some hundred times as long for ten times the input (at 16 and 160 kB,
# where its looking outweighs the rest of a reading in the sanitized build
# too): the bench names it past the bound of the time and fails.
failing "a quadratic time" --kb=16 --jobs=1 --base-mb=2048 --work-bound=0 quadratic_scanning_lines
grep -qxE 'reader_bench: quadratic_scanning_lines grew [0-9.]+ times from 16kb to 160kb, above its bound of 30 times' <<<"$said" ||
  fail "a quadratic time said: $said"
[ "$(wc -l <<<"$said")" = 1 ] || fail "a quadratic time said more: $said"

# A grammar with a list the bench has no shape for, and a shape whose list
# the grammar no longer has: both are named and the bench fails, though
# the prefix chooses no shape to run.
mkdir -p "$tree/resource"
for part in mech resources tests; do ln -s "$source/$part" "$tree/$part"; done
sed -e 's/^  | mechcontent DESIGN TAB_DESIGN \(.*\)$/  | mechcontent DESIGN TAB_DESIGN \1\n  | mechcontent DESIGN DESIGN TAB_DESIGN '"';'"' { $$ = $1; }/' \
  -e 's/^  | mechcontent VTONNAGE tonnage /  | mechcontent TONS tonnage /' "$source/resource/grammar.y" >"$tree/resource/grammar.y"
out=$("$bench" "$tree" --kb=4 --runs=1 --jobs=1 --growth-bound=0 --work-bound=0 mechlist_long_comment 2>"$err")
status=$?
[ "$status" = 1 ] || fail "a list without a shape: status $status"
said=$(cat "$err")
grep -qx 'reader_bench: no shape for the list of the resource grammar "mechcontent DESIGN DESIGN TAB_DESIGN '"';'"'"' <<<"$said" ||
  fail "the new list not named: $said"
grep -qx 'reader_bench: no shape for the list of the resource grammar "mechcontent TONS tonnage '"';'"'"' <<<"$said" ||
  fail "the changed list not named: $said"
grep -qx 'reader_bench: the shape statement_mech_tonnage names no list of the resource grammar: "mechcontent VTONNAGE tonnage '"';'"'"' <<<"$said" ||
  fail "the shape of no list not named: $said"
[ "$(wc -l <<<"$said")" = 3 ] || fail "said more: $said"
grep -qx 'mechlist_long_comment_40kb: [0-9.]* s' <<<"$out" || fail "the shape named was not measured: $out"

# A prefix that names no shape, or part of the name of a shape that runs
# only when named whole, is told, and the bench fails without measuring
# the shapes the other prefixes name.
out=$("$bench" "$source" --kb=4 --runs=1 --jobs=1 mechlist no_such_shape quadratic_copying 2>"$err")
status=$?
[ "$status" = 2 ] || fail "a prefix of no shape: status $status"
said=$(cat "$err")
expected="reader_bench: no shape is named by no_such_shape
reader_bench: no shape is named by quadratic_copying (a shape that runs only when named is named whole)"
[ "$said" = "$expected" ] || fail "a prefix of no shape said: $said"
[ -z "$out" ] || fail "figures with a prefix of no shape: $out"

[ "$failures" = 0 ]

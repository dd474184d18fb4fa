#!/usr/bin/env bash
# voKprint as a user runs it: whole runs of the program (start, reading,
# every output, the end) over a set of design files, with every output of
# print_bench on:
#   voKprint --print-readout=x,cost,combatvalue,tech,avail,bpv
#     --print-readout-html --print-readout-ps --print-readout-tex
#     --print-recordsheet-ps --print-voknew --print-list-mechlist FILE...
# in a directory on disk (/var/tmp) and in one in memory (/dev/shm, tmpfs),
# the two taking turns, so that both see the same load of the machine. Prints
# the designs per second of the median run of each by the wall clock (which
# counts every wait for the disk, and the machine's load) and by the
# processor time of the run (which stays comparable on a loaded machine),
# then print_bench's in-process figures for the same files. One figure a
# line, "name: value unit".
#
#   bench/voKprint_bench.sh [PROGRAMS [RUNS [FILE...]]]
#
# PROGRAMS is the directory of voKprint and print_bench (default bin/, where
# make build puts them), RUNS the runs of each kind (default 21), the files
# the design files (default every design of mech/allmechs/).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
programs=${1:-$source_dir/bin}
runs=${2:-21}
shift $(($# < 2 ? $# : 2))
fail() { echo "voKprint_bench: $*" >&2; exit 1; }
for program in voKprint print_bench; do
  [ -x "$programs/$program" ] || fail "no program $programs/$program (make build first)"
done
programs=$(cd "$programs" && pwd)
if [ $# -eq 0 ]; then
  set -- "$source_dir"/mech/allmechs/*.mech "$source_dir"/mech/allmechs/*.vehicle "$source_dir"/mech/allmechs/*.air
fi
files=("$@")
names=()
for file in "${files[@]}"; do names+=("$(basename "$file")"); done

[ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] || { echo "voKprint_bench: no tmpfs at /dev/shm"; exit 77; }
disk=$(mktemp -d /var/tmp/voKprint_bench.XXXXXX)
memory=$(mktemp -d /dev/shm/voKprint_bench.XXXXXX)
trap 'rm -rf "$disk" "$disk.times" "$memory"' EXIT
[ "$(stat -f -c %T "$disk")" != tmpfs ] || fail "/var/tmp is in memory, not on disk"
cp "${files[@]}" "$disk/"
cp "${files[@]}" "$memory/"

options=(--print-readout=x,cost,combatvalue,tech,avail,bpv --print-readout-html --print-readout-ps
         --print-readout-tex --print-recordsheet-ps --print-voknew --print-list-mechlist)

# The processor time of the shell's finished children so far, in seconds
# (user and system, to the millisecond), into children_cpu. The shell's own
# times: no subshell may ask for them, its children's times start at zero.
children_seconds() {
  local lines
  times >"$disk.times"
  mapfile -t lines <"$disk.times"
  children_cpu=$(awk -v t="${lines[1]}" 'BEGIN { split(t, p, /[ ms]+/); printf "%.3f", p[1] * 60 + p[2] + p[3] * 60 + p[4] }')
}

# One run in the directory: "<wall seconds> <processor seconds>" into
# run_times, by the shell's own clock and its children's times. Its standard
# output and error go to files there, as a user's would to a file.
run_in() {
  local start end cpu_start status=0
  cd "$1"
  children_seconds
  cpu_start=$children_cpu
  start=$EPOCHREALTIME
  "$programs/voKprint" "${options[@]}" "${names[@]}" >out.txt 2>err.txt || status=$?
  end=$EPOCHREALTIME
  cd - >/dev/null
  [ "$status" = 0 ] || fail "voKprint in $1: status $status: $(head -5 "$1/err.txt")"
  children_seconds
  run_times=$(awk -v a="$start" -v b="$end" -v c="$cpu_start" -v d="$children_cpu" 'BEGIN { printf "%.6f %.3f", b - a, d - c }')
}

median() { sort -n | awk '{ t[NR] = $1 } END { printf "%.6f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }

# A first run in each makes the outputs, which every later run replaces.
run_in "$disk"
run_in "$memory"
disk_times=()
memory_times=()
for ((i = 0; i < runs; i++)); do
  run_in "$disk"
  disk_times+=("$run_times")
  run_in "$memory"
  memory_times+=("$run_times")
done

# The designs per second of the median run of the times' column (1 wall
# clock, 2 processor time); a run too short to measure counts as 1 ms.
per_second() {
  local column=$1
  shift
  printf '%s\n' "$@" | awk -v c="$column" '{ print $c }' | median |
    awk -v n="${#files[@]}" '{ printf "%.0f", n / ($1 > 0.001 ? $1 : 0.001) }'
}
echo "voKprint designs per second with every output, on disk: $(per_second 1 "${disk_times[@]}") designs/s"
echo "voKprint designs per second with every output, in memory: $(per_second 1 "${memory_times[@]}") designs/s"
echo "voKprint designs per second of processor time, on disk: $(per_second 2 "${disk_times[@]}") designs/s"
echo "voKprint designs per second of processor time, in memory: $(per_second 2 "${memory_times[@]}") designs/s"
"$programs/print_bench" "${files[@]}"

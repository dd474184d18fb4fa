# What the voKprint case scripts share, sourced with their arguments
# <case> <voKprint> <bundled design directory>: a fresh working directory,
# removed on the way out; failures counted; runs of the program whose
# output and status are kept in files; the bundled designs of the case's
# share.

case_name=$1
program=$2
bundled=$3

source "$(dirname "${BASH_SOURCE[0]}")/../scratch_support.sh"

# run <name> <arguments...>: out/err/status of the run in <name>.out,
# <name>.err and <name>.status.
run() {
  local name=$1
  shift
  "$program" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.status"
}
status_of() { cat "$1.status"; }

# readonly_tmpfs <directory> <file...>: a small tmpfs mounted at <directory>
# in the working directory, holding copies of the files, then made
# read-only; unmounted on the way out.
readonly_tmpfs() {
  local dir=$1
  shift
  mkdir "$dir"
  mount -t tmpfs -o size=1m tmpfs "$dir" || fail "cannot mount a tmpfs"
  trap 'umount "$work/'"$dir"'"; rm -rf "$work"' EXIT
  cp "$@" "$dir"/
  mount -o remount,ro "$dir" || fail "cannot make the tmpfs read-only"
}

# The bundled design files of this test's share, one a line. A case over
# every bundled design is cut into tests that ctest runs side by side:
# VOK_DESIGN_SHARE=k/n takes every n-th design from the k-th (walkers,
# vehicles and aircraft in each share); without it, every design.
bundled_designs() {
  local share=${VOK_DESIGN_SHARE:-1/1} i=0 f
  local k=${share%/*} n=${share#*/}
  for f in "$bundled"/*.mech "$bundled"/*.vehicle "$bundled"/*.air; do
    [ $((i % n)) = $((k - 1)) ] && echo "$f"
    i=$((i + 1))
  done
}
# designs=(...) of the share, failing when it holds none.
share_designs() {
  mapfile -t designs < <(bundled_designs)
  [ "${#designs[@]}" -gt 0 ] || fail "no bundled design in share ${VOK_DESIGN_SHARE:-1/1} of $bundled"
}

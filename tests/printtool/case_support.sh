# What the voKprint case scripts share, sourced with their arguments
# <case> <voKprint> <bundled design directory>: a fresh working directory,
# removed on the way out; failures counted; runs of the program whose
# output and status are kept in files.

case_name=$1
program=$2
bundled=$3

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run <name> <arguments...>: out/err/status of the run in <name>.out,
# <name>.err and <name>.status.
run() {
  local name=$1
  shift
  "$program" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.status"
}
status_of() { cat "$1.status"; }

# What the test scripts share, sourced at their start: a fresh working
# directory to run in, made writable and removed on the way out (a case may
# have taken rights away in it), and a count of failures with fail().

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

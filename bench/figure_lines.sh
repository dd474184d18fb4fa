# What the benchmark scripts' tests share, sourced by them.
# check_figure_lines <expected> <output>: the output has one line for each
# line "name|unit" of the expected, in that order, each "name: <number> unit"
# (a whole or decimal number); otherwise the caller's fail is called with what
# is wrong. The callers run under "set -e -o pipefail", so a failure inside the
# loop ends them too.
check_figure_lines() {
  local expected=$1 output=$2
  [ "$(wc -l <<<"$output")" -eq "$(wc -l <<<"$expected")" ] || fail "not one line for each figure"
  paste -d '\n' <(echo "$expected") <(echo "$output") | while read -r want && read -r line; do
    name=${want%|*} unit=${want#*|}
    [ "$line" != "${line#"$name: "}" ] || fail "\"$line\" is not the figure $name"
    [[ ${line#"$name: "} =~ ^[0-9]+(\.[0-9]+)?\ (.+)$ ]] || fail "no value in \"$line\""
    [ "${BASH_REMATCH[2]}" = "$unit" ] || fail "$name in ${BASH_REMATCH[2]}, not $unit"
  done
}

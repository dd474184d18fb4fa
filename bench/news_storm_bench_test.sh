#!/usr/bin/env bash
# The news storm benchmark with short storms (2 s, 4 players of two
# addresses, 12 players that never read in the full server's storms, the
# game's most mechs placed on 3 burning maps in the second): every storm
# has its five figure lines (the full server's storms three more, the
# lines storm the bystander's worst wait), each of the form "name: value
# unit". What the figures say is not checked, but for the reader's answers:
# it asks now and then (a connection that sends no line for a minute is
# dropped), and its first question is answered within the storm; and the
# full server's storms held all their players. No test times anything.
#   news_storm_bench_test.sh <directory of voKsim and news_storm_load>
set -euo pipefail

fail() { echo "news_storm_bench_test: $*" >&2; exit 1; }

output=$(bash "$(dirname "$0")/news-storm-bench" --seconds 2 --players 4 --addresses 2 --silent 12 --maps 3 "$1") ||
  fail "news-storm-bench failed"
echo "$output"

while read -r line; do
  [[ $line =~ ^[a-z_0-9]+:\ [0-9]+(\.[0-9]+)?\ (readers|answers|bytes_per_s|MB|players|ms|s|newcomers)$ ]] || fail "\"$line\" is no figure line"
done <<<"$output"

has() { grep -qE "^$1: [0-9]+(\.[0-9]+)? $2\$" <<<"$output" || fail "no figure $1 in $2"; }
for storm in setup rename joins full full_mechs lines; do
  has "${storm}_reader_stayed" readers
  has "${storm}_reader_answers" answers
  grep -qE "^${storm}_reader_answers: [1-9][0-9]* answers\$" <<<"$output" || fail "the reader's question in the $storm storm got no answer"
  has "${storm}_reader_news" bytes_per_s
  has "${storm}_log" bytes_per_s
  has "${storm}_peak_rss" MB
done
for storm in full full_mechs; do
  has ${storm}_players_held players
  has ${storm}_players_least players
  has ${storm}_silent_dropped players
  grep -qE "^${storm}_players_held: (1[7-9]|[2-9][0-9]|[1-9][0-9]{2,}) players\$" <<<"$output" ||
    fail "the $storm storm held fewer than the reader, its 4 players and 12 that never read"
done
has lines_bystander_worst ms
has joins_newcomers_refused newcomers
has joins_newcomer_greeting_worst s
has joins_reader_longest_news_wait s

#!/bin/sh
# voKprint and design_bench carry no code of the game: none of the game's
# state, its rules in play, the server or its connections.
#   print_tool_alone.sh PROGRAM...
set -u
status=0
for program in "$@"; do
  symbols=$(nm -C "$program") || { echo "cannot read the symbols of $program"; exit 1; }
  echo "$symbols" | grep -q " main$" || { echo "$program: no symbols to check"; exit 1; }
  for name in game_mechs send_to_team apply_falling_damage move_mech resolve_physical_attacks \
              dispatch_command server_main ident_lookup; do
    if echo "$symbols" | grep -Eq " [TtDdBb] ($name|$name\(.*)$"; then
      echo "$program holds $name"
      status=1
    fi
  done
done
exit $status

#pragma once
// The fire-target notation of the mech commands. A target is held as a
// target code (game_records.h: none, a hex to clear, a hex to set on fire,
// or an in-game mech index) with a hex for the hex targets. Players type a
// mech name, or "clear" or "fire" directly followed by a hex (clear0512,
// fire0512,2).

#include "battlefield/hex_position.h"
#include "string2.h"

// The target as the owner of the viewer mech reads it: "none",
// "hex \"0512,1\" to clear", "hex \"0512,1\" to set on fire", "mech \"mech3\"".
string2 describe_target(int viewer_index, int target_code, const hex_position& hex);

// describe_target of the weapon's fire order, seen by the mech's owner.
string2 describe_weapon_target(int mech_index, int weapon_index);

// Reads a typed target for the viewer mech: the empty text with the code and
// hex set, or the message for the player with both left alone.
string2 parse_target(string2 word, int viewer_index, int& target_code, hex_position& hex);

#pragma once
// Whether a weapon of an in-game mech may be aimed at a target: the empty
// text, or the one sentence the player reads as the reason.

#include "battlefield/hex_position.h"
#include "string2.h"

// target: an in-game mech, or -2 (a hex to clear) or -3 (a hex to set on
// fire) with hex. With with_tohit set, a to-hit number above 12 refuses
// too. Changes nothing.
string2 check_fire(int mech_index, int target, int weapon_index, const hex_position* hex, int with_tohit);

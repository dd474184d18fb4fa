#pragma once
// The line of sight of a shot, seen the way the visibility matrix holds it:
// halves[0] is the firing mech looking at its target.

#include "battlefield/hex_position.h"
#include "battlefield/line_of_sight.h"

// For a mech target a copy of the matrix element (never traced again); for a
// hex to clear or to set on fire a fresh trace from the firing mech to the
// hex. A mech at itself or another target code is an internal error.
los_result shot_sight(int mech_index, int target, const hex_position& hex);

// The line of sight to the mech's primary target: a hex primary target is
// traced to the hex of the first weapon aimed at it (the code alone names
// no hex). 0 when no weapon is aimed at a hex primary target.
int primary_target_sight(int mech_index, los_result& sight);

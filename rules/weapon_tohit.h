#pragma once
// The to-hit number of one weapon's shot: 2d6 must reach it. Every modifier
// is explained in one line, in a fixed order, the signed value first.

#include "battlefield/hex_position.h"
#include "battlefield/line_of_sight.h"
#include "memarr.h"
#include "string2.h"
#include "tables/damage_entry.h"

// Weapon heights: which half of a line of sight a weapon fires along.
inline constexpr int upper_body_weapon = 0;
inline constexpr int leg_weapon = 1;

// 1 when every location of the weapon is a leg location; 0 for the upper
// body, and for a weapon over both or neither (a vehicle's), which the
// rules treat as upper-body weapons.
int is_leg_weapon(int mech_index, int weapon_index);

// Replaces lines with the explanation and stores the number in tohit. A
// target of -1 and no hex mean those of the weapon's fire order; no sight
// means the shot's own line of sight (shot_sight). one_arm, when given,
// is set to 1 when that line leaves the firing mech one usable arm only.
// The fire checks come first: a damaged weapon, no target, a mech at itself
// or a distance in no range band are internal errors.
void weapon_tohit(int mech_index, int weapon_index, memarr<string2>& lines, int& tohit, int target = -1,
                  const hex_position* hex = nullptr, const los_result* sight = nullptr, int* one_arm = nullptr);

// The range table a weapon's current mode fires with along the medium
// (0 air, 1 water); another medium is an internal error.
const range_bands& weapon_range_bands(int mech_index, int weapon_index, int medium);

#pragma once
// What "mechinfo" shows of a mech: to its owner the data sheet (speeds, heat,
// armour and internal structure per location with the hit critical slots);
// to another team what that team's computer makes of it, from the designs
// it knows ("is1"), the weapons the team has seen the mech use and the
// damage the team saw when it last saw the mech.

#include "string2.h"

// "none", "light", "medium" or "heavy" for the share part of whole, in whole
// per cent: below 10, 40, 70, and the rest. A whole of 0 is an internal error.
string2 damage_degree_word(int whole, int part);

// The data sheet of the mech, to its owner (every line under the owner's
// name for it). The team is not used.
void show_mechinfo(int team_index, int mech_index);

// What the team's computer identifies of another team's mech, the weapons
// the team has seen it use, and the damage the team can see.
void show_identification(int team_index, int mech_index);

// The damage of the mech the team saw when it last saw it, one line per
// location that shows any.
string2 show_visible_damage(int team_index, int mech_index);

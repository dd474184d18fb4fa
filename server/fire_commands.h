#pragma once
// "fire", "firedetail" and "firenot": the fire orders of an own mech's
// weapons in the weapon fire phase. Aiming a weapon reserves its shots in
// the mech's bins and taking the aim back returns them. The first target a
// mech aims at in a turn is its primary target; the rules weigh and limit
// every other target as secondary.

#include "memarr.h"
#include "string2.h"

// Without words the aimed weapons with their to-hit numbers; with a target,
// and optionally labels (in any case), aims the weapons that can fire at it.
void fire_command(int team_index, const memarr<string2>& words, int mech_index);

// Every modifier line of the aimed weapons, or of the labelled weapons.
void firedetail_command(int team_index, const memarr<string2>& words, int mech_index);

// Takes the aims of all weapons, or of the labelled weapons, back.
void firenot_command(int team_index, const memarr<string2>& words, int mech_index);

#pragma once
// How players address the weapons of an in-game mech: a short label for the
// commands ("ml", "ml-2"), a long name with its locations for listings, and
// whether a location is busy with weapon fire this turn.

#include "string2.h"
#include "tables/weapon_row.h"

struct weapon_item;

// The weapon's table row and its display name ("" when it has none).
const weapon_row& weapon_row_of(const weapon_item& weapon);
const char* weapon_name(const weapon_row& row);

// The row's code, with "-%d" and the weapon's number among the weapons of
// its row when the configuration carries several of them.
string2 weapon_label(int mech_index, int weapon_index);

// The first weapon whose label equals the text exactly (case counts); -1.
int find_weapon_by_label(int mech_index, const string2& label);

// "Large Laser (Right Torso/Right Arm)": the name and the weapon's distinct
// locations in order of first appearance.
string2 weapon_name_with_locations(int mech_index, int weapon_index);

// 1 when a weapon mounted in the location has a target this turn.
int weapon_aimed_from(int mech_index, int location);

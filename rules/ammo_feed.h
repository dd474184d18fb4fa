#pragma once
// Where the weapons of an in-game mech draw their ammunition from: the feed
// of each weapon's fire order (locations in the order their bins are drawn
// on), the shots left, and the shots reserved for a declared shot.

// Shots left in the mech's intact bins of the ammunition type.
int ammo_available(int mech_index, int ammo_type);

// Shots of the weapon's ammunition type it could fire: those left in the
// mech's intact bins and those it holds reserved itself.
int ammo_for_weapon(int mech_index, int weapon_index);

// Fills the weapon's feed: with clear set it starts empty; then the
// locations of the usable bins of the weapon's ammunition, those in the
// weapon's own locations first, each location once. A feed of several
// locations, or of one when announce is set, is told to the owner; a weapon
// left without one is marked as having no usable ammunition.
void set_ammo_feed(int mech_index, int weapon_index, int announce, int clear);

// Takes the shots of one firing from the bins along the feed and notes each
// bin in the order's reserved shots; a weapon without ammunition is left
// alone. Reserving twice, or for a weapon without usable ammunition, is an
// internal error.
void reserve_ammo_shots(int mech_index, int weapon_index);

// Gives the reserved shots back to their bins; giving back nothing is an
// internal error.
void return_ammo_shots(int mech_index, int weapon_index);

// The shots one firing of the weapon's current mode draws.
int shots_per_firing(int mech_index, int weapon_index);

#pragma once
// What the fire and to-hit commands share: reading the target a command
// names, and aiming a weapon or taking its aim back so that the shots held
// in the mech's bins are always exactly those of its aimed weapons.

#include "battlefield/hex_position.h"
#include "string2.h"

// Reads the target word of a fire or to-hit command given to the mech: the
// target parser's message to the asking team, the usable check, and the
// refusal of the mech as its own target, each ending the command. 1 with
// the code and hex set when the command goes on.
int read_fire_target(int team_index, const string2& word, int mech_index, int& target_code, hex_position& hex);

// 1 when the weapon has a target.
int weapon_aimed(int mech_index, int weapon_index);

// 1 when some weapon of the mech has the target code (hexes not compared).
int weapon_aims_at(int mech_index, int target_code);

// Gives an aimed weapon's shots back, then sets the target and reserves the
// shots of one firing for it.
void aim_weapon(int mech_index, int weapon_index, int target_code, const hex_position& hex);

// An aimed weapon loses its target and gives its shots back.
void take_aim_back(int mech_index, int weapon_index);

// The weapon of the mech whose label is the word exactly; -1 after telling
// the owner that the mech has no such weapon.
int labelled_weapon(int mech_index, const string2& word);

// "hits at 7 -> \"ml-2\"": the to-hit number of a weapon that can fire and
// the label to aim it by.
string2 hits_text(int mech_index, int weapon_index, int tohit);

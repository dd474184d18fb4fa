#pragma once
// Moving an in-game mech during the movement phase, one step word at a time:
// each step is checked against the rules (facing, terrain, elevation, roads,
// movement points, prone state, jump capability), carried out on the mech's
// record and explained in a report with its costs and rolls.

#include "string2.h"

// What move_mech does with a step that passes its checks.
inline constexpr int move_apply = 0;       // charge it and carry it out
inline constexpr int move_check_only = 1;  // change nothing: an empty answer means the step is possible
// Charge the points, the movement mode, the hex counter and a stand-up's
// heat, and leave the mech where it is: the caller moves it itself.
inline constexpr int move_charge_only = 2;

// One step word ("f", "R", "sl", "t0512", "su0511", "j0712:0711", ...) of
// in-game mech mech_index. report is replaced by the step's report; the
// answer is empty when the step was accepted, otherwise the word echoed with
// a caret under the point of the error and the message. A refused step
// changes nothing and leaves report empty.
string2 move_mech(int mech_index, const char* step, string2& report, int apply_mode);

// Whether any in-game mech stands on the hex.
bool mech_at_position(int column, int row, int map);

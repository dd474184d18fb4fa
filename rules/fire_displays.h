#pragma once
// The per-weapon answers of the to-hit and fire-detail commands, sent to the
// mech's owner: the to-hit number first, then its modifier lines.

#include "battlefield/hex_position.h"

// What the weapon could do against the named target (a mech, or a hex to
// clear or set on fire): its to-hit number and lines, or the reason it
// can't shoot. The fire order is left as it was, whatever the answer.
void show_tohit(int mech_index, int target, int weapon_index, hex_position hex);

// What the weapon is aimed at and its to-hit number with the lines, or that
// it is not aimed. Checks nothing again.
void show_firedetail(int mech_index, int weapon_index);

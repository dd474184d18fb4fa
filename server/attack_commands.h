#pragma once
// The physical attack declaration of a mech in the physical attack phase:
// "attack" shows or sets it, "attackdetail" explains its to-hit number,
// "attacknot" withdraws it. The declarations are resolved when the phase ends.

#include "memarr.h"
#include "string2.h"

// The bodies of the three commands for the asking team's own mech.
void attack_body(int team_index, const memarr<string2>& words, int mech_index);
void attackdetail_body(int team_index, const memarr<string2>& words, int mech_index);
void attacknot_body(int team_index, const memarr<string2>& words, int mech_index);

// "your mech \"hawk\" is set to kick at mech \"mech1\".\n" and its other
// forms, to the mech's owner.
void show_attack_declaration(int mech_index);

#pragma once
// "tohit" and "tohitdetail": what an own mech's weapons could do against a
// target before they are aimed at it. Nothing in the game changes.

#include "memarr.h"
#include "string2.h"

// One line per weapon that is not aimed: its to-hit number, or why it
// cannot fire; then the shortages of ammunition and the one-arm warning.
void tohit_command(int team_index, const memarr<string2>& words, int mech_index);

// Every modifier line for the weapons that are not aimed, or for the weapons
// whose labels follow the target word (aimed or not).
void tohitdetail_command(int team_index, const memarr<string2>& words, int mech_index);

#pragma once
// The mech commands that only report: "mechinfo" (to an own mech the data
// sheet, to another team's mech the identification), "weapons", "heat" and
// "ammoinfo". None of them changes the game; all take no argument words.

#include "memarr.h"
#include "string2.h"

void mechinfo_command(int team_index, const memarr<string2>& words, int mech_index);
void foreign_mechinfo_command(int team_index, const memarr<string2>& words, int mech_index);
void weapons_command(int team_index, const memarr<string2>& words, int mech_index);
void heat_command(int team_index, const memarr<string2>& words, int mech_index);
void ammoinfo_command(int team_index, const memarr<string2>& words, int mech_index);

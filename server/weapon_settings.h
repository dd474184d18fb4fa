#pragma once
// The mech commands that show and change how a weapon fires: its mode
// ("weaponmode"), its ammunition's mode ("ammomode"), its ammunition
// ("ammotype") and the locations it draws that ammunition from, in order
// ("ammofeed"). A setting changes only while the weapon is not aimed.

#include "memarr.h"
#include "string2.h"

void weaponmode_command(int team_index, const memarr<string2>& words, int mech_index);
void ammomode_command(int team_index, const memarr<string2>& words, int mech_index);
void ammotype_command(int team_index, const memarr<string2>& words, int mech_index);
void ammofeed_command(int team_index, const memarr<string2>& words, int mech_index);

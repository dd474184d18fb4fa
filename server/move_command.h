#pragma once
// "movemech": a mech moves step by step. Each step word goes to the movement
// rules in turn; the first refused step ends the command, and a command that
// ran through ends with the movement points left.

#include "memarr.h"
#include "string2.h"

struct game_mech;

// The body of "movemech" for the asking team's own mech.
void movemech_body(int team_index, const memarr<string2>& words, int mech_index);

// "Available movement points: Walk 4, Run 6\n" and its other forms, from
// the modes still open and the points left.
string2 movement_points_line(const game_mech& mech);

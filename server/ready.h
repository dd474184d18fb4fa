#pragma once
// The ready protocol, by which each team declares that it has finished the
// current phase, and the initiative roll with which the placing phase ends.

#include "string2.h"

// Marks the team ready and tells every team how the phase stands; the number
// of ready teams the phase waits for afterwards, or -1 when the team was ready already
// or waits for the next turn (which is all it is told).
int declare_ready(int team_index);

// Rolls 2d6 for the teams whose bit is set in team_mask (-1: all) and gives
// them the positions first, first + 1, ... from the highest roll down; ties
// are rolled again among the tied teams alone. Each roll is appended to the
// team's text ("%d", or "%2d" when a roll of the group is above 9; re-rolls
// behind a blank).
void roll_initiative(int team_count, int* positions, string2* roll_texts, int team_mask, int first);

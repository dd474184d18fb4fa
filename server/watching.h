#pragma once
// A team that owns no mech while the game holds all the mechs it may have
// cannot place, and so could never say ready: it watches. The placing phase
// does not wait for it; when the phase ends without it, it sits out the
// turn as a team that joined during it does, and it places in the first
// placing phase in which there is room (a mech destroyed, a team gone).

#include <vector>

#include "string2.h"

// Whether the team watches the placing phase now.
bool team_watches(int team_index);

// The teams the current phase waits for, one flag per team: those that play
// the turn and do not watch.
std::vector<char> teams_waited_for();

// Tells each team whose watching began since it was last told, and each
// that watched and may place again within the same placing phase. Called
// whenever the mechs or the teams of the game change while it places.
void tell_watching_teams();

// At the end of the placing phase: the teams that watched it wait for the
// next placing phase.
void let_watchers_sit_out_the_turn();

// Why a team watches: what it is told when it begins to, and the answer to
// its "ready".
string2 watching_text();

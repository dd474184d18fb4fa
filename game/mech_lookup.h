#pragma once
// Players address mechs by the names under which their team knows them.
// These turn such a name into an index of game_mechs and check, before a
// command acts, whether a mech may act or be targeted at all. Each answers
// the player itself; a caller that gets a refusal stops without more output.

#include "string2.h"

// The index of the mech the team knows as name (ignoring case), or -1 after
// telling the team the name is unknown.
int find_mech_by_name(int team_index, string2 name);

// Whether the team saw the mech this turn, or last turn while placing.
bool mech_spotted_by(int team_index, int mech_index);

// find_mech_by_name, and -1 also for a mech the team did not spot this turn.
int check_mech_spotted(int team_index, string2 name);

// find_mech_by_name, and -1 also for another team's mech.
int check_own_mech(int team_index, string2 name);

// 1 when the mech may act; else 0 after telling its owner why not.
int check_mech_usable(int mech_index);

// 1 when the target code is not the mech itself; else 0 after sending its
// owner the refusal, which says what the mech cannot do to itself. The
// rules take an order at itself for a broken invariant, so the commands
// refuse it before any rule is asked.
int check_not_itself(int mech_index, int target_code, const char* refusal);

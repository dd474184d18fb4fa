#pragma once
// "los": the line of sight from an own mech to another mech, as the server
// traced it when the movement ended.

#include "memarr.h"
#include "string2.h"

void los_command(int team_index, const memarr<string2>& words, int mech_index);

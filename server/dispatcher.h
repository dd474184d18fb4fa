#pragma once
// Every line a player types on the command port is one command: an optional
// "<mech>:" prefix, a command word and its argument words. The dispatcher
// finds the word in the command table, refuses it for the wrong game phase
// or the wrong kind of prefix, and hands it to the team-level, own-mech or
// foreign-mech executor.

#include "string2.h"

// Runs one command line of the team; every answer goes to the team.
void dispatch_command(int team_index, const string2& line);

// Whether the line is a command that tells other teams of the team at once
// (no mech's command is).
bool line_tells_others(const string2& line);

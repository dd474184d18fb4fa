#pragma once
// The team-level commands: the lines without a mech prefix. The executor
// checks the number of argument words (the dispatcher has checked phase and
// prefix) and answers the asking team on its command channel.

#include "battlefield/hex_position.h"
#include "memarr.h"
#include "string2.h"

// Runs command code for the team with the argument words; 1 for the codes
// served here, whatever the outcome, 0 for every other code. The mech index
// is not used.
int run_team_command(int team_index, int code, memarr<string2> words, int mech_index);

// The longest team or mech name a player may give, in characters.
inline constexpr int longest_name = 32;

// Empty when a name a player gives may be used; else the refusal. Every
// name a player chooses that others are sent (team names, mech names)
// passes here: well-formed UTF-8 without control characters (those the log
// shows escaped: C0, DEL, C1, the controls of the text's direction and the
// line and paragraph separators), at
// most longest_name characters.
string2 refuse_name(const string2& name);

// Empty when a hex a player types (on a map of the landscape) lies on the
// battlefield under that name: on its own map, not past that map's edge
// where another sheet may lie. Else the refusal. Every command that takes
// a hex from a player asks this, so all agree on where the battlefield ends.
string2 refuse_off_battlefield(const hex_position& hex);

// addmech <name> <position> <mech> [word], after the count check.
void add_mech_command(int team_index, const memarr<string2>& words);

// The set-up script "setup" of the working directory.
void run_setup_script(int team_index);

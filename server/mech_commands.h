#pragma once
// The two executors of commands given to one mech: run_own_mech_command for
// the asking team's own mech, run_foreign_mech_command for another team's.
// Both return 1 when the code is one they handle, whatever the outcome, and
// 0 otherwise (the dispatcher then says the command is not implemented).

#include "memarr.h"
#include "string2.h"

// The body of one mech command: it checks its argument words itself
// (send_usage_reply on a wrong count) and answers the player.
typedef void (*mech_command_body)(int team_index, const memarr<string2>& words, int mech_index);

struct mech_command_row {
  int code;
  // Null while the command's body is not part of the server: the executor
  // then answers 0, so the player hears that it is not implemented.
  mech_command_body body;
};

inline constexpr int own_mech_command_count = 18;
// The codes the own-mech executor handles, with their bodies.
extern const mech_command_row own_mech_commands[own_mech_command_count];

// "mechinfo" given to another team's mech without argument words: what the
// asking team's computer identifies of it. Null until that is built.
extern const mech_command_body foreign_mechinfo_body;

int run_own_mech_command(int team_index, int code, memarr<string2> words, int mech_index);
int run_foreign_mech_command(int team_index, int code, memarr<string2> words, int mech_index);

// "syntax error:\n" and the usage line of the command with that code, to the
// asking team. A code missing from the command table is an internal error.
void send_usage_reply(int team_index, int code);

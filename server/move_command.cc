#include "server/move_command.h"

#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "rules/movement.h"
#include "server/command_table.h"
#include "server/mech_commands.h"

string2 movement_points_line(const game_mech& mech) {
  bool may_walk = (mech.movement_modes & mode_walk) != 0;
  bool may_run = (mech.movement_modes & mode_run) != 0;
  string2 line = "Available movement points: ";
  if (may_walk && mech.walk_left >= 0) line.append_form("Walk %d, ", mech.walk_left);
  if (may_run) {
    // The running points cannot go below zero while running is open; should
    // they, the player still reads that none are left.
    if (mech.run_left > 0) {
      line.append_form("Run %d", mech.run_left);
    } else {
      line += "none";
    }
  } else if (may_walk) {
    line += "run not available";
  } else {
    line += "none";
  }
  line += "\n";
  return line;
}

namespace {

// The end of a command whose step word `refused` was refused: nothing more
// is tried, and the steps before it, which stay done, are named.
string2 cancel_line(const memarr<string2>& words, int refused) {
  if (refused == 0) return "movement canceled.\n";
  string2 line = string2("movement canceled at \"") + words[refused] + "\"; the steps before it stay done:";
  for (int i = 0; i < refused; ++i) line += string2(" ") + words[i];
  return line + ".\n";
}

}  // namespace

void movemech_body(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count == 0) {
    send_usage_reply(team_index, command_movemech);
    return;
  }
  if (!check_mech_usable(mech_index)) return;
  for (int i = 0; i < words.count; ++i) {
    string2 report;
    string2 refusal = move_mech(mech_index, words[i].text, report, move_apply);
    if (refusal.at(0) != '\0') {
      // The steps before it stay done, and the player is told which; the
      // rest are not tried.
      send_to_mech_owner(mech_index, refusal + cancel_line(words, i));
      return;
    }
    send_to_mech_owner(mech_index, report);
  }
  send_to_mech_owner(mech_index, movement_points_line(game_mechs[mech_index]));
}

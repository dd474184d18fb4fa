/*
 * Resolves the single argument word to a mech index and prints the sight readout for that pair; a
 * usage reply goes to the team, the rest to the mech's owner.
 */
#include "server/sight_commands.h"

#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "game/visibility.h"
#include "server/command_table.h"
#include "server/mech_commands.h"

void los_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count != 1) {
    send_usage_reply(team_index, command_los);
    return;
  }
  int target = check_mech_spotted(team_index, words[0]);
  if (target == -1) return;
  if (target == mech_index) {
    send_to_mech_owner(mech_index, "line of sight can only be traced between different mechs.\n");
    return;
  }
  const mech_views& views = teams[team_index].views;
  // Both names come from the asking team's own views, so the target appears under that team's
  // alias.
  send_to_mech_owner(mech_index, string2("line of sight from mech \"") + views[mech_index].alias + "\" to mech \"" +
                                     views[target].alias + "\":\n");
  send_to_mech_owner(mech_index, los_readout(sight_entry(target, mech_index).halves[0], current_landscape));
}

/*
 * Resolves typed mech names through a team's views and checks whether a mech may be used or
 * targeted. check_mech_spotted and check_own_mech build on find_mech_by_name and pass its -1 on
 * without a message of their own, since the lookup has already told the team. mech_spotted_by only
 * answers and sends nothing.
 */
#include "game/mech_lookup.h"

#include <strings.h>

#include "game/game_records.h"
#include "game/output.h"

int find_mech_by_name(int team_index, string2 name) {
  const mech_views& views = teams[team_index].views;
  // The lowest index wins, so if two mechs shared a name within one team, the later one could not
  // be reached by it.
  for (int i = 0; i < game_mechs.count; ++i) {
    // An alias not handed out yet is empty and matches no name.
    const string2& alias = views[i].alias;
    if (alias.at(0) != '\0' && strcasecmp(alias.text, name.text) == 0) return i;
  }
  send_to_team(team_index, string2("mech \"") + name + "\" is unknown.\n", command_channel);
  return -1;
}

bool mech_spotted_by(int team_index, int mech_index) {
  int seen = teams[team_index].views[mech_index].turn_seen;
  // With game_turn 3, a sighting in turn 3 counts in every phase, one in turn 2 only while
  // placing.
  return seen == game_turn || (seen == game_turn - 1 && game_phase == phase_placing);
}

int check_mech_spotted(int team_index, string2 name) {
  int index = find_mech_by_name(team_index, name);
  if (index == -1) return -1;
  if (mech_spotted_by(team_index, index)) return index;
  send_to_team(team_index, string2("you did not spot mech \"") + name + "\" this turn.\n", command_channel);
  return -1;
}

int check_own_mech(int team_index, string2 name) {
  int index = find_mech_by_name(team_index, name);
  if (index == -1) return -1;
  if (game_mechs[index].owner == team_index) return index;
  send_to_team(team_index, string2("mech \"") + name + "\" does not belong to your team.\n", command_channel);
  return -1;
}

int check_mech_usable(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  const string2& alias = teams[mech.owner].views[mech_index].alias;
  // A dead pilot is not conscious either.
  if (mech.config.pilot_state != 1) {
    send_to_mech_owner(mech_index, string2("can't use mech \"") + alias + "\". pilotrix is not conscious.\n");
    return 0;
  }
  if (mech.config.shut_down != 0) {
    send_to_mech_owner(mech_index, string2("can't use mech \"") + alias + "\". mech is shutdown.\n");
    return 0;
  }
  return 1;
}

int check_not_itself(int mech_index, int target_code, const char* refusal) {
  // The codes for none and for hexes are negative, so they cannot equal a mech index and pass.
  if (target_code != mech_index) return 1;
  send_to_mech_owner(mech_index, refusal);
  return 0;
}

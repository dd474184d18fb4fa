/*
 * Holds the globals of the running game and derives names and movement from its records.
 * name_on_sight relies on uses_name to keep a new alias distinct from the team's other names,
 * while movement reads the modes and points a move has left.
 */
#include "game/game_records.h"

#include <strings.h>

#include <cstring>

#include "unitrules/unit_condition.h"

int listen_sockets[2] = {-1, -1};
memarr<client> clients;
memarr<team> teams;
memarr<game_mech> game_mechs;
int game_phase = phase_placing;
int game_turn = 1;
int next_team_number = 1;
landscape* current_landscape = nullptr;
memarr<los_result> visibility_matrix;
memarr<hex_position> burning_hexes;
int wind_direction = 0;
vokbase known_designs("is1", 1, 1);

bool team::uses_name(const string2& name) const {
  for (int i = 0; i < views.count(); ++i) {
    if (strcasecmp(views[i].alias.text, name.text) == 0) return true;
  }
  return false;
}

const string2& team::name_on_sight(int index) {
  mech_view& view = views.edit(index);
  // The team finds mechs by name whatever the case: an alias that one of
  // its names already holds would send its orders to that mech.
  while (view.alias.at(0) == '\0') {
    // A taken number leaves the alias empty and the loop goes on: with MECH3 in use and the
    // counter at 2, mech3 is passed over and mech4 assigned.
    string2 alias = string2().form("mech%d", ++alias_counter);
    if (!uses_name(alias)) view.alias = alias;
  }
  return view.alias;
}

void game_mech::reset_turn() {
  reset_turn_damage(config);
  gyro_hits_at_start = config.gyro_hits;
  memcpy(actuator_hits_at_start, config.leg_hits, sizeof actuator_hits_at_start);
  weapon_hits.clear();
  physical_hits.clear();
  pushed_by.clear();
}

movement_made game_mech::movement() const {
  // Both conditions are needed: with 4 of 4 points left but jumping ruled out, the mech counts as
  // walking, not as standing still.
  if (walk_left == config.current_walk && movement_modes == all_modes) return moved_not;
  if ((movement_modes & mode_walk) && walk_left >= 0) return moved_walking;
  if ((movement_modes & mode_run) && run_left >= 0) return moved_running;
  if (movement_modes & mode_jump) return moved_jumping;
  return moved_otherwise;
}

#include "server/losses.h"

#include "game/falling.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/error_core.h"
#include "server/joining.h"
#include "server/mech_removal.h"
#include "server/server_main.h"
#include "unitrules/pilot.h"

namespace {

// Damage in one phase from which on a mech must roll against falling.
constexpr int heavy_damage = 20;

// The piloting rolls that the damage of the phase calls for, one per reason
// until one fails; the first failure throws the mech over. 1 when it fell.
int roll_against_falling(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  design_config& unit = mech.config;
  if (unit.turn_damage >= heavy_damage) {
    unit.damage_roll_reasons.insert(-1) = " +1  taken 20 points or more of damage";
    unit.damage_roll_modifier += 1;
  }
  int rolls = unit.damage_roll_reasons.count;
  if (rolls == 0) return 0;
  string2 heading = string2("\nmech \"") + owner_alias(mech_index) + "\" must make ";
  heading.append_form("%d piloting skill rolls.\n", rolls);
  send_to_mech_owner(mech_index, heading);
  for (int i = 0; i < rolls; ++i) {
    string2 text;
    int passed = piloting_roll_with_modifiers(unit, text, 0, unit.damage_roll_reasons, unit.damage_roll_modifier,
                                              mech.actuator_hits_at_start, &mech.gyro_hits_at_start);
    send_to_mech_owner(mech_index, text);
    if (passed) continue;
    fall_after_failed_roll(mech_index, unit.damage_roll_reasons, unit.damage_roll_modifier,
                           mech.actuator_hits_at_start, &mech.gyro_hits_at_start);
    return 1;
  }
  return 0;
}

// Whether the mech fell after the damage of the phase.
int fall_after_damage(int mech_index) {
  const design_config& unit = game_mechs[mech_index].config;
  // A mech on the ground cannot fall any further, and a wreck falls no
  // more: the damage that destroyed it is the last of it anybody hears.
  if (unit.placement.prone || game_mechs[mech_index].out_of_game()) return 0;
  if (unit.damage_roll_text.at(0) != '\0') {
    send_to_mech_owner(mech_index, string2("automatic fall for mech \"") + owner_alias(mech_index) + "\": " +
                                       unit.damage_roll_text + ".\n");
    // No roll of its own: the pilot is not hurt by it.
    string2 report;
    apply_falling_damage(report, mech_index, 0, 0, "", -1);
    send_to_mech_owner(mech_index, report);
  } else if (!roll_against_falling(mech_index)) {
    return 0;
  }
  return 1;
}

bool owns_a_mech(int team_index) {
  for (int m = 0; m < game_mechs.count; ++m) {
    if (game_mechs[m].owner == team_index) return true;
  }
  return false;
}

}  // namespace

int resolve_falls_and_losses() {
  if (game_phase == phase_fire) {
    // After weapon fire a fall can open new sight for the rest of the turn.
    memarr<int> fell;
    for (int m = 0; m < game_mechs.count; ++m) {
      fell.insert(-1) = fall_after_damage(m);
      if (fell.last()) report_sight_changes(m);
    }
    widen_sight_after_falls(fell);
  } else {
    // Elsewhere what each team sees is settled once every mech is down.
    sight_after_moves sight;
    for (int m = 0; m < game_mechs.count; ++m) fall_after_damage(m);
    sight.settle();
  }

  for (int m = 0; m < game_mechs.count;) {
    game_mech& mech = game_mechs[m];
    mech.reset_turn();
    if (mech.config.operational) {
      ++m;
      continue;
    }
    send_to_mech_owner(m, "MECH/PILOTRIX DESTROYED.\n");
    remove_destroyed_mech(m);
  }

  // A team waiting for the next placing phase has no mech yet and has lost
  // nothing.
  for (int t = 0; t < teams.count;) {
    if (!teams[t].active || owns_a_mech(t)) {
      ++t;
      continue;
    }
    send_to_team(t, "TEAM HAS LOST LAST MECH.\n", command_channel);
    for (int m = 0; m < game_mechs.count; ++m) {
      if (game_mechs[m].owner > t) --game_mechs[m].owner;
    }
    drop_client(t);
  }
  // When the last teams fall together nobody wins, and the server goes on.
  if (teams.count == 1 && teams[0].active) {
    send_to_team(0, "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\n", command_channel);
    drop_client(0);
    shutdown_server();
  }
  return 0;
}

void remove_destroyed_mech(int mech_index) {
  int m = mech_index;
  for (int t = 0; t < teams.count; ++t) {
    const string2& alias = teams[t].views[m].alias;
    if (game_mechs[m].owner != t && alias.at(0) != '\0') {
      send_to_team(t, string2("mech \"") + alias + "\" destroyed.\n", command_channel);
    }
  }
  int n = game_mechs.count;
  remove_game_mech(m, true);
  if (visibility_matrix.count != (n - 1) * (n - 1)) panic(__FILE__, __LINE__);
}

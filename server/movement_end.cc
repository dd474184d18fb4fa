/*
 * Opens and closes a mech's movement phase. start_movement sets the points, modes and start hex
 * that the steps then work from; settle_movement, run after the last step, measures the distance
 * from that start hex and turns it and the kind of movement into the modifiers and texts for the
 * mech as attacker and as target. It also gathers the leg and gyro damage that calls for a
 * piloting roll after running or jumping, and a failed roll makes the mech fall.
 */
#include "server/movement_end.h"

#include "battlefield/landscape.h"
#include "game/falling.h"
#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/pilot.h"
#include "unitrules/unit_condition.h"
#include "unitrules/unit_locations.h"

namespace {

// Reasons for a roll after running and after jumping.
struct piloting_reasons {
  // An empty text means that no roll is needed for this kind of movement.
  string2 running;
  string2 jumping;
};

piloting_reasons reasons_of(const design_config& unit) {
  piloting_reasons reasons;
  for (int location = 0; location < location_count; ++location) {
    if (!location_has_flag(location, location_leg) || unit.slots[location].capacity == 0) continue;
    const leg_row& leg = leg_table[unit.leg_type[location]];
    for (int s = 0; s < leg.count; ++s) {
      // Bit s of leg_hits belongs to entry s of the leg's systems: a value of 5 reports entries 0
      // and 2.
      if (!((unit.leg_hits[location] >> s) & 1)) continue;
      const system_row& system = system_table[leg.systems[s]];
      string2 reason = string2("destroyed ") + text_of(system.texts[1]) + " in " + location_name(location);
      if (system.flags & system_leg_rule_a) list_piloting_reasons(reasons.running, "running", reason);
      if (system.flags & system_leg_rule_b) list_piloting_reasons(reasons.jumping, "jumping", reason);
    }
  }
  if (unit.gyro_hits != 0) {
    list_piloting_reasons(reasons.running, "running", "damaged gyroscope");
    list_piloting_reasons(reasons.jumping, "jumping", "damaged gyroscope");
  }
  return reasons;
}

// Target modifier by the hexes between start and end of the move.
int distance_modifier(int moved) {
  if (moved <= 2) return 0;
  if (moved <= 4) return 1;
  if (moved <= 6) return 2;
  if (moved <= 9) return 3;
  return 4;
}

// The roll after running or jumping on damaged legs; a failure is a fall on
// the spot, and a second roll decides whether the pilot is hurt.
void roll_after_movement(int mech_index) {
  design_config& unit = game_mechs[mech_index].config;
  string2 text;
  // The roll fills text, which is sent before any fall so that the player reads the cause first.
  int passed = piloting_roll(unit, text, 0);
  send_to_mech_owner(mech_index, text);
  if (!passed) fall_after_failed_roll(mech_index, memarr<string2>(), 0);
}

}  // namespace

// The first reason brings the heading, later ones follow after a comma, so an empty string is the
// required start.
void list_piloting_reasons(string2& reasons, const string2& kind, const string2& reason) {
  if (reasons.at(0) == '\0') {
    reasons = string2("piloting skill roll required for ") + kind + ": ";
  } else {
    reasons += ", ";
  }
  reasons += reason;
}

void settle_movement(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  piloting_reasons reasons = reasons_of(mech.config);
  int moved = current_landscape->hex_distance(mech.start_hex, mech.config.placement.position);
  if (moved < 0) panic(__FILE__, __LINE__);
  // Cleared for every kind of movement, so that only a jump leaves a distance here.
  mech.jump_distance = 0;

  bool jumped = false;
  const string2* roll_reasons = nullptr;
  switch (mech.movement()) {
    case moved_not:
      mech.attacker_move_text = " +0  attacker did not move";
      mech.attacker_move_mod = 0;
      break;
    case moved_walking:
      mech.attacker_move_text = " +1  attacker walked";
      mech.attacker_move_mod = 1;
      break;
    case moved_running:
      mech.attacker_move_text = " +2  attacker ran";
      mech.attacker_move_mod = 2;
      roll_reasons = &reasons.running;
      break;
    case moved_jumping:
      mech.attacker_move_text = " +3  attacker jumped";
      mech.attacker_move_mod = 3;
      jumped = true;
      mech.jump_distance = moved;
      roll_reasons = &reasons.jumping;
      break;
    case moved_otherwise:
      panic(__FILE__, __LINE__);
  }
  // Standing and walking leave the pointer null and need no roll, however damaged the legs are.
  bool roll_needed = roll_reasons != nullptr && roll_reasons->at(0) != '\0';
  if (roll_needed) send_to_mech_owner(mech_index, *roll_reasons + ":\n");
  // A prone mech is told the reasons but does not roll, as it cannot fall again.
  if (roll_needed && !mech.config.placement.prone) roll_after_movement(mech_index);

  // Uses the distance measured before any fall. A jump of 5 hexes gives 2 + 1 = 3 and the text "
  // +3  target jumped 5 hexes "; a jump that ends where it began still counts 1.
  mech.target_move_mod = distance_modifier(moved) + (jumped ? 1 : 0);
  mech.target_move_text.form("%+3d  target %s %d hexes ", mech.target_move_mod, jumped ? "jumped" : "moved", moved);
}

void start_movement(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  design_config& unit = mech.config;
  mech.movement_modes = all_modes;
  // Has to stay ahead of the copies below, which read the unit's current points.
  update_movement_points(unit);
  mech.walk_left = unit.current_walk;
  mech.run_left = unit.movement_state;
  mech.jump_left[0] = unit.working_jump;
  mech.jump_left[1] = unit.working_torso_jump;
  mech.path.clear();
  mech.start_hex = unit.placement.position;
  mech.move_counter = 0;
  // In pilot state 1 the phase starts from 0, whatever damage is recorded.
  mech.pilot_damage_at_start = unit.pilot_state == 1 ? 0 : unit.pilot_damage;
  mech.skidded = 0;
}

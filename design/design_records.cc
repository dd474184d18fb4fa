/*
 * Puts the design records into their starting state. The constructors of design_names and
 * design_part call their resets, so these defaults also hold for new objects. design_config::reset
 * works in two layers, first the part it inherits and then the configuration's own fields, and
 * reset_configuration can run alone to keep what the part holds.
 */
#include <cstring>
#include <initializer_list>

#include "design/design_config.h"
#include "design/design_names.h"
#include "design/design_part.h"
#include "design/location_slots.h"

namespace {

// Empties a text; one that is empty already is left alone.
void clear_text(string2& text) {
  if (text.text[0] != '\0') text = string2();
}

}  // namespace

void design_names::reset() {
  // Only the first byte is cleared; older bytes may remain behind it, so the fields must be read
  // as terminated texts.
  for (char* text : {designation, name, version, code, configuration, fulltype, clantype, full_name,
                     family, list_name, type}) {
    text[0] = '\0';
  }
  subversion = 0;
}

void location_slots::reset() {
  capacity = 0;
  used = 0;
  intact = 0;
  entries.clear();
  link = -1;
}

void design_part::reset() {
  weapons.clear();
  ammunition.clear();
  equipment.clear();
  heat_sink_locations.clear();
  sources.clear();
  producers.clear();
  picture_urls.clear();
  availability.clear();
  heat_sinks = 0;
  clear_text(heat_sink_model);
  // The -1 keeps an unset value apart from 0.
  override_weight = -1;
  memset(arm_change, 0, sizeof arm_change);
  clear_text(com_system);
  clear_text(tt_system);
  clear_text(battle_computer);
  configuration_name[0] = '\0';
  override_rules[0] = '\0';
  effective_overrides[0] = '\0';
  used_overrides[0] = '\0';
  clear_text(source_ref);
  clear_text(source_author);
  clear_text(source_time);
  // The pointer is dropped, not deleted, because the part does not own the configuration.
  owner_config = nullptr;
  part_kind = part_common;
  // Every reader of the record stops at the texts' terminators.
  source_line.line[0] = '\0';
  source_line.file_name[0] = '\0';
  source_line.number = 0;
  cost = -1;
  combat_value = -1;
  memset(arm_hits, 0, sizeof arm_hits);
  memset(leg_hits, 0, sizeof leg_hits);
}

void design_config::reset() {
  // The qualified name is needed: a plain reset() here would call this method again without end.
  design_part::reset();
  reset_configuration();
}

void design_config::reset_configuration() {
  for (location_slots& s : slots) s.reset();
  design_type = -1;
  internal_structure.reset(0);
  muscles.reset(0);
  armor.reset(0);
  cockpit.reset(0);
  // This must follow the reset, which empties the location list; in the other order the cockpit
  // would have no location entry at all.
  cockpit.where.add(any_location);
  engines.clear();
  heat_sink_type = 0;
  tonnage = 0;
  movement_type = 1;
  gyro_hits = 0;
  turret_hits = 0;
  base_heat_sinks = 0;
  base_heat_sink_locations = 0;
  // Arm types start at -1 but leg types at 0, so one zero fill cannot serve both.
  for (int& a : arm_type) a = -1;
  memset(leg_type, 0, sizeof leg_type);
  legs = 0;
  start_mode = 0;
  names.reset();
  override_armor_value = -1;
  override_walk = -1;
  current_part = nullptr;
  used_locations = 0;
  several_types = 1;
  piloting = -1;
  gunnery = -1;
  pilot_damage = 0;
  // Like movement_type, several_types and round_mode, this starts at 1; clearing the record to
  // zeros would change its defaults.
  pilot_state = 1;
  pilot_name[0] = '\0';
  round_mode = 1;
  memset(system_counts, 0, sizeof system_counts);
  jump = 0;
  torso_jump = 0;
  walk = 0;
  run = 0;
  working_jump = 0;
  working_torso_jump = 0;
  current_walk = 0;
  movement_state = 0;
  omni = 0;
  operational = 0;
  heat = 0;
  heat_scale.effects.clear();
  heat_scale.max_heat = 0;
  movement_roll_reasons.clear();
  movement_roll_modifier = 0;
  shut_down = 0;
}

// The operations of a configuration that read the component tables:
// merging a part in, collecting the technology flags, and moving every
// component to the other technology base.

#include <cstdlib>
#include <cstring>

#include "design/design_config.h"
#include "design/fixed_text.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/direction_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/row_parts.h"
#include "tables/weapon_table.h"

// Replaces the first list by the periods and groups in which the items of
// both are available; defined with the availability readout.
void intersect_availability(memarr<availability_entry>& list, memarr<availability_entry> other);

namespace {

// Joins two comma lists of rule keys into the first, cut at its field.
template <std::size_t N>
void join_rule_lists(char (&into)[N], const char* added) {
  if (added[0] == '\0') return;
  if (into[0] != '\0') append_fixed_text(into, ",");
  append_fixed_text(into, added);
}

template <typename T>
void append_copies(memarr<T>& to, const memarr<T>& from) {
  for (int i = 0; i < from.count; ++i) to.insert(-1) = from[i];
}

// Adds one row's flag word: a word without a rule level counts as unrated.
void add_tech(int& flags, int word) {
  flags |= word;
  if (!(word & (tech_level_1 | tech_level_2 | tech_level_3))) flags |= tech_unrated;
}

// Arm rows are coded arm1 to arm5: the actuator count follows the first
// three characters.
int arm_row_count(int row) { return atoi(arm_table[row].code + 3); }

}  // namespace

void design_config::merge_part(const design_part& part) {
  append_copies(weapons, part.weapons);
  append_copies(ammunition, part.ammunition);
  append_copies(equipment, part.equipment);
  append_copies(heat_sink_locations, part.heat_sink_locations);

  for (int l = 0; l < location_count; ++l) {
    if (arm_type[l] == -1) arm_type[l] = arm_code::find_count(arm_change[l] != 0 ? arm_change[l] : arm_count);
    int change = part.arm_change[l];
    if (change == arm_dynamic) {
      arm_type[l] = arm_dynamic;
    } else if (change != 0) {
      arm_type[l] = arm_type[l] == arm_dynamic ? arm_code::find_count(arm_count)
                                               : arm_code::find_count(arm_row_count(arm_type[l]) + change);
    }
  }

  if (part.part_kind == part_common) {
    base_heat_sinks = part.heat_sinks;
    base_heat_sink_locations = part.heat_sink_locations.count;
  }
  if (part.heat_sink_model.text[0] != '\0') heat_sink_model = part.heat_sink_model;
  heat_sinks += part.heat_sinks;
  if (part.configuration_name[0] != '\0') set_fixed_text(names.configuration, part.configuration_name);
  if (!(part.override_weight == -1 && override_weight != -1)) override_weight = part.override_weight;
  join_rule_lists(effective_overrides, part.effective_overrides);
  join_rule_lists(override_rules, part.override_rules);
  join_rule_lists(used_overrides, part.used_overrides);
  if (part.sources.count > 0) sources = part.sources;
  source_ref = part.source_ref;
  source_author = part.source_author;
  source_time = part.source_time;
  append_copies(picture_urls, part.picture_urls);
  if (part.producers.count > 0) producers = part.producers;
  if (part.availability.count > 0) intersect_availability(availability, part.availability);
  if (part.com_system.text[0] != '\0') com_system = part.com_system;
  if (part.tt_system.text[0] != '\0') tt_system = part.tt_system;
  if (part.battle_computer.text[0] != '\0') battle_computer = part.battle_computer;
  source_line = part.source_line;
  cost = part.cost;
  combat_value = part.combat_value;
  for (int l = 0; l < location_count; ++l) {
    arm_hits[l] |= part.arm_hits[l];
    leg_hits[l] |= part.leg_hits[l];
  }
}

int design_config::collect_tech_flags() const {
  int flags = 0;
  add_tech(flags, armor_table[armor.type].tech);
  add_tech(flags, cockpit_table[cockpit.type].tech);
  if (cockpit.where.count() > 0 && cockpit.where[0] != any_location) {
    add_tech(flags, cockpit_table[cockpit.type].relocated_tech);
  }
  if (design_type >= 0) add_tech(flags, design_table[design_type].tech_flags);
  add_tech(flags, heatsinks_table[heat_sink_type].tech);
  if (engines.count > 1) add_tech(flags, tech_level_3);
  for (int i = 0; i < engines.count; ++i) add_tech(flags, engine_table[engines[i].type].tech);
  add_tech(flags, istruct_table[internal_structure.type].tech);
  add_tech(flags, muscles_table[muscles.type].tech);
  for (int i = 0; i < weapons.count; ++i) {
    add_tech(flags, weapon_table.row(weapons[i].code).tech | direction_table[weapons[i].direction].tech);
  }
  for (int i = 0; i < ammunition.count; ++i) add_tech(flags, ammo_table.row(ammunition[i].code).tech);
  for (int i = 0; i < equipment.count; ++i) add_tech(flags, equipment_table[equipment[i].code].tech);
  return flags;
}

void design_config::change_prefix(char prefix) {
  armor_code::change_prefix(armor.type, prefix);
  cockpit_code::change_prefix(cockpit.type, prefix);
  heatsinks_code::change_prefix(heat_sink_type, prefix);
  for (int i = 0; i < engines.count; ++i) engine_code::change_prefix(engines[i].type, prefix);
  istruct_code::change_prefix(internal_structure.type, prefix);
  muscles_code::change_prefix(muscles.type, prefix);
  for (int i = 0; i < weapons.count; ++i) {
    weapon_code::change_prefix(weapons[i].code, prefix);
    direction_code::change_prefix(weapons[i].direction, prefix);
  }
  for (int i = 0; i < ammunition.count; ++i) ammo_code::change_prefix(ammunition[i].code, prefix);
  for (int i = 0; i < equipment.count; ++i) equipment_code::change_prefix(equipment[i].code, prefix);
}

// Completion of a vehicle: tonnage, rotor and turret by the movement type,
// the engine and its minimum weight, the fixed equipment the vehicle rules
// demand (structure, shielding, control, lift, power amplifiers, turret),
// every component in the one slot list of location "any" with its limit by
// tonnage, the readout sections and the weight match.

#include <cstdio>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/plain_slot_steps.h"
#include "design/readout_work.h"
#include "lib/error_core.h"
#include "lib/thousandths.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"
#include "tables/rule_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int armor_vehicle = 2;

constexpr int bit(int location) { return 1 << location; }

// Heat of the energy weapons that the heat sinks must take: each weapon at
// its hottest mode.
int energy_weapon_heat(const design_config& config) {
  int heat = 0;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_row& row = weapon_rows()[config.weapons[w].code];
    if (row.weapon_class != weapon_class_energy) continue;
    int hottest = 0;
    for (int m = 0; m < row.mode_count; ++m) {
      if (row.modes[m].heat > hottest) hottest = row.modes[m].heat;
    }
    heat += hottest;
  }
  return heat;
}

bool every_engine_of_kind(const design_config& config, int kind) {
  for (int e = 0; e < config.engines.count; ++e) {
    if (engine_table[config.engines[e].type].engine_kind != kind) return false;
  }
  return true;
}

bool every_engine_shielded_on(const design_config& config, const char* type_name) {
  for (int e = 0; e < config.engines.count; ++e) {
    if (!word_in_list(type_name, engine_table[config.engines[e].type].shielded_classes)) return false;
  }
  return true;
}

}  // namespace

int mech_design::complete_vehicle(char* message, int mode) {
  const design_row& type = design_table[config.design_type];
  const movement_row& movement = movement_table[config.movement_type];
  const int tonnage = config.tonnage;
  const int print = common_rows_printed();
  reset_readout_sums();

  if ((tonnage < 1000 || tonnage / 1000 > movement.max_tonnage) &&
      !rule_overridden(rule_vehicle_tonnage)) {
    report_rule(message, rule_vehicle_tonnage, format_thousandths(tonnage, 0).text,
                text_of(movement.text), format_thousandths(movement.max_tonnage * 1000, 0).text);
    return result_not_allowed;
  }
  if (movement.rotor != 1 && (config.used_locations & bit(loc_rot)) &&
      !rule_overridden(rule_vehicle_rotor)) {
    report_rule(message, rule_vehicle_rotor, movement.name);
    return result_not_allowed;
  }
  if (movement.rotor != 0 && (config.used_locations & bit(loc_t)) &&
      !rule_overridden(rule_vehicle_turret)) {
    report_rule(message, rule_vehicle_turret, movement.name);
    return result_not_allowed;
  }
  int result = check_engines(message);
  if (result != 0) return result;

  weight_tolerance = 0;
  readout_work[work_power_amplifiers] = 0;
  // The turret weighs a tenth of what stands in it, a targeting computer
  // there included, whose weight follows the targeting weapons: they are
  // summed now, not left from an earlier pass.
  targeting_weight = targeting_weapons_weight(config);
  print_info(class_vehicle);
  begin_readout_table(weight_table_columns);
  add_readout_row(print, "<bold>Equipment", 0, "", "", "Tonnage</bold>");

  const istruct_row& structure = istruct_table[config.internal_structure.type];
  int structure_weight = static_cast<int>(structure.weight_factor * (tonnage / 10));
  round_up_weight(structure_weight, half_ton, config.round_mode);
  readout_work[work_vehicle_structure] = structure_weight;
  add_readout_row(print, "internal structure", structure_weight, "", "", "");

  int engine_weight = add_engine_rows(*this, print);
  for (int e = 0; e < config.engines.count; ++e) {
    const engine_row& row = engine_table[config.engines[e].type];
    place_plain_slots(config, loc_any, row.texts, row.vehicle_slots);
  }
  if (movement.engine_minimum != 0 && engine_weight < movement.engine_minimum * tonnage / 100 &&
      !rule_overridden(rule_vehicle_engine_minimum)) {
    report_rule(message, rule_vehicle_engine_minimum,
                format_thousandths(movement.engine_minimum * tonnage / 100, 0).text,
                format_thousandths(engine_weight, 0).text);
    return result_rule_broken;
  }

  // Shielding is rounded softly whatever the round mode says: its weight
  // stays half the engine's and the rest only widens the tolerance.
  if (every_engine_shielded_on(config, type.name)) {
    int shielding = engine_weight / 2;
    if (shielding % half_ton != 0) add_rounding(shielding, half_ton - shielding % half_ton, 0);
    add_readout_row(print, "shielding equipment", shielding, "", "", "");
  }

  result = place_heat_sinks(message, nullptr, style_vehicle, print, energy_weapon_heat(config));
  if (result != 0) return result;

  int control = tonnage / 20;
  round_up_weight(control, half_ton, config.round_mode);
  readout_work[work_control] = control;
  add_readout_row(print, "control equipment", control, "", "", "");

  int lift = movement.lift_percent * tonnage / 100;
  round_up_weight(lift, half_ton, config.round_mode);
  readout_work[work_lift] = lift;
  add_readout_row(print, "lift equipment", lift, "", "", "");

  const bool combustion = every_engine_of_kind(config, engine_internal_combustion);
  if (combustion) readout_work[work_power_amplifiers] = power_amplifier_weight(print, 1);
  readout_work[work_turret] = turret_weight(print, 1);

  result = distribute_armor(message, armor_vehicle, nullptr);
  if (result != 0) return result;
  settle_plain_locations(config);

  result = place_unsplit_weapons(config, message, "you can't/mustn't split weapons on vehicles.",
                                 loc_any);
  if (result != 0) return result;

  for (int i = 0; i < config.equipment.count; ++i) {
    equipment_item& item = config.equipment[i];
    const equipment_row& row = equipment_table[item.code];
    switch (row.kind) {
      case kind_normal:
        if (item.where.count() == 0) item.where.add(loc_b);
        if (row.special & equipment_jump) ++config.jump;
        place_plain_slots(config, loc_any, row.texts, item.where.count());
        break;
      case kind_once:
        place_plain_slots(config, loc_any, row.texts, 1);
        break;
      case kind_per_entry:
        break;
      default:
        // Dynamic CASE and the walker-only rows have no place on a vehicle.
        write_design_message(message, "equipment \"%s\" cannot be placed on vehicles.", row.code);
        return result_not_allowed;
    }
  }

  result = print_weapons_and_ammo(message, style_vehicle);
  if (result != 0) return result;
  if (combustion) readout_work[work_power_amplifiers] += power_amplifier_weight(1, 0);
  readout_work[work_turret] += turret_weight(1, 0);

  if ((config.used_locations & bit(loc_t)) && readout_work[work_turret] == 0 &&
      (mode & completion_pods_empty) == 0) {
    write_design_message(message, "can't use empty \"%s\".", text_of(location_table[loc_t].text));
    return result_not_allowed;
  }

  // One slot per kind of ammunition and location; every bin is checked, not
  // only the first of its kind, so a later odd bin is not let through.
  for (int i = 0; i < config.ammunition.count; ++i) {
    if (!shares_earlier_slot(config, i)) {
      place_plain_slots(config, loc_any, ammo_rows()[config.ammunition[i].code].texts, 1);
    }
    result = place_ammunition(i, message, nullptr, style_vehicle);
    if (result != 0) return result;
  }

  int limit = tonnage / 1000 / 5 + 5;
  int used = config.slots[loc_any].used;
  if (used > limit && !rule_overridden(rule_vehicle_slot_maxima)) {
    report_rule(message, rule_vehicle_slot_maxima, limit, limit - used);
    return result_rule_broken;
  }
  for (int l = 0; l < location_count; ++l) {
    if (l == loc_any || config.slots[l].used == 0) continue;
    // Every step above fills location "any" only.
    fprintf(stderr, "%d %s\n", l, location_table[l].code);
    for (int s = 0; s < config.slots[l].entries.count; ++s) {
      fprintf(stderr, "%s\n", config.slots[l].entries[s].label);
    }
    panic(__FILE_NAME__, __LINE__);
  }

  print_readout_total();
  end_readout_table();
  return finish_with_sections(*this, message, mode, class_vehicle);
}

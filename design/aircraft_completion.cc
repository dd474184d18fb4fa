// Completion of an aerospace fighter or a conventional aircraft: engines
// (a fighter needs a fusion-type one), the fixed equipment the aircraft
// rules demand (cockpit, control, vertical take-off, power amplifiers),
// weapons, equipment and ammunition in the slots of their own locations,
// each location's slot count, the readout sections and the weight match.

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/plain_slot_steps.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/rule_table.h"
#include "texts/multi_language_text.h"

namespace {

// The weapons and ammunition table of an aircraft has no slot column.
constexpr int style_no_slot_column = 2;
// A bin placed with this style is only checked.
constexpr int ammo_check_only = 2;

constexpr int cockpit_weight = 3000;
constexpr int twin_engine_control_weight = 2000;

// Armour modes: a design of one configuration; a pod design (whose armour
// table shows the rear's free slots on the fuselage line, with the mode bits
// of the shared completion steps).
constexpr int armor_aircraft_single = 3;
constexpr int armor_aircraft_pod_design = 4;

}  // namespace

int mech_design::complete_aircraft(char* message, int mode) {
  const design_row& type = design_table[config.design_type];
  const bool space = word_in_list("space", type.features);
  const int tonnage = config.tonnage;
  const int print = common_rows_printed();
  targeting_weight = 0;
  reset_readout_sums();

  int result = check_engines(message);
  if (result != 0) return result;

  weight_tolerance = 0;
  print_info(class_aircraft);
  // The weight table is one preformatted block: a readout table, which the
  // markup writers open and close in their own way (and which rows of
  // several cells need).
  begin_readout_table(weight_table_columns);
  add_engine_rows(*this, print);
  bool fusion = false;
  bool turbines = true;
  for (int e = 0; e < config.engines.count; ++e) {
    int kind = engine_table[config.engines[e].type].engine_kind;
    if (kind == engine_fusion_type) fusion = true;
    if (kind != engine_turbine) turbines = false;
  }
  if (space && !fusion) {
    write_design_message(message, "an aerospace fighter must be outfittet with an fusion engine.");
    return result_rule_broken;
  }

  result = place_heat_sinks(message, nullptr, style_aircraft, print, 0);
  if (result != 0) return result;

  if (space) add_readout_row(print, "cockpit", cockpit_weight, "", "", "");
  const bool twin_engines = config.engines.count == 2;
  if (!space) {
    int control = tonnage / 10;
    round_up_weight(control, half_ton, config.round_mode);
    add_readout_row(print, "control equipment", control, "", "", "");
  } else if (twin_engines) {
    add_readout_row(print, "control equipment", twin_engine_control_weight, "", "", "");
  }
  if (config.start_mode != 0 && (!space || twin_engines)) {
    int vtol = tonnage / 20;
    round_up_weight(vtol, half_ton, config.round_mode);
    add_readout_row(print, "vtol equipment", vtol, "", "", "");
  }
  const bool amplified = !space && turbines;
  if (amplified) power_amplifier_weight(print, 1);

  int armor_mode = parts.count == 0 || parts[0].part_kind == part_pod
                       ? armor_aircraft_pod_design | armor_rear_on_fuselage
                       : armor_aircraft_single;
  if (space) armor_mode |= armor_cockpit_free_points;
  result = distribute_armor(message, armor_mode, nullptr);
  if (result != 0) return result;
  settle_plain_locations(config);

  targeting_weight = targeting_weapons_weight(config);
  result = place_unsplit_weapons(config, message, "you mustn't split weapons on aircrafts.", -1);
  if (result != 0) return result;

  for (int i = 0; i < config.equipment.count; ++i) {
    const equipment_item& item = config.equipment[i];
    const equipment_row& row = equipment_table[item.code];
    switch (row.kind) {
      case kind_normal:
        for (int k = 0; k < item.where.count(); ++k) place_plain_slots(config, item.where[k], row.texts, 1);
        break;
      case kind_once:
        if (item.where.count() != 1) {
          write_design_message(message, "you mustn't split equipment on aircrafts.");
          return result_not_allowed;
        }
        place_plain_slots(config, item.where[0], row.texts, 1);
        break;
      case kind_per_entry:
        break;
      default:
        // Dynamic CASE and the walker-only rows have no place on an aircraft.
        write_design_message(message, "equipment \"%s\" cannot be placed on aircrafts.", row.code);
        return result_not_allowed;
    }
  }

  // One slot per kind of ammunition and location; the other bins of a kind
  // are still checked, so a later odd bin is not let through. A bin without
  // a location is refused by the placement: nothing here chooses one.
  for (int i = 0; i < config.ammunition.count; ++i) {
    result = place_ammunition(i, message, nullptr,
                              shares_earlier_slot(config, i) ? ammo_check_only : style_aircraft);
    if (result != 0) return result;
  }

  result = print_weapons_and_ammo(message, style_no_slot_column);
  if (result != 0) return result;
  if (amplified) power_amplifier_weight(1, 0);

  for (int l = 0; l < location_count; ++l) {
    const location_slots& slots = config.slots[l];
    if (slots.capacity < 0 || slots.capacity >= slots.used) continue;
    if (!rule_overridden(rule_aircraft_slot_maxima)) {
      report_rule(message, rule_aircraft_slot_maxima, slots.capacity, text_of(location_table[l].text),
                  slots.used);
      return result_rule_broken;
    }
  }

  print_readout_total();
  end_readout_table();
  print_readout_row(" ", 0, "", "", "");
  return finish_with_sections(*this, message, mode, class_aircraft);
}

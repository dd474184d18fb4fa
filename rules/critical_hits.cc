/*
 * Turns a hit slot into damage on the component it refers to, and carries the loss of a section
 * over to the sections that depend on it. apply_critical_effect marks the slot and uses the kind
 * in its reference to pick the component's hit bits; leg and gyroscope hits also add to the unit's
 * damage roll. destroy_dependent_locations finds sections hanging on a lost one and sends all
 * their slots through the same function, so their components end up hit as well.
 */
#include "rules/critical_hits.h"

#include <cstring>

#include "lib/list_code.h"
#include "rules/unit_condition.h"
#include "rules/unit_locations.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

// Filler slots have labels that begin with "#w"; other labels, even ones starting with "#", count
// as real.
int slot_is_not_filler(const design_config& unit, int location, int slot) {
  return std::strncmp(unit.slots[location].entries[slot].label, "#w", 2) != 0;
}

namespace {

// A leg lost this turn makes the unit fall.
void note_lost_leg(design_config& unit, int location) {
  if (!location_has_flag(location, location_leg)) return;
  unit.damage_roll_text = string2(location_name(location)) + string2(" destroyed");
}

// sub_index serves twice: as the bit in the leg's hits and as the place of the actuator in the leg
// type's table, which gives its name. Modifiers add up, so two actuators hit make +2 with two
// reasons.
void hit_leg_actuator(design_config& unit, int location, const component_ref& ref) {
  set_hit_bit(unit.leg_hits[ref.index], ref.sub_index);
  const leg_row& leg = leg_table[unit.leg_type[location]];
  string2 reason;
  reason.form(" +1  destroyed %s (this turn)", text_of(system_table[leg.systems[ref.sub_index]].texts[1]));
  unit.damage_roll_reasons.insert(-1) = reason;
  unit.damage_roll_modifier += 1;
}

void hit_engine(design_config& unit, const component_ref& ref) {
  placed_component& engine = unit.engines[ref.index];
  // sub_index packs two numbers: the engine part in the upper 16 bits and the hit bit in the lower
  // 16. Part 0 is the engine's main place, and part n is entry n - 1 of parts, which grows as
  // needed. (2 << 16) | 1 sets bit 1 of parts[1].
  int part = ref.sub_index >> 16;
  int bit = ref.sub_index & 0xffff;
  if (part == 0) {
    set_hit_bit(engine.where.hits, bit);
    return;
  }
  while (engine.parts.count < part) engine.parts.insert(-1);
  set_hit_bit(engine.parts[part - 1].hits, bit);
}

void hit_gyroscope(design_config& unit, const component_ref& ref) {
  // This must be tested before the new bit is set below, or the first hit would already count as
  // the second.
  if (unit.gyro_hits == 0) {
    unit.damage_roll_reasons.insert(-1) = string2(" +3  gyroscope hit (this round)");
    unit.damage_roll_modifier += 3;
  } else {
    unit.damage_roll_text = string2("gyroscope destroyed");
  }
  set_hit_bit(unit.gyro_hits, ref.sub_index);
}

void hit_heat_sink(design_config& unit, const component_ref& ref) {
  while (unit.heat_sink_locations.count <= ref.index) unit.heat_sink_locations.insert(-1);
  set_hit_bit(unit.heat_sink_locations[ref.index].hits, ref.sub_index);
}

}  // namespace

void apply_critical_effect(design_config& unit, string2& report, int location, int slot, int from_destruction) {
  (void)report;
  (void)from_destruction;
  // Filler returns before the slot is marked, so it never shows as hit.
  if (!slot_is_not_filler(unit, location, slot)) return;
  component_ref& ref = unit.slots[location].entries[slot].ref;
  ref.value = 1;
  switch (ref.kind) {
    case component_arm_actuator:
      set_hit_bit(unit.arm_hits[ref.index], ref.sub_index);
      break;
    case component_leg_actuator:
      hit_leg_actuator(unit, location, ref);
      break;
    case component_engine:
      hit_engine(unit, ref);
      break;
    case component_gyroscope:
      hit_gyroscope(unit, ref);
      break;
    case component_cockpit:
      set_hit_bit(unit.cockpit.where.hits, ref.sub_index);
      break;
    case component_weapon:
      set_hit_bit(unit.weapons[ref.index].where.hits, ref.sub_index);
      break;
    case component_ammunition:
      // A bin has no separate bits: one hit destroys it whole, and the rules for feeds and
      // explosions then pass it over.
      unit.ammunition[ref.index].bin.hits = 1;
      break;
    case component_equipment:
      set_hit_bit(unit.equipment[ref.index].where.hits, ref.sub_index);
      break;
    case component_heat_sink:
      hit_heat_sink(unit, ref);
      break;
    default:
      // Bulk items (turret, muscles, armour, structure) fill filler slots;
      // a slot of theirs that is hit has no further effect.
      break;
  }
}

memarr<int> destroy_dependent_locations(design_config& unit, string2& report) {
  memarr<int> destroyed;
  const design_row* design = design_row_of(unit);
  if (design == nullptr) return destroyed;
  for (int location = 0; location < location_count; ++location) {
    if (location_intact(unit, location)) continue;
    list_code dependents(design->locations[location].dependent);
    char code[256];
    while (dependents.next(code) != 0) {
      char* cursor = code;
      int dependent = location_code::find(&cursor, nullptr);
      // Unknown codes and sections already gone are skipped, so the result lists only sections
      // lost in this call, each once.
      if (dependent < 0 || !location_intact(unit, dependent)) continue;
      unit.slots[dependent].intact = 0;
      note_lost_leg(unit, dependent);
      destroyed.insert(-1) = dependent;
      for (int slot = 0; slot < unit.slots[dependent].entries.count; ++slot)
        apply_critical_effect(unit, report, dependent, slot, 1);
    }
  }
  // Recomputed only when a section fell; otherwise the flag keeps its value.
  if (destroyed.count > 0) update_operational_flag(unit);
  return destroyed;
}

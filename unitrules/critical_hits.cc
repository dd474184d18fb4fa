/*
 * Applies critical hits to a unit, destroys sections together with those that depend on them, and
 * explodes ammunition. roll_critical_hits draws slots, and apply_critical_effect passes each to
 * the handling for its component. A loaded bin leads on to explode_ammo_slot, which can destroy
 * sections and roll critical hits again, so these functions call each other in a circle. The
 * circle ends because slots, bins and locations are marked as hit or gone and then skipped. They
 * work on the same unit and append to the same report.
 */
#include "unitrules/critical_hits.h"

#include <cstring>

#include "design/completion_shared.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/pilot.h"
#include "unitrules/unit_condition.h"
#include "unitrules/unit_locations.h"

int slot_is_not_filler(const design_config& unit, int location, int slot) {
  return std::strncmp(unit.slots[location].entries[slot].label, "#w", 2) != 0;
}

namespace {

// A leg lost this turn makes the unit fall.
void note_lost_leg(design_config& unit, int location) {
  if (!location_has_flag(location, location_leg)) return;
  // There is one text for the unit, so a later lost leg or destroyed gyroscope replaces it.
  unit.damage_roll_text = string2(location_name(location)) + string2(" destroyed");
}

void hit_leg_actuator(design_config& unit, int location, const component_ref& ref) {
  set_hit_bit(unit.leg_hits[ref.index], ref.sub_index);
  // location picks the type of leg, while ref.index picks the hit bits and ref.sub_index the
  // actuator in that type's list.
  const leg_row& leg = leg_table[unit.leg_type[location]];
  if (ref.sub_index >= leg.count) panic(__FILE__, __LINE__);
  string2 reason;
  reason.form(" +1  destroyed %s (this turn)", text_of(system_table[leg.systems[ref.sub_index]].texts[1]));
  // Each destroyed actuator adds its own reason and 1 more to the modifier, so two of them make
  // +2.
  unit.damage_roll_reasons.insert(-1) = reason;
  unit.damage_roll_modifier += 1;
}

void hit_engine(design_config& unit, const component_ref& ref) {
  placed_component& engine = unit.engines[ref.index];
  // sub_index packs two numbers: the upper bits give the engine part, the lower 16 the hit bit.
  // 0x20003 is part 2, bit 3, and goes to parts[1]; part 0 is the engine's own place.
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
  // Tested before set_hit_bit below, which would make the first hit look like a second. Later hits
  // do not add the +3 again.
  if (unit.gyro_hits == 0) {
    unit.damage_roll_reasons.insert(-1) = string2(" +3  gyroscope hit (this round)");
    unit.damage_roll_modifier += 3;
  } else {
    unit.damage_roll_text = string2("gyroscope destroyed");
  }
  set_hit_bit(unit.gyro_hits, ref.sub_index);
}

void hit_cockpit(design_config& unit, string2& report, const component_ref& ref) {
  set_hit_bit(unit.cockpit.where.hits, ref.sub_index);
  const cockpit_row& cockpit = cockpit_table[unit.cockpit.type];
  // Slots past the systems of this cockpit type have their bit set but no other effect.
  if (ref.sub_index >= cockpit.slot_system_count) return;
  const system_row& system = system_table[cockpit.slot_systems[ref.sub_index].system];
  if (system.effect_kind == effect_cockpit) damage_pilot(unit, report, system.effect_value);
}

// A rolled hit on a bin that still holds exploding shots sets off every bin
// of the location; a bin lost with its section just goes.
void hit_ammunition(design_config& unit, string2& report, int location, const component_ref& ref,
                    int from_destruction) {
  ammo_item& bin = unit.ammunition[ref.index];
  if (from_destruction == 0 && bin.bin.hits == 0 && bin.shots_used < bin_capacity(bin) &&
      ammo_rows()[bin.code].explosion_damage > 0)
    explode_ammo_slot(unit, report, location, -1);
  // explode_bins has already marked a bin that went off; this covers empty bins, those that cannot
  // explode and those lost with their section.
  bin.bin.hits = 1;
}

void hit_heat_sink(design_config& unit, const component_ref& ref) {
  while (unit.heat_sink_locations.count <= ref.index) unit.heat_sink_locations.insert(-1);
  set_hit_bit(unit.heat_sink_locations[ref.index].hits, ref.sub_index);
}

}  // namespace

void apply_critical_effect(design_config& unit, string2& report, int location, int slot, int from_destruction) {
  if (!slot_is_not_filler(unit, location, slot)) return;
  component_ref& ref = unit.slots[location].entries[slot].ref;
  // Marks the slot as used before its effect runs: an explosion started below can roll more hits,
  // and slot_is_hittable must not offer this slot again.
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
      hit_cockpit(unit, report, ref);
      break;
    case component_weapon:
      set_hit_bit(unit.weapons[ref.index].where.hits, ref.sub_index);
      break;
    case component_ammunition:
      hit_ammunition(unit, report, location, ref, from_destruction);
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
      // Locations already gone are passed over, so none is listed twice or has its slots applied
      // again.
      if (dependent < 0 || !location_intact(unit, dependent)) continue;
      unit.slots[dependent].intact = 0;
      note_lost_leg(unit, dependent);
      destroyed.insert(-1) = dependent;
      for (int slot = 0; slot < unit.slots[dependent].entries.count; ++slot)
        apply_critical_effect(unit, report, dependent, slot, 1);
    }
  }
  if (destroyed.count > 0) update_operational_flag(unit);
  return destroyed;
}

namespace {

// How many critical hits a 2d6 roll gives.
int critical_count(int roll) {
  if (roll <= 7) return 0;
  if (roll <= 9) return 1;
  if (roll <= 11) return 2;
  return 3;
}

int slot_is_hittable(const design_config& unit, int location, int slot) {
  return slot_is_not_filler(unit, location, slot) && unit.slots[location].entries[slot].ref.value == 0;
}

int has_hittable_slot(const design_config& unit, int location) {
  for (int slot = 0; slot < unit.slots[location].entries.count; ++slot) {
    if (slot_is_hittable(unit, location, slot)) return 1;
  }
  return 0;
}

// Draws slot numbers over the location's slots until one that can be hit
// comes up. Slots past the filled ones hold nothing and are drawn again; a
// location whose filled slots outnumber its capacity (no slot limit) is
// drawn over all of them.
int draw_hittable_slot(const design_config& unit, int location) {
  const location_slots& slots = unit.slots[location];
  int bound = slots.capacity > slots.entries.count ? slots.capacity : slots.entries.count;
  // Ends only if the location has a hittable slot, which apply_critical_hits checks before each
  // draw. With a capacity of 12 and 5 filled slots, a draw of 7 is thrown away and repeated.
  for (;;) {
    int slot = random_below(bound);
    if (slot >= 0 && slot < slots.entries.count && slot_is_hittable(unit, location, slot)) return slot;
  }
}

void apply_critical_hits(design_config& unit, string2& report, int location, int count) {
  // The hits move inward at most once, and only when the location has nothing to hit at the start.
  if (!has_hittable_slot(unit, location)) {
    report += "nothing to hit -> ";
    int inner = inner_location(unit, location);
    if (inner == any_location) {
      report += "not transferable\n";
      return;
    }
    report.append_form("transfered to %s\n", location_name(inner));
    location = inner;
  }
  for (int i = 0; i < count; ++i) {
    // Checked again for each hit, because the one before used up a slot and may have exploded or
    // destroyed more. What is left of count then lapses.
    if (!has_hittable_slot(unit, location)) {
      report += "nothing more to hit in this location\n";
      return;
    }
    int slot = draw_hittable_slot(unit, location);
    report.append_form("hit goes to slot %d %s\n", slot + 1,
                       shown_slot_text(unit.slots[location].entries[slot].label).text);
    apply_critical_effect(unit, report, location, slot, 0);
  }
}

}  // namespace

void roll_critical_hits(design_config& unit, string2& report, int location) {
  // Rolled before the check for a destroyed section, so the dice are used in that case too.
  int roll = roll_dice(2, 6);
  report.append_form("critical hit to location %s:\n", location_name(location));
  if (!location_intact(unit, location)) {
    report += "section already destroyed, no criticals\n";
  } else {
    report.append_form("rolling how many criticals section will take: 2W6 = %d -> ", roll);
    int count = critical_count(roll);
    // Only a 12 gives 3 criticals. A limb is then lost as a whole; other locations take the three
    // hits.
    if (location_has_flag(location, location_limb) && count == 3) {
      report += "limb blown off\n";
      destroy_section(unit, report, location);
    } else {
      report.append_form("%d criticals\n", count);
      if (count > 0) apply_critical_hits(unit, report, location, count);
    }
  }
  // destroy_section refreshes the flag only by way of fallen dependents, so it is done here for
  // every outcome.
  update_operational_flag(unit);
}

void destroy_section(design_config& unit, string2& report, int location) {
  unit.armor.table[location][armor_structure_damage] = unit.armor.table[location][armor_structure_points];
  // Must be cleared before destroy_dependent_locations, which looks for dependents of locations
  // that are no longer intact.
  unit.slots[location].intact = 0;
  note_lost_leg(unit, location);
  // The 1 passed here keeps the section's bins from going off while it is being destroyed.
  for (int slot = 0; slot < unit.slots[location].entries.count; ++slot)
    apply_critical_effect(unit, report, location, slot, 1);
  report.append_form("section destroyed: %s\n", location_name(location));
  memarr<int> dependents = destroy_dependent_locations(unit, report);
  for (int i = 0; i < dependents.count; ++i)
    report.append_form("section also destroyed: %s\n", location_name(dependents[i]));
}

namespace {

// Sets off the matching bins of the location; the points of all of them.
int explode_bins(design_config& unit, string2& report, int location, int ammo_type) {
  int total = 0;
  location_slots& slots = unit.slots[location];
  for (int slot = 0; slot < slots.entries.count; ++slot) {
    component_ref& ref = slots.entries[slot].ref;
    if (ref.kind != component_ammunition) continue;
    ammo_item& bin = unit.ammunition[ref.index];
    // Bins already hit are skipped, so none goes off twice; a negative ammo_type matches all
    // types.
    if (bin.bin.hits != 0 || (ammo_type >= 0 && bin.code != ammo_type)) continue;
    ref.value = 1;
    bin.bin.hits = 1;
    const ammo_row& ammo = ammo_rows()[bin.code];
    // Counted from the shots alone, so marking the bin above does not change it: 4 shots left at
    // 20 points each add 80.
    int left = bin_shots_left(bin);
    if (left != 0) report.append_form("%d shots of %s ", left, text_of(ammo.texts[1]));
    // Ammunition without an explosion value (-1 in the table) does not explode.
    int points = ammo.explosion_damage > 0 ? left * ammo.explosion_damage : 0;
    if (points != 0) report.append_form("= %d points\n", points);
    total += points;
  }
  return total;
}

}  // namespace

void explode_ammo_slot(design_config& unit, string2& report, int location, int ammo_type) {
  report += "ammo explosion ";
  if (ammo_type >= 0) report.append_form("of \"%s\" ", text_of(ammo_rows()[ammo_type].texts[1]));
  report.append_form("in \"%s\":\n", location_name(location));
  int points = explode_bins(unit, report, location, ammo_type);
  report.append_form("total damage %d points\n", points);
  unit.turn_damage += points;

  // The blast goes straight to the internal structure, inward from here.
  memarr<int> damaged;
  int current = location;
  for (;;) {
    // A location already gone passes the points on, as damage does.
    while (!location_intact(unit, current)) {
      int inner = inner_location(unit, current);
      if (inner == any_location) {
        report.append_form("could not transfer %d points... mech out of game.\n", points);
        // Real totals are never negative, so -1 tells the outer loop to stop.
        points = -1;
        break;
      }
      report.append_form("transfering %d points damage to %s\n", points, location_name(inner));
      current = inner;
    }
    if (points < 0) break;
    int* table = unit.armor.table[current];
    // With 10 structure points, 4 of them damaged, and 15 points to apply, the damage becomes 19:
    // the section is destroyed and 9 points move to the next location inward.
    table[armor_structure_damage] += points;
    damaged.insert(-1) = current;
    if (table[armor_structure_damage] < table[armor_structure_points]) break;
    // Taken before destroy_section, which sets the damage back to the structure points and would
    // lose the excess.
    int left = table[armor_structure_damage] - table[armor_structure_points];
    report += "complete internalstructure destroyed\n";
    destroy_section(unit, report, current);
    if (left <= 0) break;
    points = left;
  }
  // Critical hits wait until the damage is spread. A destroyed location only gets report lines,
  // but one still standing can have another bin set off, which starts a nested explosion.
  for (int i = 0; i < damaged.count; ++i) {
    report.append_form("damaged during ammo exp: %s -> critical hit\n", location_name(damaged[i]));
    roll_critical_hits(unit, report, damaged[i]);
  }
  report += "ammo explosion. ";
  damage_pilot(unit, report, 2);
  report += "\n";
}

/*
 * Builds a unit step by step and renders its damage as one line of text that tests can compare.
 * The add_ helpers append to the unit's lists, and critical slots refer to those entries by index,
 * so the order of the calls in make_mech decides what each component_ref points at. List entries
 * and slots are filled separately and must be kept in step by hand. hit_slots and hit_state only
 * read the unit, and hit_state builds on hit_slots.
 */
#pragma once
// Test support: a small hand-built configuration of the design type "mech"
// (50 tons) with its critical slots filled directly, as the completion leaves
// them: every location standing, armour and structure given, the engine and
// gyroscope in the center torso, the cockpit systems in the head, four
// actuators in every limb, and a few weapons, bins, jump jets and heat sinks.
//
//   location  slots (index: content)
//   h         0 life support, 1 sensors, 2 cockpit, 3 sensors, 4 life support
//   ct        0-2 engine, 3-6 gyroscope, 7-9 engine, 10 #wendosteel
//   lt        0 ammo AC/20 (bin 0), 1 heat sink 0, 2 heat sink 0, 3 jump jet (equipment 0),
//             4 #wferro-fibrous
//   rt        0-1 AC/20 (weapon 1), 2 ammo AC/10 (bin 1), 3 ammo gauss (bin 2)
//   la, ra    0 shoulder, 1 upper arm, 2 lower arm, 3 hand, 4 medium laser (la weapon 0,
//             ra weapon 2), 5 #wendosteel
//   ll, rl    0 hip, 1 upper leg, 2 lower leg, 3 foot, 4 jump jet (ll equipment 1,
//             rl equipment 2)

#include <cstdio>
#include <string>

#include "design/design_config.h"
#include "tables/actuator_tables.h"
#include "tables/ammo_table.h"
#include "tables/design_table.h"
#include "tables/equipment_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"

// Slots are appended, so the order of calls for a location gives the slot indices of the layout
// above. The capacity is not checked here; the caller has to stay within it.
inline void add_slot(design_config& unit, int location, const char* label, component_ref ref) {
  location_slots& slots = unit.slots[location];
  slot_entry& entry = slots.entries.insert(-1);
  // snprintf cuts a label that is too long for the entry and still terminates it.
  snprintf(entry.label, sizeof entry.label, "%s", label);
  entry.ref = ref;
  ++slots.used;
}

// Every filler carries the same reference, whatever its material: "#wendosteel" and
// "#wferro-fibrous" differ by label alone.
inline void add_filler(design_config& unit, int location, const char* label) {
  add_slot(unit, location, label, component_ref(component_internal_structure, 0, 0, 0));
}

// Structure, front and rear armour points of one location.
inline void set_armor(design_config& unit, int location, int structure, int front, int rear = 0) {
  unit.armor.table[location][armor_structure_points] = structure;
  unit.armor.table[location][armor_front_points] = front;
  unit.armor.table[location][armor_rear_points] = rear;
}

// The column is one of the armor_ constants that set_armor writes with, so a test can read single
// values back after damage.
inline int armor_value(const design_config& unit, int location, int column) {
  return unit.armor.table[location][column];
}

// Only the weapon list is filled here. The critical slots need their own add_slot calls, with the
// index this weapon got in the list.
inline void add_weapon(design_config& unit, const char* code, int location) {
  weapon_item& weapon = unit.weapons.insert(-1);
  weapon.code = weapon_code::find_string(code);
  weapon.where.add(location);
}

// A bin has a single location, which is assigned directly, while weapons and equipment add theirs
// to a list of places.
inline void add_bin(design_config& unit, const char* code, int location) {
  ammo_item& bin = unit.ammunition.insert(-1);
  bin.code = ammo_code::find_string(code);
  bin.bin.location = location;
}

// The code is copied into a string2 first because check advances a char* cursor, which cannot
// point into const text.
inline void add_equipment(design_config& unit, const char* code, int location) {
  equipment_item& item = unit.equipment.insert(-1);
  string2 message;
  string2 text(code);
  char* cursor = text.text;
  equipment_code::check(message, item.code, &cursor, nullptr);
  item.where.add(location);
}

// The unit is returned by value, so each test gets its own to damage.
inline design_config make_mech() {
  design_config unit;
  unit.design_type = design_mech;
  // The weight is held in thousandths of a ton: 50000 stands for the 50 tons named above.
  unit.tonnage = 50000;
  unit.walk = 5;
  unit.run = 8;
  unit.legs = 2;
  unit.jump = 3;
  unit.current_walk = 5;
  unit.movement_state = 8;
  unit.cockpit.type = 0;  // "standard"
  // All locations are marked intact, even those to which the design gives no slots. hit_state
  // tells the two apart by the capacity.
  for (int location = 0; location < location_count; ++location) {
    unit.slots[location].capacity = design_table[design_mech].locations[location].slots;
    unit.slots[location].intact = 1;
  }
  unit.arm_type[loc_la] = unit.arm_type[loc_ra] = complete_arm;

  // The arguments are structure, front and rear: the center torso has 16 structure points, 20 in
  // front and 6 behind. Only the three torso locations get rear armour; the others keep the
  // default 0.
  set_armor(unit, loc_h, 3, 9);
  set_armor(unit, loc_ct, 16, 20, 6);
  set_armor(unit, loc_lt, 12, 15, 5);
  set_armor(unit, loc_rt, 12, 15, 5);
  set_armor(unit, loc_la, 8, 10);
  set_armor(unit, loc_ra, 8, 10);
  set_armor(unit, loc_ll, 12, 15);
  set_armor(unit, loc_rl, 12, 15);

  placed_component& engine = unit.engines.insert(-1);
  engine.reset(0);  // the first engine row, "fusion"
  engine.value = 250;

  // The third argument numbers the part within the cockpit, not the slot: slots 0 to 4 hold parts
  // 2, 0, 3, 1 and 4. Both sensors and both life supports therefore stay distinct parts.
  add_slot(unit, loc_h, "Life Support", component_ref(component_cockpit, 0, 2, 0));
  add_slot(unit, loc_h, "Sensors", component_ref(component_cockpit, 0, 0, 0));
  add_slot(unit, loc_h, "Cockpit", component_ref(component_cockpit, 0, 3, 0));
  add_slot(unit, loc_h, "Sensors", component_ref(component_cockpit, 0, 1, 0));
  add_slot(unit, loc_h, "Life Support", component_ref(component_cockpit, 0, 4, 0));

  // The engine's six parts are split around the gyroscope: parts 0 to 2 take slots 0 to 2, and
  // parts 3 to 5 take slots 7 to 9. All six refer to engine 0.
  for (int i = 0; i < 3; ++i) add_slot(unit, loc_ct, "Fusion Engine", component_ref(component_engine, 0, i, 0));
  for (int i = 0; i < 4; ++i) add_slot(unit, loc_ct, "Gyro", component_ref(component_gyroscope, 0, i, 0));
  for (int i = 3; i < 6; ++i) add_slot(unit, loc_ct, "Fusion Engine", component_ref(component_engine, 0, i, 0));
  add_filler(unit, loc_ct, "#wendosteel");

  // The order fixes the indices used by the slots below: weapon 0 is the left arm laser, 1 the
  // AC/20, 2 the right arm laser. Inserting one in between would shift the references after it.
  add_weapon(unit, "ml", loc_la);
  add_weapon(unit, "ac20", loc_rt);
  add_weapon(unit, "ml", loc_ra);
  // Bins are numbered on their own, apart from the weapons: 0 is AC/20 in the left torso, 1 and 2
  // are AC/10 and gauss in the right.
  add_bin(unit, "ac20", loc_lt);
  add_bin(unit, "ac10", loc_rt);
  add_bin(unit, "gr", loc_rt);
  add_equipment(unit, "jumpjets", loc_lt);
  add_equipment(unit, "jumpjets", loc_ll);
  add_equipment(unit, "jumpjets", loc_rl);
  // One heat sink entry covers two critical slots, which refer to it as parts 0 and 1.
  location_hit& sink = unit.heat_sink_locations.insert(-1);
  sink.location = loc_lt;

  add_slot(unit, loc_lt, "Ammo (AC/20)", component_ref(component_ammunition, 0, 0, 0));
  add_slot(unit, loc_lt, "Heat Sink", component_ref(component_heat_sink, 0, 0, 0));
  add_slot(unit, loc_lt, "Heat Sink", component_ref(component_heat_sink, 0, 1, 0));
  add_slot(unit, loc_lt, "Jump Jet", component_ref(component_equipment, 0, 0, 0));
  add_filler(unit, loc_lt, "#wferro-fibrous");

  // Both slots name weapon 1 and differ in the part, so the two belong to one AC/20 rather than to
  // two weapons.
  add_slot(unit, loc_rt, "AC/20", component_ref(component_weapon, 1, 0, 0));
  add_slot(unit, loc_rt, "AC/20", component_ref(component_weapon, 1, 1, 0));
  add_slot(unit, loc_rt, "Ammo (AC/10)", component_ref(component_ammunition, 1, 0, 0));
  add_slot(unit, loc_rt, "Ammo (Gauss)", component_ref(component_ammunition, 2, 0, 0));

  const char* arm_labels[4] = {"Shoulder", "Upper Arm Actuator", "Lower Arm Actuator", "Hand Actuator"};
  const char* leg_labels[4] = {"Hip", "Upper Leg Actuator", "Lower Leg Actuator", "Foot Actuator"};
  for (int location : {loc_la, loc_ra}) {
    // For actuators the second argument is the location itself, where weapons, bins and equipment
    // put their list index.
    for (int i = 0; i < 4; ++i) add_slot(unit, location, arm_labels[i], component_ref(component_arm_actuator, location, i, 0));
    add_slot(unit, location, "Medium Laser", component_ref(component_weapon, location == loc_la ? 0 : 2, 0, 0));
    add_filler(unit, location, "#wendosteel");
  }
  for (int location : {loc_ll, loc_rl}) {
    for (int i = 0; i < 4; ++i) add_slot(unit, location, leg_labels[i], component_ref(component_leg_actuator, location, i, 0));
    // Equipment 0 is the left torso's jump jet, so the legs continue with 1 and 2.
    add_slot(unit, location, "Jump Jet", component_ref(component_equipment, location == loc_ll ? 1 : 2, 0, 0));
  }
  unit.operational = 1;
  return unit;
}

// The indices of the location's hit slots, joined by ",".
inline std::string hit_slots(const design_config& unit, int location) {
  std::string text;
  const location_slots& slots = unit.slots[location];
  for (int i = 0; i < slots.entries.count; ++i) {
    // A slot counts as hit once its reference has a nonzero value. Hits in slots 0 and 3 give
    // "0,3", and no hits give an empty text.
    if (slots.entries[i].ref.value == 0) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(i);
  }
  return text;
}

// Every hit word, hit slot and per-turn field of the unit that is not in its
// starting state, in a fixed order: "slots lt:0,1 bin0=1 reasons[ +3  ...] ...".
inline std::string hit_state(const design_config& unit) {
  std::string text;
  // One buffer serves all the pieces, as add copies each into the text before the next is written.
  // A piece over 511 characters is cut.
  char buffer[512];
  // Puts one space between pieces and none before the first, so expected texts need no trimming.
  auto add = [&text](const char* piece) {
    if (!text.empty()) text += " ";
    text += piece;
  };
  for (int location = 0; location < location_count; ++location) {
    std::string hit = hit_slots(unit, location);
    if (hit.empty()) continue;
    snprintf(buffer, sizeof buffer, "slots %s:%s", location_table[location].code, hit.c_str());
    add(buffer);
  }
  for (int location = 0; location < location_count; ++location) {
    if (unit.arm_hits[location] != 0) {
      // Hit words are printed in hexadecimal so that single bits can be read off: bits 0 and 2
      // give "0x5".
      snprintf(buffer, sizeof buffer, "arm %s=%#x", location_table[location].code, unit.arm_hits[location]);
      add(buffer);
    }
    if (unit.leg_hits[location] != 0) {
      snprintf(buffer, sizeof buffer, "leg %s=%#x", location_table[location].code, unit.leg_hits[location]);
      add(buffer);
    }
  }
  for (int i = 0; i < unit.engines.count; ++i) {
    if (unit.engines[i].where.hits != 0) {
      snprintf(buffer, sizeof buffer, "engine%d=%#x", i, unit.engines[i].where.hits);
      add(buffer);
    }
    // Unlike the other hit words, parts are printed even without hits, so every entry in the list
    // shows. An unhit one reads "engine0.part0=0", since %#x puts no 0x before zero.
    for (int k = 0; k < unit.engines[i].parts.count; ++k) {
      snprintf(buffer, sizeof buffer, "engine%d.part%d=%#x", i, k, unit.engines[i].parts[k].hits);
      add(buffer);
    }
  }
  if (unit.gyro_hits != 0) {
    snprintf(buffer, sizeof buffer, "gyro=%#x", unit.gyro_hits);
    add(buffer);
  }
  if (unit.cockpit.where.hits != 0) {
    snprintf(buffer, sizeof buffer, "cockpit=%#x", unit.cockpit.where.hits);
    add(buffer);
  }
  for (int i = 0; i < unit.weapons.count; ++i) {
    if (unit.weapons[i].where.hits == 0) continue;
    snprintf(buffer, sizeof buffer, "weapon%d=%#x", i, unit.weapons[i].where.hits);
    add(buffer);
  }
  for (int i = 0; i < unit.ammunition.count; ++i) {
    if (unit.ammunition[i].bin.hits == 0) continue;
    // A bin's hits are printed in decimal, so one hit reads "bin0=1" and not "bin0=0x1".
    snprintf(buffer, sizeof buffer, "bin%d=%d", i, unit.ammunition[i].bin.hits);
    add(buffer);
  }
  for (int i = 0; i < unit.equipment.count; ++i) {
    if (unit.equipment[i].where.hits == 0) continue;
    snprintf(buffer, sizeof buffer, "equipment%d=%#x", i, unit.equipment[i].where.hits);
    add(buffer);
  }
  for (int i = 0; i < unit.heat_sink_locations.count; ++i) {
    if (unit.heat_sink_locations[i].hits == 0) continue;
    snprintf(buffer, sizeof buffer, "sink%d=%#x", i, unit.heat_sink_locations[i].hits);
    add(buffer);
  }
  for (int i = 0; i < unit.damage_roll_reasons.count; ++i) {
    // The brackets make leading and trailing spaces of a reason visible in a failed comparison.
    snprintf(buffer, sizeof buffer, "reason[%s]", unit.damage_roll_reasons[i].text);
    add(buffer);
  }
  if (unit.damage_roll_modifier != 0) {
    snprintf(buffer, sizeof buffer, "modifier=%d", unit.damage_roll_modifier);
    add(buffer);
  }
  if (unit.damage_roll_text.text[0] != '\0') {
    snprintf(buffer, sizeof buffer, "text[%s]", unit.damage_roll_text.text);
    add(buffer);
  }
  for (int location = 0; location < location_count; ++location) {
    // A location without capacity does not exist in this design and is never reported as lost.
    if (unit.slots[location].capacity != 0 && unit.slots[location].intact == 0) {
      snprintf(buffer, sizeof buffer, "lost %s", location_table[location].code);
      add(buffer);
    }
  }
  // State 1 without damage is the starting state and prints nothing. If either differs both are
  // shown, damage first: "pilot 2/1" is two points in state 1.
  if (unit.pilot_damage != 0 || unit.pilot_state != 1) {
    snprintf(buffer, sizeof buffer, "pilot %d/%d", unit.pilot_damage, unit.pilot_state);
    add(buffer);
  }
  if (unit.turn_damage != 0) {
    snprintf(buffer, sizeof buffer, "turn damage %d", unit.turn_damage);
    add(buffer);
  }
  return text;
}

// The walker's slots with a fixed place: cockpit systems, gyroscope, turret
// ring and the arm and leg actuators.

#include <cstdio>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/location_table.h"

namespace {

constexpr int fixed_fine = 0;
constexpr int fixed_bad_hits = 2;
constexpr int fixed_no_room = 100;

constexpr int gyroscope_slots = 4;
constexpr int turret_slots = 2;

// Hit bits at or above slot `count`.
bool hits_beyond(int hits, int count) { return count < 32 && (static_cast<unsigned>(hits) >> count) != 0; }

// Slots from 32 upwards have no bit in the mask and read as not hit; shifting by 32 or more would
// be undefined.
int bit_at(int hits, int k) { return k < 32 ? static_cast<int>((static_cast<unsigned>(hits) >> k) & 1u) : 0; }

}  // namespace

// Places one slot of a system that is laid out slot by slot. The system picks the label texts,
// while kind, index and sub_index form the reference back to the component, so that the slot can
// be traced to its hit bit.
void mech_design::place_fixed_slot(int location, int system, int kind, int index, int sub_index, int hit) {
  place_item(config, location, system_table[system].texts, kind, index, sub_index, hit, 1, 0, 1, -1,
             take_all_slots);
}

// Checks and places part by part: cockpit, gyroscope, turret ring, arms, legs. Each part's hits
// are checked before that part is placed, but a failure leaves the earlier parts in place: an
// illegal left arm hit returns 2 with the cockpit and gyroscope already in their slots. A caller
// must not use the configuration as complete after a nonzero result.
int mech_design::place_fixed_slots(char* message) {
  placed_component& cockpit = config.cockpit;
  const cockpit_row& row = cockpit_table[cockpit.type];
  // Only the first cockpit location counts; an empty list means the cockpit keeps the places its
  // row names.
  int moved_to = cockpit.where.count() > 0 ? cockpit.where[0] : any_location;
  if (moved_to != any_location && !word_in_list(location_table[moved_to].code, row.relocations)) {
    write_design_message(message, "the cockpit cannot be relocated to \"%s\".", location_table[moved_to].code);
    return fixed_no_room;
  }
  if (hits_beyond(cockpit.where.hits, row.slot_system_count)) {
    write_design_message(message, "illegal cockpit hit.");
    return fixed_bad_hits;
  }
  // One zeroed counter per critical entry has to exist before the slot loop, which adds to them by
  // index.
  cockpit.entry_hits.clear();
  for (int e = 0; e < row.critical_count; ++e) cockpit.entry_hits.insert(-1) = 0;
  for (int s = 0; s < row.slot_system_count; ++s) {
    const cockpit_slot& slot = row.slot_systems[s];
    int location = slot.location;
    // Only slots in the row's home location follow the cockpit; a slot the row puts elsewhere
    // stays there.
    if (moved_to != any_location && location == row.home) location = moved_to;
    int hit = bit_at(cockpit.where.hits, s);
    place_fixed_slot(location, slot.system, component_cockpit, 0, s, hit);
    ++config.system_counts[slot.system];
    if (hit == 0) continue;  // an intact slot counts towards no entry
    // One hit slot adds to every entry whose system list names its system, so the sum over the
    // entries can exceed the number of hit slots.
    for (int e = 0; e < row.critical_count; ++e) {
      if (word_in_list(system_table[slot.system].code, row.criticals[e].systems)) ++cockpit.entry_hits[e];
    }
  }

  if (hits_beyond(config.gyro_hits, gyroscope_slots)) {
    write_design_message(message, "illegal gyroscope hit.");
    return fixed_bad_hits;
  }
  // All its slots sit in the centre torso. Like the other systems, its slots
  // take the row's text ids: the row's slot_label is a readout name with
  // count markup, not a slot label.
  place_item(config, loc_ct, system_table[system_gyroscope].texts, component_gyroscope, 0, 0, config.gyro_hits,
             gyroscope_slots, 0, 1, gyroscope_slots, take_all_slots);

  // Without turret capacity the ring is skipped and its hits go unchecked. With a turret, the ring
  // takes slots in the centre torso, not in the turret itself.
  if (config.slots[loc_t].capacity != 0) {
    if (hits_beyond(config.turret_hits, turret_slots)) {
      write_design_message(message, "illegal turret hit.");
      return fixed_bad_hits;
    }
    place_item(config, loc_ct, system_table[system_turret].texts, component_turret, 0, 0, config.turret_hits,
               turret_slots, 0, 1, -1, take_all_slots);
  }

  for (int arm : {loc_la, loc_ra}) {
    // An arm the design lacks has no capacity; its actuator set and hits are not read.
    if (config.slots[arm].capacity == 0) continue;
    const arm_row& actuators = arm_table[config.arm_type[arm]];
    if (hits_beyond(config.arm_hits[arm], actuators.count)) {
      write_design_message(message, arm == loc_la ? "illegal hit in left arm" : "illegal hit in right arm");
      return fixed_bad_hits;
    }
    for (int k = 0; k < actuators.count; ++k) {
      place_fixed_slot(arm, actuators.systems[k], component_arm_actuator, arm, k, bit_at(config.arm_hits[arm], k));
      ++config.system_counts[actuators.systems[k]];
    }
  }

  // Legs are counted anew here from the locations flagged as legs that have capacity, so an
  // earlier value does not matter.
  config.legs = 0;
  for (int l = 0; l < location_count; ++l) {
    if ((location_table[l].flags & location_leg) == 0 || config.slots[l].capacity == 0) continue;
    ++config.legs;
    const leg_row& actuators = leg_table[config.leg_type[l]];
    if (hits_beyond(config.leg_hits[l], actuators.count)) {
      write_design_message(message, "illegal hit in %s", location_table[l].code);
      return fixed_bad_hits;
    }
    for (int k = 0; k < actuators.count; ++k) {
      // The position k in the row is both the placing order and the hit bit: leg hits of 0b10 mark
      // the second actuator.
      place_fixed_slot(l, actuators.systems[k], component_leg_actuator, l, k, bit_at(config.leg_hits[l], k));
      ++config.system_counts[actuators.systems[k]];
    }
  }
  return fixed_fine;
}

#pragma once
// One complete configuration of a design: its own part (after completion the
// merged components of the common part and its pod), the critical slots of
// every location, the structural components and engines, names, pilot and
// the state of the unit in play. Copies are deep: every list is copied
// element by element.

#include "battlefield/hex_position.h"
#include "design/design_names.h"
#include "design/design_part.h"
#include "design/location_slots.h"
#include "design/placed_component.h"
#include "tables/heat_scale.h"

// Rows of the system table, one slot counter each.
inline constexpr int design_system_count = 17;

struct design_config : design_part {
  location_slots slots[location_count];
  int design_type;
  placed_component internal_structure;
  placed_component muscles;
  placed_component cockpit;
  placed_component armor;
  memarr<placed_component> engines;
  int heat_sink_type;
  int tonnage;
  int movement_type;
  int gyro_hits;
  int turret_hits;
  int base_heat_sinks;
  int base_heat_sink_locations;
  int arm_type[location_count];
  int leg_type[location_count];
  int legs;
  int start_mode;
  design_names names;
  int override_armor_value;
  int override_walk;
  design_part* current_part;  // not owned
  int used_locations;
  unsigned char several_types;
  int piloting;
  int gunnery;
  int pilot_damage;
  int pilot_state;
  char pilot_name[256];
  int round_mode;
  int system_counts[design_system_count];
  int jump;
  int torso_jump;
  int walk;
  int run;
  int working_jump;
  int working_torso_jump;
  int current_walk;
  int movement_state;
  int omni;
  int operational;
  int turn_damage = 0;
  memarr<string2> damage_roll_reasons;
  int damage_roll_modifier = 0;
  string2 damage_roll_text;
  int heat;
  ::heat_scale heat_scale;
  memarr<string2> movement_roll_reasons;
  int movement_roll_modifier;
  int shut_down;
  unit_placement placement;

  // The own part was reset by its constructor.
  design_config() { reset_configuration(); }

  // The own part is the base record: in the configuration its fields are
  // reached directly, as part() where the part as a whole is meant.
  design_part& part() { return *this; }
  const design_part& part() const { return *this; }

  // Back to the state of a configuration not yet read. The per-turn damage
  // fields and the placement belong to the game and are left alone.
  void reset();
  // The same for the fields beyond the own part.
  void reset_configuration();

  // Adds a part (the common part, then one pod configuration) to the
  // configuration. The arm changes must lead to rows of the arm table
  // (arm_changes_fault).
  void merge_part(const design_part& part);
  // The technology flag word of the configuration's own components.
  int collect_tech_flags() const;
  // Moves every component to the rows of the same items under the other
  // technology prefix (' ' for the bare codes).
  void change_prefix(char prefix);

  // Combines heat_scale from the partial scales of the design type, the
  // muscles, the cockpit (by where it sits) and every ammunition bin.
  void build_heat_scale();
};

// An arm as the parts' arm changes leave it: chosen by the completion
// (dynamic), or with an actuator count.
struct arm_state {
  bool dynamic;
  int count;
};
// The arm after a part's arm change (the dynamic marker, 0 for none, or a
// change of the count), as merging the part makes it.
arm_state arm_after_change(arm_state before, int change);
// Why the arm changes of the common part and then of the pod (none: NULL)
// lead outside the arm table at some arm, "" when every arm keeps a count
// the table has a row for: a design error, never a lookup that fails.
string2 arm_changes_fault(const design_part& common, const design_part* pod);

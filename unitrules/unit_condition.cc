/*
 * Works out from a unit's present damage whether it can act and how far it can move, and stores
 * the answers in the unit. They are rebuilt from the hits, locations, pilot state and heat, not
 * adjusted step by step, so they stay stale until the update is called again after a change. For
 * movement, leg damage sets the walking points, heat corrects them, and the running points follow
 * from the result. A separate reset clears what was gathered during a turn.
 */
#include "unitrules/unit_condition.h"

#include "tables/actuator_tables.h"
#include "tables/engine_table.h"
#include "tables/equipment_table.h"
#include "tables/heat_scale.h"
#include "tables/location_table.h"
#include "unitrules/heat_effects.h"
#include "unitrules/unit_locations.h"

void update_operational_flag(design_config& unit) {
  int flag = 1;
  // Stops at the first engine that does not run, so that a later running one cannot turn the flag
  // back to 1.
  for (int i = 0; i < unit.engines.count && flag == 1; ++i) {
    const placed_component& engine = unit.engines[i];
    // An engine that was never given has no row to judge it by.
    if (engine.type < 0) continue;
    flag = engine_code::is_running(engine_table[engine.type], engine.where.hits);
  }
  const design_row* design = design_row_of(unit);
  // Without a design row the torso is not judged, but engines and pilot still count.
  if (design != nullptr && design->design_class == design_class_walker && !location_intact(unit, loc_ct)) flag = 0;
  if (unit.pilot_state == -1) flag = 0;
  unit.operational = flag;
}

void reset_turn_damage(design_config& unit) {
  unit.turn_damage = 0;
  unit.damage_roll_reasons.clear();
  unit.damage_roll_modifier = 0;
  unit.damage_roll_text = string2();
}

namespace {

void count_jump_jets(design_config& unit) {
  unit.working_jump = 0;
  unit.working_torso_jump = 0;
  for (int i = 0; i < unit.equipment.count; ++i) {
    const equipment_item& item = unit.equipment[i];
    if (item.where.hits != 0 || !(equipment_table[item.code].special & equipment_jump)) continue;
    ++unit.working_jump;
    // The first place alone decides whether the jet counts as one outside the legs.
    int first = item.where.count() > 0 ? item.where[0] : any_location;
    if (!location_has_flag(first, location_leg)) ++unit.working_torso_jump;
  }
}

struct leg_damage {
  int destroyed = 0;
  int hips = 0;
  int actuators = 0;
};

leg_damage count_leg_damage(const design_config& unit) {
  leg_damage damage;
  for (int location = 0; location < location_count; ++location) {
    if (!location_has_flag(location, location_leg) || unit.slots[location].capacity == 0) continue;
    if (!location_intact(unit, location)) {
      ++damage.destroyed;
      continue;
    }
    const leg_row& leg = leg_table[unit.leg_type[location]];
    int hips = 0;
    int actuators = 0;
    for (int i = 0; i < leg.count; ++i) {
      // Bit i of the hit word stands for entry i of the leg's systems.
      if (!((unit.leg_hits[location] >> i) & 1)) continue;
      int flags = system_table[leg.systems[i]].flags;
      if (flags & system_hip_mark) ++hips;
      if (flags & system_lower_leg_mark) ++actuators;
    }
    damage.hips += hips;
    // Below a broken hip the leg is stiff anyway.
    if (hips == 0) damage.actuators += actuators;
  }
  return damage;
}

// With 5 points, a hip and a foot in the other leg leave (5 + 1) / 2 - 1 = 2. The result can be
// negative; update_movement_points raises it to 0 after adding heat.
int walk_after_leg_damage(const design_config& unit) {
  // The leg rules cover two legs; other units keep their designed points.
  if (unit.legs != 2) return unit.walk;
  leg_damage damage = count_leg_damage(unit);
  if (damage.destroyed >= 2) return 0;
  if (damage.destroyed == 1) {
    if (damage.hips > 0) return 0;
    int walk = 1 - damage.actuators;
    return walk > 0 ? walk : 0;
  }
  if (damage.hips >= 2) return 0;
  if (damage.hips == 1) return (unit.walk + 1) / 2 - damage.actuators;
  return unit.walk - damage.actuators;
}

}  // namespace

void update_movement_points(design_config& unit) {
  count_jump_jets(unit);
  int walk = walk_after_leg_damage(unit);
  int heat_value;
  // heat_value is not initialized, so it may be read only when an effect was found.
  if (heat_effect_value(unit, heat_movement, &heat_value)) walk += heat_value;
  // Damage can take more actuators than a slow unit has points; it stands still.
  if (walk < 0) walk = 0;
  unit.current_walk = walk;
  // One and a half times the walk, rounded up in integers: 5 gives 80 / 10 = 8 and 4 gives 65 / 10
  // = 6.
  unit.movement_state = (walk * 15 + 5) / 10;
}

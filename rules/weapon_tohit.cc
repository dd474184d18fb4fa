/*
 * Builds the to-hit number of a shot and its explanation side by side: nearly every modifier adds
 * to tohit and writes its line at the same point, so the lines add up to the number. Target, hex
 * and line of sight come from the caller or else from the fire order and shot_sight. The weapon's
 * height then selects which medium, explanation and modifier of that sight apply. The helpers that
 * find damage write their own lines and leave only the values to be summed.
 */
#include "rules/weapon_tohit.h"

#include "game/game_records.h"
#include "lib/error_core.h"
#include "rules/shot_sight.h"
#include "rules/weapon_names.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/heat_scale.h"
#include "tables/location_table.h"
#include "tables/range_bands.h"
#include "unitrules/heat_effects.h"
#include "unitrules/unit_locations.h"

namespace {

void add_line(memarr<string2>& lines, const string2& line) { lines.insert(-1) = line; }

int sum_of(const memarr<int>& values) {
  int sum = 0;
  for (int i = 0; i < values.count; ++i) sum += values[i];
  return sum;
}

// The arm locations of the weapon, each once, in order of first appearance.
memarr<int> arm_locations(const weapon_item& weapon) {
  memarr<int> arms;
  for (int i = 0; i < weapon.where.count(); ++i) {
    int location = weapon.where[i];
    if (location_has_flag(location, location_arm) && arms.index_of(location) == -1) arms.insert(-1) = location;
  }
  return arms;
}

bool is_immobile(int target) {
  // This test must come first, as a negative target is no index into game_mechs.
  if (target < 0) return true;  // a hex
  const design_config& unit = game_mechs[target].config;
  return unit.pilot_state != 1 || unit.shut_down != 0;
}

}  // namespace

int is_leg_weapon(int mech_index, int weapon_index) {
  const weapon_item& weapon = game_mechs[mech_index].config.weapons[weapon_index];
  int flags = 0;
  for (int i = 0; i < weapon.where.count(); ++i)
    flags |= location_table[weapon.where[i]].flags & (location_upper_body | location_lower_body);
  // The flags are gathered with OR, so one upper location among legs spoils the equality, and so
  // does a weapon with neither flag.
  return flags == location_lower_body ? leg_weapon : upper_body_weapon;
}

const range_bands& weapon_range_bands(int mech_index, int weapon_index, int medium) {
  const game_mech& mech = game_mechs[mech_index];
  const weapon_mode& mode = weapon_row_of(mech.config.weapons[weapon_index]).modes[mech.fire_orders[weapon_index].weapon_mode];
  if (medium == traced_through_air) return mode.ranges;
  if (medium == traced_through_water) return mode.water_ranges;
  panic(__FILE__, __LINE__);
}

void weapon_tohit(int mech_index, int weapon_index, memarr<string2>& lines, int& tohit, int target,
                  const hex_position* hex, const los_result* sight, int* one_arm) {
  const game_mech& mech = game_mechs[mech_index];
  const design_config& unit = mech.config;
  const weapon_item& weapon = unit.weapons[weapon_index];
  const fire_order& order = mech.fire_orders[weapon_index];
  // Target and hex are replaced independently: a caller naming another hex target without passing
  // a hex gets the hex of the order.
  int t = target == target_none ? order.target : target;
  const hex_position& target_hex = hex != nullptr ? *hex : order.target_hex;
  if (weapon.where.hits != 0 || t == target_none || t == mech_index) panic(__FILE__, __LINE__);

  lines.clear();
  add_line(lines, "  4  base tohit-number");
  tohit = 4;

  add_line(lines, mech.attacker_move_text);
  tohit += mech.attacker_move_mod;

  memarr<int> modifiers;
  cockpit_code::fire_modifiers(cockpit_table[unit.cockpit.type], unit.cockpit.where.hits, modifiers, lines);
  tohit += sum_of(modifiers);

  memarr<int> arms = arm_locations(weapon);

  // Declared outside the branch because sight may point to it until the end of the function.
  los_result traced;
  if (sight == nullptr) {
    traced = shot_sight(mech_index, t, target_hex);
    sight = &traced;
  }
  const los_half& view = sight->halves[0];
  int height = is_leg_weapon(mech_index, weapon_index);
  // Read from the upper-body arcs even for a leg weapon, since the question is about the mech's
  // arms and not about this shot.
  if (one_arm != nullptr) *one_arm = (view.firing_arcs[upper_body_weapon] & arc_one_arm) != 0;

  string2 line;
  int modifier = 0;
  ammo_code::range_text(weapon_range_bands(mech_index, weapon_index, view.traced_through[height]), sight->distance,
                        line, modifier);
  add_line(lines, line);
  tohit += modifier;

  for (int i = 0; i < arms.count; ++i) {
    // Without clearing, the cockpit's values or those of the arm before would be added a second
    // time.
    modifiers.clear();
    int location = arms[i];
    arm_code::fire_modifiers(arm_table[unit.arm_type[location]], unit.arm_hits[location], location, modifiers, lines);
    tohit += sum_of(modifiers);
  }

  int heat_modifier = 0;
  if (heat_effect_value(unit, heat_to_hit, &heat_modifier)) {
    line.form("%+3d  heatlevel of attacker is %d", heat_modifier, unit.heat);
    add_line(lines, line);
    tohit += heat_modifier;
  }

  for (int i = 0; i < view.explanation[height].count; ++i) add_line(lines, view.explanation[height][i]);
  tohit += view.tohit_modifier[height];

  // Fire at a hex is fire at a target of its own: another target than the
  // primary one whatever it is.
  if (mech.primary_target != target_none && mech.primary_target != t) {
    add_line(lines, " +1  secondary target");
    tohit += 1;
  }

  if (is_immobile(t)) {
    add_line(lines, " -4  target is immobile");
    tohit -= 4;
  }

  // Hexes have no mech record, so they get neither a movement line nor a skid.
  if (t >= 0) {
    const game_mech& aimed = game_mechs[t];
    add_line(lines, aimed.target_move_text);
    tohit += aimed.target_move_mod;
    if (aimed.skidded) {
      add_line(lines, " +2  target skidded");
      tohit += 2;
    }
  }

  const weapon_row& row = weapon_row_of(weapon);
  int bonus = row.modes[order.weapon_mode].to_hit;
  // Unlike range or movement, which show even a +0, a mode without a bonus writes no line. The
  // "%+3d" keeps one-digit values in line with the fixed texts: -2 becomes " -2".
  if (bonus != 0) {
    line.form("%+3d  bonus for ", bonus);
    line += weapon_name(row);
    add_line(lines, line);
    tohit += bonus;
  }
}

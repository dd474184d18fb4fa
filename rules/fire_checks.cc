/*
 * Decides whether one weapon may fire at a target, answering with one sentence of refusal or the
 * empty text. check_fire asks its questions in a fixed order and returns at the first refusal, so
 * that order decides what a player reads when several reasons apply. The helpers follow the same
 * convention, and check_fire tests their first character to see whether to go on. They read more
 * than the weapon's own order, since the primary target and the other weapons' targets count too.
 */
#include "rules/fire_checks.h"

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "lib/error_core.h"
#include "rules/ammo_feed.h"
#include "rules/mount_arcs.h"
#include "rules/shot_sight.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/location_table.h"
#include "tables/range_bands.h"

namespace {

bool is_hex_target(int target) { return target == target_clear_hex || target == target_ignite_hex; }

bool mounted_in(const weapon_item& weapon, int location) { return count_location(location, weapon.where) != 0; }

// The refusals of a prone mech that has one usable arm; "" when the weapon
// may fire.
string2 one_arm_refusal(int mech_index, int weapon_index) {
  const game_mech& mech = game_mechs[mech_index];
  const design_config& unit = mech.config;
  // An arm belongs to the design when its slot has a capacity; intact tells whether it is still
  // there. A design lacking an arm from the start is therefore not refused here.
  bool has_both_arms = unit.slots[loc_la].capacity != 0 && unit.slots[loc_ra].capacity != 0;
  if (has_both_arms && (unit.slots[loc_la].intact == 0 || unit.slots[loc_ra].intact == 0))
    return "two arms are needed to fire when prone";
  const weapon_item& weapon = unit.weapons[weapon_index];
  bool left = mounted_in(weapon, loc_la);
  bool right = mounted_in(weapon, loc_ra);
  if (left && right) return "only one arm is useable and weapon uses both arms";
  // Another aimed weapon in the opposite arm refuses, whatever its target. A weapon in no arm has
  // left and right both false, so this loop lets it pass.
  for (int w = 0; w < unit.weapons.count; ++w) {
    if (w == weapon_index || mech.fire_orders[w].target == target_none) continue;
    const weapon_item& other = unit.weapons[w];
    if ((left && mounted_in(other, loc_ra)) || (right && mounted_in(other, loc_la)))
      return "only one arm is useable and the other arm is already used";
  }
  return string2();
}

string2 secondary_target_refusal(int mech_index, int target, const los_result& sight) {
  int primary = game_mechs[mech_index].primary_target;
  if (primary == target_none || primary == target) return string2();
  // The primary's line is judged first; when primary_target_sight returns false, only this
  // target's own arc decides.
  los_result primary_sight;
  if (primary_target_sight(mech_index, primary_sight) && !primary_sight.halves[0].in_forward_arc)
    return "target is secondary and primary target not in front arc.";
  if (!sight.halves[0].in_forward_arc) return "target is secondary and not in front arc.";
  return string2();
}

string2 terrain_refusal(int mech_index, int target, int weapon_index, const hex_position& hex) {
  const fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  const weapon_mode& mode = weapon_row_of(game_mechs[mech_index].config.weapons[weapon_index]).modes[order.weapon_mode];
  ground_row ground;
  int level = 0;
  current_landscape->hex_content(hex, ground, level);
  if (target == target_clear_hex) {
    if (ground.converts_to == -1) return "terrain cannot be cleared";
    if (mode.terrain_flags & 1) return "weapon is not powerful enough to clear woods";
    return string2();
  }
  if (!(ground.flags & ground_burns)) return "terrain cannot be set on fire";
  if (current_landscape->has_change(current_landscape->absolute_of(hex), change_fire)) return "target already on fire";
  int fire_start = mode.fire_start;
  // Ammunition with a value of its own replaces the weapon's, even by -1, which forbids starting
  // fires; ammo_keeps_fire_start leaves the weapon's value in force.
  if (order.ammo_type >= 0) {
    int ammo_start = ammo_rows()[order.ammo_type].modes[order.ammo_mode].fire_start;
    if (ammo_start != ammo_keeps_fire_start) fire_start = ammo_start;
  }
  if (fire_start == -1) return "weapon can't be used to start fire";
  return string2();
}

}  // namespace

// mech_index and weapon_index must be valid, as they index the records directly. A caller's
// mistake, such as a hex target without a hex, panics; a player's mistake gets a sentence.
string2 check_fire(int mech_index, int target, int weapon_index, const hex_position* hex, int with_tohit) {
  // What a player names is refused before anything reads the matrix, traces
  // a line or looks at a hex.
  if (target == mech_index) return "a mech cannot fire at itself.";
  if (is_hex_target(target)) {
    if (hex == nullptr) panic(__FILE__, __LINE__);
    if (current_landscape == nullptr || !current_landscape->contains_hex(*hex))
      return string2("hex \"") + hex->to_text() + "\" is not on the battlefield.";
  } else if (target < 0) {
    panic(__FILE__, __LINE__);
  }
  const hex_position target_hex = hex != nullptr ? *hex : hex_position();

  const game_mech& mech = game_mechs[mech_index];
  const design_config& unit = mech.config;
  const weapon_item& weapon = unit.weapons[weapon_index];
  const fire_order& order = mech.fire_orders[weapon_index];
  const weapon_row& row = weapon_row_of(weapon);

  if (row.weapon_class < weapon_class_energy || row.weapon_class > weapon_class_artillery)
    return string2("\"") + weapon_name(row) + "\" is not a weapon for fire attacks.";

  memarr<int> cockpit_modifiers;
  memarr<string2> cockpit_lines;
  if (!cockpit_code::fire_modifiers(cockpit_table[unit.cockpit.type], unit.cockpit.where.hits, cockpit_modifiers,
                                    cockpit_lines))
    return cockpit_lines.last();  // the missing system, after any modifier lines

  int mount_arcs = weapon_mount_arcs(weapon);
  // Serves as an index below, 0 for the upper body and 1 for the legs, so with a twisted torso an
  // arm weapon and a leg weapon are judged by different arcs.
  int height = is_leg_weapon(mech_index, weapon_index);
  los_result sight = shot_sight(mech_index, target, target_hex);
  const los_half& view = sight.halves[0];

  int medium = view.traced_through[height];
  if (medium < 0) {
    // The reason the line closed comes last, after the lines of what it
    // crossed on the way.
    const memarr<string2>& reasons = view.explanation[height];
    if (reasons.count == 0) panic(__FILE__, __LINE__);
    return reasons.last();
  }
  // Both are bit masks: one shared arc is enough, and a mount with no arcs is refused in every
  // direction.
  if ((view.firing_arcs[height] & mount_arcs) == 0) return "weapon is not in matching firing arc";
  if (!ammo_code::in_range(weapon_range_bands(mech_index, weapon_index, medium), sight.distance))
    return "target out of range";
  // arc_one_arm travels in the same mask as the arcs, but it is a flag for the prone state.
  if (view.firing_arcs[height] & arc_one_arm) {
    string2 refusal = one_arm_refusal(mech_index, weapon_index);
    if (refusal.at(0) != '\0') return refusal;
  }
  string2 refusal = secondary_target_refusal(mech_index, target, sight);
  if (refusal.at(0) != '\0') return refusal;
  if (weapon.where.hits != 0) return "weapon is damaged";
  // -2 marks a choice not yet made, while 0 and up are ammo table rows. With two shots per firing
  // and one left, the next test refuses.
  if (order.ammo_type == -2) return "weapon has no ammo type set";
  if (order.ammo_type >= 0 && ammo_for_weapon(mech_index, weapon_index) < shots_per_firing(mech_index, weapon_index))
    return "weapon has not enough ammo";
  if (is_hex_target(target)) {
    refusal = terrain_refusal(mech_index, target, weapon_index, target_hex);
    if (refusal.at(0) != '\0') return refusal;
  }
  if (with_tohit) {
    memarr<string2> lines;
    int tohit = 0;
    weapon_tohit(mech_index, weapon_index, lines, tohit, target, &target_hex);
    // A base of 4 with modifiers of 8 gives 12 and passes; with 9 it gives 13 and is refused.
    if (tohit > 12) return string2().form("tohit roll would be %d", tohit);
  }
  return string2();
}

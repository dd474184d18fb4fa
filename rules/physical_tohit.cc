/*
 * Works out the number needed for one physical attack, the text lines that explain it and a
 * divisor. physical_tohit resets these outputs, lets a function for the attack's kind set the base
 * number and the damage modifiers, then adds the attacker's movement and heat, the sight and the
 * target's movement. An empty string2 means the attack is possible; other text is a refusal that
 * ends the work at once and leaves the outputs unfinished.
 */
#include "rules/physical_attacks.h"

#include <initializer_list>

#include "game/game_records.h"
#include "game/visibility.h"
#include "lib/error_core.h"
#include "rules/physical_kinds.h"
#include "tables/actuator_tables.h"
#include "tables/heat_scale.h"
#include "tables/location_table.h"
#include "unitrules/heat_effects.h"
#include "unitrules/unit_locations.h"

namespace {

// Indexes into tohit_modifier and explanation of a los_half; height_of picks one of them.
constexpr int upper_height = 0;
constexpr int leg_height = 1;

int sum_of(const memarr<int>& values) {
  int sum = 0;
  for (int i = 0; i < values.count; ++i) sum += values[i];
  return sum;
}

const arm_row& arm_of(const design_config& unit, int location) { return arm_table[unit.arm_type[location]]; }

// A club or weapon swung with one arm: its modifiers, or the refusal line
// the arm rule left as the only line.
string2 add_club_arm(const design_config& unit, int location, memarr<string2>& lines, int& tohit) {
  memarr<int> modifiers;
  // A zero return means refusal. lines[0] is then the reason and not the base line the caller
  // wrote, because the arm rule has replaced the list.
  if (arm_code::club_modifiers(arm_of(unit, location), unit.arm_hits[location], location, modifiers, lines) == 0)
    return lines[0];
  tohit += sum_of(modifiers);
  return string2();
}

string2 punch_tohit(const design_config& unit, int location, memarr<string2>& lines, int& tohit, int& divisor) {
  if (!location_intact(unit, location)) return "arm destroyed";
  tohit = 4;
  lines.insert(-1) = "  4  base to-hit number for punch";
  memarr<int> modifiers;
  if (arm_code::punch_modifiers(arm_of(unit, location), unit.arm_hits[location], location, modifiers, lines,
                                divisor) == 0)
    return lines[0];
  tohit += sum_of(modifiers);
  return string2();
}

string2 club_tohit(const design_config& unit, memarr<string2>& lines, int& tohit) {
  // Both arms must be there, and the left is tested first, so it is the one named when both are
  // gone.
  if (!location_intact(unit, loc_la)) return "left arm destroyed";
  if (!location_intact(unit, loc_ra)) return "right arm destroyed";
  tohit = 4;
  lines.insert(-1) = "  4  base to-hit number for club";
  // The right arm goes first, which fixes the order of the lines; the left arm then adds to the
  // same tohit.
  string2 refusal = add_club_arm(unit, loc_ra, lines, tohit);
  if (refusal.at(0) != '\0') return refusal;
  return add_club_arm(unit, loc_la, lines, tohit);
}

bool mounted_in(const weapon_item& weapon, int location) {
  for (int i = 0; i < weapon.where.count(); ++i)
    if (weapon.where[i] == location) return true;
  return false;
}

// weapon_index is used unchecked, so it must be a valid index for this kind; the other kinds never
// read it.
string2 weapon_tohit(const design_config& unit, int weapon_index, memarr<string2>& lines, int& tohit) {
  const weapon_item& weapon = unit.weapons[weapon_index];
  tohit = 4;
  lines.insert(-1) = "  4  base to-hit number for physical weapon attack";
  if (mounted_in(weapon, loc_ra)) {
    string2 refusal = add_club_arm(unit, loc_ra, lines, tohit);
    if (refusal.at(0) != '\0') return refusal;
  }
  if (mounted_in(weapon, loc_la)) return add_club_arm(unit, loc_la, lines, tohit);
  return string2();
}

string2 kick_tohit(const design_config& unit, memarr<string2>& lines, int& tohit, int& divisor) {
  if (!location_intact(unit, loc_ll)) return "left leg destroyed";
  if (!location_intact(unit, loc_rl)) return "right leg destroyed";
  tohit = 3;
  lines.insert(-1) = "  3  base to-hit number for kick";
  int factor = 1;
  string2 refusal = leg_code::kick_check(leg_table[unit.leg_type[loc_ll]], unit.leg_hits[loc_ll], loc_ll, factor);
  if (refusal.at(0) != '\0') return refusal;
  // factor is used again for the right leg, so the left leg's value is kept first. Damage to both
  // upper legs gives 2 * 2 = 4, while the to-hit number stays 3.
  divisor = factor;
  refusal = leg_code::kick_check(leg_table[unit.leg_type[loc_rl]], unit.leg_hits[loc_rl], loc_rl, factor);
  if (refusal.at(0) != '\0') return refusal;
  divisor *= factor;
  return string2();
}

// A push is not refused for damage: the arm rule's result is not looked at, and two damaged
// shoulders only raise the number to 4 + 2 + 2 = 8.
void push_tohit(const design_config& unit, memarr<string2>& lines, int& tohit) {
  tohit = 4;
  lines.insert(-1) = "  4  base to-hit number for push";
  memarr<int> modifiers;
  for (int location : {loc_ra, loc_la})
    arm_code::push_modifiers(arm_of(unit, location), unit.arm_hits[location], location, modifiers, lines);
  tohit += sum_of(modifiers);
}

// The height whose line of sight the attack uses: a club or weapon swung at
// a target the punch table hits (one level lower) goes through the legs'.
int height_of(int kind, const los_half& view) {
  switch (kind) {
    case attack_right_arm:
    case attack_left_arm:
    case attack_push:
      return upper_height;
    case attack_club:
    case attack_with_weapon:
      return view.club_table == punch_hit_table ? leg_height : upper_height;
    case attack_kick:
      return leg_height;
  }
  panic(__FILE__, __LINE__);
}

}  // namespace

// Punches and pushes pass, as does a kind not listed here, which the caller has to deal with.
string2 four_legged_refusal(int attacker, int kind) {
  if (game_mechs[attacker].config.legs != 4) return string2();
  switch (kind) {
    case attack_club: return "four-legged mechs can't club";
    case attack_with_weapon: return "four-legged mechs can't attack with weapons";
    case attack_kick: return "four-legged mechs can't kick";
  }
  return string2();
}

string2 physical_tohit(int attacker, int target, int kind, memarr<string2>& lines, int& tohit, int& divisor,
                       int weapon) {
  lines.clear();
  tohit = 0;
  divisor = 1;
  const game_mech& mech = game_mechs[attacker];
  const design_config& unit = mech.config;
  string2 refusal = four_legged_refusal(attacker, kind);
  if (refusal.at(0) != '\0') return refusal;
  switch (kind) {
    case attack_right_arm: refusal = punch_tohit(unit, loc_ra, lines, tohit, divisor); break;
    case attack_left_arm: refusal = punch_tohit(unit, loc_la, lines, tohit, divisor); break;
    case attack_club: refusal = club_tohit(unit, lines, tohit); break;
    case attack_with_weapon: refusal = weapon_tohit(unit, weapon, lines, tohit); break;
    case attack_kick: refusal = kick_tohit(unit, lines, tohit, divisor); break;
    case attack_push: push_tohit(unit, lines, tohit); break;
    // A two-arm punch ends here too: callers must ask for one arm at a time.
    default: panic(__FILE__, __LINE__);
  }
  if (refusal.at(0) != '\0') return refusal;

  lines.insert(-1) = mech.attacker_move_text;
  tohit += mech.attacker_move_mod;

  int heat_modifier = 0;
  // At heat 14 with levels at 8, 13 and 17 the one at 13 counts; below the lowest level no line is
  // written.
  if (heat_effect_value(unit, heat_to_hit, &heat_modifier)) {
    tohit += heat_modifier;
    lines.insert(-1) = string2().form("%+3d  heatlevel of attacker is %d", heat_modifier, unit.heat);
  }

  // The entry is asked for with the target first; halves[0] is then the attacker looking at the
  // target.
  const los_half& view = sight_entry(target, attacker).halves[0];
  int height = height_of(kind, view);
  for (int i = 0; i < view.explanation[height].count; ++i) lines.insert(-1) = view.explanation[height][i];
  tohit += view.tohit_modifier[height];

  const game_mech& aimed_at = game_mechs[target];
  lines.insert(-1) = aimed_at.target_move_text;
  tohit += aimed_at.target_move_mod;
  if (aimed_at.skidded != 0) {
    lines.insert(-1) = " +2  target skidded";
    tohit += 2;
  }
  return string2();
}

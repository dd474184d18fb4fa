/*
 * Decides whether one mech may make a physical attack on another, with the answer passed along as
 * a text that stays empty while nothing objects. check_physical_attack rules out the mech itself
 * and kinds out of range, asks four_legged_refusal, runs the checks of the kind against the line
 * of sight and the weapons already fired, and works out the to-hit number last. The first refusal
 * ends the search, so the order of the checks decides which reason the player reads.
 */
#include <initializer_list>

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/visibility.h"
#include "lib/error_core.h"
#include "rules/forced_moves.h"
#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"
#include "rules/weapon_names.h"
#include "tables/location_table.h"
#include "unitrules/unit_locations.h"

namespace {

// "\"<location>\" used in fire phase"
string2 fired(int location) { return string2("\"") + location_name(location) + "\" used in fire phase"; }

// The refusal for the first of the arms that fired this turn, else "".
string2 arms_fired(int attacker, std::initializer_list<int> arms) {
  // The order of the list decides which arm is named: with {loc_ra, loc_la} and both arms fired,
  // the text names the right arm.
  for (int location : arms)
    if (weapon_aimed_from(attacker, location)) return fired(location);
  return string2();
}

// Arcs are bit masks and one shared bit is enough: arc_right passes a wanted arc_front |
// arc_right, arc_left does not.
string2 out_of_arc(int arcs, int wanted) {
  return (arcs & wanted) == 0 ? string2("not in matching firing arc") : string2();
}

// The index must be a valid one, as it is used before any check. A weapon spread over several
// locations is refused as soon as one of them has fired.
string2 weapon_refusal(int attacker, int weapon, const los_half& view) {
  const weapon_item& item = game_mechs[attacker].config.weapons[weapon];
  string2 quoted = string2("\"") + weapon_name_with_locations(attacker, weapon) + "\"";
  if (weapon_row_of(item).weapon_class != weapon_class_physical)
    return string2("weapon ") + quoted + " is not made for physical combat";
  if (item.where.hits != 0) return string2("weapon ") + quoted + " is damaged.";
  for (int i = 0; i < item.where.count(); ++i)
    if (weapon_aimed_from(attacker, item.where[i])) return string2("weapons in ") + fired(item.where[i]);
  return out_of_arc(view.firing_arcs[0], arc_front);
}

string2 push_refusal(int attacker, int target, const los_half& view) {
  string2 refusal = arms_fired(attacker, {loc_ra, loc_la});
  if (refusal.at(0) == '\0') refusal = out_of_arc(view.firing_arcs[0], arc_front);
  if (refusal.at(0) != '\0') return refusal;
  hex_position pushed_to = game_mechs[target].config.placement.position;
  // The line of sight refuses pushes of mechs that are not adjacent.
  int direction = current_landscape->direction_between(game_mechs[attacker].config.placement.position, pushed_to);
  if (direction < 0) panic(__FILE__, __LINE__);
  if (!pushed_to.step(direction, current_landscape)) return "target would be pushed out of map";
  if (!room_to_shove_on(target, direction)) return "a mech in the way would be pushed out of map";
  return string2();
}

// The checks of the kind in their order; the first that fails refuses.
string2 kind_refusal(int attacker, int target, int kind, int weapon, const los_half& view) {
  string2 refusal;
  // Keeps the earliest refusal, but its argument is evaluated even when one is already set. Checks
  // that rely on earlier ones having passed need the explicit test in front of the call.
  auto first = [&refusal](const string2& next) {
    if (refusal.at(0) == '\0') refusal = next;
  };
  switch (kind) {
    case attack_right_arm:
      first(view.punch_refusal);
      first(arms_fired(attacker, {loc_ra}));
      first(out_of_arc(view.firing_arcs[0], arc_front | arc_right));
      break;
    case attack_left_arm:
      first(view.punch_refusal);
      first(arms_fired(attacker, {loc_la}));
      first(out_of_arc(view.firing_arcs[0], arc_front | arc_left));
      break;
    case attack_club:
      first(view.club_refusal);
      first(arms_fired(attacker, {loc_ra, loc_la}));
      first(out_of_arc(view.firing_arcs[0], arc_front));
      break;
    case attack_with_weapon:
      first(view.club_refusal);
      if (refusal.at(0) == '\0') first(weapon_refusal(attacker, weapon, view));
      break;
    case attack_kick:
      first(view.kick_refusal);
      // Firing from one leg still leaves the other to stand on.
      if (weapon_aimed_from(attacker, loc_rl) && weapon_aimed_from(attacker, loc_ll))
        first(string2("weapons of \"") + location_name(loc_rl) + "\" and " + fired(loc_ll));
      // Kicks read the second arc entry and the other kinds the first, so a target in the front
      // arc for a punch may still be out of arc for a kick.
      first(out_of_arc(view.firing_arcs[1], arc_front));
      break;
    case attack_push:
      first(view.push_refusal);
      // push_refusal panics when the mechs are not adjacent, so it may run only after the line of
      // sight has raised no objection.
      if (refusal.at(0) == '\0') first(push_refusal(attacker, target, view));
      break;
    default:
      panic(__FILE__, __LINE__);
  }
  return refusal;
}

}  // namespace

string2 check_physical_attack(int attacker, int target, int kind, int weapon) {
  // There is no line of sight from a mech to itself to read.
  if (attacker == target) return "a mech cannot attack itself.";
  if (kind < attack_right_arm || kind > attack_push) panic(__FILE__, __LINE__);
  string2 refusal = four_legged_refusal(attacker, kind);
  if (refusal.at(0) != '\0') return refusal;
  refusal = kind_refusal(attacker, target, kind, weapon, sight_entry(target, attacker).halves[0]);
  if (refusal.at(0) != '\0') return refusal;

  memarr<string2> lines;
  int tohit = 0;
  int divisor = 1;
  refusal = physical_tohit(attacker, target, kind, lines, tohit, divisor, weapon);
  if (refusal.at(0) != '\0') return refusal;
  // A number of 12 still passes and 13 is refused. Unlike the other texts built here, this one
  // ends in a newline.
  if (tohit > 12) return string2().form("to-hit number would be %d\n", tohit);
  return string2();
}

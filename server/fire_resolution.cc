#include "server/fire_resolution.h"

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "lib/log_line.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "server/damage_application.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

namespace {

// A weapon mode too weak to clear woods.
constexpr int mode_cannot_clear = 0x1;
// Fire-start values besides the least roll that starts a fire.
constexpr int never_starts_fire = -1;
constexpr int always_starts_fire = -2;

// One weapon's order as it is resolved.
struct shot {
  int attacker;
  int weapon;
  const fire_order& order;
  const weapon_row& row;
  const weapon_mode& mode;
  int tohit = 0;
  int roll = 0;
  bool hit = false;

  shot(int attacker_index, int weapon_index)
      : attacker(attacker_index),
        weapon(weapon_index),
        order(game_mechs[attacker_index].fire_orders[weapon_index]),
        row(weapon_row_of(game_mechs[attacker_index].config.weapons[weapon_index])),
        mode(row.modes[order.weapon_mode]) {}

  // The to-hit number of the order and its roll.
  void roll_to_hit() {
    memarr<string2> lines;
    weapon_tohit(attacker, weapon, lines, tohit);
    roll = roll_dice(2, 6);
    hit = tohit <= roll;
  }

  // The mode's fire start, unless the ammunition's mode brings its own.
  int fire_start() const {
    if (order.ammo_type >= 0) {
      const ammo_mode& ammo = ammo_table.row(order.ammo_type).modes[order.ammo_mode];
      if (ammo.fire_start != ammo_keeps_fire_start) return ammo.fire_start;
    }
    return mode.fire_start;
  }

  string2 name() const { return weapon_name(row); }
  const char* result() const { return hit ? "hit" : "missed"; }
  // "(to-hit number: N, roll: R)", which only the attacker's owner hears.
  string2 numbers() const { return string2().form(" (to-hit number: %d, roll: %d)", tohit, roll); }
};

bool team_sees(int team_index, int mech_index) { return teams[team_index].views[mech_index].turn_seen == game_turn; }

const string2& alias(int team_index, int mech_index) { return teams[team_index].views[mech_index].alias; }

void saw_weapon(int team_index, const shot& s) {
  teams[team_index].views.edit(s.attacker).weapons_seen_phase.add(s.row.code);
}

bool can_burn(const hex_position& hex) {
  ground_row ground;
  int level;
  current_landscape->hex_content(hex, ground, level);
  return (ground.flags & ground_burns) != 0;
}

bool can_be_cleared(const hex_position& hex) {
  ground_row ground;
  int level;
  current_landscape->hex_content(hex, ground, level);
  return ground.converts_to != -1;
}

bool burns(const hex_position& hex) { return current_landscape->has_change(hex, change_fire); }

// At the game's bound of hexes with fire and smoke a weapon sets no fire.
bool fire_held_off() { return current_landscape->fire_and_smoke_at_bound(); }

// A hit that would have set the hex on fire at the bound.
const char* const not_on_fire = ": hex not on fire";

string2 set_on_fire_line(const hex_position& hex) { return string2("hex \"") + hex.to_text() + "\" is set on fire.\n"; }

// A miss may still hit the ground around the target: a low second roll sets
// the hex on fire, a high one clears its woods. The shooter's extra text.
string2 miss_on_ground(const shot& s, const hex_position& hex, change_lines& changes) {
  bool clearing = can_be_cleared(hex) && !(s.mode.terrain_flags & mode_cannot_clear);
  bool burning = can_burn(hex) && !burns(hex) && s.fire_start() != never_starts_fire && !fire_held_off();
  int roll = roll_dice(2, 6);
  if (roll <= 3 && burning) {
    changes.append(current_landscape->record_change(hex, change_fire, true, 0));
    changes.message += set_on_fire_line(hex);
    return " (hex set on fire)";
  }
  if (roll >= 11 && clearing) {
    changes.append(current_landscape->convert_terrain(hex));
    return " (woods in hex cleared)";
  }
  return "";
}

void resolve_mech_shot(shot& s, int target, change_lines& changes) {
  s.roll_to_hit();
  string2 extra;
  if (s.hit) {
    const los_half& view = sight_entry(target, s.attacker).halves[0];
    int part = is_leg_weapon(s.attacker, s.weapon) ? 1 : 0;
    weapon_hit& hit = game_mechs[target].weapon_hits.insert(-1);
    hit.weapon_code = game_mechs[s.attacker].config.weapons[s.weapon].code;
    hit.weapon_mode = s.order.weapon_mode;
    hit.ammo_type = s.order.ammo_type;
    hit.ammo_mode = s.order.ammo_mode;
    hit.medium = view.traced_through[part];
    hit.distance = sight_entry(target, s.attacker).distance;
    hit.hit_table = view.hit_table[part];
    hit.hit_column = view.hit_column;
  } else {
    extra = miss_on_ground(s, game_mechs[target].config.placement.position, changes);
  }

  for (int t = 0; t < teams.count; ++t) {
    bool sees_attacker = team_sees(t, s.attacker);
    bool sees_target = team_sees(t, target);
    string2 line;
    if (game_mechs[s.attacker].owner == t) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\" at \"" + alias(t, target) +
             "\": " + s.result() + s.numbers() + extra + "\n";
    } else if (sees_attacker && sees_target) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\" at \"" + alias(t, target) +
             "\": " + s.result() + "\n";
      saw_weapon(t, s);
    } else if (sees_attacker) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\".\n";
      saw_weapon(t, s);
    } else if (sees_target) {
      line = string2("mech \"") + alias(t, target) + "\" was shot by \"" + s.name() + "\": " + s.result() + "\n";
    }
    send_to_team(t, line, command_channel);
  }
}

// The outcome of a hit on a hex to clear.
string2 clear_hex(const hex_position& hex, change_lines& changes) {
  int roll = roll_dice(2, 6);
  if (roll <= 5) {
    // The woods catch fire by accident.
    if (!can_burn(hex)) return ": nothing to burn";
    if (burns(hex)) return ": was already burning";
    if (fire_held_off()) return not_on_fire;
    changes.message += set_on_fire_line(hex);
    changes.append(current_landscape->record_change(hex, change_fire, true, 0));
    return ": wood accidentally set on fire";
  }
  change_lines cleared = current_landscape->convert_terrain(hex);
  changes.append(cleared);
  return cleared.message.at(0) != '\0' ? ": woods cleared" : ": was already cleared";
}

// The outcome of a hit on a hex to set on fire.
string2 ignite_hex(const shot& s, const hex_position& hex, change_lines& changes) {
  int start = s.fire_start();
  int roll = roll_dice(2, 6);
  // The order was accepted, but the ammunition has changed since.
  if (start == never_starts_fire) return ": weapon can't be used to start fire";
  bool catches = start == always_starts_fire || roll >= start;
  // Woods cleared earlier in the phase burn no more.
  if (catches && !can_burn(hex)) return ": nothing to burn";
  bool held_off = catches && !burns(hex) && fire_held_off();
  string2 result = ": ";
  if (start == always_starts_fire) {
    result += " automatic fire";
    if (held_off) result += not_on_fire;
  } else {
    result.append_form(" needed: %d, roll: %d: hex %son fire", start, roll, catches && !held_off ? "" : "not ");
  }
  if (!catches || held_off) return result;
  if (burns(hex)) return result + " (was already burning)";
  changes.message += set_on_fire_line(hex);
  changes.append(current_landscape->record_change(hex, change_fire, true, 0));
  return result;
}

void resolve_hex_shot(shot& s, change_lines& changes) {
  const hex_position& hex = s.order.target_hex;
  s.roll_to_hit();
  memarr<int> watching = mechs_visible_from(hex.column, hex.row, hex.map);
  string2 result;
  if (s.hit) result = s.order.target == target_clear_hex ? clear_hex(hex, changes) : ignite_hex(s, hex, changes);

  for (int t = 0; t < teams.count; ++t) {
    bool watcher = watching.index_of(t) != -1;
    bool sees_attacker = team_sees(t, s.attacker);
    string2 line;
    if (game_mechs[s.attacker].owner == t) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\" at hex \"" + hex.to_text() +
             "\": " + s.result() + s.numbers() + result + "\n";
    } else if (sees_attacker && watcher) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\" at hex \"" + hex.to_text() +
             "\": " + s.result() + "\n";
      saw_weapon(t, s);
    } else if (sees_attacker) {
      line = string2("mech \"") + alias(t, s.attacker) + "\" shoots \"" + s.name() + "\".\n";
      saw_weapon(t, s);
    } else if (watcher) {
      line = string2("hex \"") + hex.to_text() + "\" was shot by \"" + s.name() + "\": " + s.result() + "\n";
    }
    send_to_team(t, line, command_channel);
  }
}

void resolve_fire_orders(int attacker, change_lines& changes) {
  // A team that holds no record of the mech saw nothing of it.
  for (int t = 0; t < teams.count; ++t) {
    if (teams[t].views.holds_record(attacker)) teams[t].views.edit(attacker).weapons_seen_phase = name_multiset();
  }
  for (int w = 0; w < game_mechs[attacker].fire_orders.count; ++w) {
    int target = game_mechs[attacker].fire_orders[w].target;
    if (target == target_none) continue;
    if (target >= game_mechs.count || target < target_ignite_hex) panic(__FILE__, __LINE__);
    shot s(attacker, w);
    if (target >= 0) {
      resolve_mech_shot(s, target, changes);
    } else {
      resolve_hex_shot(s, changes);
    }
  }
}

}  // namespace

int resolve_weapon_fire() {
  for (int m = 0; m < game_mechs.count; ++m) game_mechs[m].weapon_hits.clear();
  change_lines changes;
  for (int m = 0; m < game_mechs.count; ++m) resolve_fire_orders(m, changes);
  if (apply_accumulated_damage()) return 1;

  for (int m = 0; m < game_mechs.count; ++m) {
    for (int t = 0; t < teams.count; ++t) {
      if (game_mechs[m].owner == t || !teams[t].views.holds_record(m)) continue;
      mech_view& view = teams[t].views.edit(m);
      view.weapons_seen.merge_max(view.weapons_seen_phase);
    }
  }
  for (int t = 0; t < teams.count; ++t) teams[t].ready = 0;
  for (int m = 0; m < game_mechs.count; ++m) {
    game_mech& mech = game_mechs[m];
    mech.attack_kind = 0;
    mech.attack_target = -1;
    mech.attack_weapon = -1;
  }
  for (int t = 0; t < teams.count; ++t) {
    if (changes.message.at(0) != '\0') send_to_team(t, changes.message, command_channel);
    if (changes.feed.at(0) != '\0') send_to_team(t, changes.feed, display_channel);
  }
  // The feed is echoed once for the phase, not once for each team: a host
  // holding many connections would otherwise multiply the log's growth.
  if (changes.feed.at(0) != '\0' && teams.count > 0) log_text(string2(">") + changes.feed + "<");
  game_phase = phase_physical;
  return 0;
}

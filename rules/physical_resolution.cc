#include "rules/physical_resolution.h"

#include "game/falling.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"
#include "rules/weapon_names.h"

namespace {

// The reason for an end-of-turn piloting roll that a kick leaves: on the
// target when it hit, on the kicker when it missed. It adds nothing to the
// roll's modifier.
constexpr const char* kicked_reason = "  0  mech was kicked";

int whole_tons(const design_config& unit) { return unit.tonnage / 1000; }

void record_hit(int target, const damage_record& damage, int table, int column, const string2& made_by) {
  physical_hit& hit = game_mechs[target].physical_hits.insert(-1);
  hit.damage = damage;
  hit.hit_table = table;
  hit.hit_column = column;
  hit.attack_text = made_by;
}

// The damage record of a weapon made for close combat, as it strikes from
// the height the attack uses. A height without a line of sight (legs under
// water striking at dry ground) strikes as through air.
damage_record weapon_damage(int attacker, int weapon, const los_half& view) {
  const game_mech& mech = game_mechs[attacker];
  int height = view.club_table == punch_hit_table ? 1 : 0;
  int medium = view.traced_through[height] == traced_through_water ? 1 : 0;
  damage_record record;
  weapon_code::attack_values(record, &weapon_row_of(mech.config.weapons[weapon]),
                             mech.fire_orders[weapon].weapon_mode, nullptr, 0, medium, 1);
  // Damage reckoned from tonnage (a fifth of it for a hatchet) is the
  // weight behind the blow: it is settled here, with the attacker's tons,
  // before the target's could stand in for them.
  for (int i = 0; i < record.entries.count; ++i) {
    record.entries[i].value = weapon_code::damage(record.entries[i], mech.config.tonnage);
  }
  return record;
}

// Records what a hit does; the code of a weapon that struck, else "".
string2 apply_hit(int attacker, int target, int kind, int weapon, int divisor) {
  const los_half& view = sight_entry(target, attacker).halves[0];
  int tons = whole_tons(game_mechs[attacker].config);
  switch (kind) {
    case attack_right_arm:
    case attack_left_arm:
      record_hit(target, make_damage_record(((tons + 5) / 10) / divisor, 0), view.punch_table, view.hit_column,
                 attack_kind_name(kind, kind_noun));
      break;
    case attack_club:
      record_hit(target, make_damage_record(tons / 5, 0), view.club_table, view.hit_column, "club");
      break;
    case attack_with_weapon:
      record_hit(target, weapon_damage(attacker, weapon, view), view.club_table, view.hit_column,
                 "attack with weapon");
      return weapon_row_of(game_mechs[attacker].config.weapons[weapon]).code;
    case attack_kick:
      record_hit(target, make_damage_record((tons / 5) / divisor, 0), view.kick_table, view.hit_column, "kick");
      game_mechs[target].config.damage_roll_reasons.insert(-1) = kicked_reason;
      break;
    case attack_push:
      game_mechs[target].pushed_by.insert(-1) = attacker;
      break;
  }
  return string2();
}

bool seen_this_turn(int team_index, int mech) { return teams[team_index].views[mech].turn_seen == game_turn; }

// What each team hears of the attack, by what it saw of the two mechs this
// turn. A team that saw only the attacker sees it strike and whether it
// struck home; a team that saw only the target notices only a hit on it.
void report_attack(int attacker, int target, int kind, bool hit, int tohit, int roll, const string2& weapon_code) {
  const char* result = hit ? "hit" : "missed";
  for (int i = 0; i < teams.count; ++i) {
    team& side = teams[i];
    string2 text;
    bool saw_attacker = seen_this_turn(i, attacker);
    bool saw_target = seen_this_turn(i, target);
    if (game_mechs[attacker].owner == i || (saw_attacker && saw_target)) {
      text = string2("mech \"") + side.alias_of(attacker) + "\" " + attack_at_target(kind, side.alias_of(target)) +
             ": " + result;
      if (game_mechs[attacker].owner == i) {
        text.append_form(" (tohit-number: %d, roll: %d)\n", tohit, roll);
      } else {
        text += "\n";
      }
    } else if (saw_attacker) {
      text = string2("mech \"") + side.alias_of(attacker) + "\" " + attack_kind_name(kind, kind_verb) + ": " +
             result + "\n";
      if (hit && weapon_code.at(0) != '\0') {
        // One more weapon of that code seen used together: at most one.
        name_multiset used;
        used.add(weapon_code);
        side.views.edit(attacker).weapons_seen.merge_max(used);
      }
    } else if (saw_target && hit) {
      text = string2("mech \"") + side.alias_of(target) + "\" " + attack_kind_name(kind, kind_passive) + ".\n";
    }
    if (text.at(0) != '\0') send_to_team(i, text, command_channel);
  }
}

}  // namespace

void resolve_physical_attack(int attacker, int kind, int weapon) {
  if (kind < attack_right_arm || kind > attack_push) panic(__FILE__, __LINE__);
  int target = game_mechs[attacker].attack_target;
  memarr<string2> lines;
  int tohit = 0;
  int divisor = 1;
  // Legality was decided when the attack was declared.
  physical_tohit(attacker, target, kind, lines, tohit, divisor, weapon);
  int roll = roll_dice(2, 6);
  bool hit = tohit <= roll;
  string2 weapon_code;
  if (hit) {
    weapon_code = apply_hit(attacker, target, kind, weapon, divisor);
  } else if (kind == attack_kick) {
    game_mechs[attacker].config.damage_roll_reasons.insert(-1) = kicked_reason;
  }
  report_attack(attacker, target, kind, hit, tohit, roll, weapon_code);
}

void resolve_physical_attacks(int attacker, int weapon) {
  memarr<int> kinds = declared_attacks(game_mechs[attacker].attack_kind);
  for (int i = 0; i < kinds.count; ++i) resolve_physical_attack(attacker, kinds[i], weapon);
}

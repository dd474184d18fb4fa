/*
 * Reports on a mech's weapons against one target. Both commands turn the first word into a target
 * and a hex through read_fire_target, then walk the weapons in index order, passing over those
 * already aimed. tohit gathers ammunition types and arms on the way, so its closing warnings have
 * to follow the loop; tohitdetail hands each weapon to show_tohit, and labels after the target
 * replace the walk.
 */
#include "server/tohit_commands.h"

#include "design/location_list.h"
#include "game/game_records.h"
#include "game/output.h"
#include "rules/ammo_feed.h"
#include "rules/fire_checks.h"
#include "rules/fire_displays.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "server/command_table.h"
#include "server/fire_aims.h"
#include "server/mech_commands.h"
#include "tables/ammo_table.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

namespace {

// An ammunition type the weapons that can fire draw on, and how many of
// them do.
struct ammo_demand {
  int type;
  int weapons;
};

// Keeps one entry per type: weapons drawing on types 3, 3 and 5 leave {3, 2} and {5, 1}.
void note_demand(memarr<ammo_demand>& demands, int type) {
  for (int i = 0; i < demands.count; ++i) {
    if (demands[i].type == type) {
      ++demands[i].weapons;
      return;
    }
  }
  demands.insert(-1) = {.type = type, .weapons = 1};
}

}  // namespace

void tohit_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count != 1) {
    send_usage_reply(team_index, command_tohit);
    return;
  }
  int target = target_none;
  hex_position hex;
  if (!read_fire_target(team_index, words[0], mech_index, target, hex)) return;

  const game_mech& mech = game_mechs[mech_index];
  string2 header = string2("your mech \"") + owner_alias(mech_index) + "\" can fire the following weapons at \"" +
                   words[0] + "\"";
  // Without a primary target, or with this one as primary, the header stays bare.
  if (mech.primary_target != target_none && mech.primary_target != target) header += " (secondary target)";
  send_to_mech_owner(mech_index, header + ":\n");

  bool any_unaimed = false;
  bool right_arm = false, left_arm = false;
  int one_arm = 0;
  memarr<ammo_demand> demands;
  for (int w = 0; w < mech.config.weapons.count; ++w) {
    if (weapon_aimed(mech_index, w)) continue;
    any_unaimed = true;
    string2 line = weapon_name_with_locations(mech_index, w) + ": ";
    string2 refusal = check_fire(mech_index, target, w, &hex, 1);
    // A refused weapon leaves here, before its arms and ammunition are noted, so the closing
    // warnings count only weapons that can fire. It has already set any_unaimed, which keeps
    // "none." from following its refusal.
    if (refusal.at(0) != '\0') {
      send_to_mech_owner(mech_index, line + refusal + "\n");
      continue;
    }
    memarr<string2> lines;
    int tohit = 0;
    int weapon_one_arm = 0;
    weapon_tohit(mech_index, w, lines, tohit, target, &hex, nullptr, &weapon_one_arm);
    one_arm |= weapon_one_arm;
    send_to_mech_owner(mech_index, line + hits_text(mech_index, w, tohit) + "\n");
    const location_list& where = mech.config.weapons[w].where;
    if (count_location(loc_ra, where) != 0) right_arm = true;
    if (count_location(loc_la, where) != 0) left_arm = true;
    int ammo_type = mech.fire_orders[w].ammo_type;
    if (ammo_type >= 0) note_demand(demands, ammo_type);
  }

  for (int i = 0; i < demands.count; ++i) {
    // Each type is weighed alone against the number of weapons sharing it: with 1 available and 2
    // weapons, 1 >= 2 fails and the shortage is told, though either weapon passed its own check.
    if (ammo_available(mech_index, demands[i].type) >= demands[i].weapons) continue;
    send_to_mech_owner(mech_index, string2("not enough ammo \"") + text_of(ammo_rows()[demands[i].type].texts[1]) +
                                       "\" to fire all weapons.\n");
  }
  // Needs a weapon able to fire in each arm and the flag raised by at least one weapon.
  if (right_arm && left_arm && one_arm) {
    send_to_mech_owner(mech_index, "you can only use the weapons of one arm.\n");
  } else if (!any_unaimed) {
    send_to_mech_owner(mech_index, "none.\n");
  }
}

void tohitdetail_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count < 1) {
    send_usage_reply(team_index, command_tohitdetail);
    return;
  }
  int target = target_none;
  hex_position hex;
  if (!read_fire_target(team_index, words[0], mech_index, target, hex)) return;

  if (words.count == 1) {
    bool any = false;
    for (int w = 0; w < game_mechs[mech_index].config.weapons.count; ++w) {
      if (weapon_aimed(mech_index, w)) continue;
      any = true;
      show_tohit(mech_index, target, w, hex);
    }
    // Every command is answered, so the player is not left waiting.
    if (!any) {
      send_to_mech_owner(mech_index,
                         string2("your mech \"") + owner_alias(mech_index) + "\" has no weapon that is not aimed.\n");
    }
    return;
  }
  // A label that yields -1 skips only its own word; the later ones are still shown.
  for (int i = 1; i < words.count; ++i) {
    int w = labelled_weapon(mech_index, words[i]);
    if (w != -1) show_tohit(mech_index, target, w, hex);
  }
}

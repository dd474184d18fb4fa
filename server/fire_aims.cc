/*
 * Turns a command's target word into a code and hex, and keeps each weapon's aim in step with the
 * ammunition held for it. Commands read the target first, then aim weapons or take aims back here;
 * the fire order's target decides whether shots are held. Shots are therefore returned before a
 * target changes or goes, and reserved only after the new one is set.
 */
#include "server/fire_aims.h"

#include "game/fire_targets.h"
#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "rules/ammo_feed.h"
#include "rules/weapon_names.h"

int read_fire_target(int team_index, const string2& word, int mech_index, int& target_code, hex_position& hex) {
  int code = target_none;
  hex_position typed;
  string2 message = parse_target(word, mech_index, code, typed);
  if (message.at(0) != '\0') {
    send_to_team(team_index, message, command_channel);
    return 0;
  }
  if (!check_mech_usable(mech_index)) return 0;
  if (!check_not_itself(mech_index, code, "a mech cannot fire at itself.\n")) return 0;
  // The outputs are written only after the last check, so a refused command leaves the caller's
  // values as they were.
  target_code = code;
  hex = typed;
  return 1;
}

int weapon_aimed(int mech_index, int weapon_index) {
  return game_mechs[mech_index].fire_orders[weapon_index].target != target_none;
}

int weapon_aims_at(int mech_index, int target_code) {
  const memarr<fire_order>& orders = game_mechs[mech_index].fire_orders;
  for (int w = 0; w < orders.count; ++w) {
    if (orders[w].target == target_code) return 1;
  }
  return 0;
}

void aim_weapon(int mech_index, int weapon_index, int target_code, const hex_position& hex) {
  // Returning first lets a weapon that holds the last shot of its ammunition take that same shot
  // again.
  if (weapon_aimed(mech_index, weapon_index)) return_ammo_shots(mech_index, weapon_index);
  fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  order.target = target_code;
  order.target_hex = hex;
  reserve_ammo_shots(mech_index, weapon_index);
}

void take_aim_back(int mech_index, int weapon_index) {
  if (!weapon_aimed(mech_index, weapon_index)) return;
  return_ammo_shots(mech_index, weapon_index);
  game_mechs[mech_index].fire_orders[weapon_index].target = target_none;
}

int labelled_weapon(int mech_index, const string2& word) {
  int w = find_weapon_by_label(mech_index, word);
  if (w == -1) {
    send_to_mech_owner(mech_index,
                       string2("your mech \"") + owner_alias(mech_index) + "\" has no weapon \"" + word + "\".\n");
  }
  return w;
}

string2 hits_text(int mech_index, int weapon_index, int tohit) {
  return string2().form("hits at %d", tohit) + " -> \"" + weapon_label(mech_index, weapon_index) + "\"";
}

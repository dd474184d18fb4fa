/*
 * Turns the verdict of check_fire and the numbers of weapon_tohit into messages for the mech's
 * owner. Both commands share send_tohit, which takes the target from the weapon's fire order, so
 * show_tohit writes the asked target into that order for the time of the call and then puts the
 * old one back.
 */
#include "rules/fire_displays.h"

#include "game/fire_targets.h"
#include "game/game_records.h"
#include "game/output.h"
#include "rules/fire_checks.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"

namespace {

string2 weapon_words(int mech_index, int weapon_index) {
  return string2("weapon \"") + weapon_label(mech_index, weapon_index) + "\"";
}

// The number line and the modifier lines, each line one message.
void send_tohit(int mech_index, int weapon_index, const string2& heading) {
  memarr<string2> lines;
  int tohit = 0;
  weapon_tohit(mech_index, weapon_index, lines, tohit);
  string2 first = heading + describe_weapon_target(mech_index, weapon_index);
  first.append_form(": tohit-number %d\n", tohit);
  send_to_mech_owner(mech_index, first);
  for (int i = 0; i < lines.count; ++i) send_to_mech_owner(mech_index, string2("  ") + lines[i] + "\n");
}

}  // namespace

void show_tohit(int mech_index, int target, int weapon_index, hex_position hex) {
  fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  int saved_target = order.target;
  hex_position saved_hex = order.target_hex;
  order.target = target;
  order.target_hex = hex;

  // Asked without the to-hit limit, so a number above 12 is shown to the player instead of being
  // refused.
  string2 refusal = check_fire(mech_index, target, weapon_index, &hex, 0);
  if (refusal.at(0) == '\0') {
    send_tohit(mech_index, weapon_index, weapon_words(mech_index, weapon_index) + " shooting at ");
  } else {
    send_to_mech_owner(mech_index, weapon_words(mech_index, weapon_index) + " can't shoot at " +
                                       describe_weapon_target(mech_index, weapon_index) + ": " + refusal + "\n");
  }

  // Both branches must reach this point: a return added above would leave the weapon aimed at a
  // target the player only asked about.
  order.target = saved_target;
  order.target_hex = saved_hex;
}

void show_firedetail(int mech_index, int weapon_index) {
  if (game_mechs[mech_index].fire_orders[weapon_index].target == target_none) {
    send_to_mech_owner(mech_index, weapon_words(mech_index, weapon_index) + " is not aimed.\n");
    return;
  }
  send_tohit(mech_index, weapon_index, weapon_words(mech_index, weapon_index) + " is aimed at ");
}

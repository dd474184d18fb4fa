#include "server/fire_commands.h"

#include <strings.h>

#include "game/fire_targets.h"
#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "rules/fire_checks.h"
#include "rules/fire_displays.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "server/command_table.h"
#include "server/fire_aims.h"
#include "server/mech_commands.h"

namespace {

int weapons_of(int mech_index) { return game_mechs[mech_index].config.weapons.count; }

// The aimed weapons with their numbers, to the asking team without the
// mech's name in front: the listing reads as the team's own overview.
void list_aimed_weapons(int team_index, int mech_index) {
  bool any = false;
  for (int w = 0; w < weapons_of(mech_index); ++w) {
    if (!weapon_aimed(mech_index, w)) continue;
    any = true;
    memarr<string2> lines;
    int tohit = 0;
    weapon_tohit(mech_index, w, lines, tohit);
    send_to_team(team_index, weapon_name_with_locations(mech_index, w) + ": " + hits_text(mech_index, w, tohit) + "\n",
                 command_channel);
  }
  if (!any) send_to_team(team_index, "none of your weapons is aimed.\n", command_channel);
}

// The first label word after the target word that is not used yet and names
// the weapon, whatever the case of its letters; -1 when none does.
int matching_label_word(const memarr<string2>& words, const memarr<int>& used, const string2& label) {
  for (int i = 1; i < words.count; ++i) {
    if (!used[i] && strcasecmp(words[i].text, label.text) == 0) return i;
  }
  return -1;
}

// Notes the reason a weapon cannot fire against every label word naming it,
// so that a player who named the weapon reads why it stays unaimed.
void note_refusal(const memarr<string2>& words, memarr<string2>& reasons, const string2& label,
                  const string2& refusal) {
  for (int i = 1; i < words.count; ++i) {
    if (strcasecmp(words[i].text, label.text) == 0) reasons[i] = refusal;
  }
}

void aim_at_target(int team_index, const memarr<string2>& words, int mech_index) {
  int target = target_none;
  hex_position hex;
  if (!read_fire_target(team_index, words[0], mech_index, target, hex)) return;
  // Without label words each weapon is answered for; a mech without any
  // would get no answer at all.
  if (words.count == 1 && weapons_of(mech_index) == 0) {
    send_to_mech_owner(mech_index, string2("your mech \"") + owner_alias(mech_index) + "\" has no weapon to fire.\n");
    return;
  }

  game_mech& mech = game_mechs[mech_index];
  bool primary_set_here = false;
  if (mech.primary_target == target_none) {
    mech.primary_target = target;
    primary_set_here = true;
  }
  bool with_labels = words.count > 1;
  memarr<int> used;
  memarr<string2> reasons;
  for (int i = 0; i < words.count; ++i) {
    used.insert(-1) = 0;
    reasons.insert(-1) = string2();
  }
  string2 target_text = describe_target(mech_index, target, hex);
  bool aimed_any = false;

  for (int w = 0; w < weapons_of(mech_index); ++w) {
    string2 name = weapon_name_with_locations(mech_index, w);
    if (!with_labels && weapon_aimed(mech_index, w)) {
      send_to_mech_owner(mech_index, string2("weapon \"") + name + "\" already aimed.\n");
      continue;
    }
    string2 refusal = check_fire(mech_index, target, w, &hex, 1);
    if (refusal.at(0) != '\0') {
      if (with_labels) {
        note_refusal(words, reasons, weapon_label(mech_index, w), refusal);
      } else {
        send_to_mech_owner(mech_index, string2("weapon \"") + name + "\" not available to fire at " + target_text +
                                           ": " + refusal + "\n");
      }
      continue;
    }
    if (with_labels) {
      int word = matching_label_word(words, used, weapon_label(mech_index, w));
      if (word == -1) continue;
      used[word] = 1;
    }
    aim_weapon(mech_index, w, target, hex);
    aimed_any = true;
    send_to_mech_owner(mech_index, string2("weapon \"") + name + "\" fires at " + target_text + ".\n");
  }

  if (!aimed_any && primary_set_here) mech.primary_target = target_none;
  for (int i = 1; i < words.count; ++i) {
    if (used[i]) continue;
    string2 line = string2("mech \"") + owner_alias(mech_index) + "\" has no weapon \"" + words[i] +
                   "\" available for firing at \"" + words[0] + "\"";
    // A named weapon that cannot fire gets the reason the to-hit listing
    // gives, as it gives it: some reasons end in a full stop of their own.
    if (reasons[i].at(0) != '\0') {
      line += string2(": ") + reasons[i] + "\n";
    } else {
      line += ".\n";
    }
    send_to_mech_owner(mech_index, line);
  }
  // Re-aimed weapons may have left the primary target without a weapon.
  if (with_labels && mech.primary_target != target_none && !weapon_aims_at(mech_index, mech.primary_target)) {
    if (aimed_any) {
      mech.primary_target = target;
      send_to_mech_owner(mech_index, string2("primary target set to \"") + words[0] + "\".\n");
    } else {
      mech.primary_target = target_none;
      send_to_mech_owner(mech_index, "primary target deleted.\n");
    }
  }
}

// After aims were taken back: a primary target that no weapon aims at any
// more passes to the target of the first weapon still aimed, or goes.
void move_primary_target(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  if (mech.primary_target == target_none || weapon_aims_at(mech_index, mech.primary_target)) return;
  int first = -1, still_aimed = 0;
  for (int w = 0; w < weapons_of(mech_index); ++w) {
    if (!weapon_aimed(mech_index, w)) continue;
    if (first == -1) first = w;
    ++still_aimed;
  }
  if (first == -1) {
    mech.primary_target = target_none;
    send_to_mech_owner(mech_index, "primary target deleted.\n");
    return;
  }
  mech.primary_target = mech.fire_orders[first].target;
  string2 text = string2("primary target set to \"") + describe_weapon_target(mech_index, first) + "\"";
  if (still_aimed >= 2) text += " (randomly choosen)";
  send_to_mech_owner(mech_index, text + ".\n");
}

}  // namespace

void fire_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count == 0) {
    list_aimed_weapons(team_index, mech_index);
  } else {
    aim_at_target(team_index, words, mech_index);
  }
}

void firedetail_command(int /*team_index*/, const memarr<string2>& words, int mech_index) {
  if (!check_mech_usable(mech_index)) return;
  if (words.count == 0) {
    bool any = false;
    for (int w = 0; w < weapons_of(mech_index); ++w) {
      if (!weapon_aimed(mech_index, w)) continue;
      any = true;
      show_firedetail(mech_index, w);
    }
    // Every command is answered, so the player is not left waiting.
    if (!any) send_to_mech_owner(mech_index, "none of your weapons is aimed.\n");
    return;
  }
  for (int i = 0; i < words.count; ++i) {
    int w = labelled_weapon(mech_index, words[i]);
    if (w != -1) show_firedetail(mech_index, w);
  }
}

void firenot_command(int /*team_index*/, const memarr<string2>& words, int mech_index) {
  if (!check_mech_usable(mech_index)) return;
  if (words.count == 0) {
    for (int w = 0; w < weapons_of(mech_index); ++w) take_aim_back(mech_index, w);
    game_mechs[mech_index].primary_target = target_none;
    send_to_mech_owner(mech_index,
                       string2("all targets for mech \"") + owner_alias(mech_index) + "\" have been deleted.\n");
    return;
  }
  for (int i = 0; i < words.count; ++i) {
    int w = find_weapon_by_label(mech_index, words[i]);
    if (w == -1) {
      send_to_mech_owner(mech_index,
                         string2("mech \"") + owner_alias(mech_index) + "\" has no weapon \"" + words[i] + "\".\n");
    } else if (weapon_aimed(mech_index, w)) {
      take_aim_back(mech_index, w);
      send_to_mech_owner(mech_index,
                         string2("removed target for weapon \"") + weapon_name_with_locations(mech_index, w) + "\".\n");
    } else {
      send_to_mech_owner(mech_index, string2("no target stored for weapon \"") + words[i] + "\".\n");
    }
  }
  move_primary_target(mech_index);
}

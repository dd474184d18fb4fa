#include "server/attack_commands.h"

#include <strings.h>

#include "game/game_records.h"
#include "game/mech_lookup.h"
#include "game/output.h"
#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"
#include "rules/weapon_names.h"
#include "server/command_table.h"
#include "server/mech_commands.h"
#include "tables/location_table.h"
#include "unitrules/unit_locations.h"

namespace {

// An attack word other than a punch: the kind it declares and how its
// refusal begins.
struct attack_word {
  const char* word;
  int kind;
  const char* refused;
};

constexpr attack_word limb_attack_words[] = {
  {.word = "kick", .kind = attack_kick, .refused = "can't kick: "},
  {.word = "club", .kind = attack_club, .refused = "can't club: "},
  {.word = "push", .kind = attack_push, .refused = "can't push: "},
};

// The punch words and the arms each one uses.
struct punch_word {
  const char* word;
  bool left;
  bool right;
  int kind;
};

constexpr punch_word punch_words[] = {
  {.word = "punch",    .left = true,  .right = true,  .kind = attack_both_arms},
  {.word = "punch/ra", .left = false, .right = true,  .kind = attack_right_arm},
  {.word = "punch/la", .left = true,  .right = false, .kind = attack_left_arm},
};

// The refusal of one arm's punch, sent to the owner; false when it refused.
bool arm_may_punch(int mech_index, int target, int kind, int location) {
  string2 refusal = check_physical_attack(mech_index, target, kind, -1);
  if (refusal.at(0) == '\0') return true;
  send_to_mech_owner(mech_index,
                     string2("can't use \"") + location_name(location) + "\" to punch: " + refusal + "\n");
  return false;
}

// Checks the attack the word names and sets kind and weapon; false after
// telling the owner why it cannot be made.
bool check_attack_word(int mech_index, int target, const string2& word, int& kind, int& weapon) {
  for (const punch_word& punch : punch_words) {
    if (strcasecmp(word.text, punch.word) != 0) continue;
    // The left arm is asked first, so a two-arm punch that both arms would
    // refuse names the left one.
    if (punch.left && !arm_may_punch(mech_index, target, attack_left_arm, loc_la)) return false;
    if (punch.right && !arm_may_punch(mech_index, target, attack_right_arm, loc_ra)) return false;
    kind = punch.kind;
    return true;
  }
  for (const attack_word& limb : limb_attack_words) {
    if (strcasecmp(word.text, limb.word) != 0) continue;
    string2 refusal = check_physical_attack(mech_index, target, limb.kind, -1);
    if (refusal.at(0) != '\0') {
      send_to_mech_owner(mech_index, string2(limb.refused) + refusal + "\n");
      return false;
    }
    kind = limb.kind;
    return true;
  }
  // Any other word is the label of one of the mech's weapons, as typed.
  int labelled = find_weapon_by_label(mech_index, word);
  if (labelled < 0) {
    send_to_mech_owner(mech_index, string2("unknown attack mode \"") + word + "\".\n");
    return false;
  }
  string2 refusal = check_physical_attack(mech_index, target, attack_with_weapon, labelled);
  if (refusal.at(0) != '\0') {
    send_to_mech_owner(mech_index, string2("can't attack with weapon: ") + refusal + "\n");
    return false;
  }
  kind = attack_with_weapon;
  weapon = labelled;
  return true;
}

void declare_attack(int team_index, const memarr<string2>& words, int mech_index) {
  if (!check_mech_usable(mech_index)) return;
  int target = check_mech_spotted(team_index, words[0]);
  if (target < 0) return;
  if (!check_not_itself(mech_index, target, "a mech cannot attack itself.\n")) return;
  game_mech& mech = game_mechs[mech_index];
  int kind = attack_none;
  int weapon = mech.attack_weapon;
  if (!check_attack_word(mech_index, target, words[1], kind, weapon)) return;
  mech.attack_kind = kind;
  mech.attack_target = target;
  mech.attack_weapon = weapon;
  show_attack_declaration(mech_index);
}

}  // namespace

void show_attack_declaration(int mech_index) {
  const game_mech& mech = game_mechs[mech_index];
  string2 text = string2("your mech \"") + owner_alias(mech_index) + "\" is set ";
  if (mech.attack_kind == attack_with_weapon) {
    text += string2("to attack \"") + teams[mech.owner].alias_of(mech.attack_target) + "\" with \"" +
            weapon_name_with_locations(mech_index, mech.attack_weapon) + "\"";
  } else if (mech.attack_kind != attack_none) {
    text += string2("to ") + attack_kind_name(mech.attack_kind, kind_noun) + " at mech \"" +
            teams[mech.owner].alias_of(mech.attack_target) + "\"";
  } else {
    // The noun of no attack has its own "to": "is set to do nothing".
    text += attack_kind_name(attack_none, kind_noun);
  }
  send_to_mech_owner(mech_index, text + ".\n");
}

void attack_body(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count == 0) {
    show_attack_declaration(mech_index);
  } else if (words.count == 2) {
    declare_attack(team_index, words, mech_index);
  } else {
    send_usage_reply(team_index, command_attack);
  }
}

void attackdetail_body(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count != 0) {
    send_usage_reply(team_index, command_attackdetail);
    return;
  }
  if (!check_mech_usable(mech_index)) return;
  const game_mech& mech = game_mechs[mech_index];
  if (mech.attack_kind != attack_none) {
    show_attack_detail(mech_index, mech.attack_weapon);
  } else {
    send_to_mech_owner(mech_index,
                       string2("your mech \"") + owner_alias(mech_index) + "\" is not set to attack physicaly.\n");
  }
}

void attacknot_body(int team_index, const memarr<string2>& words, int mech_index) {
  if (words.count != 0) {
    send_usage_reply(team_index, command_attacknot);
    return;
  }
  // The weapon of an earlier weapon attack stays stored.
  game_mech& mech = game_mechs[mech_index];
  mech.attack_kind = attack_none;
  mech.attack_target = -1;
  show_attack_declaration(mech_index);
}

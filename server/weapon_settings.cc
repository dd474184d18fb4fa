// "weaponmode", "ammomode", "ammotype" and "ammofeed". Weapons are named by
// their labels, compared exactly; mode names and table codes are compared
// without regard to case. Every refusal leaves the fire order as it was.

#include "server/weapon_settings.h"

#include <strings.h>

#include "game/game_records.h"
#include "game/output.h"
#include "rules/ammo_feed.h"
#include "rules/weapon_names.h"
#include "server/command_table.h"
#include "server/mech_commands.h"
#include "tables/ammo_table.h"
#include "tables/location_table.h"
#include "tables/weapon_row.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/unit_locations.h"

namespace {

// Ammunition types of a fire order besides ammunition rows.
constexpr int ammo_not_used = -1;
constexpr int ammo_not_chosen = -2;

// The weapon the command names, with what the answers say of it.
struct named_weapon {
  int mech = -1;
  int index = -1;
  string2 name;  // with its locations

  fire_order& order() const { return game_mechs[mech].fire_orders[index]; }
  const weapon_row& row() const { return weapon_row_of(game_mechs[mech].config.weapons[index]); }
  bool aimed() const { return order().target != target_none; }
  void answer(const string2& text) const { send_to_mech_owner(mech, text); }
};

// The usage reply unless the command got from least to most words.
bool word_count_fits(int team_index, const memarr<string2>& words, int code, int least, int most) {
  if (words.count >= least && (most < 0 || words.count <= most)) return true;
  send_usage_reply(team_index, code);
  return false;
}

// The weapon with the label; false after telling the owner there is none.
bool find_named_weapon(int team_index, int mech_index, const string2& label, named_weapon& weapon) {
  weapon.mech = mech_index;
  weapon.index = find_weapon_by_label(mech_index, label);
  if (weapon.index < 0) {
    send_to_mech_owner(mech_index, string2("mech \"") + teams[team_index].views[mech_index].alias +
                                       "\" has no weapon \"" + label + "\".\n");
    return false;
  }
  weapon.name = weapon_name_with_locations(mech_index, weapon.index);
  return true;
}

// What to say of a weapon with no ammunition to set; "" when it has some.
string2 ammo_type_refusal(const named_weapon& weapon) {
  int type = weapon.order().ammo_type;
  if (type == ammo_not_used) return string2("Weapon \"") + weapon.name + "\" does not use ammo.\n";
  if (type == ammo_not_chosen) return string2("Weapon \"") + weapon.name + "\" has no ammo type set.\n";
  return string2();
}

// Refuses with the text unless it is empty.
bool refused(const named_weapon& weapon, const string2& refusal) {
  if (refusal.at(0) == '\0') return false;
  weapon.answer(refusal);
  return true;
}

// Refuses a change of the setting while the weapon is aimed.
bool refused_while_aimed(const named_weapon& weapon, const char* setting) {
  if (!weapon.aimed()) return false;
  weapon.answer(string2("Weapon is aimed. Change of ") + setting + " is only possible if weapon is not aimed.\n");
  return true;
}

const char* ammo_name(int ammo_type) { return text_of(ammo_rows()[ammo_type].texts[text_name]); }

// The first mode whose name is the word, case ignored; -1.
template <class Mode>
int mode_named(const Mode* modes, int mode_count, const string2& word) {
  for (int m = 0; m < mode_count; ++m) {
    if (strcasecmp(string2(modes[m].mode_name).text, word.text) == 0) return m;
  }
  return -1;
}

// Whether a bin of the ammunition in the location (any location for -1) is
// not destroyed and has shots left.
bool useable_ammo_in(const design_config& unit, int ammo_type, int location) {
  for (int b = 0; b < unit.ammunition.count; ++b) {
    const ammo_item& bin = unit.ammunition[b];
    if (bin.code != ammo_type || bin.bin.hits != 0 || bin_shots_left(bin) <= 0) continue;
    if (location < 0 || bin.bin.location == location) return true;
  }
  return false;
}

string2 feed_text(const memarr<int>& feed) {
  string2 text;
  for (int f = 0; f < feed.count; ++f) {
    if (f != 0) text += " -> ";
    text += location_name(feed[f]);
  }
  return text;
}

// The locations of the words, in order, each once, each holding useable
// ammunition of the type; false after the refusal.
bool read_feed(const named_weapon& weapon, const memarr<string2>& words, memarr<int>& feed) {
  for (int i = 1; i < words.count; ++i) {
    string2 message;
    int location = -1;
    location_code::check_string(message, location, words[i]);
    if (refused(weapon, message)) return false;
    if (feed.index_of(location) != -1) {
      weapon.answer(string2("Location \"") + location_name(location) + "\" used two or more times.\n");
      return false;
    }
    feed.insert(-1) = location;
  }
  int ammo_type = weapon.order().ammo_type;
  for (int f = 0; f < feed.count; ++f) {
    if (useable_ammo_in(game_mechs[weapon.mech].config, ammo_type, feed[f])) continue;
    weapon.answer(string2("Location \"") + location_name(feed[f]) + "\" has no useable ammo of type \"" +
                  ammo_name(ammo_type) + "\".\n");
    return false;
  }
  return true;
}

}  // namespace

void weaponmode_command(int team_index, const memarr<string2>& words, int mech_index) {
  named_weapon weapon;
  if (!word_count_fits(team_index, words, command_weaponmode, 1, 2)) return;
  if (!find_named_weapon(team_index, mech_index, words[0], weapon)) return;
  const weapon_row& row = weapon.row();
  fire_order& order = weapon.order();
  if (words.count == 1) {
    weapon.answer(string2("Weapon \"") + weapon.name + "\" is in \"" + row.modes[order.weapon_mode].mode_name +
                  "\" mode.\n");
    return;
  }
  if (refused_while_aimed(weapon, "weapon mode")) return;
  int mode = mode_named(row.modes, row.mode_count, words[1]);
  if (mode < 0) {
    weapon.answer(string2("weapon \"") + weapon.name + "\" has no \"" + words[1] + "\" mode.\n");
    return;
  }
  order.weapon_mode = mode;
  weapon.answer(string2("Weapon \"") + weapon.name + "\" has been set to \"" + row.modes[mode].mode_name + "\" mode.\n");
}

void ammomode_command(int team_index, const memarr<string2>& words, int mech_index) {
  named_weapon weapon;
  if (!word_count_fits(team_index, words, command_ammomode, 1, 2)) return;
  if (!find_named_weapon(team_index, mech_index, words[0], weapon)) return;
  if (refused(weapon, ammo_type_refusal(weapon))) return;
  fire_order& order = weapon.order();
  const ammo_row& ammo = ammo_rows()[order.ammo_type];
  string2 in_weapon = string2("ammo \"") + ammo_name(order.ammo_type) + "\" in weapon \"" + weapon.name + "\"";
  if (words.count == 1) {
    weapon.answer(in_weapon + " is in \"" + ammo.modes[order.ammo_mode].mode_name + "\" mode.\n");
    return;
  }
  if (refused_while_aimed(weapon, "ammo mode")) return;
  int mode = mode_named(ammo.modes, ammo.mode_count, words[1]);
  if (mode < 0) {
    weapon.answer(string2("ammo \"") + ammo_name(order.ammo_type) + "\" for weapon \"" + weapon.name + "\" has no \"" +
                  words[1] + "\" mode.\n");
    return;
  }
  order.ammo_mode = mode;
  weapon.answer(in_weapon + " has been set to \"" + ammo.modes[mode].mode_name + "\" mode.\n");
}

void ammotype_command(int team_index, const memarr<string2>& words, int mech_index) {
  named_weapon weapon;
  if (!word_count_fits(team_index, words, command_ammotype, 1, 2)) return;
  if (!find_named_weapon(team_index, mech_index, words[0], weapon)) return;
  fire_order& order = weapon.order();
  if (words.count == 1) {
    if (refused(weapon, ammo_type_refusal(weapon))) return;
    weapon.answer(string2("Weapon \"") + weapon.name + "\" currently uses \"" + ammo_name(order.ammo_type) + "\".\n");
    return;
  }
  // A weapon without ammunition chosen may get one here.
  if (order.ammo_type == ammo_not_used) {
    weapon.answer(ammo_type_refusal(weapon));
    return;
  }
  if (refused_while_aimed(weapon, "ammo type")) return;
  string2 message;
  int ammo_type = -1;
  ammo_code::check_string(message, ammo_type, words[1]);
  if (refused(weapon, message)) return;
  const ammo_row& ammo = ammo_rows()[ammo_type];
  if (!word_in_list(weapon.row().code, ammo.feeds)) {
    weapon.answer(string2("Ammo \"") + ammo_name(ammo_type) + "\" does not fit for weapon \"" + weapon.name + "\".\n");
    return;
  }
  if (!useable_ammo_in(game_mechs[mech_index].config, ammo_type, -1)) {
    weapon.answer(string2("Mech does not contain useable ammo \"") + ammo_name(ammo_type) + "\".\n");
    return;
  }
  order.ammo_type = ammo_type;
  // The mode stays where the new ammunition has it: a mode index past its
  // modes would be read out of range when the weapon fires.
  if (order.ammo_mode < 0 || order.ammo_mode >= ammo.mode_count) order.ammo_mode = 0;
  weapon.answer(string2("Weapon \"") + weapon.name + "\" uses now \"" + ammo_name(ammo_type) + "\".\n");
  set_ammo_feed(mech_index, weapon.index, 1, 1);
}

void ammofeed_command(int team_index, const memarr<string2>& words, int mech_index) {
  named_weapon weapon;
  if (!word_count_fits(team_index, words, command_ammofeed, 1, -1)) return;
  if (!find_named_weapon(team_index, mech_index, words[0], weapon)) return;
  fire_order& order = weapon.order();
  if (words.count == 1) {
    refused(weapon, ammo_type_refusal(weapon));
    weapon.answer(string2("ammo feed for weapon \"") + weapon.name + "\" is set to: " + feed_text(order.feed) + ".\n");
    return;
  }
  if (refused(weapon, ammo_type_refusal(weapon))) return;
  if (refused_while_aimed(weapon, "ammo type")) return;
  memarr<int> feed;
  if (!read_feed(weapon, words, feed)) return;
  order.feed = feed;
  set_ammo_feed(mech_index, weapon.index, 1, 0);
}

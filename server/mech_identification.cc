// What a team's computer makes of another team's mech: the known designs of
// the mech's family whose weapons cover every weapon the team has seen the
// mech use together, the weapons seen, and the damage the team last saw.

#include <cstring>

#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "lib/list_code.h"
#include "lib/name_multiset.h"
#include "rules/weapon_names.h"
#include "server/location_presence.h"
#include "server/mech_info.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"
#include "unitrules/unit_locations.h"

namespace {

int count_in(const name_multiset& weapons, const char* name) {
  for (int i = 0; i < weapons.entries.count; ++i) {
    if (strcmp(weapons.entries[i].name.text, name) == 0) return weapons.entries[i].count;
  }
  return 0;
}

// The weapon list of a known design ("2ml,1ac10", "-" for a design without
// weapons) as a multiset. The file is outside data: a list that is not of
// that form gives false, never an end of the server.
bool read_known_weapons(const char* list, name_multiset& weapons) {
  weapons = name_multiset();
  if (strcmp(list, "-") == 0) return true;
  list_code items(list);
  char item[256];
  int status;
  while ((status = items.next(item)) != 0) {
    size_t digits = strspn(item, "0123456789");
    if (status == item_too_long || digits == 0 || digits > name_count_digits) return false;
    name_multiset one;
    one.set_from_counted_names(item);
    const name_count& entry = one.entries[0];
    if (entry.count > name_count_limit - count_in(weapons, entry.name.text)) return false;
    weapons.merge_sum(one);
  }
  return true;
}

bool is_none(const string2& word) { return strcmp(word.text, "none") == 0; }

string2 identification_text(const string2& alias, const char* family, const name_multiset& seen) {
  bool family_known = false;
  memarr<int> candidates;
  for (int i = 0; i < known_designs.entries.count; ++i) {
    const vokbaseentry& entry = known_designs.entries[i];
    if (strcmp(entry.family, family) != 0) continue;
    family_known = true;
    name_multiset weapons;
    if (read_known_weapons(entry.weapons, weapons) && seen.is_subset_of(weapons)) candidates.insert(-1) = i;
  }
  if (candidates.count == 1) {
    return string2("your computer identifies mech \"") + alias + "\" as an \"" +
           known_designs.entries[candidates[0]].name + "\".\n";
  }
  if (candidates.count == 0 && !family_known) return string2("your computer cannot identify mech \"") + alias + "\".\n";
  string2 text = string2("your computer identifies mech \"") + alias + "\" as type \"" + family + "\".\n";
  if (candidates.count == 0) return text + "this configuration of the mech is unknown to your computer.\n";
  text += "your computer knows the following mechs of that type:\n";
  for (int i = 0; i < candidates.count; ++i) text += string2(known_designs.entries[candidates[i]].name) + "\n";
  return text;
}

// The damage lines of one location as the team saw it.
string2 visible_location_damage(const design_config& unit, const int* seen, int location) {
  string2 name = location_name(location);
  // Vehicles and aircraft have no flag for the locations their type lacks.
  if (type_lacks_location(unit, location)) return string2();
  if (!location_intact(unit, location)) return name + ": destroyed\n";
  string2 text;
  int armor = seen[armor_front_points];
  if (armor > 0 && armor > seen[armor_front_damage]) {
    string2 word = damage_degree_word(armor, seen[armor_front_damage]);
    if (!is_none(word)) text += name + ": " + word + "\n";
  } else {
    // A location without internal structure (every location of an aircraft)
    // shows only its armour.
    int structure = seen[armor_structure_points];
    string2 word = structure > 0 ? damage_degree_word(structure, seen[armor_structure_damage]) : string2("none");
    string2 internal = is_none(word) ? string2() : string2(", internal structure ") + word;
    if (armor > 0) {
      text += name + ": armor destroyed" + internal + "\n";
    } else if (!is_none(word)) {
      text += name + ": no armor" + internal + "\n";
    }
  }
  if (location_has_flag(location, location_torso)) {
    int rear = seen[armor_rear_points];
    if (rear > 0 && rear > seen[armor_rear_damage]) {
      string2 word = damage_degree_word(rear, seen[armor_rear_damage]);
      if (!is_none(word)) text += name + "/rear: " + word + "\n";
    } else if (rear > 0) {
      text += name + "/rear: armor destroyed\n";
    }
  }
  return text;
}

}  // namespace

string2 show_visible_damage(int team_index, int mech_index) {
  const design_config& unit = game_mechs[mech_index].config;
  const mech_view& view = teams[team_index].views[mech_index];
  string2 text;
  for (int location = 0; location < location_count; ++location) {
    text += visible_location_damage(unit, view.damage_seen[location], location);
  }
  return text;
}

void show_identification(int team_index, int mech_index) {
  const mech_view& view = teams[team_index].views[mech_index];
  send_to_team(team_index, identification_text(view.alias, game_mechs[mech_index].config.names.family, view.weapons_seen),
               command_channel);
  send_to_team(team_index, "until now this mech has used the following weapons:\n", command_channel);
  for (int i = 0; i < view.weapons_seen.entries.count; ++i) {
    const name_count& entry = view.weapons_seen.entries[i];
    const weapon_row& row = weapon_rows()[weapon_code::find_string(entry.name)];
    send_to_team(team_index, string2().form("%d ", entry.count) + weapon_name(row) + "\n", command_channel);
  }
  send_to_team(team_index, string2("you can see the following damages:\n") + show_visible_damage(team_index, mech_index),
               command_channel);
}

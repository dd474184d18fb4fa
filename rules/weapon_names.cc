/*
 * Turns a weapon of an in-game mech into the texts players see and finds it again from its label.
 * Labels are built afresh from the table code and the weapon's number on each search, so nothing
 * has to be kept in step when weapons are inserted. The last function reads the fire orders
 * instead, which share their index with the weapons.
 */
#include "rules/weapon_names.h"

#include <cstring>

#include "game/game_records.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/unit_locations.h"

const weapon_row& weapon_row_of(const weapon_item& weapon) { return weapon_rows()[weapon.code]; }

const char* weapon_name(const weapon_row& row) { return text_of(row.texts[text_name]); }

string2 weapon_label(int mech_index, int weapon_index) {
  const weapon_item& weapon = game_mechs[mech_index].config.weapons[weapon_index];
  string2 label(weapon_row_of(weapon).code);
  // The number completion gives, never the place in the list: labels stay put
  // when the list holds other weapons between two of a kind.
  if (weapon.code_number != 0) label.append_form("-%d", weapon.code_number);
  return label;
}

int find_weapon_by_label(int mech_index, const string2& label) {
  const memarr<weapon_item>& weapons = game_mechs[mech_index].config.weapons;
  for (int w = 0; w < weapons.count; ++w) {
    if (strcmp(weapon_label(mech_index, w).text, label.text) == 0) return w;
  }
  return -1;
}

string2 weapon_name_with_locations(int mech_index, int weapon_index) {
  const weapon_item& weapon = game_mechs[mech_index].config.weapons[weapon_index];
  string2 name(weapon_name(weapon_row_of(weapon)));
  name += " (";
  for (int i = 0; i < weapon.where.count(); ++i) {
    int location = weapon.where[i];
    bool seen = false;
    for (int k = 0; k < i && !seen; ++k) seen = weapon.where[k] == location;
    if (seen) continue;
    // The first entry can't be a repeat, so a name always stands before this slash. For rt, ra, rt
    // the third entry is skipped before it adds one.
    if (i != 0) name += "/";
    name += location_name(location);
  }
  name += ")";
  return name;
}

int weapon_aimed_from(int mech_index, int location) {
  const game_mech& mech = game_mechs[mech_index];
  for (int w = 0; w < mech.config.weapons.count; ++w) {
    // Only target_none leaves a weapon idle; the other negative targets are hexes and count as
    // fire.
    if (mech.fire_orders[w].target == target_none) continue;
    if (count_location(location, mech.config.weapons[w].where) != 0) return 1;
  }
  return 0;
}

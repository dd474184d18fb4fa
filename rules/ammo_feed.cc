/*
 * Keeps the ammunition side of a fire order: which locations a weapon draws from, and which shots
 * it holds. set_ammo_feed builds the list of locations, reserve_ammo_shots walks it and counts
 * shots as used in the bins at once, and return_ammo_shots undoes that from the bin numbers noted
 * in reserved_shots. Bins are shared by the weapons of a mech, so a shot reserved for one is gone
 * for the others until it is returned. A reservation must be returned or cleared before the next
 * one.
 */
#include "rules/ammo_feed.h"

#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "lib/log_line.h"
#include "rules/weapon_names.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/unit_locations.h"

namespace {

// Both stand in a fire order's ammo_type in place of a row of the ammunition table: the first for
// a weapon that needs none, the second for one whose bins are all unusable.
constexpr int no_ammo_used = -1;
constexpr int no_usable_ammo = -2;

bool bin_usable(const ammo_item& bin, int ammo_type) {
  return bin.code == ammo_type && bin.bin.hits == 0 && bin_shots_left(bin) > 0;
}

// Takes the shots from the bins along the feed; the shots still missing.
int take_shots(design_config& unit, fire_order& order, int needed) {
  for (int f = 0; f < order.feed.count && needed > 0; ++f) {
    for (int b = 0; b < unit.ammunition.count && needed > 0; ++b) {
      ammo_item& bin = unit.ammunition[b];
      if (bin.bin.location != order.feed[f]) continue;
      // Usability is tested again for each shot, so a bin that runs dry hands over to the next.
      // Two shots wanted from a bin with one left take one there and one further along.
      while (needed > 0 && bin_usable(bin, order.ammo_type)) {
        ++bin.shots_used;
        --needed;
        order.reserved_shots.insert(-1) = b;
      }
    }
  }
  return needed;
}

// Works because reserved_shots has one entry per shot: a bin that gave two is listed twice and
// gets two back.
void give_back(design_config& unit, fire_order& order) {
  for (int i = 0; i < order.reserved_shots.count; ++i) --unit.ammunition[order.reserved_shots[i]].shots_used;
  order.reserved_shots.clear();
}

}  // namespace

int ammo_available(int mech_index, int ammo_type) {
  const design_config& unit = game_mechs[mech_index].config;
  int shots = 0;
  for (int b = 0; b < unit.ammunition.count; ++b) {
    const ammo_item& bin = unit.ammunition[b];
    if (bin.code == ammo_type && bin.bin.hits == 0) shots += bin_shots_left(bin);
  }
  return shots;
}

int ammo_for_weapon(int mech_index, int weapon_index) {
  const design_config& unit = game_mechs[mech_index].config;
  const fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  int shots = ammo_available(mech_index, order.ammo_type);
  // Aiming again gives these back before it takes a firing's shots.
  for (int i = 0; i < order.reserved_shots.count; ++i) {
    // Reserved shots are already counted as used in their bins, so adding them counts nothing
    // twice: 18 left and 2 reserved make 20. Those in a bin destroyed since are lost.
    const ammo_item& bin = unit.ammunition[order.reserved_shots[i]];
    if (bin.code == order.ammo_type && bin.bin.hits == 0) ++shots;
  }
  return shots;
}

void set_ammo_feed(int mech_index, int weapon_index, int announce, int clear) {
  const design_config& unit = game_mechs[mech_index].config;
  fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  if (clear) order.feed.clear();
  // A weapon that fires no ammunition has no feed, and must not be marked as
  // lacking one.
  if (order.ammo_type == no_ammo_used) return;
  const location_list& own = unit.weapons[weapon_index].where;
  // The first pass takes bins in the weapon's own locations, the second the rest. Locations
  // already in the feed are skipped, which also keeps a given order in front when clear is not
  // set.
  for (int pass = 0; pass < 2; ++pass) {
    for (int b = 0; b < unit.ammunition.count; ++b) {
      const ammo_item& bin = unit.ammunition[b];
      int location = bin.bin.location;
      if (!bin_usable(bin, order.ammo_type) || order.feed.index_of(location) != -1) continue;
      if (pass == 0 && count_location(location, own) == 0) continue;
      order.feed.insert(-1) = location;
    }
  }
  if (order.feed.count > 1 || (order.feed.count == 1 && announce)) {
    string2 text = string2("ammo feed for weapon \"") + weapon_name_with_locations(mech_index, weapon_index) +
                   "\" has been set to: ";
    for (int f = 0; f < order.feed.count; ++f) {
      if (f != 0) text += " -> ";
      text += location_name(order.feed[f]);
    }
    text += ".\n";
    send_to_mech_owner(mech_index, text);
  }
  // The mark replaces the ammunition type itself, and reserve_ammo_shots panics when it meets it.
  if (order.feed.count == 0) order.ammo_type = no_usable_ammo;
}

int shots_per_firing(int mech_index, int weapon_index) {
  const game_mech& mech = game_mechs[mech_index];
  const weapon_row& row = weapon_row_of(mech.config.weapons[weapon_index]);
  int shots = row.modes[mech.fire_orders[weapon_index].weapon_mode].shots;
  // A mode listed with 0 shots still draws one.
  return shots == 0 ? 1 : shots;
}

void reserve_ammo_shots(int mech_index, int weapon_index) {
  design_config& unit = game_mechs[mech_index].config;
  fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  if (order.ammo_type == no_ammo_used) return;
  int needed = shots_per_firing(mech_index, weapon_index);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (order.reserved_shots.count != 0) panic(__FILE__, __LINE__);
    if (order.ammo_type == no_usable_ammo) {
      log_failure_text(string2().form("reset fed: %d  (mech %d,%d)", order.ammo_type, mech_index, weapon_index));
      panic(__FILE__, __LINE__);
    }
    if (take_shots(unit, order, needed) == 0) return;
    // A stale feed: the shots it did hold go back, so that the second try
    // starts from nothing reserved along the rebuilt feed.
    give_back(unit, order);
    // If the rebuild finds no usable bin, it marks the order and the second try ends in the branch
    // above. If it finds too few shots, the loop runs out and the panic below ends it.
    set_ammo_feed(mech_index, weapon_index, 1, 1);
  }
  panic(__FILE__, __LINE__);
}

void return_ammo_shots(int mech_index, int weapon_index) {
  design_config& unit = game_mechs[mech_index].config;
  fire_order& order = game_mechs[mech_index].fire_orders[weapon_index];
  if (order.ammo_type == no_ammo_used) return;
  if (order.reserved_shots.count == 0) panic(__FILE__, __LINE__);
  give_back(unit, order);
}

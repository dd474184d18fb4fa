/*
 * Picks which ammunition blows up in a mech and where, then passes that choice to
 * explode_ammo_slot. It first gathers the types with the highest explosion value among the bins
 * that can explode, then the fullest bins of the chosen type. A chosen type has at least one
 * intact bin with shots in it, so the later draw of a bin has a candidate. The owner is told of
 * each stage as it is settled.
 */
#include "rules/ammo_explosion.h"

#include "game/game_records.h"
#include "game/output.h"
#include "lib/dice.h"
#include "tables/ammo_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/critical_hits.h"
#include "unitrules/unit_locations.h"

namespace {

const char* ammo_name(int ammo_type) { return text_of(ammo_rows()[ammo_type].texts[1]); }

int explosion_value(int ammo_type) { return ammo_rows()[ammo_type].explosion_damage; }

// Ammunition with an explosion value of 0 is harmless and is left out here, however full its bin.
bool can_explode(const ammo_item& bin) {
  return bin.bin.hits == 0 && bin_shots_left(bin) > 0 && explosion_value(bin.code) > 0;
}

// The distinct types of the highest explosion value, in order of finding.
memarr<int> most_dangerous_types(const design_config& unit) {
  memarr<int> types;
  for (int b = 0; b < unit.ammunition.count; ++b) {
    const ammo_item& bin = unit.ammunition[b];
    if (!can_explode(bin)) continue;
    if (types.count != 0) {
      int best = explosion_value(types[0]);
      int value = explosion_value(bin.code);
      if (value < best) continue;
      if (value == best) {
        // A type is listed once however many bins hold it, so the later draw gives tied types
        // equal chances.
        if (types.index_of(bin.code) == -1) types.insert(-1) = bin.code;
        continue;
      }
      types.clear();
    }
    types.insert(-1) = bin.code;
  }
  return types;
}

// The intact bins of the type with the most shots left, in bin order.
memarr<int> fullest_bins(const design_config& unit, int ammo_type) {
  memarr<int> bins;
  int most = 0;
  for (int b = 0; b < unit.ammunition.count; ++b) {
    const ammo_item& bin = unit.ammunition[b];
    if (bin.code != ammo_type || bin.bin.hits != 0) continue;
    int left = bin_shots_left(bin);
    if (left <= 0 || left < most) continue;
    // Only a strictly fuller bin empties the list; an equal one joins it. Bins with 1, 1 and 3
    // shots left give {0, 1}, then {2}.
    if (left > most) bins.clear();
    most = left;
    bins.insert(-1) = b;
  }
  return bins;
}

}  // namespace

void explode_ammo(int mech_index) {
  // A reference, so that the explosion changes the game's own record and not a copy.
  design_config& unit = game_mechs[mech_index].config;
  memarr<int> types = most_dangerous_types(unit);
  if (types.count == 0) {
    send_to_mech_owner(mech_index, "no ammo to explode.\n");
    return;
  }
  int chosen = types[0];
  if (types.count > 1) {
    // Each list goes out as one line: the owner's prefix belongs at its start.
    string2 line("ammos with highest point value are: ");
    for (int i = 0; i < types.count; ++i) {
      if (i != 0) line += ", ";
      line += ammo_name(types[i]);
    }
    line += "\n";
    send_to_mech_owner(mech_index, line);
    chosen = types[random_below(types.count)];
  }
  send_to_mech_owner(mech_index, string2("ammo explosion caused by \"") + ammo_name(chosen) + "\".\n");

  memarr<int> bins = fullest_bins(unit, chosen);
  string2 line("possible locations for explosion: ");
  bool first = true;
  for (int location = 0; location < location_count; ++location) {
    int here = 0;
    for (int i = 0; i < bins.count; ++i) here += unit.ammunition[bins[i]].bin.location == location;
    if (here == 0) continue;
    if (!first) line += ", ";
    first = false;
    line += location_name(location);
    if (here > 1) line.append_form(" (%d)", here);
  }
  line += "\n";
  send_to_mech_owner(mech_index, line);
  // The draw is among bins, not locations: with two bins in the left torso and one in the right,
  // the left torso has two chances in three.
  int location = unit.ammunition[bins[random_below(bins.count)]].bin.location;

  send_to_mech_owner(mech_index, string2("ammo explodes in \"") + location_name(location) + "\".\n");
  string2 report;
  explode_ammo_slot(unit, report, location, chosen);
  send_to_mech_owner(mech_index, report);
}

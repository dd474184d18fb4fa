/*
 * Lands the collected hits on each mech's configuration in game_mechs, mech by mech in index
 * order, weapon hits before physical ones. A weapon hit has its damage record worked out from the
 * tables first, while a physical hit brings its own. Falls and losses are resolved once every mech
 * has been through this.
 */
#include "server/damage_application.h"

#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "rules/weapon_names.h"
#include "server/losses.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"
#include "unitrules/damage.h"

namespace {

string2 damage_heading(int mech_index, const char* made_by) {
  return string2("\napplying damage to mech \"") + owner_alias(mech_index) + "\" made by \"" +
         made_by + "\":\n";
}

void apply_weapon_hit(int mech_index, const weapon_hit& hit) {
  const weapon_row& weapon = weapon_table.row(hit.weapon_code);
  send_to_mech_owner(mech_index, damage_heading(mech_index, weapon_name(weapon)));
  // A negative ammo_type means the weapon fires without ammo, passed on as null; 0 is a real table
  // row.
  const ammo_row* ammo = hit.ammo_type >= 0 ? &ammo_table.row(hit.ammo_type) : nullptr;
  damage_record record;
  weapon_code::attack_values(record, &weapon, hit.weapon_mode, ammo, hit.ammo_mode, hit.medium, hit.distance);
  string2 report;
  apply_cluster_damage(game_mechs[mech_index].config, report, record, hit.hit_table, hit.hit_column);
  send_to_mech_owner(mech_index, report);
}

void apply_physical_hit(int mech_index, const physical_hit& hit) {
  send_to_mech_owner(mech_index, damage_heading(mech_index, hit.attack_text.text));
  string2 report;
  apply_cluster_damage(game_mechs[mech_index].config, report, hit.damage, hit.hit_table, hit.hit_column);
  send_to_mech_owner(mech_index, report);
}

}  // namespace

int apply_accumulated_damage() {
  // The teams see the damage tables as they were before these hits.
  refresh_visibility();
  for (int m = 0; m < game_mechs.count; ++m) {
    // Must stay a reference: out_of_game() is asked again before each hit and has to see what the
    // last one did. If the second of three weapon hits destroys the mech, the third and all
    // physical hits are skipped.
    const game_mech& mech = game_mechs[m];
    // The hits after the one that destroyed the mech land on nothing and
    // are not told, not even by their heading.
    for (int h = 0; h < mech.weapon_hits.count && !mech.out_of_game(); ++h) apply_weapon_hit(m, mech.weapon_hits[h]);
    for (int h = 0; h < mech.physical_hits.count && !mech.out_of_game(); ++h) {
      apply_physical_hit(m, mech.physical_hits[h]);
    }
  }
  refresh_visibility();
  // Once the game has ended, the last refresh is skipped.
  if (resolve_falls_and_losses()) return 1;
  refresh_visibility();
  return 0;
}

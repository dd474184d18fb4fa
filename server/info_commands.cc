// "mechinfo", "weapons", "heat" and "ammoinfo": what an own mech carries and
// how it stands, to its owner.

#include "server/info_commands.h"

#include "game/fire_targets.h"
#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "rules/heat.h"
#include "rules/weapon_names.h"
#include "rules/weapon_tohit.h"
#include "server/command_table.h"
#include "server/mech_commands.h"
#include "server/mech_info.h"
#include "tables/ammo_table.h"
#include "tables/weapon_row.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/unit_locations.h"

namespace {

// The usage reply for any argument word; true when there was none.
bool without_words(int team_index, const memarr<string2>& words, int code) {
  if (words.count == 0) return true;
  send_usage_reply(team_index, code);
  return false;
}

// What follows the weapon's name in the weapon list.
string2 weapon_state(int mech_index, int weapon_index) {
  const game_mech& mech = game_mechs[mech_index];
  if (mech.config.weapons[weapon_index].where.hits != 0) return "damaged\n";
  if (game_phase != phase_fire) return "\n";
  if (mech.fire_orders[weapon_index].target == target_none) return "not aimed\n";
  memarr<string2> lines;
  int tohit = 0;
  weapon_tohit(mech_index, weapon_index, lines, tohit);
  return string2("aimed at ") + describe_weapon_target(mech_index, weapon_index) + string2().form(": %d\n", tohit);
}

// Whether a weapon of the unit that is not damaged fires the ammunition.
bool ammo_in_use(const design_config& unit, const ammo_row& ammo) {
  for (int w = 0; w < unit.weapons.count; ++w) {
    const weapon_item& weapon = unit.weapons[w];
    if (weapon.where.hits == 0 && word_in_list(weapon_row_of(weapon).code, ammo.feeds)) return true;
  }
  return false;
}

}  // namespace

void mechinfo_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (without_words(team_index, words, command_mechinfo)) show_mechinfo(team_index, mech_index);
}

void foreign_mechinfo_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (without_words(team_index, words, command_mechinfo)) show_identification(team_index, mech_index);
}

void weapons_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (!without_words(team_index, words, command_weapons)) return;
  send_to_mech_owner(mech_index, string2("your mech \"") + teams[team_index].views[mech_index].alias +
                                     "\" has the following weapons:\n");
  for (int w = 0; w < game_mechs[mech_index].config.weapons.count; ++w) {
    send_to_mech_owner(mech_index, weapon_name_with_locations(mech_index, w) + ": " + weapon_state(mech_index, w));
  }
}

void heat_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (without_words(team_index, words, command_heat)) calculate_heat(mech_index, heat_overview);
}

void ammoinfo_command(int team_index, const memarr<string2>& words, int mech_index) {
  if (!without_words(team_index, words, command_ammoinfo)) return;
  const design_config& unit = game_mechs[mech_index].config;
  const memarr<ammo_item>& bins = unit.ammunition;
  memarr<int> done;
  bool any = false;
  for (int b = 0; b < bins.count; ++b) {
    done.insert(-1) = bins[b].bin.hits != 0 || bin_shots_left(bins[b]) <= 0;
    if (!done[b]) any = true;
  }
  // Every command is answered, so the player is not left waiting. Shots
  // reserved for this turn's fire are not left either.
  if (!any) {
    send_to_mech_owner(mech_index, string2("your mech \"") + owner_alias(mech_index) + "\" has no useable ammo.\n");
    return;
  }
  for (int b = 0; b < bins.count; ++b) {
    if (done[b]) continue;
    const ammo_row& ammo = ammo_rows()[bins[b].code];
    string2 line = string2(text_of(ammo.texts[text_name])) + " (" + ammo.code + "):";
    // Every later bin of the same ammunition joins this line.
    for (int k = b; k < bins.count; ++k) {
      if (done[k] || bins[k].code != bins[b].code) continue;
      if (k != b) line += ", ";
      line += string2(location_name(bins[k].bin.location)) + string2().form(" %d", bin_shots_left(bins[k]));
      done[k] = 1;
    }
    if (!ammo_in_use(unit, ammo)) line += " (not used anymore)";
    send_to_mech_owner(mech_index, line + "\n");
  }
}

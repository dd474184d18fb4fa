// addmech: a new mech of the asking team from a design file, set on the
// battlefield and armed.

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/error_core.h"
#include "rules/ammo_feed.h"
#include "rules/weapon_names.h"
#include "server/design_loading.h"
#include "server/mech_limits.h"
#include "server/phase_end.h"
#include "server/team_commands.h"
#include "server/watching.h"
#include "tables/ammo_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/ammo_bins.h"
#include "unitrules/unit_condition.h"

namespace {

void answer(int team_index, const string2& text) { send_to_team(team_index, text, command_channel); }

// Empty when the team may have one more mech; else the refusal.
string2 refuse_mech_count(int team_index) {
  int owned = 0;
  for (int i = 0; i < game_mechs.count; ++i) {
    if (game_mechs[i].owner == team_index) ++owned;
  }
  if (owned >= mechs_per_team_limit) return string2().form("a team may have at most %d mechs.\n", mechs_per_team_limit);
  if (game_mechs.count >= mechs_per_game_limit) {
    return string2().form("the game may have at most %d mechs.\n", mechs_per_game_limit);
  }
  return string2();
}

// Empty when the team may call a new mech so; else the refusal.
string2 refuse_mech_name(int team_index, const string2& name) {
  // Orders name their mech before the first ':' of the line, and the words
  // of a line are parted at blanks: such a mech could never be commanded.
  if (name.at(0) == '\0') return "the name of a mech may not be empty.\n";
  if (strpbrk(name.text, " :") != nullptr) {
    return "the name of a mech may not hold a blank or a \":\": orders name their mech before the first \":\".\n";
  }
  const mech_views& views = teams[team_index].views;
  for (int i = 0; i < views.count(); ++i) {
    if (strcasecmp(views[i].alias.text, name.text) != 0) continue;
    if (game_mechs[i].owner == team_index) return string2("you have already a mech with name \"") + name + "\".\n";
    // The name the team knows another team's mech by: orders to either
    // would reach the one found first.
    return string2("you already know another team's mech as \"") + name + "\". choose another name.\n";
  }
  // Fire targets begin with these words.
  if (strncasecmp(name.text, "clear", 5) == 0 || strncasecmp(name.text, "fire", 4) == 0) {
    return "the name of a mech may not start with \"clear\" or \"fire\".";
  }
  return refuse_name(name);
}

// Empty when no mech stands on the hex, under any of its names; else the
// refusal. Mechs placed on one hex would have no step to go back at the end
// of movement and would stand there together for good.
string2 refuse_taken_hex(const hex_position& hex) {
  absolute_position at = current_landscape->absolute_of(hex);
  for (int i = 0; i < game_mechs.count; ++i) {
    if (current_landscape->absolute_of(game_mechs[i].config.placement.position) != at) continue;
    string2 text = string2("hex ") + hex.to_text();
    hex_position own = current_landscape->own_spelling(hex);
    if (own != hex) text += string2(" (") + own.to_text() + ")";
    return text + " is held by another mech: no two mechs may be placed on one hex.\n";
  }
  return string2();
}

// The ammunition types that could feed the weapon now, each once in the order
// of its first useable bin; shortage tells whether a feeding bin was found
// that could not be used.
memarr<int> ammo_candidates(const design_config& unit, const weapon_row& weapon, bool& shortage) {
  memarr<int> candidates;
  shortage = false;
  for (int b = 0; b < unit.ammunition.count; ++b) {
    const ammo_item& bin = unit.ammunition[b];
    if (bin.code < 0) continue;
    const ammo_row& ammo = ammo_rows()[bin.code];
    if (!word_in_list(weapon.code, ammo.feeds)) continue;
    bool known = candidates.index_of(bin.code) != -1;
    bool useable = bin.bin.hits == 0 && bin.shots_used < bin_capacity(bin);
    if (useable && !known) candidates.insert(-1) = bin.code;
    if (!useable && !known) shortage = true;
  }
  return candidates;
}

// Chooses the weapon's ammunition and its feed, telling the owner what was set.
void choose_ammo(int mech_index, int weapon_index, const string2& name) {
  game_mech& mech = game_mechs[mech_index];
  fire_order& order = mech.fire_orders[weapon_index];
  const weapon_row& weapon = weapon_row_of(mech.config.weapons[weapon_index]);
  bool shortage = false;
  memarr<int> candidates = ammo_candidates(mech.config, weapon, shortage);
  if (candidates.count == 0) {
    order.ammo_type = -2;
    send_to_mech_owner(mech_index, string2("weapon \"") + name + "\" has no " + (shortage ? "useable " : "") + "ammo.\n");
    return;
  }
  // The weapon's standard ammunition carries the weapon's own code.
  int chosen = candidates[0];
  for (int i = 0; i < candidates.count; ++i) {
    if (strcmp(ammo_rows()[candidates[i]].code, weapon.code) == 0) {
      chosen = candidates[i];
      break;
    }
  }
  const ammo_row& ammo = ammo_rows()[chosen];
  string2 ammo_name = text_of(ammo.texts[1]);
  order.ammo_type = chosen;
  if (candidates.count > 1) {
    send_to_mech_owner(mech_index, string2("ammo for weapon \"") + name + "\" set to \"" + ammo_name + "\".\n");
  }
  if (ammo.mode_count < 1) panic(__FILE__, __LINE__);
  if (ammo.mode_count > 1) {
    send_to_mech_owner(mech_index, string2("ammo \"") + ammo_name + "\" for weapon \"" + name + "\" has been set to \"" +
                                       ammo.modes[0].mode_name + "\" mode.\n");
  }
  order.ammo_mode = 0;
  set_ammo_feed(mech_index, weapon_index, 0, 1);
}

// Every weapon gets its fire order (no target, first mode) and, when its
// damage comes with its ammunition, its ammunition and feed.
void arm_weapons(int mech_index) {
  game_mech& mech = game_mechs[mech_index];
  for (int w = 0; w < mech.config.weapons.count; ++w) {
    fire_order& order = mech.fire_orders.insert(-1);
    order.target = target_none;
    order.ammo_type = -1;
    order.weapon_mode = 0;
    const weapon_row& weapon = weapon_row_of(mech.config.weapons[w]);
    string2 name = weapon_name_with_locations(mech_index, w);
    if (weapon.mode_count < 1) panic(__FILE__, __LINE__);
    if (weapon.mode_count > 1) {
      send_to_mech_owner(mech_index, string2("weapon \"") + name + "\" has been set to \"" + weapon.modes[0].mode_name +
                                         "\" mode.\n");
    }
    if (weapon.modes[0].damage_count == 0) choose_ammo(mech_index, w, name);
  }
}

}  // namespace

void add_mech_command(int team_index, const memarr<string2>& words) {
  string2 full = refuse_mech_count(team_index);
  if (full.at(0) != '\0') {
    answer(team_index, full);
    return;
  }
  const string2& name = words[0];
  string2 position = words[1];
  unit_placement placement;
  hex_position faced;
  char* cursor = position.text;
  string2 error = current_landscape->parse_position_and_facing(&cursor, placement, position.text, 1, &faced);
  if (error.at(0) != '\0') {
    answer(team_index, error);
    return;
  }
  // A mech off the battlefield would be traced and moved where no map is;
  // the hex it faces names its facing only as a neighbour on the battlefield.
  for (const hex_position& hex : {placement.position, faced}) {
    string2 off = refuse_off_battlefield(hex);
    if (off.at(0) != '\0') {
      answer(team_index, off);
      return;
    }
  }
  string2 refusal = refuse_mech_name(team_index, name);
  if (refusal.at(0) != '\0') {
    answer(team_index, refusal);
    return;
  }
  // The design is read before anything is created, so a design that fails
  // leaves the game as it was. A hex held is told only after that, when the
  // placement would otherwise be made: a refusal for any other reason tells
  // nothing of where the mechs of other teams stand. The configuration is
  // wanted only for a mech that is placed.
  string2 taken = refuse_taken_hex(placement.position);
  design_config config;
  string2 reason;
  bool loads = taken.at(0) == '\0' ? load_design_by_name(words[2], config, &reason) : design_loads(words[2], &reason);
  if (!loads) {
    answer(team_index, string2("the design of mech \"") + name + "\" cannot be loaded (" + reason +
                           "). the mech is withdrawn.\n");
    return;
  }
  if (taken.at(0) != '\0') {
    answer(team_index, taken);
    return;
  }

  for (int t = 0; t < teams.count; ++t) teams[t].views.append_unknown();
  teams[team_index].views.edit(teams[team_index].views.count() - 1).alias = name;
  game_mech& mech = game_mechs.insert(-1);
  int mech_index = game_mechs.count - 1;
  mech.owner = team_index;
  add_visibility_for_new_mech();
  send_to_mech_owner(mech_index, string2("your mech \"") + name + "\" appears on the battlefield.\n");

  mech.config = config;
  // The hex's own name: stacking and every other test of a shared hex
  // compare the names units stand under.
  mech.config.placement.position = current_landscape->own_spelling(placement.position);
  mech.config.placement.facing = placement.facing;
  mech.config.placement.torso_twist = 0;
  mech.config.placement.turret_facing = -1;
  mech.config.placement.prone = 0;
  mech.config.placement.start_facing = placement.facing;
  update_movement_points(mech.config);
  arm_weapons(mech_index);
  mech.reset_turn();
  // The mech may have filled the game: a team without one watches from now
  // on, and the teams that are ready may be all the phase waits for.
  if (game_mechs.count == mechs_per_game_limit) {
    tell_watching_teams();
    end_phase_when_all_ready();
  }
}

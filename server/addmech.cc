// addmech: a new mech of the asking team from a design file, set on the
// battlefield and armed.

#include <strings.h>

#include "battlefield/landscape.h"
#include "rules/unit_condition.h"
#include "server/design_loading.h"
#include "server/game_records.h"
#include "server/output.h"
#include "server/team_commands.h"
#include "server/visibility.h"

namespace {

void answer(int team_index, const string2& text) { send_to_team(team_index, text, command_channel); }

// Empty when the team may call a new mech so; else the refusal.
string2 refuse_mech_name(int team_index, const string2& name) {
  const memarr<mech_view>& views = teams[team_index].views;
  for (int i = 0; i < views.count; ++i) {
    if (strcasecmp(views[i].alias.text, name.text) == 0) {
      return string2("you have already a mech with name \"") + name + "\".\n";
    }
  }
  // Fire targets begin with these words.
  if (strncasecmp(name.text, "clear", 5) == 0 || strncasecmp(name.text, "fire", 4) == 0) {
    return "the name of a mech may not start with \"clear\" or \"fire\".";
  }
  return refuse_name(name);
}

// Every weapon gets its fire order: no target, no ammunition, first mode.
void arm_weapons(game_mech& mech) {
  for (int w = 0; w < mech.config.weapons.count; ++w) {
    fire_order& order = mech.fire_orders.insert(-1);
    order.target = target_none;
    order.ammo_type = -1;
    order.weapon_mode = 0;
  }
}

}  // namespace

void add_mech_command(int team_index, const memarr<string2>& words) {
  const string2& name = words[0];
  string2 position = words[1];
  unit_placement placement;
  char* cursor = position.text;
  string2 error = current_landscape->parse_position_and_facing(&cursor, placement, position.text, 1);
  if (error.at(0) != '\0') {
    answer(team_index, error);
    return;
  }
  // A mech off the battlefield would be traced and moved where no map is.
  if (!current_landscape->contains_hex(placement.position)) {
    answer(team_index, string2("hex ") + placement.position.to_text() + " is not on the battlefield.\n");
    return;
  }
  string2 refusal = refuse_mech_name(team_index, name);
  if (refusal.at(0) != '\0') {
    answer(team_index, refusal);
    return;
  }
  // The design is read before anything is created, so a design that fails
  // leaves the game as it was.
  design_config config;
  if (!load_design_by_name(words[2], config)) {
    answer(team_index, string2("the design of mech \"") + name + "\" cannot be loaded. the mech is withdrawn.\n");
    return;
  }

  for (int t = 0; t < teams.count; ++t) teams[t].views.insert(-1);
  teams[team_index].views.last().alias = name;
  game_mech& mech = game_mechs.insert(-1);
  int mech_index = game_mechs.count - 1;
  mech.owner = team_index;
  add_visibility_for_new_mech();
  send_to_mech_owner(mech_index, string2("your mech \"") + name + "\" appears on the battlefield.\n");

  mech.config = config;
  mech.config.placement.position = placement.position;
  mech.config.placement.facing = placement.facing;
  mech.config.placement.torso_twist = 0;
  mech.config.placement.turret_facing = -1;
  mech.config.placement.prone = 0;
  mech.config.placement.start_facing = placement.facing;
  update_movement_points(mech.config);
  arm_weapons(mech);
  mech.reset_turn();
}

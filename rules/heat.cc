/*
 * Adds up a mech's heat for one turn: the stored level, points left over from movement rolls, a
 * burning hex, movement, weapons fire and engine hits, less what the sinks remove. calculate_heat
 * drives this and calls the part functions in turn; each returns its points and, with explain set,
 * sends its own lines, so the order of the calls is the order in which the owner reads the
 * account. The parts only read the game records, and calculate_heat writes to them in
 * heat_end_of_turn mode alone.
 */
#include "rules/heat.h"

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "rules/weapon_names.h"
#include "tables/component_tables.h"
#include "tables/engine_table.h"
#include "tables/location_table.h"
#include "unitrules/unit_locations.h"

namespace {

// Sends one explained line when asked to.
void explain_line(int mech_index, int explain, const string2& line) {
  if (explain) send_to_mech_owner(mech_index, line);
}

const string2& owner_name(int mech_index) {
  const game_mech& mech = game_mechs[mech_index];
  return teams[mech.owner].views[mech_index].alias;
}

// The first match ends the search, so a hex listed twice still heats the mech once. Without a
// landscape the positions are compared as they are.
bool in_burning_hex(int mech_index) {
  const hex_position& where = game_mechs[mech_index].config.placement.position;
  for (int i = 0; i < burning_hexes.count; ++i) {
    // A hex on the border of two maps has two names.
    if (current_landscape != nullptr ? current_landscape->same_hex(burning_hexes[i], where) : burning_hexes[i] == where)
      return true;
  }
  return false;
}

// Water doubles the sinks that stand in it, up to this bonus.
constexpr int water_bonus_limit = 6;

int water_depth_under(int mech_index) {
  // No landscape means depth 0, and so no water bonus.
  if (current_landscape == nullptr) return 0;
  ground_row ground;
  int level = 0;
  current_landscape->hex_content(game_mechs[mech_index].config.placement.position, ground, level);
  return ground.water_depth;
}

}  // namespace

int heat_from_movement(int mech_index, int explain) {
  const game_mech& mech = game_mechs[mech_index];
  switch (mech.movement()) {
    case moved_walking:
      explain_line(mech_index, explain, " +1  mech walked\n");
      return 1;
    case moved_running:
      explain_line(mech_index, explain, " +2  mech ran\n");
      return 2;
    case moved_jumping: {
      // One point a hex, but at least 3: a jump of 2 hexes gives 3, one of 5 gives 5. The line
      // still tells the real distance.
      int heat = mech.jump_distance > 3 ? mech.jump_distance : 3;
      string2 line;
      line.form("%+3d  mech jumped %d hexes\n", heat, mech.jump_distance);
      explain_line(mech_index, explain, line);
      return heat;
    }
    case moved_not:
    case moved_otherwise:
      break;
  }
  return 0;
}

int heat_from_weapons(int mech_index, int explain) {
  const game_mech& mech = game_mechs[mech_index];
  int total = 0;
  for (int w = 0; w < mech.config.weapons.count; ++w) {
    // Orders and weapons share an index, so fire_orders needs an entry for each weapon.
    const fire_order& order = mech.fire_orders[w];
    // Fire at a hex heats the weapon as much as fire at a mech.
    if (order.target == target_none) continue;
    const weapon_row& row = weapon_row_of(mech.config.weapons[w]);
    const weapon_mode& mode = row.modes[order.weapon_mode];
    total += mode.heat;
    string2 line;
    line.form("%+3d  fired ", mode.heat);
    line += weapon_name(row);
    if (order.weapon_mode != 0) line += string2(" ( in \"") + mode.mode_name + "\" mode)";
    line += "\n";
    explain_line(mech_index, explain, line);
  }
  return total;
}

int heat_from_engine_hits(int mech_index, int explain) {
  const design_config& unit = game_mechs[mech_index].config;
  int total = 0;
  for (int i = 0; i < unit.engines.count; ++i) {
    const placed_component& engine = unit.engines[i];
    // An engine that was never given has no row to judge it by.
    if (engine.type < 0) continue;
    int heat = engine_code::hit_heat(engine_table[engine.type], engine.where.hits);
    if (heat == 0) continue;
    total += heat;
    string2 line;
    // Skipped engines keep their index, so the second engine is #1 even when the first has no
    // hits.
    line.form("%+3d  hits in engine #%d\n", heat, i);
    explain_line(mech_index, explain, line);
  }
  return total;
}

int heat_from_sinks(int mech_index, int explain) {
  const design_config& unit = game_mechs[mech_index].config;
  int leg_sinks = 0;
  int other_sinks = 0;
  for (int k = 0; k < unit.heat_sinks; ++k) {
    // Sinks past the end of the location list count as working and outside the legs. With 10 sinks
    // and 5 locations, k from 5 to 9 ends here.
    if (k >= unit.heat_sink_locations.count) {
      ++other_sinks;
      continue;
    }
    const location_hit& sink = unit.heat_sink_locations[k];
    if (sink.hits != 0) continue;
    if (location_has_flag(sink.location, location_leg))
      ++leg_sinks;
    else
      ++other_sinks;
  }
  int per_sink = heatsinks_table[unit.heat_sink_type].play_dissipation;
  int removed = (leg_sinks + other_sinks) * per_sink;
  string2 line;
  line.form("%+3d  heat reduced by %d working heatsinks\n", -removed, leg_sinks + other_sinks);
  explain_line(mech_index, explain, line);

  int bonus = 0;
  // The bonus builds on working sinks only. At depth 1 a standing mech gains from its leg sinks, a
  // prone one from all: 10 single sinks, 2 of them in the legs, give 2 standing and 10 prone,
  // which the limit cuts to 6.
  switch (water_depth_under(mech_index)) {
    case 2:
      bonus = removed;
      break;
    case 1:
      bonus = unit.placement.prone ? removed : leg_sinks * per_sink;
      break;
  }
  if (bonus > water_bonus_limit) bonus = water_bonus_limit;
  if (bonus != 0) {
    line.form("%+3d  heat reduced by heatsinks in water\n", -bonus);
    explain_line(mech_index, explain, line);
  }
  return removed + bonus;
}

int calculate_heat(int mech_index, int mode) {
  design_config& unit = game_mechs[mech_index].config;
  int explain = mode != heat_forecast;
  string2 line;
  if (mode == heat_end_of_turn) {
    line = string2("\ncalculating heat for mech \"") + owner_name(mech_index) + "\":\n";
    send_to_mech_owner(mech_index, line);
    line.form("%3d  old heat level\n", unit.heat);
    send_to_mech_owner(mech_index, line);
  } else if (mode == heat_overview) {
    line = string2("overview of heat for mech \"") + owner_name(mech_index) + "\":\n";
    send_to_mech_owner(mech_index, line);
    line.form("%3d  current level\n", unit.heat);
    send_to_mech_owner(mech_index, line);
  }
  if (explain) {
    // These texts only explain; their points enter the sum through movement_roll_modifier.
    for (int i = 0; i < unit.movement_roll_reasons.count; ++i)
      send_to_mech_owner(mech_index, unit.movement_roll_reasons[i] + "\n");
  }

  int heat = unit.heat + unit.movement_roll_modifier;
  if (in_burning_hex(mech_index)) {
    heat += 5;
    line = string2(" +5  mech is in burning hex \"") + unit.placement.position.to_text() + "\"\n";
    explain_line(mech_index, explain, line);
  }
  heat += heat_from_movement(mech_index, explain);
  heat += heat_from_weapons(mech_index, explain);
  heat += heat_from_engine_hits(mech_index, explain);
  heat -= heat_from_sinks(mech_index, explain);
  // The limits apply to the finished sum, so the sinks first work against all of the heat: 29 + 22
  // - 10 is 41 and becomes 30, where a cap before the sinks would leave 20.
  if (heat < heat_floor) heat = heat_floor;
  if (heat > heat_ceiling) heat = heat_ceiling;

  if (mode == heat_end_of_turn) {
    // Modifier and reasons are cleared together so that the next turn does not count them again.
    // Movement and fire orders are not reset here: a second call in this mode before they change
    // adds their heat once more.
    unit.heat = heat;
    unit.movement_roll_modifier = 0;
    unit.movement_roll_reasons.clear();
    line.form("---\n%3d  new heat level\n", heat);
    send_to_mech_owner(mech_index, line);
  } else if (mode == heat_overview) {
    line.form("---\n%3d  points after round\n", heat);
    send_to_mech_owner(mech_index, line);
  }
  return heat;
}

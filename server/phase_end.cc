#include "server/phase_end.h"

#include <vector>

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "rules/heat.h"
#include "rules/physical_phase.h"
#include "rules/physical_resolution.h"
#include "server/damage_application.h"
#include "server/fire_resolution.h"
#include "server/losses.h"
#include "server/movement_end.h"
#include "server/ready.h"
#include "server/stacking.h"
#include "server/turn_end.h"
#include "server/watching.h"

namespace {

void clear_ready_flags() {
  for (int t = 0; t < teams.count; ++t) teams[t].ready = 0;
}

// Placing ends with the initiative of the turn and opens the movement.
void end_placing_phase() {
  let_watchers_sit_out_the_turn();
  game_phase = phase_movement;
  int n = teams.count;
  std::vector<int> positions(n);
  std::vector<string2> roll_texts(n);
  roll_initiative(n, positions.data(), roll_texts.data(), -1, 1);
  send_to_all("initiative has been rolled in the following order:\n", command_channel);
  for (int rank = 1; rank <= n; ++rank) {
    for (int t = 0; t < n; ++t) {
      if (positions[t] != rank) continue;
      teams[t].initiative = rank;
      teams[t].ready = 0;
      send_to_all(string2().form("%d. ", rank) + teams[t].name + " (" + roll_texts[t] + ")\n", command_channel);
    }
  }
  for (int m = 0; m < game_mechs.count; ++m) start_movement(m);
}

// Movement ends with falls and losses, stacking, the movement modifiers and
// rolls, and the spotting; fire orders are declared anew in the fire phase.
void end_movement_phase() {
  if (resolve_falls_and_losses()) return;
  resolve_stacking();
  for (int m = 0; m < game_mechs.count; ++m) settle_movement(m);
  clear_ready_flags();
  spot_mechs();
  for (int m = 0; m < game_mechs.count; ++m) {
    game_mech& mech = game_mechs[m];
    for (int w = 0; w < mech.fire_orders.count; ++w) {
      mech.fire_orders[w].target = target_none;
      mech.fire_orders[w].reserved_shots.clear();
    }
    mech.primary_target = target_none;
  }
  // The heat of the turn counts the hexes burning now.
  burning_hexes = current_landscape->positions_with_change(change_fire);
  game_phase = phase_fire;
}

// One of the end-of-turn rolls for every mech still in the game: a mech
// whose ammunition blew up in an earlier roll makes no more.
void roll_for_each_mech(void (*roll)(int)) {
  for (int m = 0; m < game_mechs.count; ++m) {
    if (!game_mechs[m].out_of_game()) roll(m);
  }
}

// The physical attacks and their damage end the turn, with heat and what it
// does, pilots waking up and fire spreading; then placing opens the next.
void end_physical_phase() {
  for (int m = 0; m < game_mechs.count; ++m) {
    if (game_mechs[m].attack_kind != 0) resolve_physical_attacks(m, game_mechs[m].attack_weapon);
  }
  finish_physical_phase();
  if (apply_accumulated_damage()) return;
  roll_for_each_mech([](int m) { calculate_heat(m, heat_end_of_turn); });
  roll_for_each_mech(roll_reactor);
  roll_for_each_mech(roll_ammo_explosion);
  roll_for_each_mech(roll_pilot_heat_damage);
  if (resolve_falls_and_losses()) return;
  roll_for_each_mech(roll_consciousness);
  spread_fire_and_smoke();
  clear_ready_flags();
  game_phase = phase_placing;
  ++game_turn;
  // Teams that joined during the turn play from this placing phase on.
  for (int t = 0; t < teams.count; ++t) teams[t].active = 1;
  tell_watching_teams();
}

}  // namespace

void end_phase() {
  // A phase end is the game's doing, not the doing of the team whose ready
  // came last: what it tells every team is charged to no player's share.
  output_cause by_the_game(0);
  switch (game_phase) {
    case phase_placing:
      end_placing_phase();
      break;
    case phase_movement:
      end_movement_phase();
      break;
    case phase_fire:
      resolve_weapon_fire();
      break;
    case phase_physical:
      end_physical_phase();
      break;
  }
}

void end_phase_when_all_ready() {
  std::vector<char> waited = teams_waited_for();
  int playing = 0;
  for (int t = 0; t < teams.count; ++t) {
    if (!waited[static_cast<size_t>(t)]) continue;
    if (!teams[t].ready) return;
    ++playing;
  }
  if (playing > 0) end_phase();
  pass_turn_without_players();
}

void pass_turn_without_players() {
  for (int t = 0; t < teams.count; ++t) {
    if (teams[t].active) return;
  }
  // Nobody is left to give orders, so nobody has to be waited for.
  while (game_phase >= phase_movement && game_phase <= phase_physical) end_phase();
}

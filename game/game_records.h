#pragma once
// The records of one game: the player connections, the sides, the mechs on
// the battlefield and what each side knows of each mech, with the globals
// that hold them. Every part of the server reads and changes these; there is
// no other copy of the game state.
//
// Invariants the server keeps:
//   clients and teams have the same length; client i and team i are one player.
//   every team's views has one entry per entry of game_mechs, same index.
//   every owner is a valid index into teams.
//   each mech's fire_orders has one entry per weapon of its config.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/line_of_sight.h"
#include "design/design_config.h"
#include "design/vokbase.h"
#include "game/mech_views.h"
#include "game/output_pieces.h"
#include "game/sender_limits.h"
#include "memarr.h"
#include "string2.h"
#include "tables/weapon_rules.h"

class landscape;

inline constexpr int channel_buffer_size = 4096;
inline constexpr int command_channel = 0;
inline constexpr int display_channel = 1;
inline constexpr int both_channels = -1;

// One socket of a player.
struct client_channel {
  int fd = -1;  // -1 = closed
  char input[channel_buffer_size] = {};
  char output[channel_buffer_size] = {};
  int input_length = 0;
  int output_length = 0;
  int prompted = 0;  // 1 once the prompt followed the last output
  // The bytes at the end of the output buffer that are the rest of a
  // prompt the socket took only part of: the prompt is on its way.
  int prompt_tail = 0;
  // 1 once the peer stopped reading (output.h says when), or its socket
  // failed: its output is dropped and the main loop drops the peer.
  int lost = 0;
  // 1 while the rest of a line longer than the input buffer is passed over.
  int discarding = 0;
  // 1 when the last byte taken out of the input was a line end: line ends
  // coming next end no line, as they end none behind it in one read.
  int line_end_taken = 0;
  // The last byte of the output queued so far, '\n' before any: whether
  // the next text starts a line of its own.
  char last_queued = '\n';
  // Output the buffer had no room for, waiting for the socket to take it,
  // in order; the own pieces' bytes of it, the bytes of the game's reports
  // (texts many channels share) still to go, and what the news pieces hold
  // (their bytes and their records).
  std::vector<output_piece> waiting;
  std::size_t own_waiting = 0;
  std::size_t reports_waiting = 0;
  std::size_t news_waiting = 0;
  // When the socket last took output, or output began to wait for it after
  // none did, and how many bytes the socket then held that its peer had
  // not read (-1 when it could not say).
  std::chrono::steady_clock::time_point last_taken;
  int unsent_when_taken = -1;
};

// One player connection: the command port (channel 0) and the display port
// (channel 1).
struct client {
  client_channel channels[2];
  string2 identity;

  // What a display connection is matched on: the user the peer's ident
  // service named (empty when it named none) and the peer's numeric address.
  string2 ident_user;
  string2 peer_address;
  // Tells clients apart while the list changes under a running command.
  int serial = 0;
  // What the player may still make the server do and send to the others.
  sender_allowances allowances;
};

// One side of the game.
struct team {
  int active = 1;  // 0 = waits for the next placing phase
  int ready = 0;
  string2 name;
  mech_views views;
  int alias_counter = 0;  // the last "mech%d" this team handed out
  int initiative = 0;
  int watching = 0;  // told that it cannot place, the game being full

  // The name under which this team knows in-game mech index: the name it
  // gave its own mech, or the one another team's mech got when the team was
  // first shown it; empty while it was shown nothing of it. Asking makes no
  // name: a name without a sighting would be a view that holds no position,
  // which a team could list, aim at or ask about.
  const string2& alias_of(int index) const { return views[index].alias; }
  // Whether the team knows the mech by a name, and so was shown where it
  // stood (or owns it).
  bool knows(int index) const { return views[index].alias.at(0) != '\0'; }
  // The name on first sight: for a mech the team has no name for yet, the
  // next "mech%d" of its own counter that none of its names holds (numbers
  // passed over are not handed out later). Showing the team the mech
  // (update_mech_view) calls it, and only that, so a named view holds the
  // position it was shown.
  const string2& name_on_sight(int index);
  // Whether one of the team's mech names, its own mechs' or the aliases it
  // was given, is name, ignoring case.
  bool uses_name(const string2& name) const;
};

// A mech's state saved by the movement rules during a move.
struct movement_state {
  design_config config;
  unit_placement placement;
  int movement_modes = 0;
  int walk_left = 0;
  int run_left = 0;
  int jump_left[2] = {0, 0};
  int move_counter = 0;
};

// The fire order of one weapon.
struct fire_order {
  int weapon_mode = 0;
  int target = -1;     // target code: -1 none, -2 clear a hex, -3 set a hex on fire, n >= 0 mech n
  int ammo_type = -1;  // -1 no ammunition used, -2 none chosen, else an ammunition row
  int ammo_mode = 0;
  memarr<int> feed;
  memarr<int> reserved_shots;
  hex_position target_hex;
};

// Target codes of a fire order besides mech indices.
inline constexpr int target_none = -1;
inline constexpr int target_clear_hex = -2;
inline constexpr int target_ignite_hex = -3;

// Movement mode bits of game_mech::movement_modes.
inline constexpr int mode_walk = 1;
inline constexpr int mode_run = 2;
inline constexpr int mode_jump = 4;
// Every way to move is still open: the start of a movement phase.
inline constexpr int all_modes = mode_walk | mode_run | mode_jump;

// How a mech has moved in this movement phase. Its modes and points left
// tell: every mode still open and every walking point left is standing
// still; otherwise the first mode it can still be in with points to spare.
enum movement_made : int {
  moved_not,
  moved_walking,
  moved_running,
  moved_jumping,
  moved_otherwise,  // none of them: the bookkeeping is broken
};

// The damage waiting to be applied to one mech: the record a weapon's
// attack produces, which the damage rules consume.
using damage_record = attack_values;

// One hitting shot, applied to its target when the phase ends.
struct weapon_hit {
  int weapon_code = 0;  // weapon table row
  int weapon_mode = 0;
  int ammo_type = -1;  // -1 when the weapon uses none
  int ammo_mode = 0;
  int medium = 0;  // line of fire: 0 air, 1 water
  int distance = 0;
  int hit_table = 0;
  int hit_column = 0;
};

// One damaging physical attack, applied to its target when the phase ends.
struct physical_hit {
  damage_record damage;
  int hit_table = 0;
  int hit_column = 0;
  string2 attack_text;  // names the attack in the damage report
};

// One mech on the battlefield.
struct game_mech {
  int owner = 0;
  hex_position start_hex;
  memarr<unit_placement> path;
  int movement_modes = 0;
  int walk_left = 0;
  int run_left = 0;
  int jump_left[2] = {0, 0};
  int move_counter = 0;
  int skidded = 0;
  int jump_distance = 0;
  string2 attacker_move_text;
  string2 target_move_text;
  int attacker_move_mod = 0;
  int target_move_mod = 0;
  design_config config;
  memarr<movement_state> saved_states;
  int primary_target = -1;
  memarr<weapon_hit> weapon_hits;
  memarr<physical_hit> physical_hits;
  int gyro_hits_at_start = 0;
  int actuator_hits_at_start[location_count] = {};
  int pilot_damage_at_start = 0;
  memarr<fire_order> fire_orders;
  int attack_kind = 0;
  int attack_target = -1;
  int attack_weapon = -1;
  memarr<int> pushed_by;

  // Starts the per-phase bookkeeping afresh: the configuration's turn
  // damage, the hit snapshots, and the phase's hit and push lists.
  void reset_turn();
  // Out of the game (its engine lost, its center torso gone or its pilot
  // dead): the wreck takes no further part in the phase, so that what its
  // owner and the others hear of it ends with what destroyed it. No later
  // hit lands on it, it makes no roll, it neither falls nor is moved, and
  // it holds no hex; it leaves the game when the phase's losses are taken.
  bool out_of_game() const { return config.operational == 0; }
  // How the mech has moved in this movement phase so far.
  movement_made movement() const;
};

// Game phases.
inline constexpr int phase_placing = 0;
inline constexpr int phase_movement = 1;
inline constexpr int phase_fire = 2;
inline constexpr int phase_physical = 3;

extern int listen_sockets[2];
extern memarr<client> clients;
extern memarr<team> teams;
extern memarr<game_mech> game_mechs;
extern int game_phase;
extern int game_turn;
extern int next_team_number;
extern landscape* current_landscape;
// N x N line-of-sight results for the N in-game mechs: the entry at
// target x N + viewer tells whether the viewer sees the target.
extern memarr<los_result> visibility_matrix;
extern memarr<hex_position> burning_hexes;
extern int wind_direction;
// The designs a team's computer can identify: "is1" of the working
// directory, read once at start-up; the server never writes it.
extern vokbase known_designs;

// ---- the turn cycle ----
// The target code of a fire order whose shot went at a mech that has left
// the game since: the weapon still counts as fired this turn (its heat, the
// limb it used) until the fire orders are cleared at the end of movement.
inline constexpr int target_removed_mech = -4;
// ---- end of the turn cycle ----

#pragma once
// Line of sight along a traced hex line: for each direction of view whether
// the attacker's upper and lower weapons see the target, with their to-hit
// modifiers, hit tables and explanation lines, the firing arcs, the reach of
// physical attacks, the hit table column and the readout of the los command.

#include "battlefield/hex_line.h"
#include "memarr.h"
#include "string2.h"
#include "tables/direction_table.h"

// Codes of los_half::traced_through.
inline constexpr int traced_nowhere = -1;
inline constexpr int traced_through_air = 0;
inline constexpr int traced_through_water = 1;

// Hit location tables (hit_table, kick_table, punch_table, club_table).
inline constexpr int punch_hit_table = 0;
inline constexpr int normal_hit_table = 1;
inline constexpr int kick_hit_table = 2;

// Bits of firing_arcs: the mount arcs of the direction table (arc_front,
// arc_right, arc_left, arc_rear, which are also the hit table columns, and
// arc_turret), and one of the line of sight's own.
inline constexpr int arc_one_arm = 0x20;  // upper body only: a prone unit

// What the far end kinds of analyse_line_of_sight are.
inline constexpr int target_is_unit = 0;
inline constexpr int target_is_hex = 1;

// One direction of view. Index 0 of the paired fields is the upper weapons
// (arms, torso, head), index 1 the lower weapons (legs).
struct los_half {
  int tohit_modifier[2] = {0, 0};
  int hit_table[2] = {0, 0};
  int traced_through[2] = {0, 0};
  int firing_arcs[2] = {0, 0};
  memarr<string2> explanation[2];
  int hit_column = 0;
  int in_forward_arc = 0;
  string2 kick_refusal;
  string2 punch_refusal;
  string2 club_refusal;
  string2 push_refusal;
  int kick_table = 0;
  int punch_table = 0;
  int club_table = 0;
  // What the readout of the los command names beside the figures above: the
  // two ends, the kind of target and whether a direction analysed up to
  // this one saw (-1 for a direction not analysed, whose readout is empty).
  absolute_placement attacker;
  absolute_placement target;
  int target_kind = target_is_unit;
  int seen_so_far = -1;
};

struct los_result {
  int visible = 0;   // some direction sees with some weapons
  int distance = 0;  // hex steps between the two ends
  // [0]: the line's to end attacks its from end; [1]: from attacks to.
  los_half halves[2];
  int seen = 0;      // left to the visibility update

  // The view from the other end: the halves change places.
  void reverse();
};

// Analyses a line traced on a landscape. For a unit target both directions
// are analysed; for a hex target (the line's to end) only halves[1].
los_result analyse_line_of_sight(const hex_line& line, int target_kind);

// The same for the line between two placements on line's landscape (the
// line's room is reused). A line of at most traced_up_to hex steps is
// traced whole; a longer one is walked from each end, one group at a time,
// without being kept, and once a direction's line of sight is closed with no
// way under water left, the rest up to the target's neighbour is passed at
// once. The answer is the same either way.
los_result sight_between(hex_line& line, const unit_placement& from, const unit_placement& to, int target_kind,
                         int traced_up_to = 64);

// The readout of the los command for one direction, on the landscape the
// line was traced on: built when a player asks, not with every analysis.
string2 los_readout(const los_half& half, const landscape* land);

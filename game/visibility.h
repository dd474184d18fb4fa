#pragma once
// What each team can see. For every ordered pair of in-game mechs the server
// keeps a line-of-sight result (visibility_matrix, target x N + viewer): the
// pair's sight and distance and, in halves[0], the viewer's view of the
// target; halves[1] stays empty, the other direction being the opposite
// entry's view. A viewer sees a target when the line of sight is clear and
// the target lies in the viewer's forward arc. A team sees a mech when one of its own mechs
// sees it, and keeps what it saw in its mech_view of that mech.

#include <vector>

#include "memarr.h"
#include "game/game_records.h"

// The entry of viewer looking at target; a mech looking at itself is an
// internal error.
los_result& sight_entry(int target, int viewer);

// A fresh trace from the mech to a hex, turned so that halves[0] is the mech
// looking at the hex.
los_result sight_to_hex(int mech_index, const hex_position& hex);

// The team's mechs that see the mech, by the team's names, joined by ", ".
string2 spotters_of(int team_index, int mech_index);

// Grows the matrix by the row and column of the mech just appended to
// game_mechs, not seen either way, so that it stays N x N until the next
// rebuild includes the mech.
void add_visibility_for_new_mech();

// Traces every pair anew (the reverse direction derived, not traced) and
// sets which mech sees which.
void rebuild_visibility();

// The end of movement: warns every team, rebuilds the matrix, and tells each
// team which other teams' mechs it spots, updating its views.
void spot_mechs();

// Shows the team the mech: the view takes the mech's placement, the current
// turn and its damage, and on first sight the team's name for the mech; the
// team now counts as seeing it until it is told otherwise.
void update_mech_view(int team_index, int mech_index);
// The view takes the mech's damage table.
void copy_mech_damage_view(int team_index, int mech_index);
// Every team takes the damage of the mechs its mechs see now.
void refresh_visibility();

// After the mech changed its hex outside the movement phase: traces it
// against the others again and tells every team what it gains, loses or
// sees move.
void report_sight_changes(int mech_index);

// Moves outside the movement phase that end together (the pushes, shoves
// and falls of the physical phase, the falls after damage): sight is
// settled once they are all done, from where the mechs end, never from a
// hex two mechs pass through together. Made before the first move, it
// notes where every mech stands and what every team was last told it sees.
class sight_after_moves {
 public:
  sight_after_moves();
  // Every pair of which one mech changed its place (hex, facing, twist or
  // lying down) is traced anew and its seen flags set both ways; a mech out
  // of the game stands on no hex and sees nothing. Then each team is told, mech by mech in
  // list order, what it gains and loses sight of, and where a mech it
  // keeps seeing moved to.
  void settle();

 private:
  std::vector<unit_placement> stood_;
  // By team, then mech: the team had a mech that saw the mech, and it was
  // told it sees the mech.
  std::vector<std::vector<char>> saw_, told_;
};

// After falls in the weapon fire phase (fell[i] != 0 for a mech that fell):
// every pair with a fallen mech is traced anew, and its entries become seen
// where the viewer now sees the target. A seen entry is never cleared here:
// what a mech saw before its fall it keeps seeing until the next rebuild.
void widen_sight_after_falls(const memarr<int>& fell);

// The teams (each once, in order of finding) that have a mech on the hex or
// a mech that sees it.
memarr<int> mechs_visible_from(int column, int row, int map);

#pragma once
// The queue of one-hex moves that pushes force on mechs, worked first in,
// first out: a move can queue further moves (the mech it lands on, a side
// step after falling onto a mech), which are worked after those before them.

#include "memarr.h"

// What follows the move.
inline constexpr int move_only = 0;
inline constexpr int move_pushed = 1;  // a piloting roll to stay standing
inline constexpr int move_falls = 2;

// The direction of a move that stays where it is: every hex it could take
// lies off the landscape.
inline constexpr int move_nowhere = -1;

struct forced_move {
  int mech = 0;  // index in game_mechs
  int direction = move_nowhere;
  int consequence = move_only;
};

// Works the queue until it is empty.
void work_forced_moves(memarr<forced_move>& queue);

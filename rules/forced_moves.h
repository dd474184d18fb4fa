#pragma once
// The queue of one-hex moves that pushes force on mechs, worked first in,
// first out: a move can queue further moves (the mech it lands on, a side
// step after falling onto a mech), which are worked after those before them.

#include "battlefield/hex_position.h"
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
  // The mech whose push this move is, which stepped into the mover's hex
  // from pusher_from; -1 for every other move.
  int pusher = -1;
  hex_position pusher_from{};
};

// Whether the mech moving one hex from its hex in the direction leaves every
// mech it meets a hex to go to: each mech on the hex it enters, and each one
// those would shove on in turn, has a hex ahead or, where that lies off the
// landscape, to a side (every such side must do); a mover that falls two
// levels or more onto a mech needs a side hex to slide to itself. Dodging
// out of the way is a roll, so it is not counted on. A push that fails this
// is not successful, as one that would move its target off the landscape.
bool room_to_shove_on(int mover, int direction);

// Works the queue until it is empty. A move whose mover would leave a mech
// it meets no hex to go to (other moves may have filled the way since it
// was queued) leaves the mover where it stands; steps that still leave two
// mechs on one hex are then taken back, latest first, and each mech taken
// back is told. The pusher of every push in the queue has stepped into its
// target's hex already.
void work_forced_moves(memarr<forced_move>& queue);

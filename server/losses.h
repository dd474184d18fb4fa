#pragma once
// What the damage of a phase leads to: the piloting rolls it calls for and
// the falls, the per-phase bookkeeping started afresh, destroyed mechs taken
// out of the game, teams that lost their last mech dropped, and the winner.

// Falls, destroyed mechs, lost teams and the winner of the phase. 1 when the
// game has ended (a winner was named and the server shut down): the caller
// must not go on with the phase.
int resolve_falls_and_losses();

// Takes in-game mech mech_index out of the game: the teams that knew it are
// told, its views and its row and column of the visibility matrix go, and
// what the other mechs' orders said about it is put right.
void remove_destroyed_mech(int mech_index);

#pragma once
// Taking a mech off the battlefield keeps the game records in line: its view
// leaves every team, its row and column leave the visibility matrix, and
// every order that names it is cleared while the orders naming later mechs
// follow them down one index.

// Removes in-game mech index from game_mechs and everything that refers to it.
void remove_game_mech(int mech_index);

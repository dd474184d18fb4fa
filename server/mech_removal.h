#pragma once
// Taking a mech off the battlefield keeps the game records in line: its view
// leaves every team, its row and column leave the visibility matrix, and
// every order that names it is cleared while the orders naming later mechs
// follow them down one index.

// Removes in-game mech index from game_mechs and everything that refers to it.
// orders_fired: the turn's fire orders were carried out (a mech destroyed in
// play), so an order aimed at it keeps its spent shots and, as
// target_removed_mech, still counts as fired for the heat and the busy limbs;
// otherwise (a team leaving) such orders are taken back and their reserved
// shots returned.
void remove_game_mech(int mech_index, bool orders_fired = false);

#pragma once
// The end of each phase: when every team is ready, the orders of the phase
// become results and the next phase opens. The game cycles through placing
// (0), movement (1), weapon fire (2) and physical attacks (3); the turn
// grows when the physical phase ends. The main loop then sends every team
// the prompt of the new phase.

// Ends the current phase and opens the next; a phase outside 0-3 is left
// alone.
void end_phase();

// Ends the phase when every team that plays has declared itself ready: after
// each "ready", whenever a team leaves, and when a mech placed fills the
// game. Teams that wait for the next placing phase, or watch this one
// (server/watching.h), do not hold it up.
void end_phase_when_all_ready();

// Teams that joined during a turn wait for the next placing phase. When
// they are all that is left (the teams that played the turn left it or lost
// their last mechs), nobody would ever end the turn: the rest of it passes
// at once, and the placing phase opens, in which every team plays; the same
// when no team is left at all. Called after each readiness check and before
// a team joins.
void pass_turn_without_players();

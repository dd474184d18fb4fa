#pragma once
// The heat of an in-game mech over one turn: what moving, firing, a damaged
// engine and a burning hex add, what the working heat sinks (more of them in
// water) take away. Every source explains itself in one line to the owner.

// Modes of calculate_heat.
inline constexpr int heat_end_of_turn = 0;  // explain and store
inline constexpr int heat_overview = 1;     // explain, store nothing
inline constexpr int heat_forecast = 2;     // neither

// Heat is kept between these.
inline constexpr int heat_floor = 0;
inline constexpr int heat_ceiling = 30;

// The mech's heat after the turn, 0 to 30. The end of the turn stores it
// and consumes the heat the movement rules left for it.
int calculate_heat(int mech_index, int mode);

// The parts: each returns its heat points (the sinks the heat they remove)
// and, with explain set, sends its lines to the owner.
int heat_from_movement(int mech_index, int explain);
int heat_from_weapons(int mech_index, int explain);
int heat_from_engine_hits(int mech_index, int explain);
int heat_from_sinks(int mech_index, int explain);

#pragma once
// The end of the turn, after the physical attacks and their damage: heat
// and what it does (reactor shutdown and restart, ammunition explosions,
// pilot damage), pilots waking up, fire and smoke spreading with the wind.

// The heat rolls of every mech, in list order: the reactor, then the
// ammunition, then the pilot. Only the highest entry of a kind that the heat
// reaches acts.
void roll_reactor(int mech_index);
void roll_pilot_heat_damage(int mech_index);

// A pilot who was out when the turn began may wake up.
void roll_consciousness(int mech_index);

// Fire and smoke spread once with the wind; every team is told.
void spread_fire_and_smoke();

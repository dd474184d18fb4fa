#pragma once
// The end of the physical phase: every declared physical attack is rolled
// against the positions of the declaration; damage is only recorded on the
// target (physical_hits), for the server to apply after the phase, and hit
// pushes are gathered (pushed_by) for finish_physical_phase.

// Rolls one attack of kind 2-7 of the attacker against its declared target
// and tells every team what it saw of it.
void resolve_physical_attack(int attacker, int kind, int weapon);

// The attacker's declared attack; a two-arm punch is rolled as a right-arm
// and then a left-arm punch.
void resolve_physical_attacks(int attacker, int weapon);

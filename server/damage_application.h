#pragma once
// The hits of a phase are collected on their targets while the phase is
// resolved, so that every mech acts with the state it had when the phase
// began; here they are applied all together.

// Applies every mech's weapon and physical hits, tells each owner what they
// did, then resolves falls and losses. 1 when the game has ended.
int apply_accumulated_damage();

#pragma once
// The end of the weapon fire phase: every fire order is resolved, attacker
// by attacker in list order and weapon by weapon, with its to-hit roll.
// Hits are only collected on their targets, so a mech destroyed in this
// phase still fires; misses may set the target's hex on fire or clear its
// woods, and hex targets are burnt or cleared. Each team hears what it saw
// of every shot. Then all hits are applied at once.

// Resolves the phase's fire and opens the physical phase. 1 when the damage
// ended the game.
int resolve_weapon_fire();

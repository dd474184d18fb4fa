#pragma once
// The successful pushes of the physical phase, settled together after every
// attack was rolled: contests of several pushers of one target, the pushers
// stepping into their targets' hexes, and the one-hex forced moves that
// follow, with their piloting rolls, falls, mechs falling onto mechs below
// and mechs shoved on into the next hex.

void finish_physical_phase();

#pragma once
// After movement no two mechs may share a hex. Where they do, one stays and
// the others go back the last step they took; a mech sent back can land on
// another mech, so the hexes are scanned until none is shared.

// Resolves every shared hex. A mech that must give way but took no step
// this phase stays where it is, and both owners are told.
void resolve_stacking();

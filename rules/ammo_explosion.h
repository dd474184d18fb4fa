#pragma once
// An ammunition explosion brought on by heat: the most dangerous ammunition
// the mech still carries blows up in one of the locations that hold the
// fullest bins of it.

// Chooses the ammunition and the location (drawing among ties), explodes
// it and sends the whole story to the owner.
void explode_ammo(int mech_index);

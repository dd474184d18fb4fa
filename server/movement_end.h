#pragma once
// What the end of the movement phase settles for each mech: the piloting
// rolls that running or jumping on damaged legs call for, and the to-hit
// modifiers of its own movement and of its movement as a target, which hold
// for the fire and physical phases of the turn.

#include "string2.h"

// Adds a reason to a list of reasons for one kind of movement: the first
// opens the list with "piloting skill roll required for " + kind + ": ",
// later ones follow after ", ".
void list_piloting_reasons(string2& reasons, const string2& kind, const string2& reason);

// The movement modifiers of the mech and, when its movement calls for one
// and it stands, the piloting roll with a fall when it fails.
void settle_movement(int mech_index);

// Readies every mech for the movement phase: all modes open, its movement
// points, no steps taken yet.
void start_movement(int mech_index);

#pragma once
// Falls of in-game mechs, and the plain damage records that falls, skids
// and physical attacks hand to the damage rules.

#include "game/game_records.h"
#include "string2.h"

// Points a unit takes per level it falls: a tenth of its whole tons,
// rounded half up.
int fall_damage_factor(const design_config& unit);

// One fixed hit carrying points, cut into clusters of cluster_size points
// (0: one block).
damage_record make_damage_record(int points, int cluster_size);

// The fall of in-game mech mech_index by levels (0: on the spot): a new
// facing (facing_change 0-5, or -1 to roll it), prone and untwisted, the
// damage in clusters of five on the side it lands on, then the pilot's
// part by the caller's piloting roll (pilot_hit non-zero: it failed).
// The report is appended to text; the caller sends it to the owner.
void apply_falling_damage(string2& text, int mech_index, int levels, int pilot_hit, string2 roll_text,
                          int facing_change);

// After a failed piloting roll the mech falls on the spot: one more roll
// with the same reasons and " +0  fallen 0 levels" decides whether the pilot
// is hurt, and the fall's report goes to the owner. The hit snapshots, when
// given, stand for the hits of the phase as the first roll saw them.
void fall_after_failed_roll(int mech_index, memarr<string2> reasons, int modifier, const int* leg_hits = nullptr,
                            const int* gyro_hits = nullptr);

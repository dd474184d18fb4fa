#pragma once
// Skidding: a mech that turns and goes on along a road must roll against
// skidding once it runs. Each such road step leaves a pending check, a
// snapshot of the mech right after the step; the checks are rolled at the
// first step in which the mech runs. A failed roll puts the mech back where
// the snapshot was taken, makes it fall there and skid on along its former
// direction of travel, one hex for every hex it had moved.

#include "game/game_records.h"
#include "string2.h"

// Fills snapshot from in-game mech mech_index: its whole configuration, its
// placement and its movement words.
void capture_snapshot(movement_state& snapshot, int mech_index);

// Rolls the mech's oldest pending check, appending to report (later lines
// indented by indent). 1 when the roll succeeded and the check is gone; 0
// when the mech skidded (its other checks are the caller's to drop).
int resolve_skid(string2& report, int mech_index, int indent);

// After a step: when the mech now runs, rolls its pending checks, oldest
// first and stopping at the first skid, and drops them all. recorded_now
// tells whether the last check is the one this step recorded.
void roll_skid_checks(string2& report, int mech_index, int indent, bool recorded_now);

#pragma once
// The summaries of a unit's condition that the rules keep after damage:
// whether it can act, its movement points, and what happened this turn.

#include "design/design_config.h"

// operational = 1 while every engine runs, a walker's center torso stands
// and the pilot lives; else 0.
void update_operational_flag(design_config& unit);

// Starts a new turn: no damage taken, no piloting reasons, no fall cause.
void reset_turn_damage(design_config& unit);

// Recomputes the working jump jets (working_jump, and working_torso_jump for
// those outside the legs) and the current walking and running points
// (current_walk, movement_state) from leg damage and the heat effect.
void update_movement_points(design_config& unit);

#pragma once
// How every rule reads a heat effect of a unit.

#include "design/design_config.h"

// The effect of the kind (heat_movement, heat_to_hit, ...) at the unit's
// current heat: the first entry of that kind in the unit's heat scale (highest
// heat level first) whose level is at most the heat. 1 with its value in
// *value, or 0 when the kind has no effect at this heat (*value untouched).
int heat_effect_value(const design_config& unit, int kind, int* value);

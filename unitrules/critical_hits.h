#pragma once
// Critical hits: what a hit slot does to the unit's components, and whole
// locations (sections) lost together with the locations that hang on them.
// Every step is appended to the report.

#include "design/design_config.h"
#include "memarr.h"
#include "string2.h"

// 0 for a filler slot (its label begins with "#w": armour, structure and
// other bulk), which no critical hit chooses; else 1.
int slot_is_not_filler(const design_config& unit, int location, int slot);

// The effect of one hit slot. from_destruction is 1 when the slot is lost
// with its whole section, 0 for a rolled critical hit.
void apply_critical_effect(design_config& unit, string2& report, int location, int slot, int from_destruction);

// Rolls how many critical hits the location takes and applies them.
void roll_critical_hits(design_config& unit, string2& report, int location);

// Destroys the location with the effect of each of its slots, and the
// locations that depend on it.
void destroy_section(design_config& unit, string2& report, int location);

// Explodes the undestroyed bins of the location that hold the ammunition
// type (an ammo table row, or -1 for any) and applies the explosion's damage
// to the internal structure from that location inward.
void explode_ammo_slot(design_config& unit, string2& report, int location, int ammo_type);

// Destroys every still standing location that depends on a destroyed one
// (with the effect of each of its slots) and returns them in that order.
memarr<int> destroy_dependent_locations(design_config& unit, string2& report);

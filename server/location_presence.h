#pragma once
// Whether a unit's design type has a location at all: a type lacks the
// locations its record gives neither slots nor armour (a biped's front
// legs, a mech's turret).

#include "design/design_config.h"
#include "unitrules/unit_locations.h"

inline bool type_lacks_location(const design_config& unit, int location) {
  const design_row* type = design_row_of(unit);
  if (type == nullptr) return false;
  const location_record& record = type->locations[location];
  return record.slots == 0 && record.no_armor == 1;
}

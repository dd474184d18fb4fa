/*
 * Answers location queries by indexing the location table, the design table and the unit's slots
 * directly, so callers must pass a location valid for each.
 */
#include "unitrules/unit_locations.h"

#include "lib/error_core.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

const design_row* design_row_of(const design_config& unit) {
  if (unit.design_type < 0 || unit.design_type >= design_count) return nullptr;
  return &design_table[unit.design_type];
}

const char* location_name(int location) { return text_of(location_table[location].text); }

int strikes_rear_armour(int rear, int location) { return rear && location_has_flag(location, location_torso); }

// With several bits in flag, one match is enough: flags 6 and flag 3 share bit 2, giving 1.
int location_has_flag(int location, int flag) { return (location_table[location].flags & flag) != 0; }

int location_intact(const design_config& unit, int location) { return unit.slots[location].intact != 0; }

int inner_location(const design_config& unit, int location) {
  const design_row* design = design_row_of(unit);
  if (design == nullptr) return any_location;
  return design->locations[location].transfer;
}

void set_hit_bit(int& word, int bit) {
  if (bit < 0 || bit > 31) panic(__FILE__, __LINE__);
  // The unsigned 1 lets bit 31 be set without shifting a signed value into its sign bit.
  word |= static_cast<int>(1u << bit);
}

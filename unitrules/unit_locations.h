#pragma once
// What the combat rules look up about one location of a unit: its name, its
// design type's record of it, whether it stands, and where damage passes on.

#include "design/design_config.h"
#include "tables/design_table.h"

// The unit's design type row; NULL for a configuration without a type.
const design_row* design_row_of(const design_config& unit);

// The location's display name ("" when it has none).
const char* location_name(int location);

// 1 when the location table marks the location with the flag bits.
int location_has_flag(int location, int flag);

// 1 when a hit from behind (rear 1) strikes the location's rear armour:
// only the torsos have one; a leg, an arm or the head takes it on its only
// armour.
int strikes_rear_armour(int rear, int location);

// 1 while the location stands.
int location_intact(const design_config& unit, int location);

// The location that damage and critical hits pass to when this one is gone;
// location 19 ("any") for none, also on a unit without a design type.
int inner_location(const design_config& unit, int location);

// Sets bit `bit` in a hit word; a bit outside the word is a broken contract.
void set_hit_bit(int& word, int bit);

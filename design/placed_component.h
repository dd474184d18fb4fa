#pragma once
// A structural component (internal structure, muscles, cockpit, armour or an
// engine) with its locations.

#include "design/location_list.h"
#include "memarr.h"
#include "string2.h"

// Columns of the armour component's per-location table.
enum armor_column {
  armor_structure_points = 0,
  armor_front_points = 1,
  armor_rear_points = 2,
  armor_front_damage = 3,
  armor_rear_damage = 4,
  armor_structure_damage = 5,
  armor_maximum = 6,
  armor_given_front = 7,
  armor_given_rear = 8,
  armor_over_maximum = 9,
  armor_column_count = 10,
};

// Armour value for "as much as allowed".
inline constexpr int full_armor = -1;

struct placed_component {
  int type;
  string2 model;
  location_list where;
  memarr<int> entry_hits;  // engines: hits per critical-hit entry of the row
  int value;               // engine rating; armour amount in thousandths or full_armor
  int run;
  int walk;
  memarr<location_list> parts;  // engines: the side parts
  int table[location_count][armor_column_count];

  placed_component() { reset(-1); }
  explicit placed_component(int type_) { reset(type_); }

  // Empties everything and sets the type. entry_hits is the completion's and
  // stays.
  void reset(int type_);
};

#pragma once
// Where a mounted item sits and which of its critical slots are destroyed,
// and the reference to one critical slot's content.

#include <cstdint>

#include "lib/parse_state.h"
#include "memarr.h"
#include "tables/table_list.h"

// Location 19 of the location table: no location given ("any").
inline constexpr int any_location = 19;

struct location_entry {
  int location = any_location;

  bool operator==(const location_entry&) const = default;

  // Where a design block wrote the location's code; empty for every other
  // source of designs.
  parse_position where;
};
// Its text is the name of a design file, never a line being read, so an
// assignment leaves nothing of the old entry behind.
template <>
inline constexpr bool memarr_assigns_in_place<location_entry> = true;

// An item's locations in the order given (a location may repeat) and the hit
// mask over the item's slots: bit n set means slot n + 1 is destroyed.
struct location_list {
  memarr<location_entry> locations;
  int hits = 0;

  void clear();
  void add(int location);
  int count() const { return locations.count; }
  int operator[](int index) const { return locations[index].location; }
};

// One location with the hit mask of the slots there (heat sinks, ammunition bins).
struct location_hit {
  int location = any_location;
  int hits = 0;
};

// What one critical slot holds.
enum component_kind {
  component_arm_actuator = 1,
  component_leg_actuator = 2,
  component_engine = 3,
  component_gyroscope = 4,
  component_cockpit = 5,
  component_weapon = 7,
  component_ammunition = 8,
  component_equipment = 9,
  component_turret = 10,
  component_heat_sink = 11,
  component_muscles = 12,
  component_armor = 13,
  component_internal_structure = 14,
};

struct component_ref {
  int kind;
  int index;      // the item's index in its list, or the location for actuators
  int sub_index;  // the slot number within the item
  int value;      // 1 when the slot is hit

  component_ref() : kind(0), index(-1), sub_index(-1), value(0) {}
  component_ref(int kind_, int index_, int sub_index_, int value_)
      : kind(kind_), index(index_), sub_index(sub_index_), value(value_) {}
  component_ref(const component_ref& other, int value_)
      : kind(other.kind), index(other.index), sub_index(other.sub_index), value(value_) {}
};

// How many entries of the list are the location.
int count_location(int location, const location_list& list);
// 1 when some entry of a occurs in b.
int location_lists_overlap(const location_list& a, const location_list& b);
// The locations of the list as a set: bit n for location n. Two lists
// overlap exactly when their sets share a bit.
std::uint32_t location_bits(const location_list& list);
// 1 when both lists hold the same locations with the same counts, in any order.
int same_locations(location_list a, location_list b);

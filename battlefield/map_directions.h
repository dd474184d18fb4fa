#pragma once

#include "battlefield/hex_position.h"
#include "tables/table_list.h"

// The six hex directions, clockwise from north. The offsets step an
// absolute position (y grows toward the north); odd columns lie half a hex
// further north than even ones, hence the two row offsets.
struct mapdir_row {
  const char* name;     // lookup key of the resource files
  int column_offset;
  int row_offset_odd;   // row offset when the current column is odd
  int row_offset_even;  // row offset when the current column is even
  int arc_first;        // the two boundaries of the front arc of a unit
  int arc_second;       // facing this way
};

extern const mapdir_row map_directions[mapdir_count];

// The direction opposite to d (0-5).
constexpr int opposite_direction(int d) { return (d + 3) % 6; }

// The row offset of a step in direction d from column x.
inline int row_offset(int d, int x) {
  return (x & 1) ? map_directions[d].row_offset_odd : map_directions[d].row_offset_even;
}

// The direction (0-5) in which to lies from the adjacent from, -1 when the
// two are not neighbours.
int direction_between(const absolute_position& from, const absolute_position& to);

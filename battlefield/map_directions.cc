/*
 * Holds the six hex steps as a table and searches it backwards, from two positions to the
 * direction that joins them; the index of a row is the direction number that row_offset and
 * opposite_direction work with.
 */
#include "battlefield/map_directions.h"

// The names of directions 1 and 2 are spelled as the resource files have
// always spelled them.
const mapdir_row map_directions[mapdir_count] = {
  {.name = "north",      .column_offset =  0, .row_offset_odd = +1, .row_offset_even = +1, .arc_first =  1, .arc_second =  2},
  {.name = "northearth", .column_offset = +1, .row_offset_odd = +1, .row_offset_even =  0, .arc_first = -3, .arc_second =  1},
  {.name = "southearth", .column_offset = +1, .row_offset_odd =  0, .row_offset_even = -1, .arc_first = -2, .arc_second = -3},
  {.name = "south",      .column_offset =  0, .row_offset_odd = -1, .row_offset_even = -1, .arc_first = -1, .arc_second = -2},
  {.name = "southwest",  .column_offset = -1, .row_offset_odd =  0, .row_offset_even = -1, .arc_first =  3, .arc_second = -1},
  {.name = "northwest",  .column_offset = -1, .row_offset_odd = +1, .row_offset_even =  0, .arc_first =  2, .arc_second =  3},
};

int direction_between(const absolute_position& from, const absolute_position& to) {
  for (int d = 0; d < mapdir_count; ++d) {
    // The parity of from.x picks the row offset: from (4, 11) direction 1 leads to (5, 11), but
    // from (5, 11) it leads to (6, 12).
    if (from.x + map_directions[d].column_offset == to.x && from.y + row_offset(d, from.x) == to.y) return d;
  }
  return -1;
}

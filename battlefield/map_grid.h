#pragma once
// The shape of one map sheet: 17 columns by 18 rows of hexes, where odd
// columns have no row 0 (they lie half a hex further north), and the
// quarters of each hex that say which of its hexsides belong to the sheet
// where sheets overlap at their borders.

#include "battlefield/hex_position.h"

inline constexpr int map_columns = 17;
inline constexpr int map_rows = 18;

// The lowest bit decides, so negative columns have their parity too.
constexpr bool is_odd(int n) { return (n & 1) != 0; }

// Column 0-16 and row 0-17: an entry of the map's arrays. Row 0 of odd
// columns is such an entry without being part of the map.
bool in_map_grid(int column, int row);
// The 298 hexes of the sheet.
bool on_map(int column, int row);
// The sheet and the ring of hexes around it: column -1..17, row -1..18, row
// -1 only in even columns.
bool near_map(int column, int row);

// Quarter bits of a hex: which hexsides belong to this sheet.
inline constexpr int quarter_north_west = 1;  // north and northwest hexsides
inline constexpr int quarter_north_east = 2;  // north and northeast
inline constexpr int quarter_south_west = 4;  // south and southwest
inline constexpr int quarter_south_east = 8;  // southeast and south
inline constexpr int all_quarters = 15;

// The quarters of a hex: all four inside the sheet, the inner half on its
// borders, none off it.
int hex_quarters(int column, int row);
// The road bits (bit d toward direction d) that lie in the given quarters.
int roads_in_quarters(int quarters);

// The sheet turned upside down: its own hexes onto its own hexes, north and
// south exchanged. Its own inverse; the map number is kept.
hex_position turned_upside_down(const hex_position& hex);
// Road bits and quarters of a hex seen on a sheet that lies upside down.
int turned_roads(int roads);
int turned_quarters(int quarters);

// A sheet on its own, placed nowhere: x = column, y = 17 - row, and back
// (with map number 0).
absolute_position unplaced_absolute(int column, int row);
hex_position unplaced_map_position(const absolute_position& position);

/*
 * Answers which hexes belong to a sheet, which hexsides of a hex count as the sheet's own, and
 * where hexes, roads and quarters land when the sheet is turned. The checks build on one another:
 * on_map narrows in_map_grid, and hex_quarters starts from on_map. No state is kept, so the calls
 * need no order.
 */
#include "battlefield/map_grid.h"

bool in_map_grid(int column, int row) {
  // As unsigned, a negative number becomes huge, so one comparison refuses both ends.
  return static_cast<unsigned>(column) < map_columns && static_cast<unsigned>(row) < map_rows;
}

bool on_map(int column, int row) {
  return in_map_grid(column, row) && !(row == 0 && is_odd(column));
}

bool near_map(int column, int row) {
  if (column < -1 || column > map_columns || row < -1 || row > map_rows) return false;
  // In odd columns row 0 is already the ring hex above the sheet, so row -1 lies beyond it.
  return !(row == -1 && is_odd(column));
}

int hex_quarters(int column, int row) {
  if (!on_map(column, row)) return 0;
  int quarters = all_quarters;
  // The masks combine at corners: hex 0000 keeps 10 of 15 for its column, then 8 for its row.
  if (column == 0) quarters &= quarter_north_east | quarter_south_east;
  if (column == map_columns - 1) quarters &= quarter_north_west | quarter_south_west;
  if (row == 0) quarters &= quarter_south_west | quarter_south_east;
  if (row == map_rows - 1 && !is_odd(column)) quarters &= quarter_north_west | quarter_north_east;
  return quarters;
}

int roads_in_quarters(int quarters) {
  // Each quarter holds two hexsides; the north and south ones are shared by
  // two quarters.
  int roads = 0;
  if (quarters & quarter_north_west) roads |= (1 << 0) | (1 << 5);
  if (quarters & quarter_north_east) roads |= (1 << 0) | (1 << 1);
  if (quarters & quarter_south_east) roads |= (1 << 2) | (1 << 3);
  if (quarters & quarter_south_west) roads |= (1 << 3) | (1 << 4);
  return roads;
}

hex_position turned_upside_down(const hex_position& hex) {
  // 16 - column keeps the parity, so odd columns still lack row 0: their row 1 becomes 17.
  return {map_columns - 1 - hex.column, (is_odd(hex.column) ? map_rows : map_rows - 1) - hex.row, hex.map};
}

int turned_roads(int roads) {
  int turned = 0;
  for (int d = 0; d < 6; ++d) {
    if (roads & (1 << d)) turned |= 1 << ((d + 3) % 6);
  }
  return turned;
}

int turned_quarters(int quarters) {
  int turned = 0;
  if (quarters & quarter_north_west) turned |= quarter_south_east;
  if (quarters & quarter_south_east) turned |= quarter_north_west;
  if (quarters & quarter_north_east) turned |= quarter_south_west;
  if (quarters & quarter_south_west) turned |= quarter_north_east;
  return turned;
}

absolute_position unplaced_absolute(int column, int row) { return {column, map_rows - 1 - row}; }

hex_position unplaced_map_position(const absolute_position& position) {
  return {position.x, map_rows - 1 - position.y, 0};
}

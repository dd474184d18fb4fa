#pragma once
// One map sheet: the ground type, level and roads of each hex of a 17 x 18
// grid. Maps are resources: the resource parser creates an empty one, hands
// it the statements of its block one by one and finishes it; from then on it
// is read-only and shared by every landscape that places it.

#include <cstdint>
#include <cstdio>

#include "battlefield/ground_table.h"
#include "battlefield/map_grid.h"
#include "lib/parse_state.h"
#include "lib/resource.h"
#include "string2.h"

// Kinds of map statements.
inline constexpr int map_default_ground = 0;
inline constexpr int map_ground = 1;     // over a rectangle of hexes
inline constexpr int map_level = 2;      // over a rectangle of hexes
inline constexpr int map_road = 3;       // between two hexes on a straight line
inline constexpr int map_road_part = 4;  // one road bit on the from hex; value is the direction

// The levels a level statement may give, as four digits take them: the sight
// of a hex and the differences of levels the rules reckon with stay small
// numbers. A statement past them is refused.
inline constexpr int lowest_map_level = -9999;
inline constexpr int highest_map_level = 9999;
static_assert(lowest_map_level >= INT16_MIN && highest_map_level <= INT16_MAX, "a map keeps a level in two bytes");

// One parsed map statement. A single hex has from = to. Reports about the
// statement are made at where.
struct map_command {
  int kind = map_default_ground;
  int from_column = 0;
  int from_row = 0;
  int to_column = 0;
  int to_row = 0;
  int value = 0;  // ground row, level or direction
  parse_position where;
};

class map : public resource {
 public:
  map();
  map(const map& other);
  map& operator=(const map& other);
  ~map() override;

  // Applies one statement. Repeated definitions are warned about, bad ones
  // reported as errors (which fail the parse) and left without effect.
  void apply_command(const map_command& command);
  // Unset hexes take the default ground; the map becomes read-only. A map
  // that leaves hexes unset without a default ground is reported.
  void finish() override;
  // The map text as resource files hold it.
  void write(FILE* file) override;

  // A copy of the hex's ground row with the hex's road bits in spare, and
  // the hex's level. The hex must be an entry of the grid.
  void content(int column, int row, ground_row& ground_out, int& level_out) const;
  int quarters(int column, int row) const { return hex_quarters(column, row); }
  // The name as the map block gives it: the resource name without "map ".
  string2 block_name() const;

  // A load may keep tens of thousands of maps: the ground row and the road
  // bits take a byte a hex, the level two (it lies within lowest_map_level
  // to highest_map_level).
  int finished = 0;
  signed char ground[map_columns][map_rows];    // ground row, -1 while unset
  int16_t level[map_columns][map_rows];
  unsigned char roads[map_columns][map_rows];  // bit d: a road toward direction d
  int default_ground = -1;

 private:
  struct reading;  // where each entry was set, kept only until finish

  void apply_default_ground(const map_command& command);
  void apply_ground(const map_command& command, int column, int row);
  void apply_level(const map_command& command, int column, int row);
  void apply_road(const map_command& command);
  void set_road_bit(const map_command& command, int column, int row, int direction,
                    memarr<parse_position>& reported);
  bool refuse_outside(const map_command& command, int column, int row);

  reading* bookkeeping;
};

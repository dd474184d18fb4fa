#pragma once
// Test support for lines of sight: one map on a landscape, its hexes set
// by statements, units placed by map column and row.

#include <string>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/hex_line.h"
#include "battlefield/line_of_sight.h"

inline constexpr int water1 = 1, wood_l = 2, wood_h = 3, water2 = 4;

// A unit on map 1.
inline unit_placement unit(int column, int row, int facing = 0) {
  unit_placement placement;
  placement.position = hex_position(column, row, 1);
  placement.facing = facing;
  return placement;
}

inline unit_placement prone(unit_placement placement) {
  placement.prone = 1;
  return placement;
}

// The lines of one weapon group, each ended by a line feed.
inline std::string lines_of(const los_half& half, int k) {
  std::string text;
  for (int i = 0; i < half.explanation[k].count; ++i) text += std::string(half.explanation[k][i].text) + "\n";
  return text;
}

class sight_field : public parse_errors_cleared {
 protected:
  map sheet;
  landscape land;
  bool placed = false;

  void SetUp() override {
    parse_errors_cleared::SetUp();
    fresh();
  }
  // An empty field of normal ground on level 0, for the next case.
  void fresh() {
    sheet = map();
    land = landscape();
    placed = false;
    start_map(sheet, "field");
  }
  void ground(int ground_row, int column, int row) {
    sheet.apply_command(map_statement(map_ground, ground_row, column, row, column, row));
  }
  void level(int value, int column, int row) {
    sheet.apply_command(map_statement(map_level, value, column, row, column, row));
  }
  const landscape* field() {
    if (!placed) {
      sheet.finish();
      add_maps(land, {placed_map(sheet, 1)});
      placed = true;
    }
    return &land;
  }
  // The line from the first unit to the second (or to a hex) analysed.
  los_result analyse(const unit_placement& from, const unit_placement& to) {
    hex_line line(field());
    line.trace(from, to);
    return analyse_line_of_sight(line, target_is_unit);
  }
  los_result analyse_at_hex(const unit_placement& from, const hex_position& to) {
    hex_line line(field());
    line.trace(from, to);
    return analyse_line_of_sight(line, target_is_hex);
  }
};

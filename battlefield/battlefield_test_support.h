#pragma once
// Test support: maps and landscapes built in code, the way the resource
// parser builds them from their files.

#include <gtest/gtest.h>

#include <string>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "lib/logged_lines.h"
#include "lib/parse_state.h"

// A statement at a line of "test.map"; a single hex has from = to.
inline map_command map_statement(int kind, int value, int from_column, int from_row, int to_column, int to_row,
                                 int line = 1) {
  map_command command;
  command.kind = kind;
  command.value = value;
  command.from_column = from_column;
  command.from_row = from_row;
  command.to_column = to_column;
  command.to_row = to_row;
  command.where.first_line = command.where.last_line = line;
  command.where.first_column = 1;
  command.where.last_column = 10;
  command.where.file_name = "test.map";
  return command;
}

inline map_command default_ground_statement(int ground, int line = 1) {
  return map_statement(map_default_ground, ground, 0, 0, 0, 0, line);
}

// Applies a statement that must neither warn nor fail.
inline void apply_quietly(map& sheet, const map_command& command) {
  int errors_before = parse_error_flag;
  testing::internal::CaptureStderr();
  sheet.apply_command(command);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(parse_error_flag, errors_before);
}

// A map of the given name whose unset hexes will be normal ground; still
// open for statements.
inline void start_map(map& sheet, const char* name) {
  sheet.name = string2("map ") + name;
  apply_quietly(sheet, default_ground_statement(0));
}

// A map statement of a landscape: a map placed first or with its own hex on
// the other map's hex.
inline map_placement placed_map(map& sheet, int number, int flags = 0, hex_position own = {},
                                hex_position other = {0, 0, -1}) {
  map_placement placement;
  placement.map_name = sheet.block_name();
  placement.number = number;
  placement.flags = flags;
  placement.map = &sheet;
  placement.own_hex = own;
  placement.other_hex = other;
  placement.where.first_line = placement.where.last_line = number;
  placement.where.first_column = 4;
  placement.where.file_name = "test.land";
  return placement;
}

// Adds placements, returning what add_map wrote to standard error.
inline std::string add_maps(landscape& land, std::initializer_list<map_placement> placements) {
  testing::internal::CaptureStderr();
  for (const map_placement& placement : placements) land.add_map(placement);
  return testing::internal::GetCapturedStderr();
}

// Clears the parse's collected errors before and after each test.
class parse_errors_cleared : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    parse_error_flag = 0;
    parse_error_text = "";
    parse_warning_count = 0;
  }
};

// Three maps in a row: west (1) at the origin, middle (2) with its 0000 on
// west's 1600 (offset 16/0), east (3) upside down with its 1617 on middle's
// 1600 (offset 32/0). Tests add statements to the maps before placing them.
struct three_maps {
  map west, middle, east;
  landscape land;

  three_maps() {
    start_map(west, "west");
    start_map(middle, "middle");
    start_map(east, "east");
  }

  // Finishes the maps and places the first count of them; what the
  // placement wrote to standard error.
  std::string place(int count = 3) {
    map* sheets[] = {&west, &middle, &east};
    for (map* sheet : sheets) sheet->finish();
    map_placement placements[] = {
        placed_map(west, 1),
        placed_map(middle, 2, 0, {0, 0, 2}, {16, 0, 1}),
        placed_map(east, 3, placement_upside_down, {16, 17, 3}, {16, 0, 2}),
    };
    testing::internal::CaptureStderr();
    for (int i = 0; i < count; ++i) land.add_map(placements[i]);
    return logged_lines(testing::internal::GetCapturedStderr());
  }
};

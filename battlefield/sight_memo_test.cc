#include "battlefield/sight_memo.h"

#include <string>

#include <gtest/gtest.h>

#include "battlefield/los_test_support.h"
#include "battlefield/map_grid.h"

namespace {

// Three sheets in a row, smoke of the height given on every hex, and a line
// between standing units from the west sheet to the middle one.
class remembered_sight : public parse_errors_cleared {
 protected:
  three_maps maps;
  landscape& land = maps.land;
  hex_line line{&maps.land};

  void SetUp() override {
    parse_errors_cleared::SetUp();
    maps.place(3);
    for (int i = 0; i < land.placements.count; ++i) {
      const map_placement& placement = land.placements[i];
      for (int column = 0; column < map_columns; ++column) {
        for (int row = 0; row < map_rows; ++row) {
          if (on_map(column, row)) land.set_change(change_smoke, 1, placement.absolute_of({column, row, 1 + i}));
        }
      }
    }
    line.trace(unit_on(2, 9, 1, 1), unit_on(14, 6, 2, 4));
  }

  static unit_placement unit_on(int column, int row, int map_number, int facing) {
    unit_placement placement;
    placement.position = hex_position(column, row, map_number);
    placement.facing = facing;
    return placement;
  }

  // The hexes of the group halfway along the line.
  const group_hexes& middle_group() const { return line.groups[line.groups.count / 2].hexes; }

  // The upper weapons' lines of the unit at the line's end looking back.
  std::string lines_from_the_end() {
    los_result result = analyse_line_of_sight(line, target_is_unit);
    EXPECT_EQ(result.visible, 1);
    return lines_of(result.halves[1], 0);
  }
};

// Lines of sight between many units cross the same hexes again and again:
// once a hex's sight is looked up, a line crossing it again, either way,
// looks at none of its changes until the changes change, and sees what the
// first one saw.
TEST_F(remembered_sight, a_hex_is_looked_up_once_for_every_line_crossing_it) {
  long long changes = change_visits();
  los_result first = analyse_line_of_sight(line, target_is_unit);
  ASSERT_GT(change_visits() - changes, line.groups.count) << "every hex smokes";

  hex_line back(&land);
  back.trace(unit_on(14, 6, 2, 4), unit_on(2, 9, 1, 1));
  changes = change_visits();
  los_result again = analyse_line_of_sight(back, target_is_unit);
  EXPECT_EQ(change_visits() - changes, 0);
  for (int h = 0; h < 2; ++h) {
    EXPECT_STREQ(los_readout(again.halves[h], &land).text, los_readout(first.halves[1 - h], &land).text) << "direction " << h;
  }
}

// Whatever changes the smoke on the line, the landscape's own operations or
// a change list emptied behind its back, the next line sees it.
TEST_F(remembered_sight, a_line_sees_every_change_made_since_the_last) {
  const std::string smoke_between = " +2  smoke (";  // not the target hex's own
  EXPECT_EQ(lines_from_the_end().find(smoke_between), std::string::npos) << "smoke of height 1 lies below the line";
  const group_hexes& hexes = middle_group();
  for (int i = 0; i < hexes.count; ++i) land.set_change(change_smoke, 2, hexes[i]);
  EXPECT_NE(lines_from_the_end().find(smoke_between), std::string::npos);
  for (int i = 0; i < hexes.count; ++i) land.record_change(hexes[i], change_smoke, false, 0);
  EXPECT_EQ(lines_from_the_end().find(smoke_between), std::string::npos);
  for (int i = 0; i < hexes.count; ++i) land.set_change(change_smoke, 2, hexes[i]);
  EXPECT_NE(lines_from_the_end().find(smoke_between), std::string::npos);
  land.changes.clear();
  EXPECT_EQ(lines_from_the_end().find(smoke_between), std::string::npos);
}

}  // namespace

#include "battlefield/hex_lookup.h"

#include <string>

#include <gtest/gtest.h>

#include "battlefield/los_test_support.h"
#include "battlefield/map_grid.h"

namespace {

// Sheets of open ground corner to corner, each with its 0000 on the 1617 of
// the one before: sheet n lies at offset (16 (n - 1), -17 (n - 1)). The
// rectangle around two of them has an empty corner north of the second
// (x 17..32, y 1..17) and one south of the first (x 0..15, y -17..-1);
// beyond the ring around each sheet no sheet is near.
class corner_to_corner : public parse_errors_cleared {
 protected:
  map sheet;
  landscape land;

  void place(int count) {
    start_map(sheet, "plain");
    sheet.finish();
    testing::internal::CaptureStderr();
    land.add_map(placed_map(sheet, 1));
    for (int number = 2; number <= count; ++number) {
      land.add_map(placed_map(sheet, number, 0, {0, 0, number}, {16, 17, number - 1}));
    }
    testing::internal::GetCapturedStderr();
  }

  static unit_placement unit_on(int column, int row, int map_number, int facing) {
    unit_placement placement;
    placement.position = hex_position(column, row, map_number);
    placement.facing = facing;
    return placement;
  }
};

// The gap between the sheets is open ground at level 0: a line across it is
// decided as one across open ground, and nothing is reported while tracing.
TEST_F(corner_to_corner, a_line_across_an_empty_corner_sees_over_open_ground) {
  place(2);
  struct {
    const char* name;
    unit_placement from;
    hex_position to;
    int target_kind;
  } cases[] = {
      {"north corner, mech at mech", unit_on(12, 3, 1, 2), {12, 3, 2}, target_is_unit},
      {"south corner, mech at mech", unit_on(4, 15, 1, 2), {4, 14, 2}, target_is_unit},
      {"north corner, mech at hex", unit_on(12, 3, 1, 2), {12, 3, 2}, target_is_hex},
      {"south corner, mech at hex", unit_on(4, 15, 1, 2), {4, 14, 2}, target_is_hex},
      {"north corner, from the far sheet", unit_on(12, 3, 2, 5), {12, 3, 1}, target_is_unit},
  };
  for (const auto& c : cases) {
    hex_line line(&land);
    unit_placement target = unit_on(c.to.column, c.to.row, c.to.map, 5);
    if (c.target_kind == target_is_unit) {
      line.trace(c.from, target);
    } else {
      line.trace(c.from, c.to);
    }
    int in_gap = 0;
    for (int g = 0; g < line.groups.count; ++g) {
      for (int h = 0; h < line.groups[g].hexes.count; ++h) {
        absolute_position at = line.groups[g].hexes[h];
        if (land.covers(at)) continue;
        bool next_to_a_sheet = false;
        for (int i = 0; i < land.placements.count; ++i) next_to_a_sheet |= land.placements[i].is_near(at);
        if (!next_to_a_sheet) ++in_gap;
      }
    }
    ASSERT_GT(in_gap, 3) << c.name << ": the line must cross the empty corner";

    testing::internal::CaptureStderr();
    los_result result = analyse_line_of_sight(line, c.target_kind);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(result.visible, 1) << c.name;
    const los_half& view = result.halves[1];
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(view.traced_through[k], traced_through_air) << c.name << " " << k;
      EXPECT_EQ(lines_of(view, k), "") << c.name << " " << k;
    }
    EXPECT_EQ(view.tohit_modifier[0], 0) << c.name;
  }
}

TEST_F(corner_to_corner, a_position_in_an_empty_corner_is_open_ground_without_a_report) {
  place(2);
  // Every position of both empty corners, beyond the rings.
  int asked = 0;
  testing::internal::CaptureStderr();
  for (int x = 0; x <= 32; ++x) {
    for (int y = -17; y <= 17; ++y) {
      absolute_position at(x, y);
      bool near = false;
      for (int i = 0; i < land.placements.count; ++i) near |= land.placements[i].is_near(at);
      if (land.covers(at) || near) continue;
      ++asked;
      hex_sight sight = land.sight_layers(at);
      EXPECT_EQ(sight.level, 0);
      EXPECT_EQ(sight.top, 0);
      EXPECT_EQ(sight.layers.count, 0);
      ground_row ground;
      int level = 5;
      land.hex_content(at, ground, level);
      EXPECT_STREQ(ground.code, "normal");
      EXPECT_EQ(level, 0);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // 16 x 17 hexes in each corner, less the rings of the two sheets.
  EXPECT_GT(asked, 2 * 200);
}

TEST_F(corner_to_corner, a_position_in_an_empty_corner_is_named_through_the_nearest_sheet) {
  place(2);
  struct {
    absolute_position at;
    const char* text;
  } cases[] = {
      {{5, 5}, "0512,1"},     // on sheet 1
      {{17, 5}, "1712,1"},    // in the ring of sheet 1
      {{24, 1}, "08-1,2"},    // in the ring of sheet 2: its row -1
      {{20, 12}, "2005,1"},   // nearer sheet 1's centre
      {{28, 3}, "12-3,2"},    // nearer sheet 2's centre
      {{8, -12}, "-812,2"},   // south corner, nearer sheet 2's centre
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(land.nearest_map_position(c.at).to_text().text), c.text) << c.at.x << "/" << c.at.y;
  }
}

// A trace asks about each hex it crosses; on a landscape of many sheets with
// fire and smoke on every hex each question still looks at a few placements
// and changes, not at all of them.
TEST_F(corner_to_corner, a_trace_looks_at_a_bounded_number_of_placements_and_changes_per_hex) {
  const int count = 40;
  place(count);
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    for (int column = 0; column < map_columns; ++column) {
      for (int row = 0; row < map_rows; ++row) {
        if (!on_map(column, row)) continue;
        absolute_position at = placement.absolute_of({column, row, placement.number});
        land.set_change(change_fire, 0, at);
        land.set_change(change_smoke, 1, at);
      }
    }
  }
  ASSERT_GT(land.changes.count, 2 * 290 * count);
  // The indexes are built by the first question.
  land.sight_layers(absolute_position(0, 0));

  // Across the last sheet, 16 hexes.
  hex_line line(&land);
  line.trace(unit_on(0, 9, count, 1), unit_on(16, 9, count, 4));
  long long placements = placement_visits(), changes = change_visits();
  los_result result = analyse_line_of_sight(line, target_is_unit);
  long long placement_looks = placement_visits() - placements, change_looks = change_visits() - changes;
  // Each hex has a fire and a smoke change; a group holds one or two hexes.
  EXPECT_NE(lines_of(result.halves[1], 0), "");
  EXPECT_LE(placement_looks, 20 * line.groups.count) << line.groups.count << " groups";
  EXPECT_LE(change_looks, 20 * line.groups.count) << line.groups.count << " groups";

  // The other questions of one hex.
  placements = placement_visits(), changes = change_visits();
  for (int g = 0; g < line.groups.count; ++g) {
    absolute_position at = line.groups[g].hexes[0];
    EXPECT_TRUE(land.has_change(at, change_fire));
    hex_position hex = land.map_position_of(at);
    ground_row ground;
    int level;
    land.hex_content(hex, ground, level);
    EXPECT_NE(land.describe_hex(hex).text[0], '\0');
    EXPECT_TRUE(land.covers(at));
  }
  EXPECT_LE(placement_visits() - placements, 20 * line.groups.count);
  EXPECT_LE(change_visits() - changes, 20 * line.groups.count);
}

// A change set, replaced and removed through the landscape is found at its
// hex at once; one the list lost behind the landscape's back is not.
TEST_F(corner_to_corner, changes_are_found_as_they_are_set_replaced_and_removed) {
  place(2);
  absolute_position at = land.absolute_of({4, 4, 2});
  land.set_change(change_ground, 6, at);
  land.set_change(change_smoke, 1, at);
  land.set_change(change_ground, 7, at);
  ground_row ground;
  int level;
  land.hex_content(at, ground, level);
  EXPECT_STREQ(ground.code, "rubble");
  EXPECT_EQ(land.changes.count, 2);
  EXPECT_EQ(land.sight_layers(at).layers.count, 1);
  land.record_change(at, change_smoke, false, 0);
  EXPECT_EQ(land.sight_layers(at).layers.count, 0);
  EXPECT_FALSE(land.has_change(at, change_smoke));
  EXPECT_TRUE(land.has_change(at, change_ground));
  land.changes.clear();
  EXPECT_FALSE(land.has_change(at, change_ground));
  land.hex_content(at, ground, level);
  EXPECT_STREQ(ground.code, "normal");
}

}  // namespace

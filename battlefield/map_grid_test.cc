/*
 * Checks the geometry of a sheet by scanning it with a margin and comparing the answers with
 * counts, hand-made cases or steps between neighbours. Positions go through unplaced_absolute and
 * back, so the row rules are tested against the direction table. The turning tests then tie hexes,
 * quarters, roads and directions together, as all four must turn alike.
 */
#include "battlefield/map_grid.h"

#include <gtest/gtest.h>

#include "battlefield/map_directions.h"

namespace {

TEST(MapGrid, ShapeOfTheSheet) {
  int on = 0, grid = 0;
  for (int c = -3; c < 20; ++c) {
    for (int r = -3; r < 21; ++r) {
      on += on_map(c, r);
      grid += in_map_grid(c, r);
    }
  }
  // The grid has 17 * 18 = 306 entries; the eight odd columns lose row 0, which leaves 298.
  EXPECT_EQ(on, 298);
  EXPECT_EQ(grid, 17 * 18);
  EXPECT_FALSE(on_map(3, 0));
  EXPECT_TRUE(on_map(4, 0));
  EXPECT_TRUE(in_map_grid(3, 0));
}

// The ring is exactly the hexes next to the sheet that are not on it.
TEST(MapGrid, TheRingHoldsEveryNeighbourOfTheSheet) {
  // The scan reaches three hexes past the ring, so a ring that is too wide fails as well as one
  // with gaps.
  for (int c = -4; c < 22; ++c) {
    for (int r = -4; r < 23; ++r) {
      bool beside = false;
      absolute_position at = unplaced_absolute(c, r);
      for (int d = 0; d < 6; ++d) {
        absolute_position neighbour = at;
        neighbour.step(d, nullptr);
        hex_position hex = unplaced_map_position(neighbour);
        beside = beside || on_map(hex.column, hex.row);
      }
      EXPECT_EQ(near_map(c, r), on_map(c, r) || beside) << c << "," << r;
    }
  }
}

TEST(MapGrid, QuartersKeepTheInnerHalfOnTheBorders) {
  struct {
    int column, row, quarters;
  } cases[] = {
      {5, 5, 15}, {0, 5, 10}, {16, 5, 5}, {4, 0, 12}, {4, 17, 3}, {5, 17, 15}, {5, 1, 15},
      {0, 0, 8},  {16, 0, 4}, {0, 17, 2}, {16, 17, 1}, {3, 0, 0},  {17, 5, 0},  {-1, 5, 0},
  };
  // The expected values are sums of quarter bits: 10 at column 0 is north-east 2 plus south-east
  // 8.
  for (const auto& c : cases) EXPECT_EQ(hex_quarters(c.column, c.row), c.quarters) << c.column << "," << c.row;
  EXPECT_EQ(roads_in_quarters(all_quarters), 63);
  EXPECT_EQ(roads_in_quarters(quarter_north_west | quarter_south_west), (1 << 0) | (1 << 5) | (1 << 3) | (1 << 4));
  EXPECT_EQ(roads_in_quarters(quarter_north_east | quarter_north_west), (1 << 5) | (1 << 0) | (1 << 1));
}

TEST(MapGrid, TurningUpsideDownKeepsTheSheetAndTurnsItsQuarters) {
  EXPECT_EQ(turned_upside_down({0, 0, 3}), hex_position(16, 17, 3));
  EXPECT_EQ(turned_upside_down({1, 1, 3}), hex_position(15, 17, 3));
  // The loops include the ring, where odd and even columns turn differently: row 18 becomes 0 in
  // an odd column and -1 in an even one.
  for (int c = -1; c <= map_columns; ++c) {
    for (int r = -1; r <= map_rows; ++r) {
      hex_position hex(c, r, 0), turned = turned_upside_down(hex);
      EXPECT_EQ(turned_upside_down(turned), hex);
      EXPECT_EQ(on_map(turned.column, turned.row), on_map(c, r)) << c << "," << r;
      EXPECT_EQ(near_map(turned.column, turned.row), near_map(c, r)) << c << "," << r;
      EXPECT_EQ(hex_quarters(turned.column, turned.row), turned_quarters(hex_quarters(c, r))) << c << "," << r;
    }
  }
  for (int d = 0; d < 6; ++d) EXPECT_EQ(turned_roads(1 << d), 1 << opposite_direction(d));
  EXPECT_EQ(turned_roads(63), 63);
}

// On a sheet turned upside down, a neighbour in direction d becomes the
// neighbour in the opposite direction.
TEST(MapGrid, TurningUpsideDownReversesTheDirections) {
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 1; r < map_rows - 1; ++r) {
      for (int d = 0; d < 6; ++d) {
        absolute_position there = unplaced_absolute(c, r);
        if (!there.step(d, nullptr)) continue;
        hex_position a = turned_upside_down({c, r, 0});
        hex_position b = turned_upside_down(unplaced_map_position(there));
        // Both ends go back to absolute positions because direction_between compares y, which
        // grows toward the north, while rows grow toward the south.
        EXPECT_EQ(direction_between(unplaced_absolute(a.column, a.row), unplaced_absolute(b.column, b.row)),
                  opposite_direction(d));
      }
    }
  }
}

}  // namespace

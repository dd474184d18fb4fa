#include "battlefield/hex_position.h"
#include "battlefield/map_directions.h"

#include <cstddef>

#include <gtest/gtest.h>

namespace {

struct step_result {
  int x;
  int y;
};

// One step in the absolute grid by the table's offsets; the parity is that
// of x before the step (the lowest bit, so negative x work too).
step_result step(int x, int y, int d) {
  const mapdir_row& row = map_directions[d];
  int dy = (x & 1) ? row.row_offset_odd : row.row_offset_even;
  return {x + row.column_offset, y + dy};
}

TEST(HexPosition, DefaultIsTheFirstHexOfMapZero) {
  hex_position p;
  EXPECT_EQ(p, hex_position(0, 0, 0));
  EXPECT_FALSE(p == hex_position(0, 0, 1));
  EXPECT_FALSE(p == hex_position(0, 1, 0));
  EXPECT_FALSE(p == hex_position(1, 0, 0));
}

TEST(UnitPlacement, IsEightIntsInTheirOrder) {
  EXPECT_EQ(sizeof(unit_placement), 8 * sizeof(int));
  EXPECT_EQ(offsetof(unit_placement, facing), 3 * sizeof(int));
  EXPECT_EQ(offsetof(unit_placement, torso_twist), 4 * sizeof(int));
  EXPECT_EQ(offsetof(unit_placement, turret_facing), 5 * sizeof(int));
  EXPECT_EQ(offsetof(unit_placement, prone), 6 * sizeof(int));
  EXPECT_EQ(offsetof(unit_placement, start_facing), 7 * sizeof(int));
  unit_placement u;
  EXPECT_EQ(u.position, hex_position());
  EXPECT_EQ(u.turret_facing, -1);
}

TEST(MapDirections, StepAndStepBackReturnForEveryDirectionAndParity) {
  for (int d = 0; d < mapdir_count; ++d) {
    for (int x : {-3, -2, 4, 5}) {
      step_result there = step(x, 7, d);
      step_result back = step(there.x, there.y, opposite_direction(d));
      EXPECT_EQ(back.x, x) << "direction " << d << " from x " << x;
      EXPECT_EQ(back.y, 7) << "direction " << d << " from x " << x;
    }
  }
}

TEST(MapDirections, NortheastKeepsYFromEvenColumnsAndRisesFromOddOnes) {
  step_result from_even = step(4, 7, 1);
  EXPECT_EQ(from_even.x, 5);
  EXPECT_EQ(from_even.y, 7);
  step_result from_odd = step(5, 7, 1);
  EXPECT_EQ(from_odd.x, 6);
  EXPECT_EQ(from_odd.y, 8);
}

TEST(MapDirections, SixDistinctNeighboursAroundEveryHex) {
  for (int x : {4, 5}) {
    for (int a = 0; a < mapdir_count; ++a) {
      for (int b = a + 1; b < mapdir_count; ++b) {
        step_result pa = step(x, 7, a), pb = step(x, 7, b);
        EXPECT_FALSE(pa.x == pb.x && pa.y == pb.y) << a << " and " << b << " from x " << x;
      }
    }
  }
}

}  // namespace

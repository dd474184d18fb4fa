/*
 * Checks the text of hexes and unit stands, single steps on both grids, the conversion between the
 * two kinds of placement, and the symmetry of the facing change table. The step tests pass a null
 * landscape and so work on a single map numbered 0, while the placement tests share a fixture with
 * one sheet placed as map 1. Columns of both parities, and negative ones, recur because the row a
 * step leads to depends on the parity of the column it starts from.
 */
#include "battlefield/hex_position.h"

#include <cstddef>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/facing_changes.h"
#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"

namespace {

TEST(HexPosition, DefaultIsTheFirstHexOfMapZero) {
  hex_position p;
  EXPECT_EQ(p, hex_position(0, 0, 0));
  EXPECT_FALSE(p == hex_position(0, 0, 1));
  EXPECT_FALSE(p == hex_position(0, 1, 0));
  EXPECT_FALSE(p == hex_position(1, 0, 0));
}

// The last two cases lie off any sheet: numbers beyond the edge must still print, with a minus
// sign in place of the leading zero.
TEST(HexPosition, Text) {
  struct {
    hex_position hex;
    const char* text;
  } cases[] = {
      {{5, 12, 1}, "0512,1"}, {{0, 0, 0}, "0000,0"}, {{16, 17, 12}, "1617,12"}, {{-1, 18, 2}, "-118,2"},
      {{0, -1, 3}, "00-1,3"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.hex.to_text().text, c.text);
}

// The hex takes the first three ints, so facing starts at the fourth. A field added, removed or
// moved in unit_placement fails here before it can upset whatever fills or reads the struct as
// plain ints.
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

// Two negative columns are included because -3 % 2 is -1 in C++: a parity test written as x % 2 ==
// 1 would take column -3 for an even one.
TEST(DirectionBetween, NeighboursAndOthers) {
  for (int x : {-3, -2, 4, 5}) {
    absolute_position from(x, 7);
    for (int d = 0; d < mapdir_count; ++d) {
      absolute_position to = from;
      // The answer of step is ignored: the position moves even where it leaves the map, as it does
      // from the negative columns.
      to.step(d, nullptr);
      EXPECT_EQ(direction_between(from, to), d) << "direction " << d << " from x " << x;
      EXPECT_EQ(direction_between(to, from), opposite_direction(d));
      absolute_position further = to;
      further.step(d, nullptr);
      // Two steps the same way end two hexes off, which is no neighbour, so the answer is -1 just
      // as for the hex itself.
      EXPECT_EQ(direction_between(from, further), -1);
    }
    EXPECT_EQ(direction_between(from, from), -1);
  }
}

// From even column 4, northeast keeps y at 7 and southeast lowers it to 6; from odd column 5,
// northeast raises it to 8 and southeast keeps it. The negative columns must follow the same
// pattern.
TEST(AbsoluteStep, NortheastKeepsYFromEvenColumnsAndRisesFromOddOnes) {
  struct {
    absolute_position from;
    int direction;
    absolute_position to;
  } cases[] = {
      {{4, 7}, 1, {5, 7}}, {{5, 7}, 1, {6, 8}}, {{-1, 7}, 1, {0, 8}}, {{-2, 7}, 1, {-1, 7}},
      {{4, 7}, 2, {5, 6}}, {{5, 7}, 2, {6, 7}}, {{-1, 7}, 4, {-2, 7}}, {{-2, 7}, 5, {-3, 7}},
  };
  for (const auto& c : cases) {
    absolute_position at = c.from;
    at.step(c.direction, nullptr);
    EXPECT_EQ(at, c.to) << c.from.x << "," << c.from.y << " direction " << c.direction;
  }
}

// Sideways steps there and back start from columns of opposite parity, so each pair uses both
// rules: (5,7) goes northeast to (6,8), and southwest from even column 6 lowers y again to reach
// (5,7).
TEST(AbsoluteStep, StepAndStepBackReturnForEveryDirectionAndParity) {
  for (int d = 0; d < mapdir_count; ++d) {
    for (int x : {-3, -2, 4, 5}) {
      absolute_position at(x, 7);
      at.step(d, nullptr);
      at.step(opposite_direction(d), nullptr);
      EXPECT_EQ(at, absolute_position(x, 7)) << "direction " << d << " from x " << x;
    }
  }
}

// Row 0 is y 17 because rows count southward and y northward. The last check relies on the failed
// step having moved to y 18: only from there does a step south land on the map again.
TEST(AbsoluteStep, LeavingTheMapMovesAndAnswersFalse) {
  absolute_position at(0, 17);  // hex 0000 of a single map
  EXPECT_FALSE(at.step(0, nullptr));
  EXPECT_EQ(at, absolute_position(0, 18));
  EXPECT_TRUE(at.step(3, nullptr));
}

TEST(HexStep, OnASingleMap) {
  hex_position hex(5, 12, 0);
  EXPECT_TRUE(hex.step(0, nullptr));
  EXPECT_EQ(hex, hex_position(5, 11, 0));
  EXPECT_TRUE(hex.step(3, nullptr));
  EXPECT_EQ(hex, hex_position(5, 12, 0));
  // Northwest fails too, although column 15 is on the map: from an even column that step keeps y
  // at 17, which would be row 0, and odd columns have no such hex. Southwest lowers y to 16 and
  // lands on row 1.
  hex_position corner(16, 0, 0);
  for (int d : {0, 1, 2, 5}) {
    EXPECT_FALSE(corner.step(d, nullptr)) << d;
    EXPECT_EQ(corner, hex_position(16, 0, 0));
  }
  EXPECT_TRUE(corner.step(4, nullptr));
  EXPECT_EQ(corner, hex_position(15, 1, 0));
}

// 6 is the first value past the table, and -1 is also what turret_facing holds without a turret,
// so a caller has to test for it before stepping.
TEST(AbsoluteStepDeathTest, DirectionsOutsideTheTableAreInternalErrors) {
  absolute_position at(3, 3);
  EXPECT_EXIT(at.step(6, nullptr), testing::ExitedWithCode(255),
              "^panic in .*battlefield/hex_position\\.cc in line [0-9]+\n$");
  EXPECT_EXIT(at.step(-1, nullptr), testing::ExitedWithCode(255),
              "^panic in .*battlefield/hex_position\\.cc in line [0-9]+\n$");
}

// One plain sheet placed as map 1. The sheet is finished before it is placed, and being declared
// before the landscape it is destroyed after it.
class PlacementText : public parse_errors_cleared {
 protected:
  void SetUp() override {
    parse_errors_cleared::SetUp();
    start_map(sheet, "plain");
    sheet.finish();
    add_maps(land, {placed_map(sheet, 1)});
  }
  map sheet;
  landscape land;
};

TEST_F(PlacementText, PartsAsTheyApply) {
  struct {
    unit_placement placement;
    const char* text;
  } cases[] = {
      {{{5, 12, 1}, 0, 0, 1, 0, 0}, "0512,1 (heading to 0511,1) turret pointing to 0611,1"},
      {{{5, 12, 1}, 3, -1, -1, 0, 0}, "0512,1 (heading to 0513,1) torso twisted left"},
      {{{4, 12, 1}, 2, 1, 4, 0, 0}, "0412,1 (heading to 0513,1) torso twisted right turret pointing to 0313,1"},
      {{{4, 12, 1}, 5, 0, -1, 1, 0}, "0412,1 (heading to 0312,1) (prone)"},
      // Facing off the landscape: no hex lies that way, only the direction.
      {{{0, 0, 1}, 0, 0, 5, 0, 0}, "0000,1 (heading north off the battlefield) turret pointing northwest off the "
                                   "battlefield"},
      {{{0, 17, 1}, 3, 0, 1, 0, 0}, "0017,1 (heading south off the battlefield) turret pointing to 0117,1"},
  };
  // Each stand must read the same from either form, and its hex and turret must survive the way to
  // the absolute grid and back.
  for (const auto& c : cases) {
    EXPECT_STREQ(c.placement.to_text(&land).text, c.text);
    absolute_placement absolute = to_absolute(c.placement, &land);
    EXPECT_STREQ(absolute.to_text(&land).text, c.text);
    unit_placement back = to_unit_placement(absolute, &land);
    EXPECT_EQ(back.position, c.placement.position);
    EXPECT_EQ(back.turret_facing, c.placement.turret_facing);
  }
  // Without a landscape: a single map numbered 0.
  unit_placement alone{{5, 12, 0}, 0, 0, -1, 0, 0};
  EXPECT_STREQ(alone.to_text(nullptr).text, "0512,0 (heading to 0511,0)");
}

// The row turns into y as 17 - 12 = 5. Facing, twist, turret, prone and start facing all hold
// different values, so two of them swapped in the conversion would show.
TEST_F(PlacementText, AbsolutePlacementsCarryEverythingButTheHex) {
  unit_placement placement{{5, 12, 1}, 2, 1, 4, 0, 5};
  absolute_placement absolute = to_absolute(placement, &land);
  EXPECT_EQ(absolute.position(), absolute_position(5, 5));
  EXPECT_EQ(absolute.facing, 2);
  EXPECT_EQ(absolute.torso_twist, 1);
  EXPECT_EQ(absolute.turret_facing, 4);
  EXPECT_EQ(absolute.prone, 0);
  EXPECT_EQ(absolute.start_facing, 5);
}

using PlacementTextDeathTest = PlacementText;

// The twist alone is allowed; it is the prone flag together with it that makes to_text panic.
TEST_F(PlacementTextDeathTest, AProneUnitWithATwistIsAnInternalError) {
  unit_placement placement{{5, 12, 1}, 0, 1, -1, 1, 0};
  EXPECT_EXIT(placement.to_text(&land), testing::ExitedWithCode(255),
              "^panic in .*battlefield/hex_position\\.cc in line [0-9]+\n$");
}

// A turn of k hexsides to the right is k to the left seen from the other
// side: the table is symmetric, left for right.
TEST(FacingChanges, MirrorLeftAndRight) {
  // The modulo pairs entry 0 with itself instead of reading one past the end of the table.
  for (int i = 0; i < facing_change_count; ++i) {
    int mirrored = facing_changes[(facing_change_count - i) % facing_change_count].side_hit;
    int side = facing_changes[i].side_hit;
    // Only left and right trade places; a front or rear hit is its own mirror image.
    int expected = side == side_right ? side_left : side == side_left ? side_right : side;
    EXPECT_EQ(mirrored, expected) << i;
  }
  EXPECT_EQ(facing_changes[0].side_hit, side_front);
  EXPECT_EQ(facing_changes[3].side_hit, side_rear);
  EXPECT_STREQ(facing_changes[2].text, "2 hexsides right");
}

}  // namespace

/*
 * Checks the line of sight analysis on small maps by comparing the explanation lines, modifiers,
 * hit tables and traced codes it returns with expected values. A test sets grounds and levels
 * first and then analyses; the first analysis finishes the map and places it on the landscape, so
 * a later ground() or level() would panic until fresh() starts an empty field. Tests that run
 * through a table of cases therefore call fresh() at the top of the loop. The closing death test
 * feeds the analysis hand-built lines that break its rules and expects a panic.
 */
#include "battlefield/line_of_sight.h"

#include <string>

#include <gtest/gtest.h>

#include "battlefield/los_test_support.h"
#include "lib/logged_lines.h"

namespace {

// Attacker at 0510 facing north, target at 0505 facing south: a straight
// line through 0509, 0508, 0507 and 0506, all level 0 unless a test sets
// them. halves[1] is the attacker's view.
class LineOfSight : public sight_field {
 protected:
  unit_placement attacker = unit(5, 10, 0);
  unit_placement target = unit(5, 5, 3);

  // Analyses anew on every call and returns a copy of the half, so that the half outlives the
  // result it came from. Hexes have to be set before the first call, which fixes the map.
  los_half view() { return analyse(attacker, target).halves[1]; }
};

// Woods between the units add up, 1 for light and 2 for heavy: a sum of 2 leaves the line open, a
// sum of 3 closes it. Cover does not count toward that limit: the light wood on a hill beside the
// target gives 1 + 3 = 4 and the line stays open. Units standing on level 0 look over a level-1
// hill, but not over one of level 2.
TEST_F(LineOfSight, TerrainWoodsAndSmokeBetweenStandingUnits) {
  struct {
    const char* name;
    int grounds[4];  // of 0509, 0508, 0507, 0506
    int levels[4];
    int modifier, table, traced;
    const char* lines;
  } cases[] = {
      {"open ground", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, normal_hit_table, traced_through_air, ""},
      {"a level-2 hill between", {0, 0, 0, 0}, {0, 0, 2, 0}, 0, normal_hit_table, traced_nowhere,
       "blocked by terrain level 2 (0507,1)\n"},
      {"a level-1 hill between", {0, 0, 0, 0}, {0, 1, 0, 0}, 0, normal_hit_table, traced_through_air, ""},
      {"a level-1 hill next to the target", {0, 0, 0, 0}, {0, 0, 0, 1}, 3, punch_hit_table, traced_through_air,
       " +3  partical cover by terrain level 1 (0506,1)\n"},
      {"one light wood", {0, 0, wood_l, 0}, {0, 0, 0, 0}, 1, normal_hit_table, traced_through_air,
       " +1  light wood (0507,1)\n"},
      {"two light woods", {0, wood_l, wood_l, 0}, {0, 0, 0, 0}, 2, normal_hit_table, traced_through_air,
       " +1  light wood (0508,1)\n +1  light wood (0507,1)\n"},
      {"a heavy and a light wood", {0, wood_h, wood_l, 0}, {0, 0, 0, 0}, 3, normal_hit_table, traced_nowhere,
       " +2  heavy wood (0508,1)\n +1  light wood (0507,1)\n==> too much things block line of sight\n"},
      {"woods next to the attacker count", {wood_h, 0, 0, 0}, {0, 0, 0, 0}, 2, normal_hit_table,
       traced_through_air, " +2  heavy wood (0509,1)\n"},
      {"a wood on a hill next to the target", {0, 0, 0, wood_l}, {0, 0, 0, 1}, 4, punch_hit_table,
       traced_through_air, " +1  light wood (0506,1)\n +3  partical cover by terrain level 1 (0506,1)\n"},
      {"a hill behind a closed line stays unnamed", {0, wood_h, wood_h, 0}, {0, 0, 0, 2}, 4, normal_hit_table,
       traced_nowhere, " +2  heavy wood (0508,1)\n +2  heavy wood (0507,1)\n==> too much things block line of sight\n"},
  };
  for (const auto& c : cases) {
    fresh();
    // The index counts from the attacker's side: 0 is row 9, next to the attacker, and 3 is row 6,
    // next to the target.
    for (int i = 0; i < 4; ++i) {
      if (c.grounds[i] != 0) ground(c.grounds[i], 5, 9 - i);
      if (c.levels[i] != 0) level(c.levels[i], 5, 9 - i);
    }
    los_result result = analyse(attacker, target);
    const los_half& half = result.halves[1];
    // One expectation serves both weapon groups, as neither unit is prone or in water in these
    // cases.
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(lines_of(half, k), c.lines) << c.name << " " << k;
      EXPECT_EQ(half.traced_through[k], c.traced) << c.name;
      // A closed line has no meaningful modifier or table, so those columns are compared for open
      // lines alone.
      if (c.traced != traced_nowhere) {
        EXPECT_EQ(half.tohit_modifier[k], c.modifier) << c.name;
        EXPECT_EQ(half.hit_table[k], c.table) << c.name;
      }
    }
    // The flag covers both directions, so a closed row also demands that the target cannot see the
    // attacker.
    EXPECT_EQ(result.visible, c.traced != traced_nowhere) << c.name;
    EXPECT_EQ(result.distance, 5);
  }
}

// The level-1 hill in 0506 touches the target, so the attacker's view pays 3 for it. Looking back,
// the hex next to the one attacked is 0509, which is flat, and the modifier stays 0 with the
// normal table.
TEST_F(LineOfSight, PartialCoverBelongsToTheTargetsEndOnly) {
  level(1, 5, 6);
  los_result result = analyse(attacker, target);
  EXPECT_EQ(lines_of(result.halves[1], 0), " +3  partical cover by terrain level 1 (0506,1)\n");
  // Seen from the target's end the hill stands next to the attacker.
  EXPECT_EQ(lines_of(result.halves[0], 0), "");
  EXPECT_EQ(result.halves[0].tohit_modifier[0], 0);
  EXPECT_EQ(result.halves[0].hit_table[0], normal_hit_table);
}

// The attacker stands on level 0, the target on a level-1 hex: the line
// runs at level 2 except next to the attacker.
TEST_F(LineOfSight, AHillNextToTheLowerUnitBlocksWithItsPrefix) {
  // Standing adds 1 to the floor: the attacker looks from level 1, the target from level 2. The
  // level-2 hill in 0509 rises above the attacker's own level and blocks, and the wording names it
  // as adjacent.
  level(1, 5, 5);
  level(2, 5, 9);
  EXPECT_EQ(lines_of(view(), 0), "blocked by adjacent terrain level 2 (0509,1)\n");
}

// Two hexes further on, the hill only reaches the line's level 2 without rising above it, so it
// neither blocks nor leaves an explanation.
TEST_F(LineOfSight, TheSameHillFurtherAwayDoesNotBlock) {
  level(1, 5, 5);
  level(2, 5, 7);
  los_half half = view();
  EXPECT_EQ(half.traced_through[0], traced_through_air);
  EXPECT_EQ(lines_of(half, 0), "");
}

// The modifiers reach 2 + 2 = 4, more than the 3 that closes a line when the woods lie between the
// units. The target's own wood is charged to the shot but left out of that limit.
TEST_F(LineOfSight, WoodsInTheTargetHexNeverCloseTheLine) {
  ground(wood_h, 5, 8);
  ground(wood_h, 5, 5);
  los_half half = view();
  EXPECT_EQ(lines_of(half, 0), " +2  heavy wood (0508,1)\n +2  target hex heavy wood (0505,1)\n");
  EXPECT_EQ(half.tohit_modifier[0], 4);
  EXPECT_EQ(half.traced_through[0], traced_through_air);
}

// Attacker at 0209, target at 0409: the line runs along the side of 0310
// and 0309, found in that order.
TEST_F(LineOfSight, WoodsOnBothSidesOfAHexside) {
  // Of the two hexes beside the line only the heavier wood counts, whichever is found first: light
  // and heavy give 2, not 3. Equal woods are charged once, with both hexes named, so two light
  // woods give 1. A wood on one side alone still counts.
  struct {
    int first, second;
    const char* lines;
    int modifier;
  } cases[] = {
      {wood_l, wood_h, " +2  heavy wood (0309,1)\n", 2},
      {wood_h, wood_l, " +2  heavy wood (0310,1)\n", 2},
      {wood_l, wood_l, " +1  light wood (0310,1 / (0309,1)\n", 1},
      {wood_l, 0, " +1  light wood (0310,1)\n", 1},
  };
  for (const auto& c : cases) {
    fresh();
    if (c.first) ground(c.first, 3, 10);
    if (c.second) ground(c.second, 3, 9);
    los_half half = analyse(unit(2, 9), unit(4, 9)).halves[1];
    EXPECT_EQ(lines_of(half, 0), c.lines);
    EXPECT_EQ(half.tohit_modifier[0], c.modifier);
  }
}

// With equal hills on both sides a single blocking line names both hexes, in the order they are
// found.
TEST_F(LineOfSight, HillsBesideAHexside) {
  level(2, 3, 10);
  level(2, 3, 9);
  EXPECT_EQ(lines_of(analyse(unit(2, 9), unit(4, 9)).halves[1], 0),
            "blocked by terrain level 2 (0310,1 / 0309,1)\n");
}

// A prone attacker pays 2 with the upper weapons and loses the leg weapons altogether. A prone
// target costs 1 from five hexes away.
TEST_F(LineOfSight, ProneUnits) {
  los_half half = analyse(prone(attacker), target).halves[1];
  EXPECT_EQ(lines_of(half, 0), " +2  attacker is prone\n");
  EXPECT_EQ(half.tohit_modifier[0], 2);
  EXPECT_EQ(half.traced_through[1], traced_nowhere);
  EXPECT_EQ(lines_of(half, 1), "prone warstriders can't fire leg weapon\n");

  half = analyse(attacker, prone(target)).halves[1];
  EXPECT_EQ(lines_of(half, 0), " +1  target is prone\n");
  EXPECT_EQ(half.tohit_modifier[1], 1);

  // At one hex of distance the modifier for a prone target turns from +1 into -2, replacing the
  // distant one instead of adding to it.
  half = analyse(attacker, prone(unit(5, 9))).halves[1];
  EXPECT_EQ(lines_of(half, 0), " -2  target is prone, firing from adjacent hex\n");
  EXPECT_EQ(half.tohit_modifier[0], -2);
}

// In depth 1 a standing unit has its legs under water and its upper body above, so the two weapon
// groups can differ. With both units in depth 1 each group gets 3 - 1 + 1 = 3, yet the upper
// weapons fire through air at the punch table and the legs through water at the kick table. A
// level-1 rise between them then stops only the legs. In depth 2, or prone in depth 1, the whole
// unit is under water and cannot see the surface.
TEST_F(LineOfSight, Water) {
  struct {
    const char* name;
    int attacker_ground, target_ground, between_level;
    bool attacker_prone;
    const char* upper;
    const char* lower;
    int upper_traced, lower_traced, upper_modifier, lower_modifier, upper_table, lower_table;
  } cases[] = {
      {"attacker in depth 1", water1, 0, 0, false, " +1  firing from water hex\n",
       "no line of sight from underwater to ground\n", traced_through_air, traced_nowhere, 1, 0, normal_hit_table, 0},
      {"target in depth 1", 0, water1, 0, false,
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n",
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n", traced_through_air,
       traced_through_air, 2, 2, punch_hit_table, punch_hit_table},
      {"both in depth 1", water1, water1, 0, false,
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n +1  firing from water hex\n",
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n +1  firing from water hex\n",
       traced_through_air, traced_through_water, 3, 3, punch_hit_table, kick_hit_table},
      {"target under water", 0, water2, 0, false, "no line of sight from ground to underwater\n",
       "no line of sight from ground to underwater\n", traced_nowhere, traced_nowhere, 0, 0, 0, 0},
      {"attacker under water", water2, 0, 0, false, "no line of sight from underwater to ground\n",
       "no line of sight from underwater to ground\n", traced_nowhere, traced_nowhere, 0, 0, 0, 0},
      {"depth 1 at depth 2", water1, water2, 0, false, "no line of sight from overwater to underwater\n",
       " +1  firing from water hex\n", traced_nowhere, traced_through_water, 0, 1, 0, normal_hit_table},
      {"both under water", water2, water2, 0, false, " +1  firing from water hex\n", " +1  firing from water hex\n",
       traced_through_water, traced_through_water, 1, 1, normal_hit_table, normal_hit_table},
      {"both under water, a rise between", water2, water2, 1, false, "blocked by terrain level 1 0507,1\n",
       "blocked by terrain level 1 0507,1\n", traced_nowhere, traced_nowhere, 0, 0, 0, 0},
      {"both in depth 1, a rise between", water1, water1, 1, false,
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n +1  firing from water hex\n",
       " +3  partical cover by water, depth 1 0505,1\n -1  by water, depth 1 0505,1\n"
       "blocked by terrain level 1 0507,1\n",
       traced_through_air, traced_nowhere, 3, 0, punch_hit_table, 0},
      {"prone in depth 1 lies under water", water1, 0, 0, true, "no line of sight from underwater to ground\n",
       "no line of sight from underwater to ground\n", traced_nowhere, traced_nowhere, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    fresh();
    if (c.attacker_ground) ground(c.attacker_ground, 5, 10);
    if (c.target_ground) ground(c.target_ground, 5, 5);
    if (c.between_level) level(c.between_level, 5, 7);
    // Only the attacker is ever laid prone here; the target stands in all rows.
    los_half half = analyse(c.attacker_prone ? prone(attacker) : attacker, target).halves[1];
    EXPECT_EQ(lines_of(half, 0), c.upper) << c.name;
    EXPECT_EQ(lines_of(half, 1), c.lower) << c.name;
    EXPECT_EQ(half.traced_through[0], c.upper_traced) << c.name;
    EXPECT_EQ(half.traced_through[1], c.lower_traced) << c.name;
    // The two groups are checked apart, since one may be closed while the other is open; the zeros
    // given for a closed group are not compared.
    if (c.upper_traced != traced_nowhere) {
      EXPECT_EQ(half.tohit_modifier[0], c.upper_modifier) << c.name;
      EXPECT_EQ(half.hit_table[0], c.upper_table) << c.name;
    }
    if (c.lower_traced != traced_nowhere) {
      EXPECT_EQ(half.tohit_modifier[1], c.lower_modifier) << c.name;
      EXPECT_EQ(half.hit_table[1], c.lower_table) << c.name;
    }
  }
}

// A standing unit in depth 1 can be seen, as the water cases show, but a hex target counts as low
// and so lies under the surface. The direction not analysed keeps no explanation and gives an
// empty readout, and reverse() moves that empty half to index 1.
TEST_F(LineOfSight, AHexTargetIsLowAndOnlyTheFromEndLooks) {
  ground(water1, 5, 5);
  los_result result = analyse_at_hex(attacker, {5, 5, 1});
  EXPECT_EQ(lines_of(result.halves[1], 0), "no line of sight from ground to underwater\n");
  EXPECT_EQ(result.visible, 0);
  EXPECT_EQ(result.halves[0].explanation[0].count, 0);
  EXPECT_STREQ(los_readout(result.halves[0], &land).text, "");
  result.reverse();
  EXPECT_EQ(lines_of(result.halves[0], 1), "no line of sight from ground to underwater\n");
  EXPECT_EQ(result.halves[1].explanation[0].count, 0);
}

// A hex target shares its low level with a prone unit, but gets neither the +2 for the heavy wood
// it holds nor the +1 for being prone.
TEST_F(LineOfSight, AHexTargetGetsNoTargetHexLineNorProneModifier) {
  ground(wood_h, 5, 5);
  los_result result = analyse_at_hex(attacker, {5, 5, 1});
  EXPECT_EQ(lines_of(result.halves[1], 0), "");
  EXPECT_EQ(result.halves[1].traced_through[0], traced_through_air);
  EXPECT_EQ(result.visible, 1);
}

// At distance 0 the hex's own level 3 and heavy wood leave no trace: both directions are open with
// modifier 0 and the normal table.
TEST_F(LineOfSight, UnitsInOneHexSeeEachOtherOnLevelZero) {
  level(3, 5, 10);
  ground(wood_h, 5, 10);
  los_result result = analyse(attacker, unit(5, 10, 2));
  for (const los_half& half : result.halves) {
    EXPECT_EQ(half.traced_through[0], traced_through_air);
    EXPECT_EQ(half.tohit_modifier[0], 0);
    EXPECT_EQ(lines_of(half, 0), "");
    EXPECT_EQ(half.hit_table[1], normal_hit_table);
  }
  EXPECT_EQ(result.distance, 0);
}

// The prone target makes the halves differ: one view pays 1 for a prone target, the other 2 for a
// prone attacker and has its leg weapons closed. A reverse() that did nothing, or that changed the
// original through its copy, would fail the comparisons.
TEST_F(LineOfSight, ResultsCopyAndReverse) {
  ground(wood_l, 5, 7);
  los_result result = analyse(attacker, prone(target));
  los_result copy = result;
  copy.reverse();
  EXPECT_STREQ(los_readout(copy.halves[0], &land).text, los_readout(result.halves[1], &land).text);
  EXPECT_STREQ(los_readout(copy.halves[1], &land).text, los_readout(result.halves[0], &land).text);
  EXPECT_EQ(lines_of(copy.halves[0], 0), lines_of(result.halves[1], 0));
  EXPECT_EQ(copy.visible, result.visible);
  EXPECT_EQ(copy.distance, result.distance);
  EXPECT_EQ(copy.seen, 0);
}

// Builds a line with valid ends but groups of the caller's choosing, which tracing would not
// produce.
hex_line broken_line(const landscape* land, std::initializer_list<std::initializer_list<absolute_position>> groups) {
  hex_line line(land);
  // Tracing comes first because it sets the two ends and fills the groups; clearing them
  // afterwards leaves the ends in place.
  line.trace(unit(5, 10), unit(5, 7));
  line.groups.clear();
  for (const auto& list : groups) {
    hex_group& group = line.groups.insert(-1);
    for (const absolute_position& p : list) group.hexes.insert(-1) = p;
  }
  return line;
}

using LineOfSightDeathTest = LineOfSight;

// EXPECT_EXIT runs its statement in a child process, so the panic, which exits with status 255,
// does not end the test program. The patterns match what is written to the error output and name
// the source file that refused the line.
TEST_F(LineOfSightDeathTest, BrokenLinesArePanics) {
  const landscape* land = field();
  absolute_position a(5, 7), b(5, 8), c(5, 9), d(5, 10), e(4, 8);
  // Built outside EXPECT_EXIT, so that the panic can only come from the analysis. The line's last
  // group holds two hexes where an end must be a single one.
  hex_line two_at_the_end = broken_line(land, {{d}, {c}, {b, e}});
  EXPECT_EXIT(analyse_line_of_sight(two_at_the_end, target_is_hex), testing::ExitedWithCode(255),
              "^panic in .*line_of_sight.cc in line [0-9]+\n$");
  // The empty group sits at index 1 of 3, which is what the logged 1/3 ahead of the panic reports.
  hex_line none_between = broken_line(land, {{d}, {}, {a}});
  EXPECT_EXIT(analyse_line_of_sight(none_between, target_is_hex), testing::ExitedWithCode(255),
              std::string("^") + log_stamp_pattern + "1/3\npanic in .*line_of_sight.cc in line [0-9]+\n$");
  // A group holds one hex or two: a third is refused as it is added.
  EXPECT_EXIT(broken_line(land, {{d}, {c, e, b}, {a}}), testing::ExitedWithCode(255),
              "^panic in .*hex_line.cc in line [0-9]+\n$");
  // This line is traced properly but was given no landscape, so there is nothing to look its hexes
  // up in.
  hex_line nowhere;
  nowhere.trace(unit(5, 10), unit(5, 7));
  EXPECT_EXIT(analyse_line_of_sight(nowhere, target_is_unit), testing::ExitedWithCode(255),
              "^panic in .*line_of_sight.cc in line [0-9]+\n$");
}

}  // namespace

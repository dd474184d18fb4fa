/*
 * Drives a map through its life: statements go in through apply_command, finish closes the sheet,
 * and content, write or the arrays show the result. Warnings are read from standard error, while
 * errors are read from parse_error_text and parse_error_flag, which the tests share and must reset
 * between failing cases. The statement tests fix which earlier statement a repetition is reported
 * against, and that differs between ground, levels and roads. The text tests write a sheet and
 * read it back into a second one, so writer and statements must agree.
 */
#include "battlefield/map.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "lib/exact_stderr.h"
#include "lib/output_check.h"

namespace {

// These are row numbers of ground_table. The tests also compare the codes of these rows, such as
// "wood_h" for row 3, so a changed table order must be followed here.
constexpr int normal = 0, wood_l = 2, wood_h = 3, water2 = 4, rough = 6;

using MapStatements = parse_errors_cleared;

// What the statement writes to standard error.
std::string warnings_of(map& sheet, const map_command& command) {
  // The statement really takes effect on the sheet, so in a row of calls each one meets what the
  // earlier ones left.
  testing::internal::CaptureStderr();
  sheet.apply_command(command);
  return testing::internal::GetCapturedStderr();
}

std::string text_of(map& sheet) {
  captured_stream out;
  sheet.write(out.file());
  return out.text();
}

// The cases run on one sheet and depend on their order. Statement 3 repeats wood_l and does not
// replace statement 2 as the remembered one, so statement 4 still names 2. Statement 4 brings
// another value, wins, and is therefore what statement 5 names. The default ground follows the
// same rule: 7 replaces 1, and 8 names 7.
TEST_F(MapStatements, RepeatedGroundAndDefaultGroundWarnAndTheLaterDifferentValueWins) {
  map sheet;
  sheet.apply_command(default_ground_statement(normal, 1));
  sheet.apply_command(map_statement(map_ground, wood_l, 3, 2, 3, 2, 2));
  struct {
    map_command command;
    const char* warnings;
  } cases[] = {
      {map_statement(map_ground, wood_l, 3, 2, 3, 2, 3),
       "test.map:3.1 warning: second field content\ntest.map:2.1 warning: first definition here\n"},
      {map_statement(map_ground, wood_h, 3, 2, 3, 2, 4),
       "test.map:4.1 warning: second field content\ntest.map:2.1 warning: ignoring first definition here\n"},
      // The statement that won is the one named next time.
      {map_statement(map_ground, wood_h, 3, 2, 3, 2, 5),
       "test.map:5.1 warning: second field content\ntest.map:4.1 warning: first definition here\n"},
      {default_ground_statement(normal, 6),
       "test.map:6.1 warning: second default content\ntest.map:1.1 warning: first definition here\n"},
      {default_ground_statement(rough, 7),
       "test.map:7.1 warning: second default content\ntest.map:1.1 warning: ignoring first definition here\n"},
      {default_ground_statement(normal, 8),
       "test.map:8.1 warning: second default content\ntest.map:7.1 warning: ignoring first definition here\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(warnings_of(sheet, c.command), c.warnings) << c.command.where.first_line;
  EXPECT_EQ(sheet.ground[3][2], wood_h);
  EXPECT_EQ(sheet.default_ground, normal);
  // Repetitions are warnings: they leave the error flag alone, so a map full of them still loads.
  EXPECT_EQ(parse_error_flag, 0);
}

// Levels differ from ground here: the winning value changes, but the remembered position does not.
// Statement 12 overrides the level given by 11, yet the report names 10.
TEST_F(MapStatements, LaterLevelsAreReportedAgainstTheFirstLevelStatement) {
  map sheet;
  sheet.apply_command(map_statement(map_level, 1, 5, 5, 5, 5, 10));
  EXPECT_EQ(warnings_of(sheet, map_statement(map_level, 2, 5, 5, 5, 5, 11)),
            "test.map:11.1 warning: second field level\ntest.map:10.1 warning: ignoring first definition here\n");
  EXPECT_EQ(warnings_of(sheet, map_statement(map_level, 3, 5, 5, 5, 5, 12)),
            "test.map:12.1 warning: second field level\ntest.map:10.1 warning: ignoring first definition here\n");
  // Compared with the level the hex has now, the third one's.
  EXPECT_EQ(warnings_of(sheet, map_statement(map_level, 3, 5, 5, 5, 5, 13)),
            "test.map:13.1 warning: second field level\ntest.map:10.1 warning: first definition here\n");
  EXPECT_EQ(sheet.level[5][5], 3);
  // Level 0 given once is a level that was set.
  EXPECT_EQ(warnings_of(sheet, map_statement(map_level, 0, 6, 6, 6, 6, 14)), "");
  // An unset level also reads 0, so the value cannot tell whether a hex was set. That statement 14
  // is quiet and 15 warns shows that setting is recorded apart from the value.
  EXPECT_EQ(warnings_of(sheet, map_statement(map_level, 0, 6, 6, 6, 6, 15)),
            "test.map:15.1 warning: second field level\ntest.map:14.1 warning: first definition here\n");
}

// A range given again names every hex of it: past the last warning shown
// the later values still win, and the warnings shown are the first ones.
TEST_F(MapStatements, LaterValuesWinPastTheLastWarningShown) {
  map sheet;
  apply_quietly(sheet, map_statement(map_ground, wood_l, 0, 0, map_columns - 1, map_rows - 1, 1));
  apply_quietly(sheet, map_statement(map_level, 1, 0, 0, map_columns - 1, map_rows - 1, 2));
  std::string shown = warnings_of(sheet, map_statement(map_ground, wood_h, 0, 0, map_columns - 1, map_rows - 1, 3));
  shown += warnings_of(sheet, map_statement(map_level, 2, 0, 0, map_columns - 1, map_rows - 1, 4));
  std::string expected;
  // A repeated hex costs two warnings, the repetition and the place of the first definition, hence
  // half the limit. The limit runs on across statements: the ground statement uses it up, so the
  // level statement adds nothing to the expected text.
  for (int i = 0; i < most_parse_warnings / 2; ++i) {
    expected += "test.map:3.1 warning: second field content\ntest.map:1.1 warning: ignoring first definition here\n";
  }
  EXPECT_EQ(shown, expected);
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 0; r < map_rows; ++r) {
      EXPECT_EQ(sheet.ground[c][r], wood_h) << c << "," << r;
      EXPECT_EQ(sheet.level[c][r], 2) << c << "," << r;
    }
  }
}

TEST_F(MapStatements, RangesCoverTheirRectangleAndBackwardRangesNothing) {
  map sheet;
  apply_quietly(sheet, map_statement(map_ground, water2, 2, 3, 4, 5));
  apply_quietly(sheet, map_statement(map_level, -2, 2, 3, 4, 5));
  // One range runs backward in its columns and the next in its rows, since either alone must be
  // enough to make the rectangle empty.
  apply_quietly(sheet, map_statement(map_ground, wood_l, 9, 5, 8, 5));
  apply_quietly(sheet, map_statement(map_level, 4, 9, 5, 9, 4));
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 0; r < map_rows; ++r) {
      bool inside = c >= 2 && c <= 4 && r >= 3 && r <= 5;
      // An unset entry holds ground -1 and level 0, which is what a hex outside the rectangle must
      // still show.
      EXPECT_EQ(sheet.ground[c][r], inside ? water2 : -1) << c << "," << r;
      EXPECT_EQ(sheet.level[c][r], inside ? -2 : 0) << c << "," << r;
    }
  }
}

// The message names the corner that lies outside, with column and row in two characters each:
// column -1, row 5 gives -105. In the range from 0000 to 2020 the first corner is good, so the
// second is named.
TEST_F(MapStatements, StatementsNamingHexesOutsideTheGridAreRefused) {
  struct {
    map_command command;
    const char* error;
  } cases[] = {
      {map_statement(map_ground, wood_l, 17, 2, 17, 2, 1), "test.map:1.1 hex 1702 lies outside the map\n"},
      {map_statement(map_ground, wood_l, 3, 2, 3, 18, 2), "test.map:2.1 hex 0318 lies outside the map\n"},
      {map_statement(map_level, 2, 99, 99, 99, 99, 3), "test.map:3.1 hex 9999 lies outside the map\n"},
      {map_statement(map_level, 2, 0, 0, 20, 20, 4), "test.map:4.1 hex 2020 lies outside the map\n"},
      {map_statement(map_level, 2, -1, 5, 3, 5, 5), "test.map:5.1 hex -105 lies outside the map\n"},
      // Road end points are checked before any probe walks.
      {map_statement(map_road, 0, 3, 5, 3, 30, 6), "test.map:6.1 hex 0330 lies outside the map\n"},
      {map_statement(map_road, 0, 40, 5, 3, 5, 7), "test.map:7.1 hex 4005 lies outside the map\n"},
      {map_statement(map_road_part, 1, 16, 18, 16, 18, 8), "test.map:8.1 hex 1618 lies outside the map\n"},
  };
  map sheet;
  for (const auto& c : cases) {
    // All cases share the error text and flag, so both are cleared first; otherwise a case that
    // reports nothing could pass on the result of the one before.
    parse_error_text = "";
    parse_error_flag = 0;
    EXPECT_EQ(warnings_of(sheet, c.command), "");
    EXPECT_EQ(parse_error_flag, 1);
    EXPECT_STREQ(parse_error_text.text, c.error);
  }
  // Comparing with a fresh map shows that a refused statement has no partial effect: the range
  // 0000 to 2020 must not set even the hexes that do lie in the grid.
  map untouched;
  EXPECT_EQ(memcmp(sheet.ground, untouched.ground, sizeof sheet.ground), 0);
  EXPECT_EQ(memcmp(sheet.level, untouched.level, sizeof sheet.level), 0);
  EXPECT_EQ(memcmp(sheet.roads, untouched.roads, sizeof sheet.roads), 0);
}

// A load may keep 25,000 maps: a map takes four bytes a hex (ground row,
// road bits, and a level of two bytes), and the highest and lowest levels a
// statement may give are kept as they were given.
TEST_F(MapStatements, AMapKeepsFourBytesAHexAndTheLevelsAtTheirBounds) {
  // The arrays take 4 * 306 = 1224 bytes; the other 192 are room for the base class, the two int
  // fields and the bookkeeping pointer. Whatever the bookkeeping points to is not counted by
  // sizeof.
  EXPECT_LE(sizeof(map), 4 * static_cast<size_t>(map_columns * map_rows) + 192);
  map sheet;
  start_map(sheet, "bounds");
  apply_quietly(sheet, map_statement(map_level, highest_map_level, 2, 2, 2, 2));
  apply_quietly(sheet, map_statement(map_level, lowest_map_level, 3, 3, 3, 3));
  // The levels are read after finish and through content, so the whole way from statement to
  // reader must keep all four digits and the sign.
  sheet.finish();
  ground_row ground;
  int level = 0;
  sheet.content(2, 2, ground, level);
  EXPECT_EQ(level, highest_map_level);
  sheet.content(3, 3, ground, level);
  EXPECT_EQ(level, lowest_map_level);
}

// Row 0 of odd columns is an entry of the grid: statements set it.
TEST_F(MapStatements, RowZeroOfOddColumnsIsSetLikeAnyEntry) {
  map sheet;
  apply_quietly(sheet, map_statement(map_ground, rough, 1, 0, 1, 0));
  EXPECT_EQ(sheet.ground[1][0], rough);
}

TEST_F(MapStatements, RoadsSetBitsAlongTheirLine) {
  map sheet;
  apply_quietly(sheet, map_statement(map_road, 0, 1, 1, 1, 5));
  // Rows grow toward the south, so the road from 0101 to 0105 leaves by bit 3. An end hex gets the
  // one bit that points along the road; the hexes between get that bit and its opposite.
  EXPECT_EQ(sheet.roads[1][1], 1 << 3);
  for (int r = 2; r <= 4; ++r) EXPECT_EQ(sheet.roads[1][r], (1 << 0) | (1 << 3)) << r;
  EXPECT_EQ(sheet.roads[1][5], 1 << 0);
  EXPECT_EQ(sheet.roads[1][6], 0);
  // North-east from an even column keeps the row: 0406, 0506, 0605.
  apply_quietly(sheet, map_statement(map_road, 0, 4, 6, 6, 5));
  EXPECT_EQ(sheet.roads[4][6], 1 << 1);
  EXPECT_EQ(sheet.roads[5][6], (1 << 1) | (1 << 4));
  EXPECT_EQ(sheet.roads[6][5], 1 << 4);
  // Written from the far end, the same road sets the same bits.
  map reverse;
  apply_quietly(reverse, map_statement(map_road, 0, 6, 5, 4, 6));
  // The arrays are stored column by column, so three columns from 4 on are one block of memory.
  // Column 1 is left out because only the first sheet has a road there.
  EXPECT_EQ(memcmp(reverse.roads[4], sheet.roads[4], 3 * sizeof sheet.roads[4]), 0);
}

// Where each entry was set belongs to the map being read: a map read after
// another finished starts with none, and a statement of a second file is
// named with that file.
TEST_F(MapStatements, EachMapKnowsOnlyItsOwnStatementsAndTheirFiles) {
  const map_command level = map_statement(map_level, 1, 5, 5, 5, 5, 2);
  const map_command road = map_statement(map_road, 0, 1, 1, 1, 5, 3);
  {
    // The first map is finished and gone before the second one starts, and both get the same
    // statements. Any record shared between maps would show up as a warning on the second.
    map first;
    apply_quietly(first, default_ground_statement(normal, 1));
    apply_quietly(first, level);
    apply_quietly(first, road);
    first.finish();
  }
  map second;
  EXPECT_EQ(warnings_of(second, default_ground_statement(normal, 1)), "");
  EXPECT_EQ(warnings_of(second, level), "");
  EXPECT_EQ(warnings_of(second, road), "");
  // This copy differs from the first level statement in value, line and file, so the report must
  // take the file name from each statement's own position.
  map_command elsewhere = map_statement(map_level, 2, 5, 5, 5, 5, 7);
  elsewhere.where.file_name = "other.map";
  EXPECT_EQ(warnings_of(second, elsewhere),
            "other.map:7.1 warning: second field level\ntest.map:2.1 warning: ignoring first definition here\n");
  map_command other_road = map_statement(map_road, 0, 8, 1, 8, 5, 9);
  other_road.where.file_name = "other.map";
  apply_quietly(second, other_road);
  // Column 8 is still free of other roads, so the overlap from 0803 to 0805 can be traced to the
  // statement of the other file alone.
  EXPECT_EQ(warnings_of(second, map_statement(map_road, 0, 8, 3, 8, 6, 10)),
            "test.map:10.1 warning: overlaps other road\nother.map:9.1 warning: first definition here\n");
  EXPECT_EQ(parse_error_flag, 0);
}

// Overlap is judged by road bit, not by hex. Roads 1 and 2 meet in 0105 without overlapping, as
// one sets its north bit and the other its south bit. Statement 3 ends there and touches just the
// north bit, so it names road 1 and not road 2, once for several shared bits.
TEST_F(MapStatements, AnOverlappingRoadNamesEachEarlierStatementOnce) {
  map sheet;
  apply_quietly(sheet, map_statement(map_road, 0, 1, 1, 1, 5, 1));
  apply_quietly(sheet, map_statement(map_road, 0, 1, 5, 1, 9, 2));
  EXPECT_EQ(warnings_of(sheet, map_statement(map_road, 0, 1, 3, 1, 5, 3)),
            "test.map:3.1 warning: overlaps other road\ntest.map:1.1 warning: first definition here\n");
  // Over both earlier roads: each is named once, in the order met.
  EXPECT_EQ(warnings_of(sheet, map_statement(map_road, 0, 1, 2, 1, 8, 4)),
            "test.map:4.1 warning: overlaps other road\ntest.map:1.1 warning: first definition here\n"
            "test.map:4.1 warning: overlaps other road\ntest.map:2.1 warning: first definition here\n");
  EXPECT_EQ(sheet.roads[1][3], (1 << 0) | (1 << 3));
  EXPECT_EQ(sheet.roads[1][9], 1 << 0);
  EXPECT_EQ(parse_error_flag, 0);
}

TEST_F(MapStatements, RoadPartsSetOneBitOnOneHex) {
  map sheet;
  apply_quietly(sheet, map_statement(map_road_part, 2, 7, 7, 7, 7, 1));
  EXPECT_EQ(sheet.roads[7][7], 1 << 2);
  // 0807 is the neighbour of 0707 in direction 2. A road part leaves it alone, whereas a whole
  // road would set the matching bit 5 there.
  EXPECT_EQ(sheet.roads[8][7], 0);
  EXPECT_EQ(warnings_of(sheet, map_statement(map_road_part, 2, 7, 7, 7, 7, 2)),
            "test.map:2.1 warning: overlaps other road\ntest.map:1.1 warning: first definition here\n");
  // The road runs 0707, 0807, 0908 and so begins with the bit the road part has set. The report
  // names statement 1, not the repetition in 2.
  EXPECT_EQ(warnings_of(sheet, map_statement(map_road, 0, 7, 7, 9, 8, 3)),
            "test.map:3.1 warning: overlaps other road\ntest.map:1.1 warning: first definition here\n");
}

// From 0101 the line to the southeast goes through 0201 and 0302, and the one to the south stays
// in column 1, so 0203 is on neither. Equal end points get a message of their own. 0100 is an
// entry of the grid and passes the range check, so it fails later than a hex outside would.
TEST_F(MapStatements, RoadsThatAreNoStraightLineAreErrors) {
  struct {
    map_command command;
    const char* error;
  } cases[] = {
      {map_statement(map_road, 0, 1, 1, 2, 3, 1), "test.map:1.1 the two hexes do not lay in a straight line.\n"},
      {map_statement(map_road, 0, 1, 5, 1, 5, 2),
       "test.map:2.1 a road needs two different points in a straight line\n"},
      // No probe can reach a hex that is not part of the map.
      {map_statement(map_road, 0, 1, 5, 1, 0, 3), "test.map:3.1 the two hexes do not lay in a straight line.\n"},
  };
  for (const auto& c : cases) {
    // A new sheet for each case keeps the comparison with an untouched one meaningful: bits from
    // one failed road cannot hide behind another case.
    map sheet;
    parse_error_text = "";
    EXPECT_EQ(warnings_of(sheet, c.command), "");
    EXPECT_STREQ(parse_error_text.text, c.error);
    map untouched;
    EXPECT_EQ(memcmp(sheet.roads, untouched.roads, sizeof sheet.roads), 0);
  }
}

TEST_F(MapStatements, FinishFillsTheDefaultGroundAndLocksTheMap) {
  map sheet;
  sheet.apply_command(map_statement(map_ground, wood_l, 4, 2, 4, 5));
  // The default comes after the ground statement on purpose of the check below: it is applied in
  // finish and to unset entries, so 0403 keeps wood_l whatever the order.
  sheet.apply_command(default_ground_statement(rough));
  sheet.finish();
  EXPECT_EQ(parse_error_flag, 0);
  EXPECT_EQ(sheet.finished, 1);
  EXPECT_EQ(sheet.read_only, 1);
  EXPECT_EQ(sheet.check_when_loaded, 0);
  EXPECT_EQ(sheet.ground[4][3], wood_l);
  EXPECT_EQ(sheet.ground[1][0], rough);
  EXPECT_EQ(sheet.ground[16][17], rough);
  // A copy is a whole map of its own.
  map copy = sheet;
  EXPECT_EQ(memcmp(copy.ground, sheet.ground, sizeof sheet.ground), 0);
  EXPECT_EQ(copy.finished, 1);
}

TEST_F(MapStatements, AMapCoveredByItsGroundStatementsNeedsNoDefault) {
  map sheet;
  // Even columns are covered from row 0 and odd ones from row 1, which is every hex of the sheet
  // but not every entry of the grid. finish must accept that, and 0100 keeps its -1.
  for (int c = 0; c < map_columns; ++c) sheet.apply_command(map_statement(map_ground, c % 3, c, c % 2, c, 17));
  sheet.finish();
  EXPECT_EQ(parse_error_flag, 0);
  EXPECT_EQ(sheet.ground[1][0], -1);  // not part of the map
}

TEST_F(MapStatements, AMapWithUnsetHexesAndNoDefaultIsRefusedInFinish) {
  map sheet;
  sheet.apply_command(map_statement(map_ground, wood_l, 0, 0, 16, 4));
  // finish gets no statement to take a position from, so its error is placed where the parser
  // stands, which the test sets by hand.
  parse_line = 42;
  parse_column = 1;
  parse_file_name = "valley.map";
  sheet.finish();
  EXPECT_EQ(parse_error_flag, 1);
  // Rows 0 to 4 are covered in all columns, so 0005 is the first hex without ground; one message
  // stands for all the unset hexes.
  EXPECT_STREQ(parse_error_text.text, "valley.map:42.1 hex 0005 has no ground and there is no default ground\n");
  // Every hex of the map still names a row of the ground table.
  ground_row ground;
  int level;
  // A refused map can still be asked for its content. Its unset hexes must not stay at -1, which
  // is no row of the table; they read as row 0, normal.
  sheet.content(9, 12, ground, level);
  EXPECT_STREQ(ground.code, "normal");
  // The file name is a global of the parser and would otherwise carry over into the messages of
  // later tests.
  parse_file_name = "";
}

TEST_F(MapStatements, ContentCarriesTheRoadBitsInSpare) {
  map sheet;
  start_map(sheet, "valley");
  sheet.apply_command(map_statement(map_ground, wood_h, 7, 7, 7, 7));
  sheet.apply_command(map_statement(map_level, 3, 7, 7, 7, 7));
  sheet.apply_command(map_statement(map_road, 0, 7, 6, 7, 8));
  sheet.finish();
  ground_row ground;
  int level;
  sheet.content(7, 7, ground, level);
  EXPECT_STREQ(ground.code, "wood_h");
  EXPECT_EQ(ground.move_cost, ground_table[wood_h].move_cost);
  // The road from 0706 to 0708 passes through 0707, so both the north and the south bit are set,
  // giving 1 + 8 = 9.
  EXPECT_EQ(ground.spare, (1 << 0) | (1 << 3));
  EXPECT_EQ(level, 3);
  // The bits belong to the copy that content hands out. Written into the table, they would appear
  // on every hex with this ground.
  EXPECT_EQ(ground_table[wood_h].spare, 0);
}

// EXPECT_EXIT runs the statement in a child process, so the panic ends that one and the test goes
// on. The pattern accepts any line number, so edits to map.cc do not break it.
TEST(MapDeathTest, StatementsAfterFinishAndUnknownKindsAreInternalErrors) {
  map finished;
  finished.apply_command(default_ground_statement(normal));
  finished.finish();
  EXPECT_EXIT(finished.apply_command(default_ground_statement(normal)), testing::ExitedWithCode(255),
              "^panic in .*battlefield/map\\.cc in line [0-9]+\n$");
  map open;
  // Kind 7 lies past the last kind, 4, while the hex 0101 is a good one, so the kind is all there
  // is to refuse.
  EXPECT_EXIT(open.apply_command(map_statement(7, 0, 1, 1, 1, 1)), testing::ExitedWithCode(255),
              "^panic in .*battlefield/map\\.cc in line [0-9]+\n$");
}

// The map text: runs of one column, level lines after their run.
TEST(MapText, RunsOfGroundAndTheirLevels) {
  map sheet;
  start_map(sheet, "valley");
  sheet.apply_command(map_statement(map_ground, wood_l, 4, 2, 4, 5));
  sheet.apply_command(map_statement(map_level, 1, 4, 3, 4, 4));
  sheet.apply_command(map_statement(map_level, 2, 0, 0, 0, 0));
  sheet.apply_command(map_statement(map_ground, water2, 6, 9, 6, 9));
  sheet.apply_command(map_statement(map_level, -1, 6, 10, 6, 10));
  sheet.finish();
  // Hexes of the default ground get no ground line, but a level other than 0 is still written for
  // them, as for 0000 and 0610. Levels are written hex by hex: the range 0403 to 0404 comes back
  // as two lines, after the run that holds them.
  EXPECT_EQ(text_of(sheet),
            "map valley {\n"
            "   defaultground normal;\n"
            "   level 2 0000;\n"
            "   ground wood_l 0402-0405;\n"
            "   level 1 0403;\n"
            "   level 1 0404;\n"
            "   ground water2 0609;\n"
            "   level -1 0610;\n"
            "}\n");
}

TEST(MapText, ARunEndsWithItsColumn) {
  map sheet;
  start_map(sheet, "edge");
  sheet.apply_command(map_statement(map_ground, wood_h, 2, 15, 3, 17));
  sheet.finish();
  // One rectangle over two columns comes back as two runs. A run stays within a column because the
  // range form means a rectangle, not a stretch of consecutive entries.
  EXPECT_EQ(text_of(sheet),
            "map edge {\n"
            "   defaultground normal;\n"
            "   ground wood_h 0215-0217;\n"
            "   ground wood_h 0315-0317;\n"
            "}\n");
}

// Reads a map text back with the statements it holds; the test's own
// reading of the three statement forms the writer uses.
void read_back(map& sheet, const std::string& text) {
  size_t at = 0;
  char name[64];
  // A failed ASSERT leaves just this function, which must return void for that; the caller goes on
  // with an empty map.
  ASSERT_EQ(sscanf(text.c_str(), "map %63s {\n", name), 1);
  // The text holds the name without "map ", so the prefix is put back; without it, writing the map
  // again could not be expected to give the same text.
  sheet.name = string2("map ") + name;
  while ((at = text.find("\n   ", at)) != std::string::npos) {
    // Stepping past the newline lets the next search find the following line. The closing brace is
    // not indented, which ends the loop.
    ++at;
    const char* line = text.c_str() + at;
    char code[16];
    int level, c1, r1, c2, r2;
    auto ground_index = [](const char* code) {
      for (int i = 0; i < ground_count; ++i) {
        if (strcmp(ground_table[i].code, code) == 0) return i;
      }
      ADD_FAILURE() << "no ground " << code;
      return 0;
    };
    // The range form must be tried first. The single form would also count three fields on
    // "0402-0405" and cut the range to its first hex, while a single hex stops the range form at
    // three and falls through.
    if (sscanf(line, "   ground %15s %2d%2d-%2d%2d;", code, &c1, &r1, &c2, &r2) == 5) {
      sheet.apply_command(map_statement(map_ground, ground_index(code), c1, r1, c2, r2));
    } else if (sscanf(line, "   ground %15[^ ] %2d%2d;", code, &c1, &r1) == 3) {
      sheet.apply_command(map_statement(map_ground, ground_index(code), c1, r1, c1, r1));
    } else if (sscanf(line, "   level %d %2d%2d;", &level, &c1, &r1) == 3) {
      sheet.apply_command(map_statement(map_level, level, c1, r1, c1, r1));
    } else if (sscanf(line, "   defaultground %15[^;];", code) == 1) {
      sheet.apply_command(default_ground_statement(ground_index(code)));
    } else {
      ADD_FAILURE() << "unexpected line " << line;
    }
  }
  sheet.finish();
}

TEST_F(MapStatements, AMapWithoutDefaultGroundIsWrittenWholeAndReadsBack) {
  map sheet;
  sheet.name = "map patchwork";
  for (int c = 0; c < map_columns; ++c) {
    // The three runs cover rows 0 to 17 of each column, row 0 of odd columns included, and their
    // first border moves with the column: rows 4, 5 and 6 in turn. No entry is left that would
    // need a default.
    apply_quietly(sheet, map_statement(map_ground, normal, c, 0, c, 4 + c % 3));
    apply_quietly(sheet, map_statement(map_ground, c % 2 ? wood_l : rough, c, 5 + c % 3, c, 9));
    apply_quietly(sheet, map_statement(map_ground, normal, c, 10, c, 17));
  }
  apply_quietly(sheet, map_statement(map_level, 2, 3, 3, 3, 4));
  sheet.finish();
  ASSERT_EQ(parse_error_flag, 0);
  std::string text = text_of(sheet);
  EXPECT_EQ(text.find("defaultground"), std::string::npos);
  EXPECT_TRUE(text.starts_with("map patchwork {\n"
                               "   ground normal 0000-0004;\n"
                               "   ground rough 0005-0009;\n"
                               "   ground normal 0010-0017;\n"
                               "   ground normal 0100-0105;\n"))
      << text;
  map again;
  read_back(again, text);
  EXPECT_EQ(parse_error_flag, 0);
  EXPECT_EQ(memcmp(again.ground, sheet.ground, sizeof sheet.ground), 0);
  EXPECT_EQ(memcmp(again.level, sheet.level, sizeof sheet.level), 0);
  // Without a defaultground line the second map must not invent a default; writing it again would
  // otherwise drop ground lines and change the text.
  EXPECT_EQ(again.default_ground, -1);
  EXPECT_EQ(text_of(again), text);
}

TEST(MapText, AMapWithADefaultReadsBack) {
  map sheet;
  start_map(sheet, "hills");
  sheet.apply_command(map_statement(map_ground, wood_h, 1, 0, 1, 17));
  // The 3 by 11 rectangle lies on default ground, so its 33 levels must survive as single lines
  // without a ground run to follow. finish in read_back then fills the default again before the
  // arrays are compared.
  sheet.apply_command(map_statement(map_level, 3, 8, 2, 10, 12));
  sheet.finish();
  map again;
  read_back(again, text_of(sheet));
  EXPECT_EQ(memcmp(again.ground, sheet.ground, sizeof sheet.ground), 0);
  EXPECT_EQ(memcmp(again.level, sheet.level, sizeof sheet.level), 0);
}

}  // namespace

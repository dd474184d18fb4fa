#include "battlefield/landscape.h"

#include <cmath>
#include <set>
#include <utility>
#include <string>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/hex_geometry.h"
#include "battlefield/map_directions.h"
#include "lib/log_line.h"
#include "lib/logged_lines.h"

namespace {

constexpr int wood_l = 2, wood_h = 3, water3 = 5;

class Landscapes : public parse_errors_cleared {
 protected:
  three_maps field;
  landscape& land = field.land;
};

TEST_F(Landscapes, PlacingMapsWritesItsTrace) {
  EXPECT_EQ(field.place(),
            "added : >west< at 0/0\n"
            "own: 0 0 -> 0 17\n"
            "other: 16 0 -> 16 17\n"
            "added : >middle< at 16/0\n"
            "own: 16 17 -> 0 17\n"
            "other: 16 0 -> 32 17\n"
            "added : >east< at 32/0\n");
  ASSERT_EQ(land.placements.count, 3);
  EXPECT_EQ(land.placements[1].offset, absolute_position(16, 0));
  EXPECT_EQ(land.placements[2].offset, absolute_position(32, 0));
  EXPECT_EQ(parse_error_flag, 0);
}

TEST_F(Landscapes, TheFirstMapLiesAtTheOriginWhateverItsStatementSays) {
  field.west.finish();
  add_maps(land, {placed_map(field.west, 4, 0, {3, 3, 4}, {1, 1, 9})});
  EXPECT_EQ(land.placements[0].offset, absolute_position(0, 0));
  EXPECT_EQ(land.absolute_of({0, 0, 4}), absolute_position(0, 17));
  EXPECT_EQ(land.absolute_of({0, 17, 4}), absolute_position(0, 0));
  EXPECT_EQ(parse_error_flag, 0);
}

TEST_F(Landscapes, BadMapStatementsAreErrorsAndAddNothing) {
  field.place(2);
  map_placement twice = placed_map(field.east, 2, 0, {0, 0, 2}, {0, 0, 1});
  twice.where.first_line = 7;
  map_placement loose = placed_map(field.east, 3);
  loose.where.first_line = 8;
  map_placement dangling = placed_map(field.east, 3, 0, {0, 0, 3}, {0, 0, 7});
  dangling.where.first_line = 9;
  EXPECT_EQ(add_maps(land, {twice, loose, dangling}), "");
  EXPECT_STREQ(parse_error_text.text,
               "test.land:7.4 double use of map number\n"
               "test.land:2.4 first used here\n"
               "test.land:8.4 relative position to other map needed.\n"
               "test.land:9.4 reference to undefined map number\n");
  EXPECT_EQ(land.placements.count, 2);
}

TEST_F(Landscapes, ConversionsThroughPlacedMaps) {
  field.place();
  struct {
    hex_position hex;
    absolute_position at;
  } cases[] = {
      {{0, 0, 1}, {0, 17}},  {{0, 17, 1}, {0, 0}},  {{16, 0, 1}, {16, 17}}, {{0, 0, 2}, {16, 17}},
      {{5, 12, 2}, {21, 5}}, {{16, 17, 3}, {32, 17}}, {{16, 5, 3}, {32, 5}},  {{8, 8, 3}, {40, 8}},
      // An upside-down map's 0000 lies where an upright one's 1617 would.
      {{0, 0, 3}, {48, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(land.absolute_of(c.hex), c.at) << c.hex.to_text().text;
    EXPECT_EQ(to_absolute(c.hex, &land), c.at);
    EXPECT_TRUE(land.covers(c.at));
    EXPECT_TRUE(is_on_landscape(c.at, &land));
  }
  map_placement upright = land.placements[2];
  upright.flags = 0;
  EXPECT_EQ(upright.absolute_of({16, 17, 3}), land.absolute_of({0, 0, 3}));
  // The third map lies on the second one's hex it names, not shifted twice.
  EXPECT_TRUE(land.same_hex({16, 17, 3}, {16, 0, 2}));
}

// Where maps overlap the higher number names the hex; the ring around the
// maps is named by the highest-numbered map it lies next to.
TEST_F(Landscapes, MapPositionsOfAbsolutePositions) {
  field.place();
  struct {
    absolute_position at;
    const char* hex;
  } cases[] = {
      {{0, 17}, "0000,1"},  {{5, 5}, "0512,1"},   {{16, 12}, "0005,2"}, {{16, 17}, "0000,2"},
      {{20, 17}, "0400,2"}, {{22, 16}, "0601,2"}, {{32, 5}, "1605,3"},  {{33, 5}, "1506,3"},
      {{40, 8}, "0808,3"},
      // The ring around the maps.
      {{-1, 5}, "-112,1"},  {{0, 18}, "00-1,1"},  {{16, -1}, "0018,2"}, {{15, -1}, "-118,2"},
      {{14, -1}, "1418,1"}, {{21, 17}, "0500,2"}, {{49, 5}, "-106,3"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(land.map_position_of(c.at).to_text().text, c.hex) << c.at.x << "/" << c.at.y;
    EXPECT_STREQ(c.at.to_text(&land).text, c.hex);
  }
  EXPECT_FALSE(land.covers({-1, 5}));
  EXPECT_FALSE(land.covers({1, 17}));  // row 0 of an odd column
}

// Without a landscape, positions are those of a single map numbered 0.
TEST(SingleMap, ConversionsWithoutALandscape) {
  EXPECT_EQ(to_absolute({0, 0, 1}, nullptr), absolute_position(0, 17));
  EXPECT_EQ(to_absolute({0, 17, 1}, nullptr), absolute_position(0, 0));
  EXPECT_EQ(to_map_position({5, 5}, nullptr), hex_position(5, 12, 0));
  EXPECT_TRUE(is_on_landscape({4, 17}, nullptr));
  EXPECT_FALSE(is_on_landscape({3, 17}, nullptr));
  EXPECT_FALSE(is_on_landscape({17, 3}, nullptr));
}

TEST_F(Landscapes, TheHexTestBeforeConverting) {
  field.place(2);
  EXPECT_TRUE(land.contains_hex({16, 17, 2}));
  EXPECT_TRUE(land.contains_hex({4, 0, 1}));
  EXPECT_FALSE(land.contains_hex({3, 0, 1}));
  EXPECT_FALSE(land.contains_hex({17, 5, 1}));
  EXPECT_FALSE(land.contains_hex({-1, 5, 1}));
  EXPECT_FALSE(land.contains_hex({5, 5, 3}));
  EXPECT_TRUE(land.has_map(2));
  EXPECT_FALSE(land.has_map(3));
}

using LandscapesDeathTest = Landscapes;

TEST_F(LandscapesDeathTest, ConvertingWhatLiesOnNoMapIsAnInternalError) {
  field.place(2);
  EXPECT_EXIT(land.absolute_of({5, 5, 3}), testing::ExitedWithCode(255),
              "^panic in .*battlefield/landscape\\.cc in line [0-9]+\n$");
  // The note before the panic says why the program stopped: it is written
  // past the log's gate, even one that keeps every line out, and the hook
  // of the program's own lines is told of it.
  const std::string note = std::string("^") + log_stamp_pattern +
                           "error: can't convert 40/ 3 to map coordinates \\(not on any map\\)\n"
                           "panic in .*battlefield/landscape\\.cc in line [0-9]+\n$";
  EXPECT_EXIT(land.map_position_of({40, 3}), testing::ExitedWithCode(255), note);
  EXPECT_EXIT(
      {
        set_log_gate([](const char*) { return false; });
        land.map_position_of({40, 3});
      },
      testing::ExitedWithCode(255), note);
  EXPECT_EXIT(
      {
        set_own_line_hook([](const char* text) { fprintf(stderr, "own line: %s\n", text); });
        land.map_position_of({40, 3});
      },
      testing::ExitedWithCode(255), "own line: error: can't convert 40/ 3 to map coordinates");
  EXPECT_EXIT(land.write(stdout), testing::ExitedWithCode(255),
              "^panic in .*battlefield/landscape\\.cc in line [0-9]+\n$");
}

// A fire or smoke statement on the hex, written on the line of test.land.
hex_statement hex_statement_at(int kind, int level, hex_position hex, int line) {
  hex_statement s;
  s.kind = kind;
  s.level = level;
  s.hex = hex;
  s.where.first_line = line;
  s.where.file_name = "test.land";
  return s;
}

TEST_F(Landscapes, FinishNamesTheMapsAndTurnsStatementsIntoChanges) {
  field.place();
  auto statement = hex_statement_at;
  land.add_hex_statement(statement(change_smoke, 1, {0, 5, 2}, 4));
  land.add_hex_statement(statement(change_fire, 0, {7, 5, 1}, 5));
  land.add_hex_statement(statement(change_fire, 0, {3, 5, 9}, 6));
  land.add_hex_statement(statement(change_fire, 0, {20, 5, 1}, 7));
  land.add_hex_statement(statement(change_smoke, 3, {0, 5, 2}, 8));  // replaces the first
  land.add_hex_statement(statement(change_fire, 0, {0, 5, 2}, 9));
  land.finish();
  EXPECT_STREQ(parse_error_text.text,
               "test.land:6 reference to undefined map #9\n"
               "test.land:7 hex 2005,1 lies outside its map\n");
  ASSERT_EQ(land.changes.count, 3);
  struct {
    int kind, value, x, y;
  } expected[] = {{change_smoke, 3, 16, 12}, {change_fire, 0, 7, 12}, {change_fire, 0, 16, 12}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(land.changes[i].kind, expected[i].kind) << i;
    EXPECT_EQ(land.changes[i].value, expected[i].value) << i;
    EXPECT_EQ(land.changes[i].position(), absolute_position(expected[i].x, expected[i].y)) << i;
  }
  EXPECT_EQ(land.hex_statements.count, 0);
  EXPECT_EQ(land.check_when_loaded, 1);
  ASSERT_EQ(land.needed.count, 3);
  const char* names[] = {"map west", "map middle", "map east"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(land.needed[i].name.text, names[i]);
    EXPECT_EQ(land.needed[i].slot, &land.placements[i].map);
  }
}

// A hex on the border two sheets share is one hex under either name: a
// later fire or smoke statement replaces the earlier one for it in its
// place, as it does under one name.
TEST_F(Landscapes, StatementsOnASharedBorderHexUnderEitherNameAreOneChange) {
  field.place();
  auto statement = hex_statement_at;
  land.add_hex_statement(statement(change_fire, 0, {16, 5, 1}, 1));
  land.add_hex_statement(statement(change_smoke, 3, {16, 5, 1}, 2));
  land.add_hex_statement(statement(change_fire, 0, {7, 5, 1}, 3));
  land.add_hex_statement(statement(change_fire, 0, {0, 5, 2}, 4));
  land.add_hex_statement(statement(change_smoke, 1, {0, 5, 2}, 5));
  // Map 3 lies upside down with its hex 1617 on hex 1600 of map 2.
  land.add_hex_statement(statement(change_fire, 0, {16, 0, 2}, 6));
  land.add_hex_statement(statement(change_fire, 0, {16, 17, 3}, 7));
  // The first name again, after the second: the last statement read holds.
  land.add_hex_statement(statement(change_smoke, 2, {16, 5, 1}, 8));
  land.finish();
  EXPECT_STREQ(parse_error_text.text, "");
  struct {
    int kind, value, x, y;
  } expected[] = {{change_fire, 0, 16, 12}, {change_smoke, 2, 16, 12}, {change_fire, 0, 7, 12}, {change_fire, 0, 32, 17}};
  ASSERT_EQ(land.changes.count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(land.changes[i].kind, expected[i].kind) << i;
    EXPECT_EQ(land.changes[i].value, expected[i].value) << i;
    EXPECT_EQ(land.changes[i].position(), absolute_position(expected[i].x, expected[i].y)) << i;
  }
  for (hex_position named : {hex_position(16, 5, 1), hex_position(0, 5, 2)}) {
    EXPECT_STREQ(land.describe_hex(named).text,
                 (std::string("Hex ") + named.to_text().text +
                  " is \"normal\" terrain of level 0. It is currently burning. It contains level 2 smoke.\n")
                     .c_str());
  }
}

// Every hex of eight maps side by side burns and holds smoke, and every
// hex is named a second time with another smoke level. A statement finds the
// one of its kind on its hex, if any, without looking at all earlier ones.
TEST_F(Landscapes, FireAndSmokeStatementsLookAtABoundedNumberOfEarlierOnes) {
  field.west.finish();
  const int count = 8;
  std::string trace = add_maps(land, {placed_map(field.west, 1)});
  for (int number = 2; number <= count; ++number) {
    trace += add_maps(land, {placed_map(field.west, number, 0, {0, 0, number}, {16, 0, number - 1})});
  }
  auto statement = [](int kind, int level, int column, int row, int number) {
    return hex_statement_at(kind, level, {column, row, number}, number);
  };
  int hexes = 0;
  // The border columns two sheets share are one position each.
  std::set<std::pair<int, int>> positions;
  long long before = hex_statement_visits();
  for (int pass = 0; pass < 2; ++pass) {
    for (int number = 1; number <= count; ++number) {
      for (int column = 0; column < map_columns; ++column) {
        for (int row = column % 2; row < map_rows; ++row) {
          land.add_hex_statement(statement(change_fire, 0, column, row, number));
          land.add_hex_statement(statement(change_smoke, pass + 1, column, row, number));
          if (pass == 0) ++hexes;
          absolute_position at = land.absolute_of({column, row, number});
          positions.insert({at.x, at.y});
        }
      }
    }
  }
  // Each statement of the second pass replaces one of the first.
  EXPECT_LE(hex_statement_visits() - before, 2 * hexes);
  // So do statements on a hex off its sheet and on a map the landscape lacks.
  for (int twice = 0; twice < 2; ++twice) {
    land.add_hex_statement(statement(change_fire, 0, 20, 5, 1));
    land.add_hex_statement(statement(change_smoke, 1, 3, 5, 99));
  }
  ASSERT_EQ(land.hex_statements.count, 2 * hexes + 2);
  land.finish();
  EXPECT_STREQ(parse_error_text.text,
               "test.land:1 hex 2005,1 lies outside its map\n"
               "test.land:99 reference to undefined map #99\n");
  ASSERT_EQ(land.changes.count, 2 * static_cast<int>(positions.size()));
  // In the order first written, each smoke with the level written last.
  for (int i = 0; i < land.changes.count; i += 2) {
    EXPECT_EQ(land.changes[i].kind, change_fire);
    EXPECT_EQ(land.changes[i + 1].kind, change_smoke);
    EXPECT_EQ(land.changes[i + 1].value, 2);
    EXPECT_EQ(land.changes[i + 1].position(), land.changes[i].position());
  }
  // Map 8's 1617, the last hex named, lies seven maps of 16 columns east.
  EXPECT_EQ(land.changes[land.changes.count - 1].position(), absolute_position(16 * 7 + 16, 0));
}

// The statements' index holds an entry's worth for each statement, the
// same whether the statements lie scattered, one on each of many sheets,
// or on numbers that no map has, or side by side on one sheet; and a hex
// named before its map is placed and again after is still one statement
// that the later one replaces.
TEST_F(Landscapes, FireAndSmokeStatementsTakeAnEntryEachInTheirIndex) {
  field.west.finish();
  auto statement = [](int kind, int level, int column, int row, int number, int line) {
    return hex_statement_at(kind, level, {column, row, number}, line);
  };
  // Enough that the table's buckets count for little beside the entries.
  const size_t most_per_statement = 96;
  const int sheets = 200;
  // Map 2 is named before it is placed and again after.
  land.add_hex_statement(statement(change_smoke, 1, 4, 4, 2, 1));
  std::string trace = add_maps(land, {placed_map(field.west, 1)});
  for (int number = 2; number <= sheets; ++number) {
    trace += add_maps(land, {placed_map(field.west, number, 0, {0, 0, number}, {16, 0, number - 1})});
  }
  land.add_hex_statement(statement(change_smoke, 3, 4, 4, 2, 2));
  // A fire on each sheet and a smoke beside it, far from the others.
  for (int number = 1; number <= sheets; ++number) {
    land.add_hex_statement(statement(change_fire, 0, 8, 8, number, 10 + number));
    land.add_hex_statement(statement(change_smoke, 1, 8, 9, number, 10 + number));
  }
  ASSERT_EQ(land.hex_statements.count, 1 + 2 * sheets);
  EXPECT_LE(land.statement_index_bytes(), most_per_statement * static_cast<size_t>(land.hex_statements.count));
  const int unplaced = 1000;
  for (int number = 1000; number < 1000 + unplaced; ++number) {
    land.add_hex_statement(statement(change_fire, 0, 5, 5, number, number));
  }
  // Every hex of the first sheet.
  int first_sheet = 0;
  for (int column = 0; column < map_columns; ++column) {
    for (int row = column % 2; row < map_rows; ++row, ++first_sheet) {
      land.add_hex_statement(statement(change_fire, 0, column, row, 1, 3));
    }
  }
  const int statements = land.hex_statements.count;
  EXPECT_EQ(statements, 1 + 2 * sheets + unplaced + first_sheet - 1);
  EXPECT_LE(land.statement_index_bytes(), most_per_statement * static_cast<size_t>(statements));
  land.finish();
  EXPECT_EQ(land.statement_index_bytes(), 0u);
  EXPECT_EQ(std::string(parse_error_text.text).rfind("test.land:1000 reference to undefined map #1000\n", 0), 0u);
  ASSERT_EQ(land.changes.count, statements - unplaced);
  EXPECT_EQ(land.changes[0].kind, change_smoke);
  EXPECT_EQ(land.changes[0].value, 3);
  EXPECT_EQ(land.changes[0].position(), land.absolute_of({4, 4, 2}));
}

TEST_F(LandscapesDeathTest, HexStatementsAfterFinishAreInternalErrors) {
  field.place(1);
  hex_statement fire;
  fire.hex = {5, 5, 1};
  land.add_hex_statement(fire);
  land.finish();
  EXPECT_EXIT(land.add_hex_statement(fire), testing::ExitedWithCode(255),
              "^panic in .*battlefield/landscape\\.cc in line [0-9]+\n$");
}

TEST_F(Landscapes, CheckAcceptsMapsThatAgreeWhereTheyOverlap) {
  field.west.apply_command(map_statement(map_ground, wood_h, 7, 5, 7, 5));
  field.place();
  EXPECT_STREQ(land.check(nullptr).text, "");
}

TEST_F(Landscapes, CheckRefusesMapsThatDisagreeWhereTheyOverlap) {
  field.middle.apply_command(map_statement(map_level, 1, 0, 5, 0, 5));
  field.east.apply_command(map_statement(map_ground, wood_l, 16, 5, 16, 5));
  field.place();
  EXPECT_STREQ(land.check(nullptr).text,
               "maps 1 and 2 differ at hex 16/12\n"
               "maps 2 and 3 differ at hex 32/5\n");
}

// A landscape that places no map has no hex for anything to stand on.
TEST_F(Landscapes, CheckRefusesALandscapeWithoutMaps) {
  landscape empty;
  empty.finish();
  EXPECT_EQ(empty.check_when_loaded, 1);
  EXPECT_STREQ(empty.check(nullptr).text, "the landscape places no map\n");
  EXPECT_STREQ(empty.layout_text().text, "");
  EXPECT_EQ(empty.layout_length(), 0);
}

TEST_F(Landscapes, CheckRefusesHexesOnMoreThanTwoMaps) {
  field.west.finish();
  field.middle.finish();
  field.east.finish();
  add_maps(land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {0, 0, 2}, {0, 0, 1}),
                  placed_map(field.east, 3, 0, {5, 5, 3}, {5, 5, 1})});
  std::string problems = land.check(nullptr).text;
  EXPECT_TRUE(problems.starts_with("hex 0/0 lies on more than two maps\nhex 0/1 lies on more than two maps\n"))
      << problems.substr(0, 200);
}

// Maps west or south of the first one are scanned too. Four maps meeting at
// a corner put it on four maps.
TEST_F(Landscapes, CheckScansMapsAtNegativeOffsets) {
  field.east.apply_command(map_statement(map_level, 3, 16, 5, 16, 5));
  field.west.finish();
  field.middle.finish();
  field.east.finish();
  add_maps(land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {16, 0, 2}, {0, 0, 1}),
                  placed_map(field.east, 3, 0, {0, 0, 3}, {0, 17, 2}),
                  placed_map(field.east, 4, 0, {0, 0, 4}, {0, 17, 1})});
  EXPECT_EQ(land.placements[1].offset, absolute_position(-16, 0));
  EXPECT_EQ(land.placements[2].offset, absolute_position(-16, -17));
  EXPECT_EQ(land.placements[3].offset, absolute_position(0, -17));
  EXPECT_STREQ(land.check(nullptr).text,
               "maps 3 and 4 differ at hex 0/-5\n"
               "hex 0/0 lies on more than two maps\n");
}

// The report lists the hexes from west to east, and from south to north
// within a column, wherever they lie: the northern seam's hex comes first.
TEST_F(Landscapes, CheckReportsHexesColumnByColumn) {
  field.west.apply_command(map_statement(map_level, 1, 10, 0, 10, 0));
  field.east.apply_command(map_statement(map_level, 1, 4, 17, 4, 17));
  field.west.finish();
  field.middle.finish();
  field.east.finish();
  add_maps(land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {0, 17, 2}, {0, 0, 1}),
                  placed_map(field.east, 3, 0, {0, 17, 3}, {0, 0, 2})});
  EXPECT_EQ(land.placements[2].offset, absolute_position(0, 34));
  EXPECT_STREQ(land.check(nullptr).text,
               "maps 2 and 3 differ at hex 4/34\n"
               "maps 1 and 2 differ at hex 10/17\n");
}

// Two pairs of maps that differ on every hex, the second pair north of the
// first and sharing its seam: of six hundred problems the check lists the
// hundred first in its order, though it finds the northern pair's last.
TEST_F(Landscapes, CheckListsTheFirstHundredProblems) {
  field.middle.apply_command(map_statement(map_level, 1, 0, 0, map_columns - 1, map_rows - 1));
  field.west.finish();
  field.middle.finish();
  add_maps(land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {0, 0, 2}, {0, 0, 1}),
                  placed_map(field.west, 3, 0, {0, 17, 3}, {0, 0, 1}),
                  placed_map(field.middle, 4, 0, {0, 0, 4}, {0, 0, 3})});
  ASSERT_EQ(land.placements[2].offset, absolute_position(0, 17));
  std::string expected;
  int listed = 0;
  for (int x = 0; listed < most_parse_errors; ++x) {
    for (int y = 0; y <= 34 && listed < most_parse_errors; ++y) {
      bool south = on_map(x, 17 - y), north = on_map(x, 34 - y);
      std::string at = std::to_string(x) + "/" + std::to_string(y);
      if (south && north) {
        expected += "hex " + at + " lies on more than two maps\n";
      } else if (south || north) {
        expected += (south ? "maps 1 and 2" : "maps 3 and 4") + std::string(" differ at hex ") + at + "\n";
      } else {
        continue;
      }
      ++listed;
    }
  }
  EXPECT_TRUE(expected.ends_with("maps 3 and 4 differ at hex 2/30\n"));
  EXPECT_EQ(land.check(nullptr).text, expected);
}

// Maps placed corner to corner, each with its 0000 on the 1617 of the one
// before, span a box of the square of their number. Placing a map finds the
// two it is compared with by their numbers, and the check looks at each
// map's own hexes alone (and at the two maps of a shared hex). Every second
// corner differs in level.
TEST_F(Landscapes, PlacingAndCheckingLookAtEachMapABoundedNumberOfTimes) {
  field.middle.apply_command(map_statement(map_level, 1, 0, 0, 0, 0));
  field.west.finish();
  field.middle.finish();
  const int count = 40;
  long long before = placement_visits();
  testing::internal::CaptureStderr();
  land.add_map(placed_map(field.west, 1));
  for (int number = 2; number <= count; ++number) {
    land.add_map(placed_map(number % 2 == 0 ? field.middle : field.west, number, 0, {0, 0, number},
                            {16, 17, number - 1}));
  }
  testing::internal::GetCapturedStderr();
  EXPECT_LE(placement_visits() - before, 2 * count);
  ASSERT_EQ(land.placements.count, count);
  EXPECT_EQ(land.placements[count - 1].offset, absolute_position(16 * (count - 1), -17 * (count - 1)));
  std::string expected;
  for (int number = 1; number < count; number += 2) {
    expected += "maps " + std::to_string(number) + " and " + std::to_string(number + 1) + " differ at hex " +
                std::to_string(16 * number) + "/" + std::to_string(-17 * (number - 1)) + "\n";
  }
  before = placement_visits();
  EXPECT_EQ(land.check(nullptr).text, expected);
  EXPECT_LE(placement_visits() - before, 2 * count * map_columns * map_rows);
}

TEST_F(Landscapes, ContentOfHexesWithGroundLevelAndRoads) {
  field.west.apply_command(map_statement(map_ground, wood_h, 7, 5, 7, 5));
  field.west.apply_command(map_statement(map_level, 2, 7, 5, 7, 5));
  field.east.apply_command(map_statement(map_ground, water3, 4, 4, 4, 4));
  field.east.apply_command(map_statement(map_level, -1, 4, 4, 4, 4));
  field.east.apply_command(map_statement(map_road_part, 0, 8, 8, 8, 8));
  field.place();
  struct {
    hex_position hex;
    const char* code;
    int level;
    int roads;
  } cases[] = {
      {{7, 5, 1}, "wood_h", 2, 0},
      {{4, 4, 3}, "water3", -1, 0},
      // Upside down, a road toward the map's north leads south.
      {{8, 8, 3}, "normal", 0, 1 << 3},
      // The ring around the maps: normal ground at level 0, no roads.
      {{-1, 5, 1}, "normal", 0, 0},
      {{0, 18, 2}, "normal", 0, 0},
      {{-1, 6, 3}, "normal", 0, 0},
  };
  for (const auto& c : cases) {
    ground_row ground;
    int level = 99;
    testing::internal::CaptureStderr();
    land.hex_content(c.hex, ground, level);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_STREQ(ground.code, c.code) << c.hex.to_text().text;
    EXPECT_EQ(level, c.level) << c.hex.to_text().text;
    EXPECT_EQ(ground.spare, c.roads) << c.hex.to_text().text;
  }
  ground_row ground;
  int level;
  land.hex_content(absolute_position(7, 12), ground, level);
  EXPECT_STREQ(ground.code, "wood_h");
}

// Each map gives the roads on its own side of a shared border hex: none is
// lost, and a road of the other half is not taken from the wrong map. On an
// upside-down map roads and halves are turned.
TEST_F(Landscapes, RoadsOnSharedBorderHexesComeFromTheirOwnQuarters) {
  field.west.apply_command(map_statement(map_road, 0, 16, 4, 16, 6));
  field.west.apply_command(map_statement(map_road_part, 2, 16, 5, 16, 5));    // east half: not west's
  field.middle.apply_command(map_statement(map_road_part, 1, 0, 5, 0, 5));
  field.middle.apply_command(map_statement(map_road_part, 5, 0, 5, 0, 5));    // west half: not middle's
  field.middle.apply_command(map_statement(map_road_part, 5, 16, 12, 16, 12));
  field.middle.apply_command(map_statement(map_road_part, 1, 16, 12, 16, 12));  // east half: not middle's
  field.east.apply_command(map_statement(map_road_part, 5, 16, 5, 16, 5));    // turned: south-east
  field.east.apply_command(map_statement(map_road_part, 1, 16, 5, 16, 5));    // turned: south-west, not east's
  field.place();
  struct {
    hex_position hex;
    int roads;
  } cases[] = {
      {{16, 5, 1}, (1 << 0) | (1 << 1) | (1 << 3)},
      {{0, 5, 2}, (1 << 0) | (1 << 1) | (1 << 3)},
      {{16, 4, 1}, 1 << 3},
      {{16, 12, 2}, (1 << 5) | (1 << 2)},
      {{16, 5, 3}, (1 << 5) | (1 << 2)},
  };
  for (const auto& c : cases) {
    ground_row ground;
    int level;
    land.hex_content(c.hex, ground, level);
    EXPECT_EQ(ground.spare, c.roads) << c.hex.to_text().text;
  }
}

TEST_F(Landscapes, TheLastCoveringMapGivesGroundAndLevel) {
  field.west.apply_command(map_statement(map_ground, wood_l, 16, 5, 16, 5));
  field.middle.apply_command(map_statement(map_level, 2, 0, 5, 0, 5));
  field.place(2);
  ground_row ground;
  int level;
  land.hex_content({16, 5, 1}, ground, level);
  EXPECT_STREQ(ground.code, "normal");
  EXPECT_EQ(level, 2);
}

TEST_F(Landscapes, AHexFarFromEveryMapIsNormalGroundAfterAReport) {
  field.place(2);
  struct {
    hex_position hex;
    const char* report;
  } cases[] = {
      {{50, 50, 1}, "Illegal Landscape Content Request: 5050,1\n"},
      {{5, 5, 7}, "Illegal Landscape Content Request: 0505,7\n"},
  };
  for (const auto& c : cases) {
    ground_row ground;
    int level = 5;
    testing::internal::CaptureStderr();
    land.hex_content(c.hex, ground, level);
    EXPECT_EQ(logged_lines(testing::internal::GetCapturedStderr()), c.report);
    EXPECT_STREQ(ground.code, "normal");
    EXPECT_EQ(level, 0);
    EXPECT_EQ(ground.spare, 0);
  }
}

TEST_F(Landscapes, GroundChangesReplaceTheGroundAndKeepTheRoads) {
  field.west.apply_command(map_statement(map_ground, wood_h, 7, 5, 7, 5));
  field.west.apply_command(map_statement(map_road, 0, 7, 4, 7, 6));
  field.place();
  land.set_change(change_ground, wood_l, land.absolute_of({7, 5, 1}));
  ground_row ground;
  int level;
  land.hex_content({7, 5, 1}, ground, level);
  EXPECT_STREQ(ground.code, "wood_l");
  EXPECT_EQ(ground.spare, (1 << 0) | (1 << 3));
}

TEST_F(Landscapes, SightLayers) {
  field.west.apply_command(map_statement(map_ground, wood_l, 2, 2, 2, 2));
  field.west.apply_command(map_statement(map_level, 1, 2, 2, 2, 2));
  field.west.apply_command(map_statement(map_ground, wood_h, 3, 3, 3, 3));
  field.west.apply_command(map_statement(map_ground, water3, 4, 4, 4, 4));
  field.west.apply_command(map_statement(map_level, 2, 5, 5, 5, 5));
  field.place();
  land.set_change(change_smoke, 1, land.absolute_of({2, 2, 1}));
  land.set_change(change_smoke, 3, land.absolute_of({3, 3, 1}));
  land.set_change(change_smoke, 1, land.absolute_of({5, 5, 1}));
  struct expected_layer {
    int low, high, value;
    const char* name;
  };
  struct {
    hex_position hex;
    int level, top;
    std::vector<expected_layer> layers;
  } cases[] = {
      // Smoke within the wood is swallowed by it.
      {{2, 2, 1}, 1, 1, {{1, 3, 1, "light wood"}}},
      {{3, 3, 1}, 0, 0, {{0, 2, 2, "heavy wood"}, {3, 3, 2, "smoke"}}},
      {{4, 4, 1}, 0, 3, {}},
      {{5, 5, 1}, 2, 2, {{2, 3, 2, "smoke"}}},
  };
  for (const auto& c : cases) {
    hex_sight sight = land.sight_layers(c.hex);
    EXPECT_EQ(sight.level, c.level) << c.hex.to_text().text;
    EXPECT_EQ(sight.top, c.top) << c.hex.to_text().text;
    ASSERT_EQ(sight.layers.count, static_cast<int>(c.layers.size())) << c.hex.to_text().text;
    for (int i = 0; i < sight.layers.count; ++i) {
      EXPECT_EQ(sight.layers[i].low, c.layers[i].low);
      EXPECT_EQ(sight.layers[i].high, c.layers[i].high);
      EXPECT_EQ(sight.layers[i].value, c.layers[i].value);
      EXPECT_STREQ(sight.layers[i].name, c.layers[i].name);
    }
  }
  hex_sight wood = land.sight_layers(absolute_position(3, 14));
  EXPECT_STREQ(wood.layer_at(3)->name, "smoke");
  EXPECT_STREQ(wood.layer_at(0)->name, "heavy wood");
  EXPECT_EQ(wood.layer_at(4), nullptr);
  EXPECT_EQ(wood.layer_at(-1), nullptr);
}

TEST(HexDistance, Examples) {
  struct {
    absolute_position a, b;
    int distance;
  } cases[] = {
      {{0, 0}, {1, 0}, 1},  {{0, 0}, {1, -1}, 1}, {{0, 0}, {1, 1}, 2},   {{0, 0}, {3, 1}, 3},
      {{5, 7}, {6, 8}, 1},  {{5, 7}, {6, 6}, 2},  {{0, 0}, {0, 0}, 0},   {{-1, 0}, {0, 0}, 1},
      {{-1, 0}, {0, 1}, 1}, {{-3, 2}, {4, 2}, 7}, {{-16, 0}, {16, 0}, 32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_distance(c.a, c.b), c.distance) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_EQ(hex_distance(c.b, c.a), c.distance);
  }
}

// The distance is the number of steps, also west and south of the first map.
TEST(HexDistance, AgreesWithTheFewestSteps) {
  const int size = 25;  // positions -12..12 in both axes around each start
  for (absolute_position start : {absolute_position(0, 0), absolute_position(-7, -3), absolute_position(5, -20)}) {
    std::vector<int> steps(size * size, -1);
    auto slot = [&](absolute_position p) -> int* {
      int i = p.x - start.x + size / 2, j = p.y - start.y + size / 2;
      return i < 0 || j < 0 || i >= size || j >= size ? nullptr : &steps[i * size + j];
    };
    std::vector<absolute_position> wave = {start};
    *slot(start) = 0;
    for (int distance = 1; !wave.empty(); ++distance) {
      std::vector<absolute_position> next;
      for (absolute_position from : wave) {
        for (int d = 0; d < 6; ++d) {
          absolute_position to = from;
          to.step(d, nullptr);
          int* seen = slot(to);
          if (seen == nullptr || *seen != -1) continue;
          *seen = distance;
          next.push_back(to);
        }
      }
      wave = next;
    }
    for (int x = start.x - 5; x <= start.x + 5; ++x) {
      for (int y = start.y - 5; y <= start.y + 5; ++y) {
        EXPECT_EQ(hex_distance(start, {x, y}), *slot({x, y})) << start.x << "," << start.y << " to " << x << "," << y;
      }
    }
  }
}

TEST(HexCentre, PlanePoints) {
  struct {
    absolute_position at;
    double x, y;
  } cases[] = {
      {{0, 0}, 0.0, 0.0}, {{1, 0}, 15.0, 8.66025404}, {{-1, 0}, -15.0, 8.66025404}, {{2, 3}, 30.0, 51.96152424},
  };
  for (const auto& c : cases) {
    hex_point centre = hex_centre(c.at);
    EXPECT_DOUBLE_EQ(centre.x, c.x);
    EXPECT_DOUBLE_EQ(centre.y, c.y);
  }
  // Neighbours lie one hex width apart, in every direction and parity.
  for (int x : {-3, -2, 4, 5}) {
    hex_point from = hex_centre(absolute_position(x, 2));
    for (int d = 0; d < 6; ++d) {
      absolute_position there(x, 2);
      there.step(d, nullptr);
      hex_point to = hex_centre(there);
      EXPECT_NEAR(std::hypot(to.x - from.x, to.y - from.y), 17.3205, 1e-4) << x << " " << d;
    }
  }
  hex_point on_map = hex_centre(hex_position(0, 17, 0), nullptr);
  EXPECT_DOUBLE_EQ(on_map.y, 0.0);
}

TEST_F(Landscapes, HexQueriesInMapPositions) {
  field.place();
  EXPECT_TRUE(land.same_hex({16, 0, 1}, {0, 0, 2}));
  EXPECT_TRUE(land.same_hex({16, 5, 2}, {16, 12, 3}));
  EXPECT_FALSE(land.same_hex({15, 1, 1}, {0, 0, 2}));
  EXPECT_EQ(land.direction_between({16, 5, 1}, {1, 5, 2}), 1);
  EXPECT_EQ(land.direction_between({16, 5, 1}, {2, 5, 2}), -1);
  EXPECT_EQ(land.hex_distance({0, 0, 1}, {0, 0, 2}), 16);
  EXPECT_EQ(land.hex_distance({0, 17, 1}, {0, 0, 3}), 48);
  EXPECT_EQ(land.hex_distance({8, 8, 3}, {8, 8, 3}), 0);
  hex_point centre = hex_centre(hex_position(0, 0, 2), &land);
  EXPECT_DOUBLE_EQ(centre.x, 240.0);
}

// A copy has lists of its own and shares the maps.
TEST_F(Landscapes, CopiesChangeApart) {
  field.middle.apply_command(map_statement(map_ground, wood_h, 4, 4, 4, 4));
  field.place(2);
  land.record_change(hex_position(4, 4, 2), change_fire, true, 0);
  landscape copy = land;
  copy.convert_terrain({4, 4, 2});
  EXPECT_EQ(copy.placements[1].map, land.placements[1].map);
  EXPECT_EQ(copy.placements[1].offset, absolute_position(16, 0));
  EXPECT_EQ(land.changes.count, 1);
  EXPECT_EQ(copy.changes.count, 2);
  ground_row ground;
  int level;
  land.hex_content({4, 4, 2}, ground, level);
  EXPECT_STREQ(ground.code, "wood_h");
  copy.hex_content({4, 4, 2}, ground, level);
  EXPECT_STREQ(ground.code, "wood_l");
}

}  // namespace

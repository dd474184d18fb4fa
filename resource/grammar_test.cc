// Resource files parsed into maps, landscapes and scenarios, and the
// reports of files that do not parse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/scenario.h"
#include "lib/output_check.h"
#include "lib/test_case_names.h"
#include "lib/test_files.h"
#include "resource/parser.h"
#include "resource/resources.h"

namespace {

// What one parse gives back, split by channel. The reports in result decide whether the parse
// failed, warnings arrive on errors_on_stderr, and written should stay empty because the scanner
// must not echo input. A test that expects success compares result with the empty string.
struct parsed {
  std::string result;
  std::string errors_on_stderr;
  std::string written;  // what the parse wrote to standard output
};

// Each test gets its own directory and database. Text goes through parse, which writes it to a
// file, then through parse_path, which runs the real parser on that file; registered then looks up
// what the parse left in the database. Several parses in one test share db, so earlier resources
// stay loaded unless a test uses parse_into with a database of its own.
class grammar : public testing::Test {
 protected:
  // Reports start with the file's full path, so a test that checks a message rebuilds it with
  // dir.file and the same name. Parsing again under the same name replaces the file but leaves the
  // database as it was.
  parsed parse(const std::string& text, const std::string& name = "f.res") {
    std::string path = dir.file(name);
    write_file(path, text);
    return parse_path(path);
  }
  // parse into a database of the caller's.
  parsed parse_into(resource_database& into, const std::string& text, const std::string& name) {
    std::string path = dir.file(name);
    write_file(path, text);
    return parse_path(path, into);
  }
  parsed parse_path(const std::string& path) { return parse_path(path, db); }
  parsed parse_path(const std::string& path, resource_database& into) {
    parsed p;
    // Both captures must start before the parse and be collected after it. GoogleTest allows one
    // capture per stream at a time, so a test must not call this while it is capturing by itself.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    p.result = parse_resource_file(into, path.c_str()).text;
    p.errors_on_stderr = testing::internal::GetCapturedStderr();
    p.written = testing::internal::GetCapturedStdout();
    return p;
  }
  template <typename T>
  T* registered(const char* name) {
    // The name carries the kind in front, as in "map plain". The cast gives null both for a name
    // that is not found and for a resource of another type, so one null check covers both.
    resource* r = db.lock(name);
    return dynamic_cast<T*>(r);
  }

  // Declared before db, so the database is destroyed first and the directory after it.
  temp_dir dir;
  resource_database db;
};

// Calls through s without a check, so the caller makes sure that the scenario was found.
std::string scenario_text(scenario* s) {
  captured_stream out;
  s->write(out.file());
  return out.text();
}

TEST_F(grammar, empty_and_comment_only_files_register_nothing) {
  EXPECT_EQ(parse("").result, "");
  EXPECT_EQ(parse("/* nothing */\n// at all\n").result, "");
  // An empty result alone would also fit a file that registered something, hence the count.
  EXPECT_EQ(db.loaded.count, 0);
}

TEST_F(grammar, map_with_only_a_default_ground) {
  parsed p = parse("map plain {\n  defaultground wood_h;\n}\n");
  EXPECT_EQ(p.result, "");
  EXPECT_EQ(p.written, "");
  map* sheet = registered<map>("map plain");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->read_only, 1);
  for (int c = 0; c < map_columns; ++c) {
    // The default ground reaches the whole array, column 0 and row 0 included; wood_h is stored as
    // 3.
    for (int r = 0; r < map_rows; ++r) EXPECT_EQ(sheet->ground[c][r], 3);
  }
}

TEST_F(grammar, map_statements_over_hex_lists) {
  parsed p = parse(
      "map sheet {\n"
      "  defaultground normal;\n"
      "  ground rough 0101 0305-0310;\n"
      "  level 1994 0202;\n"
      "  level -2 0203 - 0204;\n"
      "  road 0101-0105-0306;\n"
      "  road part north 1010 1111;\n"
      "}\n");
  EXPECT_EQ(p.result, "");
  map* sheet = registered<map>("map sheet");
  ASSERT_NE(sheet, nullptr);
  // Hex 0101 is column 1, row 1, and indexes the array directly. Rough is stored as 6 and normal
  // as 0. The range 0305-0310 includes both ends, so rows 5 to 10 of column 3 change while rows 4
  // and 11 keep the default.
  EXPECT_EQ(sheet->ground[1][1], 6);
  EXPECT_EQ(sheet->ground[3][4], 0);
  for (int r = 5; r <= 10; ++r) EXPECT_EQ(sheet->ground[3][r], 6);
  EXPECT_EQ(sheet->ground[3][11], 0);
  // 1994 has four digits, as a hex does, yet after "level" it is stored as the number.
  EXPECT_EQ(sheet->level[2][2], 1994);
  EXPECT_EQ(sheet->level[2][3], -2);
  EXPECT_EQ(sheet->level[2][4], -2);
  // The chain: 0101 to 0105 along the column, then on from 0105 to 0306.
  EXPECT_EQ(sheet->roads[1][1], 1 << 3);
  // Bit 0 leads to the next lower row and bit 3 to the next higher one. The first hex of the chain
  // has just bit 3; 0103 lies inside the leg and has both, 1 + 8 = 9.
  EXPECT_EQ(sheet->roads[1][3], (1 << 0) | (1 << 3));
  EXPECT_NE(sheet->roads[1][5] & (1 << 0), 0);
  // 0105 is where the two legs meet: bit 0 goes back up the column, and some other bit must lead
  // on towards 0306.
  EXPECT_NE(sheet->roads[1][5] & ~(1 << 0), 0);
  EXPECT_NE(sheet->roads[3][6], 0);
  // "road part north" sets the one named bit in each listed hex and joins nothing: 1010 and 1111
  // both hold exactly 1.
  EXPECT_EQ(sheet->roads[10][10], 1);
  EXPECT_EQ(sheet->roads[11][11], 1);
}

TEST_F(grammar, a_level_past_four_digits_is_refused_at_its_statement) {
  struct {
    const char* level;
    bool refused;
  } cases[] = {{"9999", false}, {"-9999", false}, {"10000", true}, {"-10000", true},
               {"2147483647", true}, {"-2147483648", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The cases all define "map m", so each needs an empty database to keep one from seeing the
    // map of another.
    resource_database fresh;
    std::string path = dir.file("m.map");
    std::string said =
        parse_into(fresh, std::string("map m {\n defaultground wood_h;\n level ") + c.level + " 0808;\n}\n", "m.map")
            .result;
    auto* sheet = dynamic_cast<map*>(fresh.lock("map m"));
    if (!c.refused) {
      EXPECT_EQ(said, "");
      ASSERT_NE(sheet, nullptr);
      EXPECT_EQ(sheet->level[8][8], atoi(c.level));
      continue;
    }
    // The report stands at the hex after the level. In " level 10000 0808" the number starts at
    // column 8 and takes five columns, then comes a space, so the hex is at 9 + 5 = 14. A minus
    // sign counts as one more column.
    EXPECT_EQ(said, path + ":3." + std::to_string(9 + strlen(c.level)) + " level " + c.level +
                        " lies outside -9999 to 9999\n");
    // The parse fails with it (a load refuses the file); the hex keeps its level.
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->level[8][8], 0);
  }
}

TEST_F(grammar, road_of_single_hexes_is_refused_by_the_map) {
  parsed p = parse("map m {\n defaultground normal;\n road 0101 0105;\n}\n", "m.map");
  std::string file = dir.file("m.map");
  // Without a dash each hex is a road of one point, so both are refused, each at its own column:
  // 0101 starts at 7 and 0105 at 12.
  EXPECT_EQ(p.result, file + ":3.7 a road needs two different points in a straight line\n" + file +
                          ":3.12 a road needs two different points in a straight line\n");
}

TEST_F(grammar, syntax_error_in_a_map_drops_it_and_ends_the_parse) {
  // Column 39 of the second line is the 0100 after "level": a hex stands where a number is needed.
  // The map before the error stays registered, the broken one is dropped, and the third is not
  // read at all.
  parsed p = parse("map good { defaultground normal; }\nmap bad { defaultground normal; level 0100 0305; }\n"
                   "map never { defaultground normal; }\n");
  // The report names the file, the place, what stood there and what was expected.
  EXPECT_EQ(p.result, dir.file("f.res") +
                          ":2.39 parse error at a hex, expected a number, a negative number, a hex or '-' and a hex\n");
  EXPECT_EQ(p.errors_on_stderr, "");
  EXPECT_NE(registered<map>("map good"), nullptr);
  EXPECT_EQ(registered<map>("map bad"), nullptr);
  EXPECT_EQ(registered<map>("map never"), nullptr);
  EXPECT_EQ(db.loaded.count, 1);
}

TEST_F(grammar, landscape_placements_and_fire_and_smoke) {
  parsed p = parse(
      "landscape field {\n"
      "  map 1 west;\n"
      "  map 2 east upsidedown upsidedown 0000 on 1600,1;\n"
      "  smoke 2 0303,1 0404,2;\n"
      "  fire 0505,1;\n"
      "}\n");
  EXPECT_EQ(p.result, "");
  landscape* land = registered<landscape>("landscape field");
  ASSERT_NE(land, nullptr);
  ASSERT_EQ(land->placements.count, 2);
  EXPECT_STREQ(land->placements[0].map_name.text, "west");
  // A placement without an "on" part has no neighbour to attach to, which is marked by map -1.
  EXPECT_EQ(land->placements[0].other_hex.map, -1);
  EXPECT_EQ(land->placements[0].where.first_line, 2);
  EXPECT_EQ(land->placements[0].where.first_column, 3);
  const map_placement& east = land->placements[1];
  EXPECT_EQ(east.number, 2);
  // "upsidedown" is written twice in the statement; the flag is set rather than toggled or added
  // up, so repeating it changes nothing.
  EXPECT_EQ(east.flags, placement_upside_down);
  // The hex before "on" belongs to the map being placed and gets its number, 2. The one after "on"
  // names its map itself: 1600,1 is column 16, row 0 of map 1.
  EXPECT_EQ(east.own_hex, hex_position(0, 0, 2));
  EXPECT_EQ(east.other_hex, hex_position(16, 0, 1));
  // Each placement also adds the map's resource name, with the kind in front, to the list of what
  // the landscape needs.
  ASSERT_EQ(land->needed.count, 2);
  EXPECT_STREQ(land->needed[1].name.text, "map east");
  // One change is kept per hex, not per statement: two for the smoke and one for the fire, in the
  // order written.
  ASSERT_EQ(land->changes.count, 3);
  EXPECT_EQ(land->changes[0].kind, change_smoke);
  EXPECT_EQ(land->changes[0].value, 2);
  EXPECT_EQ(land->changes[2].kind, change_fire);
}

TEST_F(grammar, a_smoke_level_below_one_or_past_four_digits_is_refused_at_its_statement) {
  struct {
    const char* level;
    bool refused;
  } cases[] = {{"1", false},  {"9999", false},  {"0", true},          {"-1", true},
               {"10000", true}, {"-2147483648", true}, {"2147483647", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    resource_database fresh;
    std::string path = dir.file("l.land");
    std::string said = parse_into(fresh,
                                  std::string("landscape l {\n map 1 west;\n smoke ") + c.level +
                                      " 0303,1 0404,1;\n fire 0505,1;\n}\n",
                                  "l.land")
                           .result;
    auto* land = dynamic_cast<landscape*>(fresh.lock("landscape l"));
    ASSERT_NE(land, nullptr);
    if (!c.refused) {
      EXPECT_EQ(said, "");
      ASSERT_EQ(land->changes.count, 3);
      EXPECT_EQ(land->changes[0].value, atoi(c.level));
      continue;
    }
    // Once, at the statement's first hex, and nothing of it kept; the fire
    // after it stays.
    std::string at = path + ":3." + std::to_string(9 + strlen(c.level)) + " ";
    std::string message = std::string("smoke level ") + c.level + " lies outside 1 to 9999\n";
    EXPECT_EQ(said, at + message);
    // Had the refused smoke been kept, there would be three changes. Unlike a syntax error in a
    // map, this leaves the landscape registered.
    ASSERT_EQ(land->changes.count, 1);
    EXPECT_EQ(land->changes[0].kind, change_fire);
  }
}

// A statement naming many hexes that are all wrong in the same way says so
// once, at the first of them; the next statement says so again.
TEST_F(grammar, a_fault_shared_by_the_hexes_of_a_statement_is_reported_once) {
  // 150 hexes of the grid of a map, from the row given on: rows 0 to 8 or
  // 9 to 17.
  // The maps, when two, take turns.
  auto hexes = [](int first_row, int map, int other_map = 0) {
    std::string list;
    for (int i = 0; i < 150; ++i) {
      char hex[24];
      // Columns run from 0 to 16, then the row goes up by one. With first_row 9, i = 20 gives
      // column 3 and row 10, written " 0310,1". The last, i = 149, is eight rows past the first.
      // When other_map is given, it takes the odd i.
      snprintf(hex, sizeof hex, " %02d%02d,%d", i % 17, first_row + i / 17, other_map != 0 && i % 2 ? other_map : map);
      list += hex;
    }
    return list;
  };
  // The hexes of the grid's first row in odd columns are not on the map.
  auto off_the_map = [](int first_column) {
    std::string list;
    // Steps by two from an odd start, so the columns stay odd: 1, 3, 5, 7 from 1, and 9, 11, 13,
    // 15 from 9.
    for (int column = first_column; column < first_column + 8; column += 2) {
      char hex[24];
      snprintf(hex, sizeof hex, " %02d00,1", column);
      list += hex;
    }
    return list;
  };
  // Each case writes the same statement twice with different hexes and expects one message from
  // each. Where the text names a map or a hex, it is that of the first hex in the statement: with
  // maps 7 and 8 taking turns, the first statement reports #7 and the second, which starts with 8,
  // reports #8.
  struct {
    const char* kind;
    std::string statement;  // the hexes follow it
    std::string hexes[2];   // of the first statement and the second
    std::string message[2];
  } cases[] = {
      {"a smoke level below the lowest", "smoke 0", {hexes(0, 1), hexes(9, 1)},
       {"smoke level 0 lies outside 1 to 9999", "smoke level 0 lies outside 1 to 9999"}},
      {"a smoke level past the highest", "smoke 10000", {hexes(0, 1), hexes(9, 1)},
       {"smoke level 10000 lies outside 1 to 9999", "smoke level 10000 lies outside 1 to 9999"}},
      {"a map not placed", "fire", {hexes(0, 7), hexes(9, 7)},
       {"reference to undefined map #7", "reference to undefined map #7"}},
      {"two maps not placed, taking turns", "fire", {hexes(0, 7, 8), hexes(9, 8, 7)},
       {"reference to undefined map #7", "reference to undefined map #8"}},
      {"hexes off their map", "fire", {off_the_map(1), off_the_map(9)},
       {"hex 0100,1 lies outside its map", "hex 0900,1 lies outside its map"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    resource_database fresh;
    std::string said = parse_into(fresh,
                                  "landscape l {\n map 1 west;\n " + c.statement + c.hexes[0] + ";\n " +
                                      c.statement + c.hexes[1] + ";\n fire 0505,1;\n}\n",
                                  "l.land")
                           .result;
    std::string path = dir.file("l.land");
    // The statement follows one space and each hex brings its own, so the first hex is at 3 plus
    // the statement's length: column 10 for "smoke 0", column 7 for "fire".
    std::string column = std::to_string(3 + c.statement.size());
    EXPECT_EQ(said, path + ":3." + column + " " + c.message[0] + "\n" + path + ":4." + column + " " + c.message[1] +
                        "\n");
    // Kept, with the statement after them.
    auto* land = dynamic_cast<landscape*>(fresh.lock("landscape l"));
    // Expects and continues instead of asserting, so a failure in one case does not keep the
    // others from running.
    EXPECT_NE(land, nullptr);
    if (land == nullptr) continue;
    EXPECT_EQ(land->changes.count, 1);
    if (land->changes.count == 1) {
      EXPECT_EQ(land->changes[0].kind, change_fire);
    }
  }
}

TEST_F(grammar, bad_landscape_statement_is_reported_and_skipped) {
  parsed p = parse(
      "landscape l {\n"
      "  map 1 west;\n"
      "  map 2 ;\n"
      "  map 3 east 0000 on 1600,1;\n"
      "}\n",
      "l.land");
  std::string file = dir.file("l.land");
  // Two reports come from the one bad statement, both at the semicolon in column 9: the syntax
  // error, then the landscape's own message as it recovers. Reading goes on with the next
  // statement, so maps 1 and 3 are both placed.
  EXPECT_EQ(p.result, file + ":3.9 parse error at ';', expected a name\n" + file + ":3.9 unknown command for landscape.\n");
  landscape* land = registered<landscape>("landscape l");
  ASSERT_NE(land, nullptr);
  EXPECT_EQ(land->placements.count, 2);
}

TEST_F(grammar, double_map_number_is_reported_at_both_statements) {
  parsed p = parse("landscape l {\n map 1 west;\n map 1 east 0000 on 0000,1;\n}\n", "d.land");
  std::string file = dir.file("d.land");
  // The later statement is reported first, followed by the place of the first use.
  EXPECT_EQ(p.result, file + ":3.2 double use of map number\n" + file + ":2.2 first used here\n");
}

TEST_F(grammar, scenario_teams_and_their_names) {
  parsed p = parse(
      "scenario clash {\n"
      "  team { name first; forcestrength tonnage >= 200; }\n"
      "  team header { name inner; }\n"
      "  team { forcestrength mechs < 2; name later; name last; forcestrength cv > 3; }\n"
      "  team { }\n"
      "}\n");
  EXPECT_EQ(p.result, "");
  scenario* s = registered<scenario>("scenario clash");
  ASSERT_NE(s, nullptr);
  // The written form shows which statement won. A name in the team's heading beats one inside the
  // block, so "inner" is gone. Among repeated statements the last counts: "last" replaces "later",
  // and cv > 3 replaces mechs < 2. A team with neither is written as an empty block.
  EXPECT_EQ(scenario_text(s),
            "scenario clash {\n"
            "team first {\nforcestrength (tonnage>=200);\n}\n"
            "team header {\n}\n"
            "team last {\nforcestrength (cv>3);\n}\n"
            "team {\n}\n"
            "}\n");
}

// A condition as typed and as the writer prints it, with a pair of parentheses around each
// comparison and each operation, so that the grouping can be seen in the text.
struct condition_case {
  const char* name;
  const char* written;
  const char* read;
};
// GoogleTest finds this overload by the argument's type and uses it to show the parameter;
// otherwise it would print the struct's raw bytes.
void PrintTo(const condition_case& c, std::ostream* out) { *out << c.name; }

// The grammar fixture already derives from testing::Test, so just the parameter interface is
// added; TestWithParam would bring in a second Test base.
class conditions : public grammar, public testing::WithParamInterface<condition_case> {};

TEST_P(conditions, precedence_and_grouping) {
  std::string text = std::string("scenario clash { team header { forcestrength ") + GetParam().written + "; } }\n";
  ASSERT_EQ(parse(text).result, "");
  scenario* s = registered<scenario>("scenario clash");
  ASSERT_NE(s, nullptr);
  std::string expected = std::string("scenario clash {\nteam header {\nforcestrength ") + GetParam().read + ";\n}\n}\n";
  std::string first = scenario_text(s);
  EXPECT_EQ(first, expected);
  // The written text reads back into the same tree.
  resource_database again;
  // The writer's output goes through the parser once more, into a separate database, so the
  // scenario compared below is the one read back and not the first.
  std::string path = dir.file("again.scn");
  write_file(path, first);
  ASSERT_EQ(parse_resource_file(again, path.c_str()).text, std::string());
  EXPECT_EQ(scenario_text(dynamic_cast<scenario*>(again.lock("scenario clash"))), expected);
}

// && and || have the same rank and group from the left, which differs from C. With mechs 5,
// tonnage 300 and cv 0, the first case reads as (true or false) and false, which is false; C would
// take the && first and get true. "!" covers just the comparison or group right after it, and
// extra parentheses leave no trace in the tree.
INSTANTIATE_TEST_SUITE_P(
    grammar, conditions,
    testing::Values(condition_case{"or_and_and_group_from_the_left", "mechs>=4 || tonnage<200 && cv>10",
                                   "(((mechs>=4)||(tonnage<200))&&(cv>10))"},
                    condition_case{"not_takes_one_comparison", "! mechs<2 || cv>3", "((!(mechs<2))||(cv>3))"},
                    condition_case{"not_of_a_group", "!(mechs<2 || cv>3)", "(!((mechs<2)||(cv>3)))"},
                    condition_case{"parentheses_around_one_comparison", "mechs>=4 && (tonnage<=300)",
                                   "((mechs>=4)&&(tonnage<=300))"},
                    condition_case{"equality_and_a_negative_number", "tonnage == 1200 && cv != -5",
                                   "((tonnage==1200)&&(cv!=-5))"}),
    [](const auto& info) { return case_name(info.param.name); });

// Each open parenthesis stays on the parser's stack until its partner is read. A depth of 5000 has
// to fit and 10000 has to fail in a controlled way, with a message that carries no file or
// position.
TEST_F(grammar, deep_nesting_overflows_the_parser_stack) {
  std::string deep = "scenario clash { team header { forcestrength " + std::string(5000, '(') + "mechs<2" +
                     std::string(5000, ')') + "; } }\n";
  EXPECT_EQ(parse(deep).result, "");
  std::string deeper = "scenario clash { team header { forcestrength " + std::string(10000, '(') + "mechs<2" +
                       std::string(10000, ')') + "; } }\n";
  parsed p = parse(deeper);
  EXPECT_EQ(p.result, "parser stack overflow\n");
}

// "&&" and "||" group from the left without deepening the parser's stack,
// so a file can hold a condition of any length. One of 300,000 comparisons
// is given up whole at a syntax error after it; read without one, it is
// written with a pair of parentheses per comparison and freed with the
// database.
TEST_F(grammar, conditions_of_300000_comparisons_are_freed_and_written) {
  const int terms = 300000;
  std::string chain = "mechs<0";
  // Each operator closes one of these parentheses, so there is one fewer than there are
  // comparisons. With three terms the result would be (((mechs<0)&&(cv>1))||(cv>2)).
  std::string expected(terms - 1, '(');
  expected += "(mechs<0)";
  for (int i = 1; i < terms; ++i) {
    const char* op = i % 2 ? "&&" : "||";
    chain += std::string(" ") + op + " cv>" + std::to_string(i % 10);
    expected += std::string(op) + "(cv>" + std::to_string(i % 10) + "))";
  }
  const std::string head = "scenario clash { team header { forcestrength ";
  // The stray "mechs" comes after a complete condition, one space past the chain, hence the column
  // of both lengths plus 2. The whole condition has been built by then and has to be given up with
  // the scenario.
  parsed broken = parse(head + chain + " mechs; } }\n");
  EXPECT_EQ(broken.result, dir.file("f.res") + ":1." + std::to_string(head.size() + chain.size() + 2) +
                               " parse error at mechs, expected &&, || or ';'\n");
  EXPECT_EQ(db.loaded.count, 0);

  ASSERT_EQ(parse(head + chain + "; } }\n").result, "");
  scenario* s = registered<scenario>("scenario clash");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(scenario_text(s), "scenario clash {\nteam header {\nforcestrength " + expected + ";\n}\n}\n");
}

TEST_F(grammar, warnings_alone_do_not_fail) {
  parsed p = parse("/* a /* b */ map m { defaultground normal; }\n", "w.map");
  EXPECT_EQ(p.result, "");
  EXPECT_EQ(p.errors_on_stderr, dir.file("w.map") + ":1.6 warning: `/*' within comment\n");
}

TEST_F(grammar, dos_line_ends_fail) {
  parsed p = parse("map m {\r\n defaultground normal;\r\n}\r\n", "dos.map");
  std::string file = dir.file("dos.map");
  // The code is printed in octal: 015 is the carriage return, 13. One is reported per line, and
  // the parse carries on after each.
  EXPECT_EQ(p.result, file + ":1.8 illegal character 015\n" + file + ":2.23 illegal character 015\n" + file +
                          ":3.2 illegal character 015\n");
}

// A comment or string left open at the end of a file leaves the scanner in the middle of it. If
// that state lasted into the next parse, the text of "bravo" or "delta" would be swallowed; the
// count of four shows that none was.
TEST_F(grammar, a_file_ending_in_a_comment_or_string_leaves_the_next_parse_alone) {
  EXPECT_EQ(parse("map alpha { defaultground normal; } /* open", "a.map").result, "");
  EXPECT_EQ(parse("map bravo { defaultground normal; }", "b.map").result, "");
  EXPECT_EQ(parse("map charlie { defaultground normal; } \"open", "c.map").result, "");
  EXPECT_EQ(parse("map delta { defaultground normal; }", "d.map").result, "");
  EXPECT_EQ(db.loaded.count, 4);
}

TEST_F(grammar, a_parse_after_a_failed_one_starts_afresh) {
  EXPECT_NE(parse("map alpha {\n\n level 0100 0101; }").result, "");
  parsed p = parse("#", "x.map");
  EXPECT_EQ(p.result, dir.file("x.map") + ":1.1 illegal character 043\n");
}

// A file of garbage makes one report per byte: the errors stop after a
// bounded number with "too many errors" and the rest is not read; warnings
// are shown up to a bounded number.
TEST_F(grammar, too_many_errors_end_the_parse) {
  parsed p = parse(std::string(10000, '\0') + "\n/* /* */\n", "nul.map");
  std::string expected;
  for (int column = 1; column <= most_parse_errors; ++column) {
    expected += dir.file("nul.map") + ":1." + std::to_string(column) + " illegal character 00\n";
  }
  // The limit itself is still reported in full; the byte after it brings the closing message in
  // place of its own.
  expected += dir.file("nul.map") + ":1." + std::to_string(most_parse_errors + 1) + " too many errors\n";
  EXPECT_EQ(p.result, expected);
  // The rest of the file is not read: the reader stands where the errors
  // stopped it, and the warning of the next line does not show.
  EXPECT_EQ(current_parse_position().first_line, 1);
  // The byte that brought "too many errors" has been read, so the scanner stands one column past
  // it.
  EXPECT_EQ(current_parse_position().first_column, most_parse_errors + 2);
  EXPECT_EQ(p.errors_on_stderr, "");

  std::string openings;
  // The first opening starts the comment and the rest are nested, so 3 * most_parse_warnings - 1
  // warnings are due, well over the bound. Passing the bound cuts off the messages and not the
  // parse: the map is still registered.
  for (int i = 0; i < 3 * most_parse_warnings; ++i) openings += "/* ";
  p = parse(openings + "*/ map m { defaultground normal; }\n", "w.map");
  EXPECT_EQ(p.result, "");
  EXPECT_NE(registered<map>("map m"), nullptr);
  EXPECT_EQ(std::count(p.errors_on_stderr.begin(), p.errors_on_stderr.end(), '\n'), most_parse_warnings);
  // The count starts again with each parse.
  p = parse("/* /* */", "x.map");
  EXPECT_EQ(p.errors_on_stderr, dir.file("x.map") + ":1.4 warning: `/*' within comment\n");
}

TEST_F(grammar, line_feeds_in_strings_are_not_echoed_and_count_their_lines) {
  parsed p = parse("map m { defaultground normal; }\n\"one\ntwo\"", "s.map");
  EXPECT_EQ(p.written, "");
  EXPECT_EQ(p.result, dir.file("s.map") +
                          ":2.1 parse error at a quoted text, expected end of input, scenario, configuration, omnimech, "
                          "map, landscape or mech\n");
  EXPECT_EQ(current_parse_position().first_line, 3);
}

TEST_F(grammar, files_that_cannot_be_read) {
  parsed missing = parse_path(dir.file("nothing.map"));
  EXPECT_EQ(missing.result, "could not load \"" + dir.file("nothing.map") + "\": No such file or directory\n");
  parsed directory = parse_path(dir.path);
  EXPECT_EQ(directory.result, "could not load \"" + dir.path + "\": is a directory\n");
  // A failed load must leave this null. A value left behind would make the next call look like a
  // parse inside a parse, which ends the program.
  EXPECT_EQ(parse_database, nullptr);
}

TEST_F(grammar, standard_input_reports_without_a_file_name) {
  std::string path = dir.file("in");
  write_file(path, "map m { defaultground normal; } #\n");
  // The name "-" makes the parser read stdin, so the test points stdin at a file and puts the old
  // stream back before checking anything.
  FILE* saved = stdin;
  stdin = fopen(path.c_str(), "r");
  ASSERT_NE(stdin, nullptr);
  testing::internal::CaptureStderr();
  std::string result = parse_resource_file(db, "-").text;
  testing::internal::GetCapturedStderr();
  fclose(stdin);
  stdin = saved;
  // The report keeps the colon, line and column but has nothing in front of them. The '#' is at
  // column 33, after the complete map, which therefore stays registered.
  EXPECT_EQ(result, ":1.33 illegal character 043\n");
  EXPECT_NE(db.lock("map m"), nullptr);
}

TEST_F(grammar, current_position_is_where_the_scanner_stands) {
  parse("map m {\n defaultground normal;\n}\n  ", "p.map");
  parse_position here = current_parse_position();
  // The position can still be read after the parse has ended. The file's fourth line is two
  // spaces, so the next character would be at column 3.
  EXPECT_EQ(here.first_line, 4);
  EXPECT_EQ(here.first_column, 3);
  EXPECT_STREQ(here.file_name.text, dir.file("p.map").c_str());
}

TEST_F(grammar, a_parse_inside_a_parse_is_an_internal_error) {
  std::string path = dir.file("n.map");
  write_file(path, "map m { defaultground normal; }\n");
  // A non-null parse_database is what marks a parse as running, so setting it by hand is enough to
  // simulate nesting. The statement runs in a child process, so neither the setting nor the exit
  // reaches the other tests.
  EXPECT_EXIT(
      {
        parse_database = &db;
        parse_resource_file(db, path.c_str());
      },
      testing::ExitedWithCode(255), "^panic in .*parser.cc in line [0-9]+\n$");
}

}  // namespace

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/feed_reference.h"
#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"
#include "lib/work_counts.h"

namespace {

constexpr int wood_l = 2, wood_h = 3, rough = 6;

std::string repeated(const char* piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class LandscapeTexts : public parse_errors_cleared {
 protected:
  // One map of normal ground, numbered as given.
  void place_single(int number = 1) {
    sheet.finish();
    add_maps(land, {placed_map(sheet, number)});
  }
  void apply(int kind, int value, int column, int row, int to_column, int to_row) {
    sheet.apply_command(map_statement(kind, value, column, row, to_column, to_row));
  }
  // The feed line of the hex at x/y, or "" when there is none.
  std::string feed_line(const memarr<string2>& feed, int x, int y) {
    char start[32];
    snprintf(start, sizeof start, "%d,%d ", x, y);
    for (int i = 0; i < feed.count; ++i) {
      if (std::string(feed[i].text).starts_with(start)) return feed[i].text;
    }
    return "";
  }

  // count maps of normal ground corner to corner, each with its 0000 on the
  // 1617 of the one before.
  void place_corner_to_corner(int count) {
    sheet.finish();
    testing::internal::CaptureStderr();
    land.add_map(placed_map(sheet, 1));
    for (int number = 2; number <= count; ++number) {
      land.add_map(placed_map(sheet, number, 0, {0, 0, number}, {16, 17, number - 1}));
    }
    testing::internal::GetCapturedStderr();
  }
  // Fire on every hex of maps 1 to count.
  void burn_every_hex(int count) {
    for (int number = 1; number <= count; ++number) {
      for (int column = 0; column < map_columns; ++column) {
        for (int row = 0; row < map_rows; ++row) {
          if (on_map(column, row)) land.set_change(change_fire, 0, land.absolute_of({column, row, number}));
        }
      }
    }
  }

  void SetUp() override {
    parse_errors_cleared::SetUp();
    start_map(sheet, "plain");
  }

  map sheet;
  landscape land;
};

// One line per hex, x-major from the south-west corner.
TEST_F(LandscapeTexts, TheFeedOfOneMap) {
  place_single();
  memarr<string2> feed = land.feed_text();
  ASSERT_EQ(feed.count, 298);
  EXPECT_STREQ(feed[0].text, "0,0 0017,1 normal 0 0 0 0 0 0 0 0 0");
  EXPECT_STREQ(feed[18].text, "1,0 0117,1 normal 0 0 0 0 0 0 0 0 0");
  EXPECT_STREQ(feed.last().text, "16,17 1600,1 normal 0 0 0 0 0 0 0 0 0");
  int last_x = -1, last_y = -1;
  for (int i = 0; i < feed.count; ++i) {
    int x, y;
    ASSERT_EQ(sscanf(feed[i].text, "%d,%d", &x, &y), 2);
    EXPECT_TRUE(x > last_x || (x == last_x && y > last_y)) << feed[i].text;
    last_x = x;
    last_y = y;
  }
}

TEST_F(LandscapeTexts, FeedLinesTellLowerNeighboursRoadsFireAndSmoke) {
  apply(map_road_part, 3, 3, 12, 3, 12);
  apply(map_level, 1, 6, 12, 6, 12);
  apply(map_road, 0, 6, 12, 6, 13);
  apply(map_ground, wood_h, 6, 12, 6, 12);
  apply(map_level, 1, 0, 0, 0, 0);
  apply(map_level, 2, 9, 9, 9, 9);
  apply(map_level, 3, 9, 8, 9, 8);
  place_single();
  land.record_change(hex_position(6, 12, 1), change_fire, true, 0);
  land.record_change(hex_position(6, 12, 1), change_smoke, true, 2);
  land.convert_terrain({6, 12, 1});
  memarr<string2> feed = land.feed_text();
  EXPECT_EQ(feed_line(feed, 3, 5), "3,5 0312,1 normal 0 0 0 0 2 0 0 0 0");
  // The southern neighbour lies lower and a road leads to it.
  EXPECT_EQ(feed_line(feed, 6, 5), "6,5 0612,1 wood_l 1 1 1 1 3 1 1 1 2");
  EXPECT_EQ(feed_line(feed, 6, 4), "6,4 0613,1 normal 0 2 0 0 0 0 0 0 0");
  EXPECT_EQ(feed_line(feed, 9, 8), "9,8 0909,1 normal 2 0 1 1 1 1 1 0 0");
  // Beyond the edge of the landscape lies normal ground at level 0.
  EXPECT_EQ(feed_line(feed, 0, 17), "0,17 0000,1 normal 1 1 1 1 1 1 1 0 0");
}

TEST(LandscapeFeed, OverlapsAreFedOnceUnderTheHighestMapNumber) {
  three_maps field;
  field.middle.apply_command(map_statement(map_road_part, 1, 0, 5, 0, 5));
  field.east.apply_command(map_statement(map_road_part, 0, 8, 8, 8, 8));
  field.place();
  memarr<string2> feed = field.land.feed_text();
  EXPECT_EQ(feed.count, 3 * 298 - 2 * 18);
  bool found_border = false, found_turned = false;
  for (int i = 0; i < feed.count; ++i) {
    std::string line = feed[i].text;
    found_border = found_border || line == "16,12 0005,2 normal 0 0 2 0 0 0 0 0 0";
    found_turned = found_turned || line == "40,8 0808,3 normal 0 0 0 0 2 0 0 0 0";
  }
  EXPECT_TRUE(found_border);
  EXPECT_TRUE(found_turned);
  EXPECT_STREQ(feed[0].text, "0,0 0017,1 normal 0 0 0 0 0 0 0 0 0");
  // Upside down, the map's 0017 is the landscape's north-east corner.
  EXPECT_STREQ(feed.last().text, "48,17 0017,3 normal 0 0 0 0 0 0 0 0 0");
}

// Maps west or south of the first map are fed too.
TEST(LandscapeFeed, MapsAtNegativeOffsetsAreFed) {
  three_maps field;
  field.west.finish();
  field.middle.finish();
  add_maps(field.land,
           {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {16, 0, 2}, {0, 0, 1})});
  memarr<string2> feed = field.land.feed_text();
  EXPECT_EQ(feed.count, 2 * 298 - 18);
  EXPECT_STREQ(feed[0].text, "-16,0 0017,2 normal 0 0 0 0 0 0 0 0 0");
  field.east.finish();
  add_maps(field.land, {placed_map(field.east, 3, 0, {0, 0, 3}, {0, 17, 1})});
  feed = field.land.feed_text();
  EXPECT_EQ(feed.count, 3 * 298 - 18 - 9);
  EXPECT_STREQ(feed[0].text, "-16,0 0017,2 normal 0 0 0 0 0 0 0 0 0");
  EXPECT_STREQ(feed[18].text, "-15,0 0117,2 normal 0 0 0 0 0 0 0 0 0");
  // After the 16 columns west of x 0 (8 of 18 hexes, 8 of 17) comes the
  // southern map's corner.
  EXPECT_STREQ(feed[8 * 18 + 8 * 17].text, "0,-17 0017,3 normal 0 0 0 0 0 0 0 0 0");
}

// The feed is made a column at a time from the placements: on landscapes
// whose sheets overlap, lie upside down, west and south of the first, in
// one column or far apart with gaps between them, with fire, smoke and a
// conversion, it says what the sorted list of every covered hex says, line
// for line, and counts as many hexes.
TEST(LandscapeFeed, MadeAColumnAtATimeItIsTheFeedOfTheSortedHexes) {
  struct layout {
    const char* name;
    std::vector<std::pair<hex_position, hex_position>> joins;  // own hex on other hex, for maps 2, 3, ...
    std::vector<int> upside_down;                              // map numbers
  };
  const std::vector<layout> layouts = {
      {"one map", {}, {}},
      {"overlapping, one upside down", {{{0, 0, 2}, {16, 0, 1}}, {{16, 17, 3}, {16, 0, 2}}}, {3}},
      {"west and south of the first", {{{16, 0, 2}, {0, 0, 1}}, {{0, 0, 3}, {0, 17, 1}}}, {}},
      {"one column of sheets", {{{0, 0, 2}, {0, 17, 1}}, {{0, 0, 3}, {0, 17, 2}}, {{4, 0, 4}, {0, 17, 3}}}, {2}},
      {"far apart in both directions", {{{0, 0, 2}, {60, 17, 1}}, {{0, 0, 3}, {-200, -40, 1}}, {{5, 5, 4}, {5, 5, 2}}},
       {4}},
  };
  for (const layout& shape : layouts) {
    SCOPED_TRACE(shape.name);
    map sheet;
    start_map(sheet, "plain");
    sheet.apply_command(map_statement(map_level, 2, 3, 3, 5, 9));
    sheet.apply_command(map_statement(map_road, 0, 3, 4, 3, 8));
    sheet.apply_command(map_statement(map_ground, wood_h, 7, 7, 9, 9));
    sheet.finish();
    landscape land;
    auto flags_of = [&](int number) {
      for (int turned : shape.upside_down) {
        if (turned == number) return placement_upside_down;
      }
      return 0;
    };
    testing::internal::CaptureStderr();
    land.add_map(placed_map(sheet, 1, flags_of(1)));
    for (size_t i = 0; i < shape.joins.size(); ++i) {
      int number = static_cast<int>(i) + 2;
      land.add_map(placed_map(sheet, number, flags_of(number), shape.joins[i].first, shape.joins[i].second));
    }
    testing::internal::GetCapturedStderr();
    land.record_change(hex_position(4, 5, 1), change_fire, true, 0);
    land.record_change(hex_position(4, 5, 1), change_smoke, true, 3);
    land.record_change(hex_position(16, 1, 1), change_smoke, true, 1);
    land.convert_terrain({8, 8, 1});
    land.record_change(hex_position(2, 2, land.placements.last().number), change_fire, true, 0);

    std::string expected = feed_by_sorted_positions(land);
    EXPECT_EQ(joined_feed(land), expected);
    long long lines = 0;
    for (char c : expected) lines += c == '\n';
    EXPECT_EQ(land.covered_count(), lines);
  }
}

TEST_F(LandscapeTexts, DescribingAHex) {
  apply(map_ground, wood_l, 5, 12, 5, 12);
  apply(map_level, 1, 5, 12, 5, 12);
  apply(map_ground, wood_h, 7, 7, 7, 7);
  place_single();
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  EXPECT_STREQ(land.describe_hex({5, 12, 1}).text,
               "Hex 0512,1 is \"wood_l\" terrain of level 1. It is currently burning.\n");
  land.record_change(hex_position(5, 12, 1), change_smoke, true, 2);
  land.convert_terrain({7, 7, 1});
  land.record_change(hex_position(7, 7, 1), change_smoke, true, 1);
  EXPECT_STREQ(land.describe_hex({5, 12, 1}).text,
               "Hex 0512,1 is \"wood_l\" terrain of level 1. It is currently burning. It contains level 2 smoke.\n");
  EXPECT_STREQ(land.describe_hex({7, 7, 1}).text,
               "Hex 0707,1 is \"wood_l\" terrain of level 0. It contains level 1 smoke.\n");
  EXPECT_STREQ(land.describe_hex({1, 1, 1}).text, "Hex 0101,1 is \"normal\" terrain of level 0.\n");
}

TEST_F(LandscapeTexts, ChangesText) {
  apply(map_ground, wood_l, 9, 9, 9, 9);
  apply(map_ground, wood_h, 8, 8, 8, 8);
  apply(map_ground, wood_l, 10, 10, 10, 10);
  place_single();
  EXPECT_STREQ(land.changes_text().text, "The Landscape is identical to the original maps.\n");
  land.convert_terrain({9, 9, 1});
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  land.record_change(hex_position(6, 6, 1), change_smoke, true, 2);
  land.record_change(hex_position(4, 4, 1), change_smoke, true, 1);
  land.convert_terrain({8, 8, 1});
  land.record_change(hex_position(3, 3, 1), change_fire, true, 0);
  land.record_change(hex_position(7, 7, 1), change_smoke, true, 2);
  land.convert_terrain({10, 10, 1});
  EXPECT_STREQ(land.changes_text().text,
               "Burning hexes: 0512,1 0303,1\n"
               "Hexes with level 1 smoke: 0404,1\n"
               "Hexes with level 2 smoke: 0606,1 0707,1\n"
               "Hexes converted to \"light wood\":  0808,1\n"
               "Hexes converted to \"rough\":  0909,1 1010,1\n");
}

// With a limit the answer is written only as far as the limit: whole when
// it fits, else empty.
TEST_F(LandscapeTexts, ChangesTextWithinALimit) {
  place_single();
  land.record_change(hex_position(5, 12, 1), change_fire, true, 0);
  land.record_change(hex_position(3, 3, 1), change_fire, true, 0);
  const std::string whole = "Burning hexes: 0512,1 0303,1\n";
  struct {
    long long limit;
    std::string text;
  } cases[] = {
      {-1, whole},
      {1000, whole},
      {static_cast<long long>(whole.size()), whole},
      {static_cast<long long>(whole.size()) - 1, ""},
      {10, ""},
      {0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(land.changes_text(c.limit).text, c.text) << c.limit;
}

// The refusal of a text longer than the limit is found as the text passes
// the limit, within its first line: with every hex of 40 maps burning, the
// walk looks at each change once to sort it and at no more positions than
// the limit has characters, never writing the whole 90 kB line of burning
// hexes.
TEST_F(LandscapeTexts, ChangesTextStopsWritingAtTheLimit) {
  const int count = 40;
  place_corner_to_corner(count);
  burn_every_hex(count);
  const long long limit = 4096;
  long long changes_before = change_visits();
  EXPECT_STREQ(land.changes_text(limit).text, "");
  EXPECT_LE(change_visits() - changes_before, land.changes.count + limit);
  EXPECT_GT(strlen(land.changes_text().text), static_cast<size_t>(land.changes.count) * 7);
}

TEST_F(LandscapeTexts, LayoutOfOneMap) {
  place_single();
  std::string top = repeated("1 ", 8) + "1\n";
  std::string row = repeated("1", 17) + "\n";
  EXPECT_EQ(land.layout_text().text, top + repeated(row.c_str(), 17));
}

// Map numbers above 9 show as the characters after '9'.
TEST_F(LandscapeTexts, LayoutOfAMapNumberedAboveNine) {
  place_single(12);
  std::string layout = land.layout_text().text;
  EXPECT_TRUE(layout.starts_with("< < < < < < < < <\n<<<<<<<<<<<<<<<<<\n")) << layout;
}

TEST(LandscapeLayout, ThreeMapsInARow) {
  three_maps field;
  field.place();
  std::string top = repeated("1 ", 8) + repeated("2 ", 8) + repeated("3 ", 8) + "3\n";
  std::string row = repeated("1", 16) + repeated("2", 16) + repeated("3", 17) + "\n";
  EXPECT_EQ(field.land.layout_text().text, top + repeated(row.c_str(), 17));
}

TEST(LandscapeLayout, MapsAtNegativeOffsetsAreLaidOut) {
  three_maps field;
  field.west.finish();
  field.middle.finish();
  field.east.finish();
  add_maps(field.land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {16, 0, 2}, {0, 0, 1}),
                        placed_map(field.east, 3, 0, {0, 0, 3}, {0, 17, 1})});
  std::string top = repeated("2 ", 9) + repeated("1 ", 7) + "1\n";
  std::string row = repeated("2", 17) + repeated("1", 16) + "\n";
  // Where the southern map's top row lacks its odd columns, map 1 shows.
  std::string edge = repeated("2", 16) + "3" + repeated("13", 8) + "\n";
  std::string south = repeated(" ", 16) + repeated("3", 17) + "\n";
  EXPECT_EQ(field.land.layout_text().text, top + repeated(row.c_str(), 16) + edge + repeated(south.c_str(), 17));
}

// Maps corner to corner, each with its 0000 on the 1617 of the one before:
// the box around them grows with the square of their number, their own
// hexes with the number. Every hex burns. The feed and the layout look at
// each map's own hexes and at each change a bounded number of times.
TEST_F(LandscapeTexts, FeedAndLayoutWorkGrowsWithTheMapsNotWithTheirBox) {
  const int count = 12;
  place_corner_to_corner(count);
  burn_every_hex(count);
  const int hexes = count * 298 - (count - 1);  // neighbours share a corner
  ASSERT_EQ(land.changes.count, hexes);

  long long placements_before = placement_visits(), changes_before = change_visits();
  memarr<string2> feed = land.feed_text();
  EXPECT_EQ(feed.count, hexes);
  // The walk over each map's own sheet, then for each fed hex, for its
  // name, its content and the level of each of its six neighbours, the maps
  // whose sheets reach its block of a sheet's size (two or three along this
  // diagonal), and those of them that cover it: about three looks each.
  const long long feed_bound = count * map_columns * map_rows + static_cast<long long>(hexes) * 3 * (1 + 1 + 6);
  EXPECT_LE(placement_visits() - placements_before, feed_bound);
  EXPECT_LE(change_visits() - changes_before, land.changes.count);
  EXPECT_EQ(feed_line(feed, 16, 0), "16,0 0000,2 normal 0 0 0 0 0 0 0 1 0");

  placements_before = placement_visits();
  std::string layout = land.layout_text().text;
  // The walk over each map's own sheet, then the maps that reach each hex's
  // block and those that cover it.
  EXPECT_LE(placement_visits() - placements_before, count * map_columns * map_rows + static_cast<long long>(hexes) * 3);
  // 16 columns and 17 rows per map, and the last map's full sheet.
  const size_t width = 16 * count + 1, height = 17 * count + 1;
  EXPECT_EQ(layout.size(), height * (width + 1));
  EXPECT_EQ(land.layout_length(), static_cast<long long>(layout.size()));
  EXPECT_EQ(layout.substr(0, 18), "1 1 1 1 1 1 1 1 1 ");  // the north-west map's top row, then blanks
  EXPECT_EQ(layout.substr(layout.size() - 18), std::string(17, '<') + "\n");  // the south-east map, 12
}

// The maps never move during a game: the size of the layout is measured
// when the loaded landscape is checked and kept, so that a player's landinfo
// on a large landscape, refused for its size, draws nothing, looks at no map
// and takes no memory, the first time and every time after.
TEST_F(LandscapeTexts, TheLayoutSizeIsMeasuredWhenTheLandscapeIsChecked) {
  const int count = 12;  // 12 x 16 + 1 columns of 12 x 17 + 1 rows
  place_corner_to_corner(count);
  ASSERT_STREQ(land.check(nullptr).text, "");
  const long long length = (17LL * count + 1) * (16LL * count + 1 + 1);
  long long placements_before = placement_visits();
  allocation_counts made = allocations_of([&] {
    for (int asked = 0; asked < 3; ++asked) EXPECT_EQ(land.layout_length(), length) << asked;
  });
  EXPECT_EQ(placement_visits() - placements_before, 0);
  EXPECT_EQ(made.all, 0);
  EXPECT_EQ(static_cast<long long>(strlen(land.layout_text().text)), length);
}

// The feed agrees with the hex queries on every hex of maps that overlap,
// lie at negative offsets and upside down, with roads, levels, fire, smoke
// and conversions.
TEST(LandscapeFeed, AgreesWithTheHexQueries) {
  three_maps field;
  apply_quietly(field.west, map_statement(map_level, 2, 3, 3, 5, 6));
  apply_quietly(field.west, map_statement(map_road, 0, 15, 9, 16, 9));
  apply_quietly(field.west, map_statement(map_level, 1, 16, 0, 16, 17));
  apply_quietly(field.middle, map_statement(map_ground, wood_h, 0, 0, 4, 4));
  apply_quietly(field.middle, map_statement(map_level, 1, 0, 0, 16, 0));
  apply_quietly(field.east, map_statement(map_road, 0, 2, 2, 2, 3));
  apply_quietly(field.east, map_statement(map_level, 3, 8, 8, 9, 9));
  field.west.finish();
  field.middle.finish();
  field.east.finish();
  add_maps(field.land, {placed_map(field.west, 1), placed_map(field.middle, 2, 0, {16, 0, 2}, {0, 0, 1}),
                        placed_map(field.east, 3, placement_upside_down, {0, 0, 3}, {16, 0, 1})});
  landscape& land = field.land;
  testing::internal::CaptureStderr();
  land.record_change(hex_position(2, 2, 2), change_fire, true, 0);
  land.record_change(hex_position(2, 2, 2), change_smoke, true, 2);
  land.record_change(hex_position(3, 3, 1), change_smoke, true, 1);
  land.record_change(hex_position(3, 3, 1), change_smoke, true, 3);
  land.convert_terrain({1, 1, 2});
  land.record_change(hex_position(8, 8, 3), change_fire, true, 0);
  testing::internal::GetCapturedStderr();

  std::vector<std::string> expected;
  for (int x = -60; x <= 60; ++x) {
    for (int y = -60; y <= 60; ++y) {
      absolute_position at(x, y);
      if (!land.covers(at)) continue;
      int burning = 0, smoke = 0;
      for (int i = 0; i < land.changes.count; ++i) {
        if (!(land.changes[i].position() == at)) continue;
        if (land.changes[i].kind == change_fire) burning = 1;
        if (land.changes[i].kind == change_smoke) smoke = land.changes[i].value;
      }
      hex_position hex = land.map_position_of(at);
      ground_row ground;
      int level;
      land.hex_content(hex, ground, level);
      std::string line = std::to_string(x) + "," + std::to_string(y) + " " + hex.to_text().text + " " +
                         ground.code + " " + std::to_string(level);
      for (int d = 0; d < 6; ++d) {
        absolute_position neighbour = at;
        neighbour.step(d, nullptr);
        int beside_level = 0;
        if (land.covers(neighbour)) {
          ground_row beside;
          land.hex_content(neighbour, beside, beside_level);
        }
        line += ' ' + std::to_string((beside_level < level ? 1 : 0) + ((ground.spare & (1 << d)) ? 2 : 0));
      }
      line += ' ' + std::to_string(burning) + " " + std::to_string(smoke);
      expected.push_back(line);
    }
  }
  memarr<string2> feed = land.feed_text();
  std::vector<std::string> lines;
  for (int i = 0; i < feed.count; ++i) lines.push_back(feed[i].text);
  EXPECT_EQ(lines, expected);
  // The fixture shows what it is meant to: roads, lower neighbours, fire,
  // the last smoke, a conversion.
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  for (const char* shown : {" 2 ", " 1 0\n", " 0 3\n", "wood_l", " 1 2\n"}) {
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  }
}

// Map numbers show as '0' and the characters after it up to '~'; one that
// has no printable character of its own shows as '*'.
TEST_F(LandscapeTexts, LayoutCharactersOfMapNumbers) {
  sheet.finish();
  struct {
    int number;
    char shown;
  } cases[] = {{0, '0'}, {9, '9'}, {12, '<'}, {78, '~'}, {79, '*'}, {1000, '*'}, {2147483647, '*'}};
  for (const auto& c : cases) {
    landscape single;
    add_maps(single, {placed_map(sheet, c.number)});
    std::string layout = single.layout_text().text;
    ASSERT_EQ(layout.size(), 18u * 18u) << c.number;
    EXPECT_EQ(layout.substr(18, 18), std::string(17, c.shown) + "\n") << c.number;
  }
}

}  // namespace

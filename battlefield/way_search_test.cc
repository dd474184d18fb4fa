/*
 * Checks find_way on four maps, first with hills set by hand and then against two plain reference
 * searches on random ground. breadth_first gives the fewest steps, and first_of_all_ways the first
 * way of that length in direction order; together they fix the one answer find_way may give. Both
 * read levels straight from the landscape, not through the cells way_search keeps. Levels have to
 * be set before field.place(), which finishes the sheets.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"
#include "battlefield/two_by_two_test_support.h"

namespace {

std::string way_text(const memarr<hex_position>& way) {
  std::string text;
  for (int i = 0; i < way.count; ++i) {
    if (i > 0) text += " ";
    text += way[i].to_text().text;
  }
  return text;
}

class WaySearch : public parse_errors_cleared {
 protected:
  two_by_two field;
  // map_number counts from 1, the sheets from 0.
  void level(int value, int column, int row, int map_number = 1) {
    field.sheets[map_number - 1].apply_command(map_statement(map_level, value, column, row, column, row));
  }
  std::string way(hex_position from, hex_position to, int max_steps, int max_level) {
    return way_text(field.land.find_way(from, to, max_steps, max_level));
  }
};

// A hex's level matters only when a way leaves it: level 3 at 0808 stops a jump from there at
// max_level 2, but neither a landing there at max_level 0 nor a way of no steps.
TEST_F(WaySearch, ShortWays) {
  level(3, 8, 8);
  level(3, 5, 5);
  field.place();
  struct {
    const char* name;
    hex_position from, to;
    int max_steps, max_level;
    const char* way;
  } cases[] = {
      {"to itself", {8, 8, 1}, {8, 8, 1}, 0, 0, "0808,1"},
      {"to itself from high ground", {8, 8, 1}, {8, 8, 1}, 3, 1, "0808,1"},
      {"a neighbour north", {4, 8, 1}, {4, 7, 1}, 1, 0, "0408,1 0407,1"},
      {"a neighbour southwest", {4, 8, 1}, {3, 9, 1}, 4, 0, "0408,1 0309,1"},
      {"too far", {4, 8, 1}, {4, 4, 1}, 3, 0, ""},
      {"just far enough", {4, 8, 1}, {4, 4, 1}, 4, 0, "0408,1 0407,1 0406,1 0405,1 0404,1"},
      {"onto a hill", {8, 10, 1}, {8, 8, 1}, 2, 0, "0810,1 0809,1 0808,1"},
      {"from a hill", {8, 8, 1}, {8, 10, 1}, 5, 2, ""},
      // Two ways of two steps: north then northeast comes before
      // northeast then north.
      {"the lower direction first", {4, 8, 1}, {5, 7, 1}, 2, 0, "0408,1 0407,1 0507,1"},
      // Hexes that lie on two maps are named on the higher numbered one.
      {"across maps", {15, 8, 1}, {1, 8, 2}, 2, 0, "1508,1 0007,2 0108,2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(way(c.from, c.to, c.max_steps, c.max_level), c.way) << c.name;
  }
}

TEST_F(WaySearch, AroundARidgeWhenTheJumpIsLongEnough) {
  // A ridge of level-2 hexes across column 8, rows 6 to 10.
  for (int row = 6; row <= 10; ++row) level(2, 8, row);
  field.place();
  EXPECT_EQ(way({7, 8, 1}, {9, 9, 1}, 2, 2), "0708,1 0808,1 0909,1");
  EXPECT_EQ(way({7, 8, 1}, {9, 9, 1}, 6, 1), "");
  // Seven steps around either end; the northern way comes first.
  EXPECT_EQ(way({7, 8, 1}, {9, 9, 1}, 7, 1), "0708,1 0707,1 0706,1 0805,1 0906,1 0907,1 0908,1 0909,1");
  // Lengths are tried from the distance upwards, so a limit of 12 still yields the way of seven
  // steps, not a longer one met earlier in direction order.
  EXPECT_EQ(way({7, 8, 1}, {9, 9, 1}, 12, 1), "0708,1 0707,1 0706,1 0805,1 0906,1 0907,1 0908,1 0909,1");
}

// The levels of the hexes the reference searches read.
struct level_oracle {
  const landscape& land;
  int level(const absolute_position& p) const {
    ground_row ground;
    int value;
    land.hex_content(p, ground, value);
    return value;
  }
};

// Fewest steps from a to b, leaving no hex above max_level; -1 when none.
int breadth_first(const landscape& land, absolute_position a, absolute_position b, int max_level, int limit) {
  level_oracle oracle{land};
  memarr<absolute_position> frontier;
  memarr<absolute_position> seen;
  frontier.insert(-1) = a;
  seen.insert(-1) = a;
  for (int steps = 0; steps <= limit; ++steps) {
    memarr<absolute_position> next;
    for (int i = 0; i < frontier.count; ++i) {
      // Tested before the level, as in the search itself, so a target higher than max_level can be
      // reached. The loop runs up to steps == limit, so a way of exactly limit steps counts.
      if (frontier[i] == b) return steps;
      if (oracle.level(frontier[i]) > max_level) continue;
      for (int d = 0; d < mapdir_count; ++d) {
        absolute_position q = frontier[i];
        // Hexes are marked as seen when queued, so each enters one frontier, at its smallest
        // number of steps.
        if (!q.step(d, &land) || seen.index_of(q) >= 0) continue;
        seen.insert(-1) = q;
        next.insert(-1) = q;
      }
    }
    frontier = next;
  }
  return -1;
}

// The first way of exactly steps steps, trying every sequence of
// directions in order; empty when none.
std::string first_of_all_ways(const landscape& land, absolute_position a, absolute_position b, int steps,
                              int max_level) {
  level_oracle oracle{land};
  int total = 1;
  for (int i = 0; i < steps; ++i) total *= mapdir_count;
  for (int code = 0; code < total; ++code) {
    // code is a number in base mapdir_count whose leading digit is the first step, so rising codes
    // follow the search's order: with two steps, code 1 means directions 0, 1 and code
    // mapdir_count means 1, 0. The array holds eight steps; the caller asks for at most five.
    int directions[8], rest = code;
    for (int i = steps - 1; i >= 0; --i) {
      directions[i] = rest % mapdir_count;
      rest /= mapdir_count;
    }
    memarr<hex_position> way;
    absolute_position p = a;
    bool fits = true;
    for (int i = 0; i < steps && fits; ++i) {
      way.insert(-1) = land.map_position_of(p);
      // The level is tested on leaving p, so that of the hex the last step reaches is not asked.
      fits = oracle.level(p) <= max_level && p.step(directions[i], &land);
    }
    if (!fits || !(p == b)) continue;
    way.insert(-1) = land.map_position_of(p);
    return way_text(way);
  }
  return "";
}

TEST_F(WaySearch, FindsAShortestWayAndTheFirstOfThem) {
  srandom(99);
  testing::internal::CaptureStderr();  // levels set twice are warned about
  for (map& sheet : field.sheets) {
    for (int n = 0; n < 120; ++n) {
      int column = static_cast<int>(random() % map_columns), row = 1 + static_cast<int>(random() % (map_rows - 1));
      sheet.apply_command(map_statement(map_level, static_cast<int>(random() % 4), column, row, column, row));
    }
  }
  testing::internal::GetCapturedStderr();
  field.place();
  memarr<absolute_position> hexes = field.all_hexes();
  const landscape& land = field.land;
  int found = 0, refused = 0, detours = 0;
  for (int n = 0; n < 400; ++n) {
    absolute_position a = hexes[static_cast<int>(random() % hexes.count)];
    absolute_position b = a;
    int walk = static_cast<int>(random() % 5);
    for (int i = 0; i < walk; ++i) b.step(static_cast<int>(random() % mapdir_count), &land);
    if (!land.covers(b)) continue;
    int max_steps = static_cast<int>(random() % 6), max_level = static_cast<int>(random() % 3);
    memarr<hex_position> way = land.find_way(land.map_position_of(a), land.map_position_of(b), max_steps, max_level);
    // max_level comes before the limit here, the reverse of find_way; both are ints, so a swap
    // would compile.
    int shortest = breadth_first(land, a, b, max_level, max_steps);
    // A way holds both its ends, hence one hex more than steps; the -1 for no way comes to an
    // empty one.
    ASSERT_EQ(way.count, shortest + 1) << way_text(way);
    if (shortest < 0) {
      ++refused;
      continue;
    }
    ++found;
    if (shortest > hex_distance(a, b)) ++detours;
    EXPECT_EQ(way_text(way), first_of_all_ways(land, a, b, shortest, max_level));
  }
  // These counts make sure that the random cases include real ways, refusals and detours round
  // high ground; without them the comparisons could pass with little tested.
  EXPECT_GT(found, 100);
  EXPECT_GT(refused, 20);
  EXPECT_GT(detours, 5);
}

}  // namespace

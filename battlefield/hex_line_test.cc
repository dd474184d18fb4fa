#include "battlefield/hex_line.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"
#include "battlefield/two_by_two_test_support.h"

namespace {

// The groups as "x/y" texts, alternatives joined by "|", groups by " ".
std::string groups_text(const hex_line& line) {
  std::string text;
  for (int g = 0; g < line.groups.count; ++g) {
    if (g > 0) text += " ";
    const hex_group& group = line.groups[g];
    for (int i = 0; i < group.hexes.count; ++i) {
      if (i > 0) text += "|";
      text += std::to_string(group.hexes[i].x) + "/" + std::to_string(group.hexes[i].y);
    }
  }
  return text;
}

// A unit placement on the landscape-wide grid position.
unit_placement at(const landscape* land, absolute_position position) {
  unit_placement placement;
  placement.position = to_map_position(position, land);
  return placement;
}

std::string traced(const landscape* land, absolute_position a, absolute_position b) {
  hex_line line(land);
  int count = line.trace(at(land, a), at(land, b));
  EXPECT_EQ(count, line.groups.count);
  return groups_text(line);
}

absolute_position stepped(absolute_position p, int direction) {
  p.step(direction, nullptr);
  return p;
}

TEST(HexLine, TracesOnASingleMap) {
  struct {
    absolute_position from, to;
    const char* groups;
  } cases[] = {
      {{3, 4}, {3, 4}, "3/4"},
      {{3, 4}, {3, 7}, "3/4 3/5 3/6 3/7"},
      {{4, 9}, {4, 6}, "4/9 4/8 4/7 4/6"},
      // Along the side shared by the two hexes between: one group of both.
      {{0, 0}, {2, 0}, "0/0 1/-1|1/0 2/0"},
      {{0, 0}, {4, 0}, "0/0 1/-1|1/0 2/0 3/-1|3/0 4/0"},
      {{4, 0}, {0, 0}, "4/0 3/-1|3/0 2/0 1/-1|1/0 0/0"},
      {{1, 5}, {5, 5}, "1/5 2/5|2/6 3/5 4/5|4/6 5/5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(traced(nullptr, c.from, c.to), c.groups) << c.from.x << "/" << c.from.y << " to " << c.to.x << "/"
                                                        << c.to.y;
  }
}

TEST(HexLine, AdjacentHexesGiveTwoGroups) {
  for (absolute_position from : {absolute_position(4, 6), absolute_position(5, 6)}) {
    for (int d = 0; d < mapdir_count; ++d) {
      absolute_position to = stepped(from, d);
      std::string expected = std::to_string(from.x) + "/" + std::to_string(from.y) + " " + std::to_string(to.x) + "/" +
                             std::to_string(to.y);
      EXPECT_EQ(traced(nullptr, from, to), expected) << "direction " << d;
    }
  }
}

TEST(HexLine, KeepsThePlacementsAndReplacesEarlierGroups) {
  hex_line line;
  unit_placement start = at(nullptr, {2, 3});
  start.facing = 4;
  start.torso_twist = 1;
  start.turret_facing = 5;
  start.start_facing = 3;
  unit_placement end = at(nullptr, {6, 3});
  end.prone = 1;
  line.trace(start, end);
  EXPECT_EQ(line.trace(start, end), 5);
  EXPECT_EQ(line.from.position(), absolute_position(2, 3));
  EXPECT_EQ(line.from.facing, 4);
  EXPECT_EQ(line.from.torso_twist, 1);
  EXPECT_EQ(line.from.turret_facing, 5);
  EXPECT_EQ(line.from.start_facing, 3);
  EXPECT_EQ(line.to.position(), absolute_position(6, 3));
  EXPECT_EQ(line.to.prone, 1);
  EXPECT_EQ(line.trace(start, end.position), 5);
  EXPECT_EQ(line.to.prone, 0);
}

TEST(HexLine, SignOf) {
  EXPECT_EQ(sign_of(7), 1);
  EXPECT_EQ(sign_of(-3), -1);
  EXPECT_EQ(sign_of(0), 0);
}

// Points on a hexside line take the hexes on both of its sides, the side the
// point lies on last; a point on a hex corner takes none; a point on a
// hex's long diagonal takes that hex once.
TEST(HexesAtPoint, BothSidesOfAHexsideAndNothingAtACorner) {
  const double h = 8.66025404, s = 1.732050808;
  struct {
    double x, y, slope;
    const char* hexes;
  } cases[] = {
      {15.0, 0.0, 0.0, "1/-1|1/0"},            // on the side between (1,-1) and (1,0)
      {15.0, -1e-06, 0.0, "1/0|1/-1"},         // just below it
      {10.0, 0.0, 0.0, ""},                    // corner of (0,0), (1,-1), (1,0)
      {4.0, 0.0, 0.0, "0/0"},                  // long diagonal of (0,0)
      {0.0, 0.0, 0.0, "0/0"},                  // centre of (0,0)
      // On the rising side between (0,0) and (1,-1), a hair to either side.
      {7.5 + 1e-07, -2.5 * s, s, "0/0|1/-1"},
      {7.5 - 1e-07, -2.5 * s, s, "1/-1|0/0"},
      {10.0, 0.0, s, ""},                      // a corner on that line
      {12.5, 2.5 * s, s, "1/0"},               // long diagonal of (1,0)
      // On the falling side between (0,0) and (1,0).
      {7.5 + 1e-07, 2.5 * s, -s, "0/0|1/0"},
      {7.5 - 1e-07, 2.5 * s, -s, "1/0|0/0"},
      {5.0, h, -s, ""},                        // a corner on that line
      {2.0, 2.0 * s, s, "0/0"},                // rising long diagonal of (0,0)
      {3.0, 1.0, 999999.0, "0/0"},             // an interior point
      {3.0, 1.0, 0.0, "0/0"},                  // off every row line
  };
  for (const auto& c : cases) {
    point_hexes group = hexes_at_point(c.x, c.y, c.slope);
    std::string text;
    for (int i = 0; i < group.count; ++i) {
      if (i > 0) text += "|";
      text += std::to_string(group.hexes[i].x) + "/" + std::to_string(group.hexes[i].y);
    }
    EXPECT_EQ(text, c.hexes) << c.x << ", " << c.y << " slope " << c.slope;
    EXPECT_EQ(group.reduced, 0);
  }
}

// The hex found at a point is the hex whose centre is nearest, wherever the
// point lies (away from hex borders).
TEST(HexesAtPoint, FindsTheHexOfItsCentre) {
  srandom(4711);
  for (int i = 0; i < 2000; ++i) {
    absolute_position hex(static_cast<int>(random() % 40) - 20, static_cast<int>(random() % 40) - 20);
    hex_point centre = hex_centre(hex);
    double angle = (random() % 3600) * 0.1 * 3.14159265358979 / 180.0;
    double radius = (random() % 850) * 0.01;  // inside the inner circle of radius 8.66
    point_hexes group = hexes_at_point(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.3);
    ASSERT_EQ(group.count, 1);
    EXPECT_EQ(group.hexes[0], hex);
  }
}

memarr<hex_group> groups_of(std::initializer_list<std::initializer_list<absolute_position>> lists) {
  memarr<hex_group> groups;
  for (const auto& list : lists) {
    hex_group& group = groups.insert(-1);
    for (const absolute_position& p : list) group.hexes.insert(-1) = p;
  }
  return groups;
}

std::string merged(memarr<hex_group> groups, std::initializer_list<absolute_position> hexes, int reduced_group = -1) {
  if (reduced_group >= 0) groups[reduced_group].reduced = 1;
  point_hexes candidate;
  for (const absolute_position& p : hexes) candidate.hexes[candidate.count++] = p;
  merge_candidates(groups, candidate);
  hex_line line;
  line.groups = groups;
  std::string text = groups_text(line);
  for (int g = 0; g < groups.count; ++g) {
    if (groups[g].reduced) text += " r" + std::to_string(g);
  }
  return text;
}

TEST(MergeCandidates, Rules) {
  absolute_position a(0, 0), b(1, 0), c(1, -1), d(2, 0);
  memarr<hex_group> start = groups_of({{a}, {b, c}});
  EXPECT_EQ(merged(start, {b, c}), "0/0 1/0|1/-1");                  // the same list changes nothing
  EXPECT_EQ(merged(start, {c, b}), "0/0 1/0|1/-1");                  // both lost to the pair
  EXPECT_EQ(merged(start, {c}), "0/0 1/0 1/-1");                     // a single hex leaves the pair
  EXPECT_EQ(merged(start, {a}), "0/0 1/0|1/-1");                     // already a group of its own
  EXPECT_EQ(merged(start, {d}), "0/0 1/0|1/-1 2/0");
  EXPECT_EQ(merged(start, {c, d}), "0/0 1/0|1/-1 2/0 r2");           // c lost, d goes on, reduced
  EXPECT_EQ(merged(start, {c, d}, 1), "0/0 1/0 1/-1|2/0 r1");        // a reduced group gives c up
  EXPECT_EQ(merged(groups_of({{a}, {c}}), {c, d}, 1), "0/0 1/-1|2/0");  // emptied groups go
}

bool touches(const hex_group& a, const hex_group& b) {
  for (int i = 0; i < a.hexes.count; ++i) {
    for (int j = 0; j < b.hexes.count; ++j) {
      if (direction_between(a.hexes[i], b.hexes[j]) >= 0) return true;
    }
  }
  return false;
}

class HexLinesOnALandscape : public parse_errors_cleared {
 protected:
  void SetUp() override {
    parse_errors_cleared::SetUp();
    field.place();
    hexes = field.all_hexes();
  }
  two_by_two field;
  memarr<absolute_position> hexes;
};

// A line along a hexside direction alternates: a hex alone, then the pair
// of hexes that both touch it and the next hex alone, and so on.
TEST_F(HexLinesOnALandscape, LinesAlongHexsidesKeepTheirPairsFromEveryHex) {
  const landscape* land = &field.land;
  int lines = 0;
  for (int i = 0; i < hexes.count; ++i) {
    for (int d = 0; d < mapdir_count; ++d) {
      int next = (d + 1) % mapdir_count;
      // The hexes one hexside vector apart: a step d, then a step d + 1.
      memarr<absolute_position> singles;
      singles.insert(-1) = hexes[i];
      for (;;) {
        absolute_position p = singles.last();
        if (!p.step(d, land) || !p.step(next, land)) break;
        singles.insert(-1) = p;
      }
      for (int length = 1; length < singles.count; ++length) {
        // The two shortest lines from every hex, every length from some.
        if (length > 2 && i % 53 != 0) continue;
        hex_line line(land);
        line.trace(at(land, hexes[i]), at(land, singles[length]));
        ++lines;
        ASSERT_EQ(line.groups.count, 2 * length + 1) << groups_text(line);
        for (int k = 0; k <= length; ++k) {
          const hex_group& single = line.groups[2 * k];
          ASSERT_EQ(single.hexes.count, 1) << groups_text(line);
          EXPECT_EQ(single.hexes[0], singles[k]) << groups_text(line);
          if (k == length) break;
          const hex_group& pair = line.groups[2 * k + 1];
          ASSERT_EQ(pair.hexes.count, 2) << groups_text(line);
          absolute_position first = stepped(singles[k], d), second = stepped(singles[k], next);
          bool as_expected = (pair.hexes[0] == first && pair.hexes[1] == second) ||
                             (pair.hexes[0] == second && pair.hexes[1] == first);
          EXPECT_TRUE(as_expected) << groups_text(line);
        }
      }
    }
  }
  EXPECT_GT(lines, 6 * hexes.count);
}

TEST_F(HexLinesOnALandscape, AnyLineRunsFromOneHexToTheOtherThroughTouchingGroups) {
  const landscape* land = &field.land;
  srandom(2026);
  for (int n = 0; n < 1000; ++n) {
    absolute_position a = hexes[static_cast<int>(random() % hexes.count)];
    absolute_position b = hexes[static_cast<int>(random() % hexes.count)];
    hex_line line(land);
    line.trace(at(land, a), at(land, b));
    std::string text = groups_text(line);
    ASSERT_EQ(line.groups[0].hexes.count, 1) << text;
    EXPECT_EQ(line.groups[0].hexes[0], a) << text;
    ASSERT_EQ(line.groups.last().hexes.count, 1) << text;
    EXPECT_EQ(line.groups.last().hexes[0], b) << text;
    EXPECT_GE(line.groups.count, hex_distance(a, b) + 1) << text;
    for (int g = 0; g < line.groups.count; ++g) {
      int count = line.groups[g].hexes.count;
      EXPECT_TRUE(count == 1 || count == 2) << text;
      if (g > 0) {
        EXPECT_TRUE(touches(line.groups[g - 1], line.groups[g])) << text;
      }
    }
  }
}

}  // namespace

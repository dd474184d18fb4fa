#include "battlefield/hex_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The hexes a segment crosses, worked out apart from the lattice: each hex
// is the intersection of six half-planes, its sides 8.66 from its centre;
// the segment is clipped against it, and a hex counts when a stretch of
// positive length lies in it (on its border too). Hexes ordered by where
// the segment enters them; two hexes with the same stretch (the two sides
// of a hexside) make one group, compared without their order.
std::vector<std::set<std::pair<int, int>>> exact_groups(absolute_position a, absolute_position b) {
  const double apothem = 8.66025404, pi = std::acos(-1.0);
  if (a == b) return {{{a.x, a.y}}};
  hex_point p = hex_centre(a), q = hex_centre(b);
  double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
  struct stretch {
    double enter, leave;
    absolute_position hex;
  };
  std::vector<stretch> found;
  for (int x = std::min(a.x, b.x) - 2; x <= std::max(a.x, b.x) + 2; ++x) {
    for (int y = std::min(a.y, b.y) - 2; y <= std::max(a.y, b.y) + 2; ++y) {
      hex_point c = hex_centre(absolute_position(x, y));
      double enter = 0.0, leave = 1.0;
      for (int side = 0; side < 6; ++side) {
        double nx = std::cos(pi / 6 + side * pi / 3), ny = std::sin(pi / 6 + side * pi / 3);
        // Inside: (p + t d - c) . n <= apothem.
        double start = (p.x - c.x) * nx + (p.y - c.y) * ny - apothem - 1e-7, rate = dx * nx + dy * ny;
        if (std::fabs(rate) < 1e-12) {
          if (start > 0) leave = -1.0;
        } else if (rate > 0) {
          leave = std::min(leave, -start / rate);
        } else {
          enter = std::max(enter, -start / rate);
        }
      }
      if ((leave - enter) * length > 1e-4) found.push_back({enter, leave, absolute_position(x, y)});
    }
  }
  std::sort(found.begin(), found.end(), [](const stretch& l, const stretch& r) { return l.enter < r.enter; });
  std::vector<std::set<std::pair<int, int>>> groups;
  for (size_t i = 0; i < found.size(); ++i) {
    bool alternative = i > 0 && std::fabs(found[i].enter - found[i - 1].enter) < 1e-9 &&
                       std::fabs(found[i].leave - found[i - 1].leave) < 1e-9;
    if (!alternative) groups.emplace_back();
    groups.back().insert({found[i].hex.x, found[i].hex.y});
  }
  return groups;
}

std::vector<std::set<std::pair<int, int>>> traced_groups(const hex_line& line) {
  std::vector<std::set<std::pair<int, int>>> groups;
  for (int g = 0; g < line.groups.count; ++g) {
    groups.emplace_back();
    for (int i = 0; i < line.groups[g].hexes.count; ++i) {
      groups.back().insert({line.groups[g].hexes[i].x, line.groups[g].hexes[i].y});
    }
  }
  return groups;
}

// Lines through hex corners (the lattice direction of (0,0) to (4,3) or
// (5,1) passes two corners): the hexes beside a corner that the line only
// touches there are not crossed.
TEST(HexLine, AHexTouchedOnlyAtACornerIsNotCrossed) {
  struct {
    absolute_position from, to;
    const char* groups;
  } cases[] = {
      {{0, 0}, {4, 3}, "0/0 1/0 2/1 2/2 3/2 4/3"},
      {{4, 3}, {0, 0}, "4/3 3/2 2/2 2/1 1/0 0/0"},
      {{0, 0}, {5, 1}, "0/0 1/0 2/1 3/0 4/1 5/1"},
      // Falling to the right through eight corners: beside its corners, up
      // to the right and down to the left, where the rising lines above run
      // on through the hexes they cross, lie hexes this line only touches.
      {{-13, 11}, {3, -1},
       "-13/11 -12/11 -11/10 -11/9 -10/9 -9/8 -8/8 -7/7 -7/6 -6/6 -5/5 -4/5 -3/4 -3/3 -2/3 -1/2 0/2 1/1 1/0 2/0 3/-1"},
      {{3, -1}, {-13, 11},
       "3/-1 2/0 1/0 1/1 0/2 -1/2 -2/3 -3/3 -3/4 -4/5 -5/5 -6/6 -7/6 -7/7 -8/8 -9/8 -10/9 -11/9 -11/10 -12/11 -13/11"},
  };
  for (const auto& c : cases) {
    hex_line line;
    line.trace(at(nullptr, c.from), at(nullptr, c.to));
    EXPECT_EQ(traced_groups(line), exact_groups(c.from, c.to)) << c.groups;
    EXPECT_EQ(traced(nullptr, c.from, c.to), c.groups) << c.from.x << "/" << c.from.y << " to " << c.to.x << "/"
                                                        << c.to.y;
  }
}

// Over many random pairs, in both directions: the groups are those of exact
// geometry, and the line traced from the other end is the same line
// backwards, alternatives in the same order.
TEST(HexLine, RandomLinesAreExactAndTheSameFromEitherEnd) {
  std::mt19937 pick(2600);
  std::uniform_int_distribution<int> coordinate(-15, 15);
  for (int n = 0; n < 2600; ++n) {
    absolute_position a(coordinate(pick), coordinate(pick)), b(coordinate(pick), coordinate(pick));
    hex_line forward, backward;
    forward.trace(at(nullptr, a), at(nullptr, b));
    backward.trace(at(nullptr, b), at(nullptr, a));
    std::string text = groups_text(forward);
    std::vector<std::set<std::pair<int, int>>> exact = exact_groups(a, b);
    ASSERT_EQ(traced_groups(forward), exact) << text;
    ASSERT_EQ(backward.groups.count, forward.groups.count) << text << " / " << groups_text(backward);
    for (int g = 0; g < forward.groups.count; ++g) {
      const hex_group &there = forward.groups[g], &back = backward.groups[forward.groups.count - 1 - g];
      ASSERT_EQ(there.hexes.count, back.hexes.count) << text << " / " << groups_text(backward);
      for (int i = 0; i < there.hexes.count; ++i) {
        EXPECT_EQ(there.hexes[i], back.hexes[i]) << text << " / " << groups_text(backward);
      }
    }
  }
}

// The groups a line_tracer gives, each hex moved by (dx, dy) first.
std::vector<std::set<std::pair<int, int>>> tracer_groups(absolute_position a, absolute_position b, long long dx = 0,
                                                          long long dy = 0) {
  auto moved = [&](absolute_position p) {
    return absolute_position(static_cast<int>(p.x + dx), static_cast<int>(p.y + dy));
  };
  std::vector<std::set<std::pair<int, int>>> groups;
  line_tracer tracer(moved(a), moved(b));
  for (hex_group group; tracer.next(group);) {
    groups.emplace_back();
    for (int i = 0; i < group.hexes.count; ++i) {
      groups.back().insert({static_cast<int>(group.hexes[i].x - dx), static_cast<int>(group.hexes[i].y - dy)});
    }
  }
  return groups;
}

// A line is the same line wherever it lies: moved by an even number of
// columns (a column's parity sets its hexes' height) and any number of
// rows, up to the edges of the range of positions, it crosses the same
// hexes moved alike. Rows past 2^28 either way put the hexes' lattice
// coordinates past 2^29, where one key packed from both overflowed.
TEST(HexLine, LinesAtTheEdgesOfThePositionsAreTheLinesNearTheOrigin) {
  constexpr long long most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
  // The lines lie within 15 hexes of the origin either way; so far, and one
  // more column to keep the parity, from each edge.
  const long long moves[] = {0, 1LL << 28, -(1LL << 28), (1LL << 29) + 1, most - 15, least + 16};
  std::mt19937 pick(2828);
  std::uniform_int_distribution<int> coordinate(-15, 15);
  std::vector<std::pair<absolute_position, absolute_position>> lines = {
      {{0, 0}, {4, 3}}, {{-13, 11}, {3, -1}}, {{0, 0}, {0, 15}}, {{-15, -15}, {15, 15}}, {{15, -15}, {-15, 15}}};
  for (int n = 0; n < 200; ++n) {
    lines.push_back({{coordinate(pick), coordinate(pick)}, {coordinate(pick), coordinate(pick)}});
  }
  for (const auto& [a, b] : lines) {
    std::vector<std::set<std::pair<int, int>>> exact = exact_groups(a, b);
    for (long long dx : moves) {
      for (long long dy : moves) {
        long long even_dx = dx - (dx & 1);
        ASSERT_EQ(tracer_groups(a, b, even_dx, dy), exact)
            << a.x << "/" << a.y << " to " << b.x << "/" << b.y << " moved by " << even_dx << "/" << dy;
      }
    }
  }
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

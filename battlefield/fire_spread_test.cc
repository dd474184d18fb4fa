#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"
#include "lib/scripted_random.h"

namespace {

constexpr int wood_l = 2, wood_h = 3, water1 = 1, rough = 6;

// The turns the spreading must give, written from an earlier build of it;
// with VOK_WRITE_FIRE_SPREAD set the test writes them anew from this one.
constexpr const char* expected_file = "fire_spread_expected.txt";

// The wind of each turn: every direction, then a few turns the same way.
constexpr int winds[] = {0, 1, 2, 3, 4, 5, 3, 3, 1, 0, 5, 2};

// The face of the die at a draw: a fixed, irregular sequence, so that every
// threshold is met and missed somewhere.
int face_of_draw(int draw) {
  unsigned state = 12345u + 2654435761u * static_cast<unsigned>(draw);
  state ^= state >> 13;
  state *= 0x5bd1e995u;
  state ^= state >> 15;
  return 1 + static_cast<int>(state % 6);
}

// While recording: the same faces, counted.
int recorded_draws = 0;
int recorded_face(int bound) {
  EXPECT_EQ(bound, 6);
  return face_of_draw(recorded_draws++) - 1;
}

std::string positions_text(std::vector<absolute_position> positions, bool sorted) {
  if (sorted) {
    std::sort(positions.begin(), positions.end(), [](const absolute_position& a, const absolute_position& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
  }
  std::string text;
  for (const absolute_position& at : positions) {
    text += ' ';
    text += std::to_string(at.x) + "," + std::to_string(at.y);
  }
  return text;
}

std::vector<absolute_position> with_change(const landscape& land, int kind) {
  memarr<absolute_position> found = land.absolute_positions_with_change(kind);
  std::vector<absolute_position> positions;
  for (int i = 0; i < found.count; ++i) positions.push_back(found[i]);
  return positions;
}

// The draws of each turn in the expected file ("turn N wind W draws D").
std::vector<int> expected_draws(const std::string& expected) {
  std::vector<int> draws;
  std::istringstream lines(expected);
  std::string line;
  while (std::getline(lines, line)) {
    int turn, wind, count;
    if (sscanf(line.c_str(), "turn %d wind %d draws %d", &turn, &wind, &count) == 3) draws.push_back(count);
  }
  return draws;
}

// Three sheets side by side, the third upside down, mostly wood with a
// strip of rough and a pond that do not burn; fires on each sheet and a
// hex of thick smoke, given as a landscape file gives them.
class FireSpread : public parse_errors_cleared {
 protected:
  // A later statement overrides an earlier one where they overlap, with a
  // warning that is no concern here.
  void ground(map& sheet, int kind, int from_column, int from_row, int to_column, int to_row) {
    testing::internal::CaptureStderr();
    sheet.apply_command(map_statement(map_ground, kind, from_column, from_row, to_column, to_row));
    testing::internal::GetCapturedStderr();
  }
  static void statement(three_maps& on, int kind, int level, hex_position hex) {
    hex_statement added;
    added.kind = kind;
    added.level = level;
    added.hex = hex;
    on.land.add_hex_statement(added);
  }

  void lay_out(three_maps& on) {
    ground(on.west, wood_l, 2, 0, 16, 17);
    ground(on.west, wood_h, 8, 4, 12, 9);
    ground(on.west, rough, 5, 0, 5, 8);
    ground(on.middle, wood_h, 0, 3, 16, 14);
    ground(on.middle, wood_l, 0, 15, 16, 17);
    ground(on.middle, water1, 8, 6, 9, 8);
    ground(on.east, wood_l, 0, 3, 16, 17);
    ground(on.east, wood_h, 10, 10, 16, 17);
    on.place();
    statement(on, change_fire, 0, {3, 12, 1});
    statement(on, change_fire, 0, {14, 2, 2});
    statement(on, change_fire, 0, {6, 6, 3});
    statement(on, change_fire, 0, {16, 9, 1});  // on the column west and middle share
    statement(on, change_fire, 0, {15, 16, 2});  // next to the upside-down sheet
    statement(on, change_fire, 0, {12, 1, 3});
    statement(on, change_smoke, 2, {10, 10, 2});
    on.land.finish();
    ASSERT_EQ(parse_error_flag, 0) << parse_error_text.text;
  }

  void SetUp() override {
    parse_errors_cleared::SetUp();
    lay_out(field);
  }

  three_maps field;
};

// Each turn: the wind, the dice drawn, the new fires in the order they came,
// whether the fires stayed, the new smoke in its order, then every hex
// burning and every hex with smoke afterwards.
TEST_F(FireSpread, TurnsUnderChangingWindsGiveTheRecordedFiresAndSmoke) {
  bool writing = std::getenv("VOK_WRITE_FIRE_SPREAD") != nullptr;
  std::string expected;
  if (!writing) {
    std::ifstream file(expected_file);
    ASSERT_TRUE(file) << "cannot read " << expected_file;
    std::ostringstream read;
    read << file.rdbuf();
    expected = read.str();
  }
  std::vector<int> draws = expected_draws(expected);
  if (!writing) {
    ASSERT_EQ(draws.size(), std::size(winds)) << "turns in " << expected_file;
  }

  std::string got;
  int first_draw = 0;
  for (size_t turn = 0; turn < std::size(winds); ++turn) {
    fire_spread spread;
    int drawn;
    if (writing) {
      recorded_draws = first_draw;
      random_source_function before = set_random_source(recorded_face);
      spread = field.land.spread_fire(winds[turn]);
      set_random_source(before);
      drawn = recorded_draws - first_draw;
    } else {
      scripted_random dice;
      for (int d = 0; d < draws[turn]; ++d) dice.expect(6, face_of_draw(first_draw + d) - 1);
      spread = field.land.spread_fire(winds[turn]);
      drawn = draws[turn] - dice.left();
    }
    first_draw += drawn;
    // The message reads the same with its hexes' names found ahead (on the
    // column two sheets share and beside the upside-down sheet too).
    std::string looked_up = spread.message(field.land);
    spread.name_positions(field.land);
    EXPECT_EQ(spread.message(field.land), looked_up) << "turn " << turn + 1;
    got += "turn " + std::to_string(turn + 1) + " wind " + std::to_string(winds[turn]) + " draws " +
           std::to_string(drawn) + "\n";
    got += "new fires:" + positions_text(spread.fires, false) + "\n";
    got += std::string("fires stayed: ") + (spread.fires_stayed ? "yes" : "no") + "\n";
    got += "new smoke:" + positions_text(spread.smoke, false) + "\n";
    got += "burning:" + positions_text(with_change(field.land, change_fire), true) + "\n";
    got += "smoke:" + positions_text(with_change(field.land, change_smoke), true) + "\n";
  }
  if (writing) {
    std::ofstream(expected_file) << got;
    GTEST_SKIP() << "wrote " << expected_file;
  }
  EXPECT_EQ(got, expected);
}

// The draws of a run of turns, counted from its first: the same faces for
// the same draws in every run.
int counted_draws = 0;
int counted_face(int bound) {
  EXPECT_EQ(bound, 6);
  return face_of_draw(counted_draws++) - 1;
}

long long fire_and_smoke_held(const landscape& land) {
  long long held = 0;
  for (int i = 0; i < land.changes.count; ++i) {
    held += land.changes[i].kind == change_fire || land.changes[i].kind == change_smoke;
  }
  return held;
}

struct turn_seen {
  fire_spread spread;
  long long held = 0;  // fire and smoke hexes after it
  int draws = 0;       // dice drawn from the run's first turn through it
};

std::vector<turn_seen> spread_turns(landscape& land, int turns) {
  counted_draws = 0;
  random_source_function before = set_random_source(counted_face);
  std::vector<turn_seen> seen;
  for (int turn = 0; turn < turns; ++turn) {
    fire_spread spread = land.spread_fire(winds[turn]);
    seen.push_back({spread, fire_and_smoke_held(land), counted_draws});
  }
  set_random_source(before);
  return seen;
}

template <typename T>
bool starts_with(const std::vector<T>& whole, const std::vector<T>& part) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// The board filled with smoke far from its sheets until the game's bound of
// fire and smoke hexes is reached in the third turn, at a fire, at a smoke
// or with the turn's last smoke, beside the same board with room to spare
// and the same dice: until the bound it spreads the same, in the turn it is
// reached it sets the first of what the board with room sets, and from then
// on it sets nothing and draws no dice, the count never past the bound.
TEST_F(FireSpread, TheTurnEndSetsNoFireOrSmokePastTheGameBound) {
  constexpr int turns = 6, bound_turn = 2;
  three_maps roomy;
  lay_out(roomy);
  const std::vector<turn_seen> free = spread_turns(roomy.land, turns);
  const fire_spread& reaching = free[bound_turn].spread;
  ASSERT_GE(reaching.fires.size(), 2u);
  ASSERT_GE(reaching.smoke.size(), 6u);
  const long long before_it = free[bound_turn - 1].held;
  ASSERT_EQ(free[bound_turn].held, before_it + static_cast<long long>(reaching.fires.size() + reaching.smoke.size()));

  struct {
    const char* name;
    long long room;  // in the turn the bound is reached
  } cases[] = {
      {"after its first new fire", 1},
      {"after its fifth new smoke", static_cast<long long>(reaching.fires.size()) + 5},
      {"with its last new smoke", static_cast<long long>(reaching.fires.size() + reaching.smoke.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    three_maps bounded;
    lay_out(bounded);
    const long long filler = most_fire_and_smoke_hexes - before_it - c.room;
    for (long long i = 0; i < filler; ++i) {
      bounded.land.set_change(change_smoke, 1, absolute_position(5000 + static_cast<int>(i % 400),
                                                                 5000 + static_cast<int>(i / 400)));
    }
    const std::vector<turn_seen> seen = spread_turns(bounded.land, turns);
    for (int turn = 0; turn < turns; ++turn) {
      SCOPED_TRACE("turn " + std::to_string(turn + 1));
      const fire_spread& got = seen[static_cast<size_t>(turn)].spread;
      const fire_spread& room = free[static_cast<size_t>(turn)].spread;
      EXPECT_LE(seen[static_cast<size_t>(turn)].held, most_fire_and_smoke_hexes);
      if (turn < bound_turn) {
        EXPECT_EQ(got.fires, room.fires);
        EXPECT_EQ(got.smoke, room.smoke);
        EXPECT_EQ(seen[static_cast<size_t>(turn)].draws, free[static_cast<size_t>(turn)].draws);
        EXPECT_FALSE(got.held_at_bound);
        continue;
      }
      EXPECT_EQ(seen[static_cast<size_t>(turn)].held, most_fire_and_smoke_hexes);
      if (turn == bound_turn) {
        EXPECT_TRUE(starts_with(room.fires, got.fires));
        EXPECT_TRUE(starts_with(room.smoke, got.smoke));
        EXPECT_EQ(static_cast<long long>(got.fires.size() + got.smoke.size()), c.room);
        continue;
      }
      EXPECT_TRUE(got.fires.empty());
      EXPECT_TRUE(got.smoke.empty());
      EXPECT_TRUE(got.fires_stayed);
      EXPECT_TRUE(got.held_at_bound);
      EXPECT_EQ(seen[static_cast<size_t>(turn)].draws, seen[bound_turn].draws);
    }
    // What burned when the bound was reached burns on, and nothing more:
    // the board with room, less what it lit past the point the bound was
    // reached.
    std::vector<absolute_position> expected = with_change(roomy.land, change_fire);
    for (int turn = bound_turn; turn < turns; ++turn) {
      const std::vector<absolute_position>& lit = free[static_cast<size_t>(turn)].spread.fires;
      size_t kept = turn == bound_turn ? seen[static_cast<size_t>(turn)].spread.fires.size() : 0;
      for (size_t f = kept; f < lit.size(); ++f) {
        expected.erase(std::find(expected.begin(), expected.end(), lit[f]));
      }
    }
    EXPECT_EQ(positions_text(with_change(bounded.land, change_fire), true), positions_text(expected, true));
  }
}

}  // namespace

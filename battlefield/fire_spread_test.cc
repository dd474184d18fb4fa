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
  void statement(int kind, int level, hex_position hex) {
    hex_statement added;
    added.kind = kind;
    added.level = level;
    added.hex = hex;
    field.land.add_hex_statement(added);
  }

  void SetUp() override {
    parse_errors_cleared::SetUp();
    ground(field.west, wood_l, 2, 0, 16, 17);
    ground(field.west, wood_h, 8, 4, 12, 9);
    ground(field.west, rough, 5, 0, 5, 8);
    ground(field.middle, wood_h, 0, 3, 16, 14);
    ground(field.middle, wood_l, 0, 15, 16, 17);
    ground(field.middle, water1, 8, 6, 9, 8);
    ground(field.east, wood_l, 0, 3, 16, 17);
    ground(field.east, wood_h, 10, 10, 16, 17);
    field.place();
    statement(change_fire, 0, {3, 12, 1});
    statement(change_fire, 0, {14, 2, 2});
    statement(change_fire, 0, {6, 6, 3});
    statement(change_fire, 0, {16, 9, 1});  // on the column west and middle share
    statement(change_fire, 0, {15, 16, 2});  // next to the upside-down sheet
    statement(change_fire, 0, {12, 1, 3});
    statement(change_smoke, 2, {10, 10, 2});
    field.land.finish();
    ASSERT_EQ(parse_error_flag, 0) << parse_error_text.text;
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

}  // namespace

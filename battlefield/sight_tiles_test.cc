#include "battlefield/sight_tiles.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"

namespace {

constexpr int hills_a_sheet = 12;

// A row of sheets of open ground, each sharing its first column with the
// last of the one before, with hills_a_sheet hills each, where their
// tiles keep them: a map of its own for each sheet (the hills in places of
// its own), or one map on every sheet.
struct hill_row {
  std::vector<std::unique_ptr<map>> maps;
  landscape land;

  void place(int sheets, bool distinct) {
    for (int k = 0; k < (distinct ? sheets : 1); ++k) {
      maps.push_back(std::make_unique<map>());
      map& sheet = *maps.back();
      start_map(sheet, ("hills" + std::to_string(k)).c_str());
      for (int h = 0; h < hills_a_sheet; ++h) {
        int column = 1 + (h + k) % 15, row = 1 + (3 * h + k) % 16;
        apply_quietly(sheet, map_statement(map_level, 2 + h % 3, column, row, column, row));
      }
      sheet.finish();
    }
    testing::internal::CaptureStderr();
    land.add_map(placed_map(*maps[0], 1));
    for (int k = 2; k <= sheets; ++k) {
      land.add_map(placed_map(*maps[distinct ? k - 1 : 0], k, 0, {0, 0, k}, {16, 0, k - 1}));
    }
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(land.placements.count, sheets);
    ASSERT_EQ(parse_error_flag, 0);
  }
};

using SightTiles = parse_errors_cleared;

// The tiles are built from the sheets of one map at a time: a landscape of
// as many distinct maps as sheets holds no more of them at once than one
// sheet does, where it held the parts of every map until the last was
// placed (a load of 25,000 distinct maps of wood took the server from
// 85 MB to 187 MB).
TEST_F(SightTiles, AreBuiltHoldingOneMapsSheetsAtATime) {
  hill_row one, distinct, repeated;
  one.place(1, true);
  distinct.place(60, true);
  repeated.place(60, false);
  size_t one_sheet = sight_tiles(one.land).most_sheet_bytes();
  ASSERT_GT(one_sheet, 0u);
  EXPECT_LE(sight_tiles(distinct.land).most_sheet_bytes(), 2 * one_sheet);
  // A map on every sheet lies in a few ways within the tiles, each held.
  EXPECT_LE(sight_tiles(repeated.land).most_sheet_bytes(), 8 * one_sheet);
}

}  // namespace

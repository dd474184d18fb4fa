#include "battlefield/ground_table.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(GroundTable, CodesAreUniqueAndRowsComplete) {
  for (int i = 0; i < ground_count; ++i) {
    const ground_row& row = ground_table[i];
    ASSERT_NE(row.code, nullptr);
    ASSERT_NE(row.name, nullptr);
    ASSERT_NE(row.colour, nullptr);
    EXPECT_GT(row.move_cost, 0) << row.code;
    EXPECT_EQ(row.spare, 0) << row.code;
    for (int j = i + 1; j < ground_count; ++j) EXPECT_STRCASENE(row.code, ground_table[j].code);
  }
}

// Only what can burn converts, and conversion always ends in a terrain that
// does not convert any further.
TEST(GroundTable, ConversionsResolveAndEnd) {
  for (int i = 0; i < ground_count; ++i) {
    const ground_row& row = ground_table[i];
    EXPECT_EQ(row.converts_to != -1, (row.flags & ground_burns) != 0) << row.code;
    int at = i;
    for (int steps = 0; ground_table[at].converts_to != -1; ++steps) {
      ASSERT_LT(steps, ground_count) << "conversion cycle from " << row.code;
      at = ground_table[at].converts_to;
      ASSERT_GE(at, 0);
      ASSERT_LT(at, ground_count);
    }
  }
  EXPECT_STREQ(ground_table[ground_table[3].converts_to].code, "wood_l");
  EXPECT_STREQ(ground_table[ground_table[2].converts_to].code, "rough");
}

// Water rows carry their depth in the code; every water hex stops running.
TEST(GroundTable, WaterDepthMatchesTheCode) {
  for (int i = 0; i < ground_count; ++i) {
    const ground_row& row = ground_table[i];
    if (std::strncmp(row.code, "water", 5) == 0) {
      EXPECT_EQ(row.water_depth, row.code[5] - '0') << row.code;
      EXPECT_TRUE(row.flags & ground_no_running) << row.code;
    } else {
      EXPECT_EQ(row.water_depth, 0) << row.code;
    }
  }
}

}  // namespace

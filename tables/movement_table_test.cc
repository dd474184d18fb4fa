/*
 * Checks the suspension factors at the edges of the tonnage bands, the agreement between tonnage
 * limits and bands, and the failure of a lookup by an unknown name. Rows are fetched by name
 * through the real lookup, so these tests depend on it too.
 */
#include "tables/movement_table.h"

#include <gtest/gtest.h>

#include "tables/table_test_helpers.h"

namespace {

// The name must exist, since the index goes straight into the table.
const movement_row& movement(const char* name) { return movement_table[index_of(movement_code::find, name)]; }

// Pairs such as 10 and 11 tons straddle a band edge. "VTOL" and "vtol" reach the same row, as the
// lookup ignores case.
TEST(Suspension, FactorsByTonnageBand) {
  struct {
    const char* movement;
    int tons;
    int factor;
  } cases[] = {
      {"hover", 1, 40},      {"hover", 10, 40},      {"hover", 11, 85},    {"hover", 50, 235},
      {"hydrofoil", 100, 480}, {"hydrofoil", 91, 480}, {"VTOL", 30, 140},  {"vtol", 21, 140},
      {"wheeled", 1, 20},    {"wheeled", 80, 20},    {"tracked", 100, 0},  {"submarine", 300, 30},
      // Outside a movement's bands: no factor, and no read past the band table.
      {"hover", 51, -1},     {"hover", 0, -1},       {"vtol", 31, -1},     {"hydrofoil", 101, -1},
      {"vtol", -9, -1},
  };
  for (auto& c : cases)
    EXPECT_EQ(movement_code::suspension_factor(movement(c.movement), c.tons), c.factor) << c.movement << " " << c.tons;
}

// The tonnage limit of every movement lies inside its band table.
TEST(Suspension, EveryAllowedTonnageHasAFactor) {
  for (int i = 0; i < movement_count; ++i) {
    const movement_row& row = movement_table[i];
    for (int tons = 1; tons <= row.max_tonnage; ++tons)
      EXPECT_GE(movement_code::suspension_factor(row, tons), 0) << row.name << " " << tons;
    // The rotor flag and the letter v must mark the same rows.
    EXPECT_EQ(row.rotor, row.letter == 'v') << row.name;
  }
}

TEST(MovementTableDeathTest, UnknownName) {
  string2 text("walking");
  char* cursor = text.text;
  // find ends the process here, so the call runs in a child process whose exit code and error
  // output are matched.
  EXPECT_EXIT(movement_code::find(&cursor, nullptr), testing::ExitedWithCode(1), "^Unknown movement \"walking\"\n$");
}

}  // namespace

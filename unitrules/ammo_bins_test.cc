// The shots of an ammunition bin.

#include "unitrules/ammo_bins.h"

#include <gtest/gtest.h>

#include "tables/ammo_table.h"

namespace {

// Half a ton of five shots gives 5 / 2 = 2 by integer division, and nine fired from five gives -4,
// which counts as 0 left. A shot count in the bin wins over the share of a ton, even when that
// share is 0.
TEST(AmmoBins, CapacityFromShotsOrTheShareOfATon) {
  struct {
    const char* name;
    int partial_ton;
    int shots;
    int used;
    int capacity;
    int left;
  } cases[] = {
      {"a whole ton", 1, 0, 0, 5, 5},       {"half a ton", 2, 0, 0, 2, 2},
      {"given shots", 1, 7, 0, 7, 7},        {"given shots, no share of a ton", 0, 3, 1, 3, 2},
      {"no shots and no share", 0, 0, 0, 0, 0}, {"more fired than held", 1, 0, 9, 5, 0},
  };
  for (const auto& c : cases) {
    ammo_item bin;
    bin.code = ammo_code::find_string("ac20");  // five shots a ton
    bin.partial_ton = c.partial_ton;
    bin.shots = c.shots;
    bin.shots_used = c.used;
    EXPECT_EQ(bin_capacity(bin), c.capacity) << c.name;
    EXPECT_EQ(bin_shots_left(bin), c.left) << c.name;
  }
}

}  // namespace

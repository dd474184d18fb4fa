// The spreading of armour points through its own seam: the armoured
// locations are the caller's list, so a list without any can be given.

#include "design/armor_spread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The first five fields are the input of one call, the other four what it must leave behind.
// message stays empty where the result is spread_fine, because the spreading writes one only when
// it refuses.
struct spread_case {
  const char* name;
  int armoured_count;  // of ct, lt, rt, in this order
  int room;            // free points of each listed location (-1: no maximum)
  int to_spread;
  bool override_given;
  int result;
  const char* message;
  int asked;           // times the override was asked
  int over_maximum;    // locations marked as over their maximum
};

TEST(SpreadArmorPoints, FullLocationsTakeMoreOnlyUnderTheOverride) {
  // With room 1 in three locations, 5 points fill all three and leave 2. Refused, the message
  // names those 2; under the override they go to ct and lt, so two locations are marked. An empty
  // list is refused even with the override given, yet the override is still asked once.
  const spread_case cases[] = {
      {"room enough", 3, 4, 9, true, spread_fine, "", 0, 0},
      {"no maximum", 2, -1, 7, false, spread_fine, "", 0, 0},
      {"full, no override", 3, 1, 5, false, spread_refused, ";;m:can't add more armor (2 points left to add)", 1, 0},
      {"full, override", 3, 1, 5, true, spread_fine, "", 1, 2},
      {"no armoured location", 0, 0, 5, true, spread_refused,
       ";;m:can't add more armor (5 points left to add)", 1, 0},
      {"no armoured location, no override", 0, 0, 3, false, spread_refused,
       ";;m:can't add more armor (3 points left to add)", 1, 0},
  };
  const int listed[] = {loc_ct, loc_lt, loc_rt};
  for (const spread_case& c : cases) {
    SCOPED_TRACE(c.name);
    int table[location_count][armor_column_count] = {};
    int free[location_count] = {};
    // Locations that are not listed keep a room of 0.
    for (int i = 0; i < c.armoured_count; ++i) free[listed[i]] = c.room;
    int asked = 0;
    char message[512] = "";
    int result = spread_armor_points(table, free, listed, c.armoured_count, c.to_spread,
                                     [&] { ++asked; return c.override_given; }, message);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(message, c.message);
    EXPECT_EQ(asked, c.asked);
    int placed = 0;
    int over = 0;
    // The sum runs over the whole table, so a point put into an unlisted location counts too.
    for (int l = 0; l < location_count; ++l) {
      placed += table[l][armor_front_points];
      over += table[l][armor_over_maximum];
    }
    // A refusal keeps the points already placed, 3 of 5 in the third case, so the total is
    // compared only on success.
    if (c.result == spread_fine) {
      EXPECT_EQ(placed, c.to_spread);
    }
    EXPECT_EQ(over, c.over_maximum);
  }
}

TEST(SpreadArmorPoints, PointsTakenAwayFrontFirstUntilNoneAreLeft) {
  int table[location_count][armor_column_count] = {};
  int free[location_count] = {};
  table[loc_ct][armor_front_points] = 1;
  table[loc_ct][armor_rear_points] = 2;
  const int listed[] = {loc_ct};
  char message[512] = "";
  auto never = [] {
    ADD_FAILURE() << "the override is no matter when points are taken away";
    return false;
  };
  // The first call takes the single front point, then one of the two rear points. The second
  // starts from what that leaves: it takes the last rear point and is refused with 2 of its 3
  // still to go.
  EXPECT_EQ(spread_armor_points(table, free, listed, 1, -2, never, message), spread_fine);
  EXPECT_EQ(table[loc_ct][armor_front_points], 0);
  EXPECT_EQ(table[loc_ct][armor_rear_points], 1);
  EXPECT_EQ(spread_armor_points(table, free, listed, 1, -3, never, message), spread_refused);
  EXPECT_STREQ(message, ";;m:can't reduce more armor (2 points left to reduce)");
}

}  // namespace

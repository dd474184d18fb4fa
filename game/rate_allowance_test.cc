#include "game/rate_allowance.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using clock_type = rate_allowance::clock;

// A burst of 3, then 2 uses a second.
TEST(rate_allowance, a_burst_then_the_steady_pace) {
  rate_allowance allowance(3, 2);
  clock_type::time_point start = clock_type::now();
  EXPECT_TRUE(allowance.full(start));
  struct step {
    int at_ms;
    bool taken;
  } steps[] = {
      {0, true}, {0, true}, {0, true}, {0, false},  // the burst, and no more
      {400, false},                                  // 0.8 of a use back
      {500, true},  {500, false},                    // one use each half second
      {1000, true}, {1200, false},
  };
  for (const step& s : steps) {
    EXPECT_EQ(allowance.take(start + milliseconds(s.at_ms)), s.taken) << "at " << s.at_ms << " ms";
  }
  // Empty at 1 s: the next use comes half a second later, and the whole
  // burst after 1.5 s.
  clock_type::time_point next = allowance.next_use(start + milliseconds(1200));
  EXPECT_GE(next, start + milliseconds(1500));
  EXPECT_LT(next, start + milliseconds(1501));
  EXPECT_TRUE(allowance.available(next));
  EXPECT_FALSE(allowance.full(start + milliseconds(2400)));
  EXPECT_TRUE(allowance.full(start + milliseconds(2500)));
  // A refill never goes past the burst.
  clock_type::time_point later = start + milliseconds(60000);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(allowance.take(later));
  EXPECT_FALSE(allowance.take(later));
}

TEST(rate_allowance, a_use_left_is_there_at_once) {
  rate_allowance allowance(1, 1);
  clock_type::time_point now = clock_type::now();
  EXPECT_EQ(allowance.next_use(now), now);
}

}  // namespace

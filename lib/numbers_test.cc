/*
 * Runs the rounding and bit counting functions over inputs around zero, below it and at both ends
 * of the int range.
 */
#include "lib/numbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FloorToIntTest, RoundsTowardMinusInfinity) {
  struct Case {
    double value;
    int expected;
  };
  // -2.5 reads back as -2, which lies above it, so one is taken off; -2.0 is whole already and
  // stays.
  const Case cases[] = {
      {-2.5, -3}, {-2.0, -2}, {2.999, 2},   {2.0, 2},          {-0.5, -1},
      {0.0, 0},   {-0.0, 0},  {0.5, 0},     {-1e-9, -1},       {2147483647.0, INT_MAX},
      {-2147483648.0, INT_MIN}, {1234567.75, 1234567},
  };
  for (const Case& c : cases) EXPECT_EQ(floor_to_int(c.value), c.expected) << c.value;
}

TEST(FloorToIntTest, ValuesOutsideTheIntRangeStayInIt) {
  // The decimal text is cut to the buffer but still far too long for a long, so strtol saturates
  // and the clamp gives INT_MAX.
  EXPECT_EQ(floor_to_int(1e300), INT_MAX);
  EXPECT_EQ(floor_to_int(-1e300), INT_MIN);
  EXPECT_EQ(floor_to_int(-2147483648.5), INT_MIN);
}

TEST(FloorDivideTest, RoundsTowardMinusInfinity) {
  struct Case {
    int a;
    int b;
    int expected;
  };
  // For -4 and 3 the dividend becomes -4 - 3 + 1 = -6, and -6 / 3 = -2.
  const Case cases[] = {
      {-1, 3, -1}, {-3, 3, -1}, {-4, 3, -2}, {7, 3, 2}, {0, 3, 0}, {6, 3, 2}, {-7, 2, -4}, {INT_MIN, 2, INT_MIN / 2},
  };
  for (const Case& c : cases) EXPECT_EQ(floor_divide(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(CountBitsTest, CountsThe32BitPattern) {
  EXPECT_EQ(count_bits(0), 0);
  EXPECT_EQ(count_bits(INT_MIN | 1), 2);  // lowest and highest bit
  EXPECT_EQ(count_bits(-1), 32);
  EXPECT_EQ(count_bits(0x0f0), 4);
}

}  // namespace

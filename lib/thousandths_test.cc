#include "lib/thousandths.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ThousandthsTest, FewestDecimalsThatShowTheValue) {
  struct Case {
    int value;
    int minimum;
    const char* text;
  };
  const Case cases[] = {
      {1500, 0, "1.5"},   {2000, 0, "2"},      {2250, 0, "2.25"}, {1, 0, "0.001"},   {0, 0, "0"},
      {2000, 2, "2.00"},  {1500, 2, "1.50"},   {-1500, 0, "-1.5"}, {57500, 0, "57.5"}, {1234, 1, "1.234"},
      {100, 0, "0.1"},    {0, 3, "0.000"},     {-1, 0, "-0.001"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(format_thousandths(c.value, c.minimum).text, c.text) << c.value << " min " << c.minimum;
  }
}

TEST(ThousandthsTest, ColumnLinesUpUnitsAndPoints) {
  struct Case {
    int value;
    const char* text;
  };
  const Case cases[] = {
      {1500, "  1.5  "}, {12000, " 12    "}, {123456, "123.456"}, {0, "  0    "},
      {-1500, " -1.5  "}, {1234567, "1234.567"}, {100000, "100    "},
  };
  for (const Case& c : cases) EXPECT_STREQ(format_thousandths_column(c.value).text, c.text) << c.value;
}

TEST(ThousandthsTest, ToThousandthsRoundsThroughTextThenCuts) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {
      {1.5, 1500},  {0.0015, 1},      {2.9999999999, 3000}, {-0.5, -500}, {-0.0005, 0},
      {0.0009, 0},  {57.5, 57500},    {0.1, 100},           {1e300, INT_MAX}, {-1e300, INT_MIN},
      // value * 1000 lies just below the whole number here; plain truncation gives one less.
      {0.29, 290},  {4.35, 4350},     {-0.29, -290},
  };
  for (const Case& c : cases) EXPECT_EQ(to_thousandths(c.value), c.expected) << c.value;
}

}  // namespace

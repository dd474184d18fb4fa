/*
 * Checks the thousandths conversions in two ways: tables of chosen values with literal results,
 * and sweeps that compute the expected result a second time through snprintf, and strtol for the
 * way back. The tables pin down signs, rounding and the ends of the int range, while the sweeps
 * cover thousands of values in between. The tests share no state, so their order does not matter.
 */
#include "lib/thousandths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

TEST(ThousandthsTest, FewestDecimalsThatShowTheValue) {
  struct Case {
    int value;
    int minimum;
    const char* text;
  };
  // Two kinds of negative need care: -1 / 1000 is 0 in integer division, which has no sign to
  // print, and the magnitude of INT_MIN does not fit an int.
  const Case cases[] = {
      {1500, 0, "1.5"},   {2000, 0, "2"},      {2250, 0, "2.25"}, {1, 0, "0.001"},   {0, 0, "0"},
      {2000, 2, "2.00"},  {1500, 2, "1.50"},   {-1500, 0, "-1.5"}, {57500, 0, "57.5"}, {1234, 1, "1.234"},
      {100, 0, "0.1"},    {0, 3, "0.000"},     {-1, 0, "-0.001"},
      {1500, 5, "1.50000"}, {-20, 9, "-0.020000000"}, {999, 0, "0.999"}, {-1000, 0, "-1"},
      {INT_MAX, 0, "2147483.647"}, {INT_MIN, 0, "-2147483.648"}, {INT_MIN, 1, "-2147483.648"},
      {1, 12, "0.001000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(format_thousandths(c.value, c.minimum).text, c.text) << c.value << " min " << c.minimum;
  }
}

// The text as its definition states it: value / 1000 printed with "%.*f".
TEST(ThousandthsTest, FormattingAgreesWithPrintfEverywhere) {
  std::vector<int> values = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -999999, 999999, 1000000};
  for (int n = -5000; n <= 5000; ++n) values.push_back(n);
  // The last n below the bound is 797161, so n * 1000 still fits an int. The second value ends in
  // 7 and so needs all three decimals.
  for (int n = 1; n < 2000000; n = n * 3 + 1) {
    values.push_back(n * 1000);
    values.push_back(-n * 10 - 7);
  }
  for (int value : values) {
    for (int minimum = 0; minimum <= 12; ++minimum) {
      // The remainders are only compared with zero, so negative values work too: 2250 leaves 250,
      // 50 and 0, which gives 2 decimals.
      int decimals = value % 1000 != 0 ? (value % 100 != 0 ? (value % 10 != 0 ? 3 : 2) : 1) : 0;
      if (minimum > decimals) decimals = minimum;
      char expected[64];
      snprintf(expected, sizeof expected, "%.*f", decimals, value / 1000.0);
      ASSERT_STREQ(format_thousandths(value, minimum).text, expected) << value << " min " << minimum;
    }
  }
}

TEST(ThousandthsTest, ColumnLinesUpUnitsAndPoints) {
  struct Case {
    int value;
    const char* text;
  };
  // 1234567 needs eight characters: it is expected whole, one wider than the column, not cut.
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
  // 0.0015 prints as "1.500000" and is cut to 1, but 2.9999999999 prints as "3000.000000" and
  // gives 3000.
  const Case cases[] = {
      {1.5, 1500},  {0.0015, 1},      {2.9999999999, 3000}, {-0.5, -500}, {-0.0005, 0},
      {0.0009, 0},  {57.5, 57500},    {0.1, 100},           {1e300, INT_MAX}, {-1e300, INT_MIN},
      // value * 1000 lies just below the whole number here; plain truncation gives one less.
      {0.29, 290},  {4.35, 4350},     {-0.29, -290},
  };
  for (const Case& c : cases) EXPECT_EQ(to_thousandths(c.value), c.expected) << c.value;
}

// The conversion as its definition states it: printed with "%f", read back.
int printed_thousandths(double value) {
  // Room for the largest double, which "%f" prints with 309 digits before the point.
  char text[400];
  snprintf(text, sizeof text, "%f", value * 1000.0);
  // Reading stops at the decimal point, which does the cutting. "nan" and "inf" hold no digits and
  // give 0.
  long thousandths = strtol(text, nullptr, 10);
  if (thousandths > INT_MAX) return INT_MAX;
  if (thousandths < INT_MIN) return INT_MIN;
  return static_cast<int>(thousandths);
}

TEST(ThousandthsTest, ToThousandthsAgreesWithPrintingEverywhere) {
  std::vector<double> values = {0.0, -0.0, 1e-12, -1e-12, 2147483.647, 2147483.6475, 2147483.648,
                                -2147483.648, -2147483.649, 2147483.64799999, 1e10, -1e10,
                                std::nan(""), INFINITY, -INFINITY};
  // Around every thousandth of a range of weights, including the doubles
  // next to the place where printing rounds up at the sixth decimal.
  for (int n = -3000; n <= 120000; n += 7) {
    for (double offset : {0.0, 0.4999994, 0.4999996, 0.9999994, 0.9999995, 0.9999996, 0.99999999}) {
      double scaled = n + offset;
      for (double near : {scaled, std::nextafter(scaled, 0.0), std::nextafter(scaled, 1e9)}) {
        values.push_back(near / 1000.0);
        values.push_back(-near / 1000.0);
      }
    }
  }
  for (double value : values) EXPECT_EQ(to_thousandths(value), printed_thousandths(value)) << value;
}

}  // namespace

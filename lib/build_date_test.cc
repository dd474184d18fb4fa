/*
 * Feeds parse_build_date fixed texts in the layout of __DATE__ and __TIME__, the compiler's own
 * strings, and input that is cut short or names no month.
 */
#include "lib/build_date.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/exact_stderr.h"

namespace {

TEST(BuildDateTest, ReadsEveryField) {
  build_date date;
  parse_build_date("Oct  9 1995 12:34:56", &date);
  EXPECT_EQ(date.second, 56);
  EXPECT_EQ(date.minute, 34);
  EXPECT_EQ(date.hour, 12);
  EXPECT_EQ(date.day, 9);
  EXPECT_EQ(date.month, 10);
  EXPECT_EQ(date.year, 1995);
}

TEST(BuildDateTest, MonthNamesInAnyCase) {
  // The index counts from 0 and month from 1, so "Mar" at 2 must give 3.
  const char* names[] = {"jan", "FEB", "Mar", "apr", "May", "jun", "Jul", "aug", "Sep", "oct", "Nov", "DEC"};
  for (int i = 0; i < 12; ++i) {
    build_date date;
    parse_build_date((std::string(names[i]) + " 21 2026 01:02:03").c_str(), &date);
    EXPECT_EQ(date.month, i + 1) << names[i];
    EXPECT_EQ(date.day, 21);
  }
}

TEST(BuildDateTest, ReadsTheCompilersOwnDate) {
  build_date date;
  parse_build_date(__DATE__ " " __TIME__, &date);
  EXPECT_GE(date.year, 2024);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
  EXPECT_LE(date.hour, 23);
  EXPECT_LE(date.second, 60);
}

TEST(BuildDateTest, ShortTextReadsNothingBeyondItsEnd) {
  build_date date;
  // The text ends at index 3, before the day at 4, so the later fields must come out 0.
  parse_build_date("Dec", &date);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 0);
  EXPECT_EQ(date.second, 0);
}

TEST(BuildDateDeathTest, UnknownMonthPanics) {
  build_date date;
  // One wrong letter is enough to match no month.
  EXPECT_EXIT(parse_build_date("Okt  9 1995 12:34:56", &date), testing::ExitedWithCode(255),
              stderr_then_panic("", "build_date.cc"));
}

}  // namespace

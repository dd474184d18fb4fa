/*
 * Runs the date functions over tables of cases, one loop to a table. Printing is checked for the
 * three precisions a date can have and for the dates it refuses, and the step back for each
 * precision with its carries into the previous month or year.
 */
#include <gtest/gtest.h>

#include "lib/exact_stderr.h"
#include "readout/availability.h"

namespace {

TEST(AvailabilityDates, PrintedForm) {
  struct {
    int year, month, day;
    const char* text;
  } cases[] = {
      {3052, 7, 15, "15. July 3052"},
      {3052, 7, 0, "July 3052"},
      {3025, 0, 0, "3025"},
      {3049, 12, 31, "31. December 3049"},
      {2750, 1, 1, "1. January 2750"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(format_availability_date(c.year, c.month, c.day).text, c.text);
  }
}

TEST(AvailabilityDatesDeathTest, DatesThatCannotBePrinted) {
  struct {
    int year, month, day;
    const char* stderr_text;
  } cases[] = {
      {0, 7, 15, "0 7 15\n"},
      {3052, 0, 4, "3052 0 4\n"},
      {3052, 13, 1, "3052 13 1\n"},  // no month name to read past the table
      {3052, -1, 0, "3052 -1 0\n"},
  };
  for (const auto& c : cases) {
    // EXPECT_EXIT runs the call in a child process, so the loop goes on to the next case after the
    // exit. The offending numbers are printed before panic ends the program, hence the text in
    // front.
    EXPECT_EXIT(format_availability_date(c.year, c.month, c.day), testing::ExitedWithCode(255),
                stderr_then_panic(c.stderr_text, "availability_dates.cc"));
  }
}

TEST(AvailabilityDates, DayBefore) {
  struct {
    int year, month, day;
    int before_year, before_month, before_day;
  } cases[] = {
      {3052, 0, 0, 3051, 0, 0},     // a year alone
      {3052, 7, 0, 3052, 6, 0},     // a month
      {3052, 1, 0, 3051, 12, 0},
      {3052, 7, 15, 3052, 7, 14},   // a day
      {3052, 7, 1, 3052, 6, 30},
      {3052, 5, 1, 3052, 4, 30},
      {3052, 8, 1, 3052, 7, 31},
      {3052, 1, 1, 3051, 12, 31},
      {3052, 3, 1, 3052, 2, 29},    // leap year
      {3051, 3, 1, 3051, 2, 28},
      {3000, 3, 1, 3000, 2, 28},    // centuries are not leap years
      {2800, 3, 1, 2800, 2, 29},    // unless divisible by 400
  };
  for (const auto& c : cases) {
    // day_before changes its arguments in place; working on copies leaves the case's own date for
    // the failure messages.
    int year = c.year, month = c.month, day = c.day;
    day_before(year, month, day);
    EXPECT_EQ(year, c.before_year) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(month, c.before_month) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(day, c.before_day) << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace

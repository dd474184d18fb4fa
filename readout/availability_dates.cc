// Dates of availability entries: their printed form and the step back to
// the end of the period before them.

#include <cstdio>

#include "lib/error_core.h"
#include "readout/availability.h"
#include "readout/readout_numbers.h"

namespace {

const char* const month_names[12] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

bool leap_year(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must already lie in 1 to 12, since any other value falls into the default and gets 31
// days.
int days_in_month(int year, int month) {
  switch (month) {
    case 2:
      return leap_year(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

}  // namespace

string2 format_availability_date(int year, int month, int day) {
  // A month below 0 or above 12 has to stop here, because month - 1 would index outside
  // month_names. Month 0 without a day is accepted and prints the year alone.
  if (year == 0 || (day != 0 && month == 0) || month < 0 || month > 12) {
    fprintf(stderr, "%d %d %d\n", year, month, day);
    panic(__FILE_NAME__, __LINE__);
  }
  string2 text;
  if (day != 0) {
    append_decimal(text, day);
    text += ". ";
  }
  if (month != 0) {
    text += month_names[month - 1];
    text += ' ';
  }
  append_decimal(text, year);
  return text;
}

void day_before(int& year, int& month, int& day) {
  if (month == 0) {
    --year;
  } else if (day == 0) {
    if (--month < 1) {
      month = 12;
      --year;
    }
  } else if (--day < 1) {
    if (--month < 1) {
      month = 12;
      --year;
    }
    // Month and year are stepped before this, as the length wanted is that of the month gone back
    // to: 1 March 3052 becomes month 2 of a leap year, so day 29.
    day = days_in_month(year, month);
  }
}

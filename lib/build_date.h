#pragma once
// The program's build date, as the compiler's __DATE__ and __TIME__ give it.

struct build_date {
  int second;
  int minute;
  int hour;
  int day;
  int month;  // 1 to 12
  int year;   // full year
};

// Reads 'Oct  9 1995 12:34:56': month name at 0 to 2 (any case), day from 4,
// year from 7, hour from 12, minute from 15, second from 18. A month name
// that matches none is an internal error.
void parse_build_date(const char* text, build_date* record);

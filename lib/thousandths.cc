#include "lib/thousandths.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

string2 format_thousandths(int value, int minimum_decimals) {
  int decimals = 3;
  for (int divisor : {10, 100, 1000}) {
    if (value % divisor != 0) break;
    --decimals;
  }
  if (minimum_decimals > decimals) decimals = minimum_decimals;
  string2 text;
  text.form("%.*f", decimals, value / 1000.0);
  return text;
}

string2 format_thousandths_column(int value) {
  string2 text = format_thousandths(value, 0);
  for (;;) {
    const char* point = strchr(text.text, '.');
    bool short_integer_part = point != nullptr ? point - text.text <= 2 : strlen(text.text) <= 2;
    if (!short_integer_part) break;
    text = string2(' ') + text;
  }
  while (strlen(text.text) < 7) text += ' ';
  return text;
}

int to_thousandths(double value) {
  double scaled = value * 1000.0;
  // Printing rounds at the sixth decimal, so the whole part read back is
  // the truncated one unless the fraction lies within a millionth of the
  // next whole number. Away from that, and inside the int range, the result
  // is the truncation itself; the weights of every component read and
  // completed go through here.
  if (std::fabs(scaled) < INT_MAX) {
    double whole = std::trunc(scaled);
    if (std::fabs(scaled - whole) < 0.999999) return static_cast<int>(whole);
  }
  // Room for every double printed with "%f" (at most 309 integer digits).
  char text[400];
  snprintf(text, sizeof text, "%f", scaled);
  long thousandths = strtol(text, nullptr, 10);
  if (thousandths > INT_MAX) return INT_MAX;
  if (thousandths < INT_MIN) return INT_MIN;
  return static_cast<int>(thousandths);
}

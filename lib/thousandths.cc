#include "lib/thousandths.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Decimals that the integer form writes; a double holds value / 1000 closely
// enough for printf to give the same digits up to here.
constexpr int max_exact_decimals = 9;

}  // namespace

string2 format_thousandths(int value, int minimum_decimals) {
  int decimals = 3;
  for (int divisor : {10, 100, 1000}) {
    if (value % divisor != 0) break;
    --decimals;
  }
  if (minimum_decimals > decimals) decimals = minimum_decimals;
  string2 text;
  if (decimals > max_exact_decimals) {
    text.form("%.*f", decimals, value / 1000.0);
    return text;
  }
  // Written from the integer: the digits printf gives for value / 1000.0,
  // without its floating-point conversion. The decimals left out of the
  // three are zeros, and those beyond them too.
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  char digits[32];
  char* end = digits + sizeof digits;
  char* p = end;
  for (int i = 0; i < decimals; ++i) *--p = '0';
  if (decimals > 0) {
    int fraction = static_cast<int>(magnitude % 1000);
    char* fraction_end = p + (decimals < 3 ? decimals : 3);
    char three[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                     static_cast<char>('0' + fraction % 10)};
    memcpy(p, three, fraction_end - p);
    *--p = '.';
  }
  long long whole = magnitude / 1000;
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (value < 0) *--p = '-';
  text.append(p, static_cast<int>(end - p));
  return text;
}

string2 format_thousandths_column(int value) {
  string2 number = format_thousandths(value, 0);
  int length = static_cast<int>(strlen(number.text));
  const char* point = strchr(number.text, '.');
  // The integer part takes at least three places, blanks in front.
  int integer_part = point != nullptr ? static_cast<int>(point - number.text) : length;
  int blanks = integer_part < 3 ? 3 - integer_part : 0;
  string2 text;
  for (int i = 0; i < blanks; ++i) text += ' ';
  text.append(number.text, length);
  for (int i = blanks + length; i < 7; ++i) text += ' ';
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

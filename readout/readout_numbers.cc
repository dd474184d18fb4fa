#include "readout/readout_numbers.h"

#include <charconv>
#include <cstring>

void append_decimal(string2& text, int value) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, static_cast<int>(end - digits));
}

string2 decimal_text(int value) {
  string2 text;
  append_decimal(text, value);
  return text;
}

string2 format_rounded(double value, int minimum_decimals, int rounding_decimals) {
  if (rounding_decimals >= 0) {
    for (int i = 0; i < rounding_decimals; ++i) value *= 10.0;
    // Cut toward zero, as an integer conversion does.
    value = static_cast<double>(static_cast<long long>(value + 0.5));
    for (int i = 0; i < rounding_decimals; ++i) value /= 10.0;
  }
  // Fixed notation with six decimals is what "%f" prints, digit for digit;
  // the largest double needs 309 digits before the point.
  char digits[330];
  char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr;
  int keep = static_cast<int>(end - digits);
  const char* point = static_cast<const char*>(memchr(digits, '.', keep));
  if (point != nullptr) {
    int decimals = keep - static_cast<int>(point - digits) - 1;
    while (decimals > minimum_decimals && digits[keep - 1] == '0') {
      --keep;
      --decimals;
    }
    if (digits[keep - 1] == '.') --keep;
  }
  string2 text;
  text.append(digits, keep);
  return text;
}

string2 format_with_commas(int value) {
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // The sign stays in front of the grouped digits.
  const char* first = digits[0] == '-' ? digits + 1 : digits;
  int length = static_cast<int>(end - first);
  string2 text;
  if (first != digits) text += '-';
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) text += ',';
    text += first[i];
  }
  return text;
}

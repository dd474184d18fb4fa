#include "readout/readout_numbers.h"

#include <cstring>

string2 format_rounded(double value, int minimum_decimals, int rounding_decimals) {
  if (rounding_decimals >= 0) {
    for (int i = 0; i < rounding_decimals; ++i) value *= 10.0;
    // Cut toward zero, as an integer conversion does.
    value = static_cast<double>(static_cast<long long>(value + 0.5));
    for (int i = 0; i < rounding_decimals; ++i) value /= 10.0;
  }
  string2 text;
  text.form("%f", value);
  const char* point = strchr(text.text, '.');
  if (point == nullptr) return text;
  int keep = static_cast<int>(strlen(text.text));
  int decimals = keep - static_cast<int>(point - text.text) - 1;
  while (decimals > minimum_decimals && text.text[keep - 1] == '0') {
    --keep;
    --decimals;
  }
  if (text.text[keep - 1] == '.') --keep;
  return text.substr(0, static_cast<unsigned>(keep));
}

string2 format_with_commas(int value) {
  char digits[16];
  snprintf(digits, sizeof digits, "%d", value);
  // The sign stays in front of the grouped digits.
  const char* first = digits[0] == '-' ? digits + 1 : digits;
  int length = static_cast<int>(strlen(first));
  string2 text(first == digits ? "" : "-");
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) text += ',';
    text += first[i];
  }
  return text;
}

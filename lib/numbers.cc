#include "lib/numbers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// A long read back from text, kept within the int range.
int clamped_to_int(long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int floor_to_int(double value) {
  // Every int-range value fits; a larger one is cut, and its integer part is
  // then clamped below.
  char text[52];
  snprintf(text, sizeof text, "%.20f", value);
  int integer = clamped_to_int(strtol(text, nullptr, 10));
  if (value < integer && integer > INT_MIN) --integer;
  return integer;
}

int floor_divide(int a, int b) {
  if (a >= 0) return a / b;
  return static_cast<int>((static_cast<long long>(a) - b + 1) / b);
}

int count_bits(int value) {
  unsigned bits = static_cast<unsigned>(value);
  int count = 0;
  for (; bits != 0; bits >>= 1) count += bits & 1;
  return count;
}

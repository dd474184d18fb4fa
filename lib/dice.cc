/*
 * Answers random draws through one replaceable function pointer, which random_below calls and
 * roll_dice uses once per die.
 */
#include "lib/dice.h"

#include <cstdlib>

namespace {

random_source_function current_source = c_library_random_below;

}  // namespace

int scale_random_below(long random_value, int bound) {
  int drawn = static_cast<int>(random_value / 2147483647.0 * bound);
  // With bound 6 the maximum gives 6 and becomes 5; bound 0 is left at 0, not turned into -1.
  return drawn == bound && bound > 0 ? bound - 1 : drawn;
}

int c_library_random_below(int bound) { return scale_random_below(random(), bound); }

random_source_function set_random_source(random_source_function source) {
  random_source_function previous = current_source;
  current_source = source != nullptr ? source : c_library_random_below;
  return previous;
}

int random_below(int n) { return current_source(n); }

int roll_dice(int count, int faces) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += 1 + random_below(faces);
  return sum;
}

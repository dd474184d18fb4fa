/*
 * Fills location lists and compares them by location number alone: the hit mask plays no part, and
 * any_location matches only itself.
 */
#include "design/location_list.h"

#include <cstdlib>

#include "lib/error_core.h"

void location_list::clear() {
  locations.clear();
  hits = 0;
}

void location_list::add(int location) { locations.insert(-1).location = location; }

int count_location(int location, const location_list& list) {
  int n = 0;
  for (int i = 0; i < list.count(); ++i) {
    if (list[i] == location) ++n;
  }
  return n;
}

int location_lists_overlap(const location_list& a, const location_list& b) {
  for (int i = 0; i < a.count(); ++i) {
    if (count_location(a[i], b) > 0) return 1;
  }
  return 0;
}

std::uint32_t location_bits(const location_list& list) {
  static_assert(location_count <= 32);
  std::uint32_t bits = 0;
  for (int i = 0; i < list.count(); ++i) {
    int location = list[i];
    // A negative shift, or one of 32 or more, would be undefined.
    if (location < 0 || location >= location_count) panic(__FILE_NAME__, __LINE__);
    // Repeats merge: 1, 3, 1 gives 2 | 8 = 10.
    bits |= std::uint32_t{1} << location;
  }
  return bits;
}

namespace {
int compare_entries(const void* first, const void* second) {
  int a = (*static_cast<location_entry* const*>(first))->location;
  int b = (*static_cast<location_entry* const*>(second))->location;
  // Gives -1, 0 or 1 without a subtraction that could overflow.
  return (a > b) - (a < b);
}
}  // namespace

int same_locations(location_list a, location_list b) {
  if (a.count() != b.count()) return 0;
  // Sorted, 3, 1, 3 and 3, 3, 1 both read 1, 3, 3, so order drops out but repeats still count.
  a.locations.sort(compare_entries);
  b.locations.sort(compare_entries);
  for (int i = 0; i < a.count(); ++i) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

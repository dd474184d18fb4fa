/*
 * The callbacks follow qsort's element pointers to the records and compare them. Both double
 * versions subtract the first from the second, so a larger first value gives a negative result and
 * goes ahead.
 */
#include "lib/sort_callbacks.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

struct valued_record {
  // Never read, but it fixes where value lies; sorted records must have this layout.
  int32_t key;
  double value;
};

// The difference truncated toward zero; kept within the int range, where a
// plain conversion would be undefined.
int truncated_difference(double first, double second) {
  double difference = second - first;
  // Two equal infinities end here too, as their difference is NaN.
  if (!(difference == difference)) return 0;  // NaN
  if (difference >= INT_MAX) return INT_MAX;
  if (difference <= INT_MIN) return INT_MIN;
  return static_cast<int>(difference);
}

template <class Record>
const Record& element(const void* p) {
  return **static_cast<Record* const*>(p);
}

}  // namespace

int compare_by_value_descending(const void* a, const void* b) {
  return truncated_difference(element<valued_record>(a).value, element<valued_record>(b).value);
}

int compare_double_descending(const void* a, const void* b) {
  return truncated_difference(element<double>(a), element<double>(b));
}

int compare_by_name(const void* a, const void* b) { return strcmp(element<char*>(a), element<char*>(b)); }

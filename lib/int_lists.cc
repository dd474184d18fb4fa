/*
 * Counts, finds, removes and compares integers in two kinds of array, memarr<int> and valarr<int>.
 * The public overloads forward to templates that need only count and operator[], so both kinds
 * share one implementation. Sorting is where they part: each kind has its own comparator, and both
 * comparators rest on ordering.
 */
#include "lib/int_lists.h"

namespace {

// -1, 0 or 1: the difference of two ints can overflow.
int ordering(int a, int b) { return (a > b) - (a < b); }

// For valarr<int>::sort, whose callback gets pointers to the ints themselves;
// compare_ints_ascending has to dereference once more.
int compare_int_values_ascending(const void* a, const void* b) {
  return ordering(*static_cast<const int*>(a), *static_cast<const int*>(b));
}

template <class Array>
int count_in(int value, const Array& array) {
  int count = 0;
  for (int i = 0; i < array.count; ++i) count += array[i] == value;
  return count;
}

template <class Array>
int shares_in(const Array& a, const Array& b) {
  for (int i = 0; i < a.count; ++i) {
    if (count_in(a[i], b) > 0) return 1;
  }
  return 0;
}

// Reads b up to a.count, so the counts must match; same_values checks that first.
template <class Array>
int equal_elements(const Array& a, const Array& b) {
  for (int i = 0; i < a.count; ++i) {
    if (a[i] != b[i]) return 0;
  }
  return 1;
}

}  // namespace

int count_value(int value, const memarr<int>& array) { return count_in(value, array); }
int count_value(int value, const valarr<int>& array) { return count_in(value, array); }
int count_value(const memarr<int>& array, int value) { return count_in(value, array); }
int count_value(const valarr<int>& array, int value) { return count_in(value, array); }

int shares_value(const memarr<int>& a, const memarr<int>& b) { return shares_in(a, b); }
int shares_value(const valarr<int>& a, const valarr<int>& b) { return shares_in(a, b); }

void remove_value(memarr<int>& array, int value) {
  // Runs from the end down because a removal shifts the later elements: {2, 1, 2} loses index 2,
  // then index 0, and no element is skipped.
  for (int i = array.count - 1; i >= 0; --i) {
    if (array[i] == value) array.remove(i);
  }
}

int compare_ints_ascending(const void* a, const void* b) {
  return ordering(**static_cast<int* const*>(a), **static_cast<int* const*>(b));
}

int same_values(memarr<int> a, memarr<int> b) {
  if (a.count != b.count) return 0;
  a.sort(compare_ints_ascending);
  b.sort(compare_ints_ascending);
  return equal_elements(a, b);
}

int same_values(valarr<int> a, valarr<int> b) {
  if (a.count != b.count) return 0;
  a.sort(compare_int_values_ascending);
  b.sort(compare_int_values_ascending);
  return equal_elements(a, b);
}

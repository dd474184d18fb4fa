#pragma once
// code_index: the rows of a code table ordered by their keys, worked out once
// from the table, so that looking a code up takes a binary search instead of
// a scan of every row.
//
// It answers exactly as the scan does: keys are ordered without regard to
// ASCII case and equal keys keep their table order, so the first of several
// equal keys found is the first such row of the table.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tables/code_table.h"

// The order of two texts with the ASCII case folded: negative, 0 (equal as
// equal_ignoring_case sees them) or positive.
inline int compare_ignoring_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char left = static_cast<unsigned char>(ascii_lower(*a));
    unsigned char right = static_cast<unsigned char>(ascii_lower(*b));
    if (left != right) return left < right ? -1 : 1;
    if (left == '\0') return 0;
  }
}

class code_index {
 public:
  template <typename Row, typename Key>
  explicit code_index(const code_table<Row, Key>& table) {
    entries_.reserve(static_cast<std::size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) entries_.push_back(entry{table.key_of(i), i});
    std::stable_sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
      return compare_ignoring_case(a.key, b.key) < 0;
    });
  }

  // As code_table::index_of_code: the first row whose key equals code, or -1.
  int index_of_code(const char* code) const {
    auto first = std::lower_bound(entries_.begin(), entries_.end(), code, [](const entry& e, const char* c) {
      return compare_ignoring_case(e.key, c) < 0;
    });
    if (first == entries_.end() || compare_ignoring_case(first->key, code) != 0) return -1;
    return first->row;
  }
  int operator()(const char* code) const { return index_of_code(code); }

 private:
  struct entry {
    const char* key;
    int row;
  };
  std::vector<entry> entries_;  // by key, equal keys in table order
};

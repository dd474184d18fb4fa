#pragma once

// textmill's own list of plain records: the part of valarr's interface that
// textmill uses (count, resize, indexing) and appending, with storage
// that grows geometrically, so that adding n records takes linear time.
// Records are zero-filled when they are added; their addresses change when
// the storage grows.

#include <cstddef>
#include <type_traits>
#include <vector>

template <class T>
class record_list {
  static_assert(std::is_trivially_copyable_v<T>, "record_list holds plain records");

 public:
  int count = 0;  // mirrors the number of records; read it, never set it

  // A zero-filled record at the end.
  T &append() {
    records_.emplace_back();  // value-initialised: every member zero
    count = static_cast<int>(records_.size());
    return records_.back();
  }

  // Exactly n records; the added ones are zero-filled.
  void resize(int n) {
    records_.resize(static_cast<size_t>(n));
    count = n;
  }

  T &operator[](int index) { return records_[static_cast<size_t>(index)]; }
  const T &operator[](int index) const { return records_[static_cast<size_t>(index)]; }

 private:
  std::vector<T> records_;
};

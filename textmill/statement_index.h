#pragma once

// A hash set of statement indexes for textmill's lookups by name and by
// text. The keys stay in the statements themselves: the set holds only
// each index and the hash of its key, so nothing is copied, and it survives
// the statement array moving in memory. Open addressing, kept at most half
// full.

#include <cstddef>
#include <vector>

class statement_index {
 public:
  void clear() {
    slots_.clear();
    used_ = 0;
  }

  // The stored index with this hash for which same(index) holds, or -1.
  template <typename Same>
  int find(size_t hash, Same same) const {
    if (slots_.empty()) return -1;
    size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
      const slot &entry = slots_[s];
      if (entry.index < 0) return -1;
      if (entry.hash == hash && same(entry.index)) return entry.index;
    }
  }

  void insert(size_t hash, int index) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    place(hash, index);
    used_++;
  }

 private:
  struct slot {
    size_t hash = 0;
    int index = -1;
  };

  void place(size_t hash, int index) {
    size_t mask = slots_.size() - 1;
    size_t s = hash & mask;
    while (slots_[s].index >= 0) s = (s + 1) & mask;
    slots_[s] = slot{hash, index};
  }

  void grow() {
    std::vector<slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 64 : 2 * old.size());
    for (const slot &entry : old)
      if (entry.index >= 0) place(entry.hash, entry.index);
  }

  std::vector<slot> slots_;
  size_t used_ = 0;
};

#pragma once
// Where each definition of a writer's width or maximum cache stands, found
// by the hash of its key. Open addressing over a power-of-two table of entry
// numbers: a lookup compares one or two entries, and adding one allocates
// nothing but the table's rare growth. The keys stay in the cache itself.

#include <cstddef>
#include <vector>

class ps_cache_index {
public:
  // The entry whose key same(entry) accepts among those of this hash, or -1.
  template <typename same_key>
  int find(size_t hash, same_key same) const {
    if (slots_.empty()) return -1;
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
      int entry = slots_[i] - 1;
      if (entry < 0) return -1;
      if (hashes_[entry] == hash && same(entry)) return entry;
    }
  }

  // Records the next entry (number count()) under its hash.
  void add(size_t hash) {
    hashes_.push_back(hash);
    // At most half full, so that a search soon meets a free slot.
    if (hashes_.size() * 2 > slots_.size()) {
      slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
      for (size_t e = 0; e < hashes_.size(); ++e) place(e);
    } else {
      place(hashes_.size() - 1);
    }
  }

  size_t count() const { return hashes_.size(); }

private:
  size_t mask() const { return slots_.size() - 1; }
  void place(size_t entry) {
    size_t i = hashes_[entry] & mask();
    while (slots_[i] != 0) i = (i + 1) & mask();
    slots_[i] = static_cast<int>(entry) + 1;
  }

  std::vector<int> slots_;      // entry + 1; 0 is free
  std::vector<size_t> hashes_;  // of each entry
};

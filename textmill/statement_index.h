#pragma once

// A hash set of statement indexes for textmill's lookups by name and by
// text. The keys stay in the statements themselves: the set holds only
// each index and the low 32 bits of the hash of its key (which also give
// its place), so nothing is copied, and it survives the statement array
// moving in memory. Open addressing, kept at most half full.

#include <cstddef>
#include <cstdint>
#include <vector>

class statement_index {
 public:
  // Empties the set, keeping its room.
  void clear() { clear_for(0); }

  // Empties the set with room for count indexes, so that inserting them
  // never grows it; room the set has already is reused.
  void clear_for(size_t count) {
    size_t size = slots_.empty() ? 64 : slots_.size();
    while (2 * count > size) size *= 2;
    if (size > slots_.size()) {
      std::vector<slot>().swap(slots_);  // the old room goes before the new comes
      slots_.resize(size);
    } else {
      for (slot &entry : slots_) entry = slot{};
    }
    used_ = 0;
  }

  // The stored index with this hash for which same(index) holds, or -1.
  template <typename Same>
  int find(size_t hash, Same same) const {
    if (slots_.empty()) return -1;
    uint32_t key = static_cast<uint32_t>(hash);
    size_t mask = slots_.size() - 1;
    for (size_t s = key & mask;; s = (s + 1) & mask) {
      const slot &entry = slots_[s];
      if (entry.index < 0) return -1;
      if (entry.hash == key && same(entry.index)) return entry.index;
    }
  }

  // A hint that a key of this hash is asked for soon: its place starts
  // coming into the cache, which a large set would otherwise miss on every
  // lookup.
  void prefetch(size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<uint32_t>(hash) & (slots_.size() - 1)]);
  }

  void insert(size_t hash, int index) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    place(slot{static_cast<uint32_t>(hash), index});
    used_++;
  }

 private:
  struct slot {
    uint32_t hash = 0;
    int index = -1;
  };

  void place(slot entry) {
    size_t mask = slots_.size() - 1;
    size_t s = entry.hash & mask;
    while (slots_[s].index >= 0) s = (s + 1) & mask;
    slots_[s] = entry;
  }

  void grow() {
    std::vector<slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 64 : 2 * old.size());
    for (const slot &entry : old)
      if (entry.index >= 0) place(entry);
  }

  std::vector<slot> slots_;
  size_t used_ = 0;
};

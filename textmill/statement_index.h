#pragma once

// A hash set of statement indexes for textmill's lookups by name and by
// text. The keys stay in the statements themselves: the set holds only
// each index and 32 bits of the mixed hash of its key (which also give
// its place), so nothing is copied, and it survives the statement array
// moving in memory. Open addressing, kept at most half full.
//
// The hash is keyed anew in every run (keyed_hash.h), so no file can hold
// keys chosen to start at one place and each walk past the ones before.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "textmill/keyed_hash.h"

// The hash of a name, a prefix or a text that the sets of textmill are
// given.
inline size_t text_key_hash(std::string_view text) { return keyed_hash(text); }

class statement_index {
 public:
  // The places looked at by every set so far, in lookups and insertions
  // alike: the work of the sets, which tests hold to a bound per key.
  static inline long long probes = 0;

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
    uint32_t key = short_key(hash);
    size_t mask = slots_.size() - 1;
    for (size_t s = key & mask;; s = (s + 1) & mask) {
      ++probes;
      const slot &entry = slots_[s];
      if (entry.index < 0) return -1;
      if (entry.key == key && same(entry.index)) return entry.index;
    }
  }

  // A hint that a key of this hash is asked for soon: its place starts
  // coming into the cache, which a large set would otherwise miss on every
  // lookup. Always inlined: the compiler takes a function that does no
  // more than this for one without effect, and drops the calls to it.
  [[gnu::always_inline]] void prefetch(size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[short_key(hash) & (slots_.size() - 1)]);
  }

  void insert(size_t hash, int index) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    place(slot{short_key(hash), index});
    used_++;
  }

  // Every bit of the hash moves the low bits that choose the place: a
  // 64-bit finalizer of shifts and odd multipliers, which maps distinct
  // hashes to distinct values. Hashes that agree in their low bits (by
  // chance, or a caller's other hash) start at different places. Its low
  // bits are the place where a key of the hash starts.
  static uint32_t short_key(size_t hash) {
    uint64_t h = hash;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
  }

 private:
  struct slot {
    uint32_t key = 0;  // the low bits of the mixed hash
    int index = -1;
  };

  void place(slot entry) {
    size_t mask = slots_.size() - 1;
    size_t s = entry.key & mask;
    for (++probes; slots_[s].index >= 0; ++probes) s = (s + 1) & mask;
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

#pragma once
// Where each definition of a writer's width or maximum cache stands, found
// by its key of two texts. Open addressing over a power-of-two table of
// entry numbers: a lookup compares one or two entries, and adding one
// allocates nothing but the rare growth of the table and of the one text
// that holds every key side by side.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "lib/ps_line.h"

class ps_cache_index {
public:
  // The entry of the key (first, second), in this order, or -1.
  int find(std::string_view first, std::string_view second) const {
    return find(hash(first, second), first, second);
  }
  int find(uint64_t hash, std::string_view first, std::string_view second) const {
    if (slots_.empty()) return -1;
    for (size_t i = hash & mask();; i = (i + 1) & mask()) {
      int entry = slots_[i] - 1;
      if (entry < 0) return -1;
      if (entries_[entry].hash == hash && same(entries_[entry], first, second)) return entry;
    }
  }

  // Records the key as the next entry (number count()).
  void add(uint64_t hash, std::string_view first, std::string_view second) {
    entries_.push_back({hash, keys_.size(), first.size(), second.size()});
    keys_ += first;
    keys_ += second;
    // At most half full, so that a search soon meets a free slot.
    if (entries_.size() * 2 > slots_.size()) {
      slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, 0);
      for (size_t e = 0; e < entries_.size(); ++e) place(e);
    } else {
      place(entries_.size() - 1);
    }
  }

  size_t count() const { return entries_.size(); }

  // The keys are short texts (words, numbers, names of other definitions):
  // eight bytes at a time, each mixed in by a multiplication, and the
  // length of the first text, so that "ab", "c" and "a", "bc" differ. The
  // last step folds the high bits down: the table uses the low ones.
  static uint64_t hash(std::string_view first, std::string_view second) {
    uint64_t h = mix(first, 0x243f6a8885a308d3u ^ first.size());
    return mix(second, h);
  }

private:
  struct entry {
    uint64_t hash;
    size_t offset;  // of the first text in keys_; the second follows it
    size_t first_length;
    size_t second_length;
  };

  static constexpr uint64_t multiplier = 0x9e3779b97f4a7c15u;
  static uint64_t mix(std::string_view text, uint64_t h) {
    const char *p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
      uint64_t word;
      memcpy(&word, p, sizeof word);
      h = (h ^ word) * multiplier;
      h ^= h >> 29;
    }
    // The last seven bytes or fewer: two loads that may overlap, as the
    // length is mixed in too.
    uint64_t tail = n;
    if (n >= 4) {
      uint32_t low, high;
      memcpy(&low, p, sizeof low);
      memcpy(&high, p + n - 4, sizeof high);
      tail ^= (static_cast<uint64_t>(high) << 32 | low) << 3;
    } else if (n > 0) {
      tail ^= static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 8 |
              static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 16 |
              static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 24;
    }
    h = (h ^ tail) * multiplier;
    return h ^ (h >> 32);
  }

  bool same(const entry &e, std::string_view first, std::string_view second) const {
    return e.first_length == first.size() && e.second_length == second.size() &&
           memcmp(keys_.data() + e.offset, first.data(), first.size()) == 0 &&
           memcmp(keys_.data() + e.offset + first.size(), second.data(), second.size()) == 0;
  }

  size_t mask() const { return slots_.size() - 1; }
  void place(size_t e) {
    size_t i = entries_[e].hash & mask();
    while (slots_[i] != 0) i = (i + 1) & mask();
    slots_[i] = static_cast<int>(e) + 1;
  }

  std::vector<int> slots_;  // entry + 1; 0 is free
  std::vector<entry> entries_;
  ps_line keys_;
};

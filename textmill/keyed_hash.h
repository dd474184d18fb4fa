#pragma once

// The hash of the keys of textmill's sets: SipHash with a key drawn once
// per run. The names, prefixes and texts come from files that anyone may
// write; with a fixed hash, keys chosen to agree in their hashes would all
// start at one place of a set and each walk past the ones before it. With
// a key the file cannot know, no choice of keys does better than chance.
// The sets only find keys; nothing is written in the order of their hashes,
// so the generated files stay the same from run to run.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct sip_key {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

// SipHash of text under key, with the given rounds per word and at the end.
template <int word_rounds, int final_rounds>
uint64_t sip_hash(const sip_key &key, std::string_view text);

// The key of this run: drawn from the system's random source on first use.
const sip_key &run_key();

// SipHash-1-3 of text under the key of this run.
inline uint64_t keyed_hash(std::string_view text) { return sip_hash<1, 3>(run_key(), text); }

// ---------------------------------------------------------------------------

namespace sip_detail {

inline uint64_t rotate(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

struct state {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotate(v1, 13);
    v1 ^= v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotate(v1, 17);
    v1 ^= v2;
    v2 = rotate(v2, 32);
  }
  template <int rounds>
  void take(uint64_t word) {
    v3 ^= word;
    for (int r = 0; r < rounds; r++) round();
    v0 ^= word;
  }
};

// Eight bytes as a little-endian word, whatever the machine's order.
inline uint64_t word_at(const unsigned char *bytes, size_t count) {
  uint64_t word = 0;
  for (size_t i = 0; i < count; i++) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return word;
}

}  // namespace sip_detail

template <int word_rounds, int final_rounds>
uint64_t sip_hash(const sip_key &key, std::string_view text) {
  sip_detail::state s{key.k0 ^ 0x736f6d6570736575ULL, key.k1 ^ 0x646f72616e646f6dULL,
                      key.k0 ^ 0x6c7967656e657261ULL, key.k1 ^ 0x7465646279746573ULL};
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
  size_t whole = text.size() & ~static_cast<size_t>(7);
  for (size_t at = 0; at < whole; at += 8) s.take<word_rounds>(sip_detail::word_at(bytes + at, 8));
  uint64_t last = sip_detail::word_at(bytes + whole, text.size() - whole) | (static_cast<uint64_t>(text.size()) << 56);
  s.take<word_rounds>(last);
  s.v2 ^= 0xff;
  for (int r = 0; r < final_rounds; r++) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

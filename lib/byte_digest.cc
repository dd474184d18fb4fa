/*
 * Folds a byte stream into two 64-bit halves. add first completes a block left over from an
 * earlier call, hands whole blocks to add_block and keeps a remainder of under 16 bytes in
 * pending_. value mixes that remainder and the total length into copies of the halves, so adding
 * can go on afterwards.
 */
#include "lib/byte_digest.h"

#include <cstring>

// The 128-bit multiply-and-rotate hash of 16-byte blocks known as
// MurmurHash3 (its x64 form, seed 0), fed a block at a time so that it
// can be taken of a stream.

namespace {

constexpr std::uint64_t c1 = 0x87c37b91114253d5ULL;
constexpr std::uint64_t c2 = 0x4cf5ad432745937fULL;

// bits must be 1 to 63, since a shift by 64 is undefined.
std::uint64_t rotate_left(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t mix_final(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ULL;
  k ^= k >> 33;
  return k;
}

std::uint64_t mix_first(std::uint64_t k) { return rotate_left(k * c1, 31) * c2; }
std::uint64_t mix_second(std::uint64_t k) { return rotate_left(k * c2, 33) * c1; }

// Little-endian words of up to eight bytes.
std::uint64_t word(const unsigned char* bytes, std::size_t length) {
  std::uint64_t k = 0;
  // Goes from the last byte to the first, so bytes 01 02 give 0x0201 on any machine.
  for (std::size_t i = length; i > 0; --i) k = (k << 8) | bytes[i - 1];
  return k;
}

}  // namespace

void byte_digest::add_block(const unsigned char* block) {
  h1_ ^= mix_first(word(block, 8));
  h1_ = rotate_left(h1_, 27) + h2_;
  h1_ = h1_ * 5 + 0x52dce729;
  h2_ ^= mix_second(word(block + 8, 8));
  h2_ = rotate_left(h2_, 31) + h1_;
  h2_ = h2_ * 5 + 0x38495ab5;
}

void byte_digest::add(const void* bytes, std::size_t length) {
  const unsigned char* at = static_cast<const unsigned char*>(bytes);
  length_ += static_cast<long long>(length);
  if (pending_length_ > 0) {
    std::size_t taken = block_size - pending_length_;
    if (taken > length) taken = length;
    memcpy(pending_ + pending_length_, at, taken);
    pending_length_ += taken;
    at += taken;
    length -= taken;
    // The input is used up; going on would hash a block that is not full.
    if (pending_length_ < block_size) return;
    add_block(pending_);
    pending_length_ = 0;
  }
  for (; length >= block_size; at += block_size, length -= block_size) add_block(at);
  memcpy(pending_, at, length);
  pending_length_ = length;
}

byte_digest::sum byte_digest::value() const {
  std::uint64_t h1 = h1_;
  std::uint64_t h2 = h2_;
  if (pending_length_ > 8) h2 ^= mix_second(word(pending_ + 8, pending_length_ - 8));
  if (pending_length_ > 0) h1 ^= mix_first(word(pending_, pending_length_ < 8 ? pending_length_ : 8));
  const std::uint64_t length = static_cast<std::uint64_t>(length_);
  // A tail of zero bytes mixes to 0, so only the length tells it from no tail.
  h1 ^= length;
  h2 ^= length;
  h1 += h2;
  h2 += h1;
  h1 = mix_final(h1);
  h2 = mix_final(h2);
  h1 += h2;
  h2 += h1;
  return {h1, h2};
}

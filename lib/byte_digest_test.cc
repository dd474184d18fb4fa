#include "lib/byte_digest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The digest of the bytes added in pieces of the given lengths, then the rest.
byte_digest::sum digest_of(const std::string& bytes, const std::vector<std::size_t>& pieces = {}) {
  byte_digest digest;
  std::size_t at = 0;
  for (std::size_t piece : pieces) {
    digest.add(bytes.data() + at, piece);
    at += piece;
  }
  digest.add(bytes.data() + at, bytes.size() - at);
  return digest.value();
}

// A file is read in the pieces its reader asks for and read again in
// others: the same bytes give one digest however they came, across the
// blocks the digest works in and in its last, partial one.
TEST(ByteDigest, TheSameBytesInAnyPiecesGiveOneDigest) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) % 256);
  const byte_digest::sum whole = digest_of(bytes);
  const std::vector<std::vector<std::size_t>> splits = {
      {0, 0, 0}, {1}, {15}, {16}, {17}, {7, 9}, {8, 8, 8}, {3, 5, 7, 11, 13, 17, 19, 23}, {999}, {512, 0, 487},
  };
  for (const auto& split : splits) EXPECT_EQ(digest_of(bytes, split), whole) << "split after " << split.front();
  // One byte at a time.
  byte_digest single;
  for (char c : bytes) single.add(&c, 1);
  EXPECT_EQ(single.value(), whole);
  EXPECT_EQ(single.length(), 1000);
  // A value taken midway changes nothing of what follows.
  byte_digest asked;
  asked.add(bytes.data(), 21);
  (void)asked.value();
  asked.add(bytes.data() + 21, bytes.size() - 21);
  EXPECT_EQ(asked.value(), whole);
}

// The digest is the published 128-bit hash of its kind (its two halves in
// order, each little-endian: 6c1b07bc7bbc4be347939ac4a93c437a for the
// sentence), not a weaker make-do that only looks like it.
TEST(ByteDigest, GivesThePublishedValues) {
  EXPECT_EQ(digest_of(""), (byte_digest::sum{0, 0}));
  EXPECT_EQ(digest_of("The quick brown fox jumps over the lazy dog"),
            (byte_digest::sum{0xe34bbc7bbc071b6cULL, 0x7a433ca9c49a9347ULL}));
}

// Bytes that differ give digests that differ: one bit changed anywhere, in
// a whole block or in the last partial one, on either half of the digest's
// block; a byte more or less, also a zero byte, and the same bytes moved.
TEST(ByteDigest, BytesThatDifferGiveOtherDigests) {
  const std::string base = "first line\nsecond line\nthird line\n";  // two blocks and a tail of 2
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
  auto distinct = [&](const std::string& bytes) {
    const byte_digest::sum digest = digest_of(bytes);
    return seen.insert({digest.first, digest.second}).second;
  };
  ASSERT_TRUE(distinct(base));
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string changed = base;
      changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
      EXPECT_TRUE(distinct(changed)) << "byte " << at << " bit " << bit;
    }
  }
  std::string zeros;
  for (int length = 0; length <= 40; ++length, zeros += '\0') EXPECT_TRUE(distinct(zeros)) << length << " zero bytes";
  EXPECT_TRUE(distinct(base + '\0'));
  EXPECT_TRUE(distinct(base.substr(0, base.size() - 1)));
  EXPECT_TRUE(distinct(base.substr(16) + base.substr(0, 16)));
  EXPECT_TRUE(distinct(base.substr(8, 8) + base.substr(0, 8) + base.substr(16)));
}

}  // namespace

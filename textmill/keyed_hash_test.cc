#include "textmill/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The published vectors of SipHash-2-4 (key 00 01 .. 0f, messages 00 01 ..
// of each length) check the rounds and the packing of the last word, which
// the 1-3 form of the sets shares.
TEST(KeyedHash, GivesThePublishedSipHashValues) {
  sip_key key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  std::string message;
  for (int i = 0; i < 15; i++) message += static_cast<char>(i);
  struct {
    size_t length;
    uint64_t hash;
  } const cases[] = {
      {0, 0x726fdb47dd0e0e31ULL},
      {15, 0xa129ca6149be45e5ULL},
  };
  for (const auto &c : cases) EXPECT_EQ((sip_hash<2, 4>(key, std::string_view(message).substr(0, c.length))), c.hash) << c.length;
}

}  // namespace

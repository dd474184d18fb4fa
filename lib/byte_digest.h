#pragma once
// A 128-bit digest of a run of bytes, taken as the bytes come, in pieces of
// any lengths: the same bytes give the same digest however they were
// split. It tells whether a file read again holds the bytes read before,
// without keeping them; it is made against chance, not against someone who
// shapes a file to meet a digest (the writers here are the user's own).

#include <cstddef>
#include <cstdint>

class byte_digest {
 public:
  struct sum {
    std::uint64_t first = 0;  // the two halves, in the order the hash gives them
    std::uint64_t second = 0;
    bool operator==(const sum& other) const = default;
  };

  void add(const void* bytes, std::size_t length);
  // The digest of every byte added so far; more may be added after.
  sum value() const;
  // How many bytes were added.
  long long length() const { return length_; }

 private:
  static constexpr std::size_t block_size = 16;
  void add_block(const unsigned char* block);

  std::uint64_t h1_ = 0;
  std::uint64_t h2_ = 0;
  long long length_ = 0;
  // The bytes of a block not yet whole.
  unsigned char pending_[block_size] = {};
  std::size_t pending_length_ = 0;
};

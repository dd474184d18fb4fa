#pragma once

// Copies of many short texts kept together in large blocks, all released
// with the pool: one allocation per block instead of one per text. A copy
// keeps its address for the pool's lifetime.

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

class text_pool {
 public:
  // A terminated copy of the first length characters of text.
  char *copy(const char *text, size_t length) {
    if (length + 1 > room_) {
      size_t size = length + 1 > block_size ? length + 1 : block_size;
      blocks_.push_back(std::make_unique<char[]>(size));
      next_ = blocks_.back().get();
      room_ = size;
    }
    char *copied = next_;
    memcpy(copied, text, length);
    copied[length] = '\0';
    next_ += length + 1;
    room_ -= length + 1;
    return copied;
  }
  char *copy(const char *text) { return copy(text, strlen(text)); }

 private:
  static constexpr size_t block_size = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char *next_ = nullptr;
  size_t room_ = 0;
};

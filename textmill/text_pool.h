#pragma once

// Copies of many short texts, and small arrays of text pointers, kept
// together in large blocks and all released with the pool: one allocation
// per block instead of one per text. Nothing in it moves or is released
// before the pool.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class text_pool {
 public:
  // Room for a text of length characters, terminated after them.
  char *text_room(size_t length) {
    char *room = static_cast<char *>(allocate(length + 1, 1));
    room[length] = '\0';
    return room;
  }

  // A terminated copy of the first length characters of text.
  char *copy(const char *text, size_t length) {
    char *copied = text_room(length);
    memcpy(copied, text, length);
    return copied;
  }
  char *copy(const char *text) { return copy(text, strlen(text)); }

  // Room for count text pointers, each NULL.
  char **pointers(size_t count) {
    char **room = static_cast<char **>(allocate(count * sizeof(char *), alignof(char *)));
    for (size_t i = 0; i < count; i++) room[i] = nullptr;
    return room;
  }

 private:
  // size bytes at a multiple of align (a power of two) within one block.
  void *allocate(size_t size, size_t align) {
    size_t skip = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
    if (next_ == nullptr || skip + size > room_) {
      size_t block = size > block_size ? size : block_size;
      // Not zero-filled: a page is first touched when it is used. new[]
      // aligns for every basic type.
      blocks_.push_back(std::unique_ptr<char[]>(new char[block]));
      next_ = blocks_.back().get();
      room_ = block;
      skip = 0;
    }
    char *place = next_ + skip;
    next_ = place + size;
    room_ -= skip + size;
    return place;
  }

  static constexpr size_t block_size = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char *next_ = nullptr;
  size_t room_ = 0;
};

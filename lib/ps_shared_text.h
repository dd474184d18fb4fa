#pragma once
// The text of a long PostScript expression, shared by the values that copy
// it: one block holds the count of its sharers, its length, its room and its
// characters, so making a text costs one allocation and copying it a count.
// A text no other value shares may grow in place while it has room.
//
// A layout makes and drops tens of thousands of such texts, most of them a
// few dozen bytes: blocks up to 4 KB come in sizes of powers of two, and a
// dropped one waits in a list of its size for the next text of that size
// instead of going back to the allocator. Each thread has lists of its own;
// they are never given back, as a thread only keeps as many blocks as it
// once held at the same time.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

class ps_shared_text {
public:
  ps_shared_text() = default;
  // A new text with room for at least `room` characters.
  ps_shared_text(std::string_view text, size_t room) {
    if (room < text.size()) room = text.size();
    size_t bytes = sizeof(block) + room + 1;
    block_ = new (take_block(bytes)) block{};
    block_->length = static_cast<uint32_t>(text.size());
    // A pooled block's whole size is room.
    block_->room = static_cast<uint32_t>(bytes - sizeof(block) - 1);
    memcpy(block_->chars(), text.data(), text.size());
    block_->chars()[text.size()] = '\0';
  }
  ps_shared_text(const ps_shared_text &other) noexcept : block_(other.block_) {
    if (block_ != nullptr) block_->sharers.fetch_add(1, std::memory_order_relaxed);
  }
  ps_shared_text(ps_shared_text &&other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ps_shared_text &operator=(const ps_shared_text &other) noexcept {
    ps_shared_text copy(other);
    std::swap(block_, copy.block_);
    return *this;
  }
  ps_shared_text &operator=(ps_shared_text &&other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~ps_shared_text() { reset(); }

  void reset() {
    if (block_ != nullptr && block_->sharers.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      size_t bytes = sizeof(block) + block_->room + 1;
      block_->~block();
      give_back_block(block_, bytes);
    }
    block_ = nullptr;
  }

  explicit operator bool() const { return block_ != nullptr; }
  std::string_view view() const { return {block_->chars(), block_->length}; }
  const char *c_str() const { return block_->chars(); }

  // Whether `more` characters can be appended in place: the text is this
  // value's alone and has the room.
  bool can_grow(size_t more) const {
    return block_->sharers.load(std::memory_order_acquire) == 1 && block_->length + more <= block_->room;
  }
  // Only where can_grow said so.
  void append(std::string_view text) {
    memcpy(block_->chars() + block_->length, text.data(), text.size());
    block_->length += static_cast<uint32_t>(text.size());
    block_->chars()[block_->length] = '\0';
  }

private:
  // Sizes 64 << k for k below pooled_sizes; a larger block is the
  // allocator's own.
  static constexpr int pooled_sizes = 7;
  struct free_block {
    free_block *next;
  };
  static inline thread_local free_block *free_blocks_[pooled_sizes] = {};

  // The pool of a block of at least `bytes`, or -1; bytes becomes the
  // pool's block size.
  static int pool_of(size_t &bytes) {
    size_t size = 64;
    for (int k = 0; k < pooled_sizes; ++k, size *= 2) {
      if (bytes <= size) {
        bytes = size;
        return k;
      }
    }
    return -1;
  }
  static void *take_block(size_t &bytes) {
    int k = pool_of(bytes);
    if (k < 0 || free_blocks_[k] == nullptr) return ::operator new(bytes);
    free_block *taken = free_blocks_[k];
    free_blocks_[k] = taken->next;
    return taken;
  }
  static void give_back_block(void *memory, size_t bytes) {
    int k = pool_of(bytes);
    if (k < 0) return ::operator delete(memory);
    free_blocks_[k] = new (memory) free_block{free_blocks_[k]};
  }

  struct block {
    std::atomic<int> sharers{1};
    uint32_t length = 0;
    uint32_t room = 0;
    char *chars() { return reinterpret_cast<char *>(this + 1); }
  };
  block *block_ = nullptr;
};

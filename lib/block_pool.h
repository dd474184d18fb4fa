#pragma once
// Free lists of small blocks by size, for the array elements, pointer arrays
// and texts that design completion creates and drops by the hundred: a block
// given back waits on the list of its size for the next block of that size,
// so taking and giving back are a few instructions each instead of a trip
// through the general allocator.
//
// Blocks are carved from chunks obtained with operator new. A pool keeps its
// chunks for its whole life: the containers' pool (thread_blocks) never gives
// them back, so an element destroyed late (a static array at exit) or on
// another thread still lands in valid memory. A block given back on another
// thread simply serves that thread's pool from then on.

#include <cstddef>
#include <new>

class block_pool {
 public:
  // Block sizes are multiples of this, which keeps every block aligned for
  // any element type, as a block from operator new is.
  static constexpr int block_alignment = 16;
  // Larger blocks are not pooled.
  static constexpr int largest_block = 2048;
  // Bytes obtained at a time; the first block_alignment bytes link the chunks.
  static constexpr int chunk_size = 64 * 1024;

  // Whether a block of bytes can come from a pool.
  static constexpr bool holds(long long bytes) { return bytes > 0 && bytes <= largest_block; }
  // Whether blocks of a and b bytes (both held) are the same block size, so
  // that a block of one serves the other.
  static constexpr bool same_size(int a, int b) { return list_index(a) == list_index(b); }

  // A block of at least bytes (1 to largest_block) bytes, uninitialized.
  void* take(int bytes) {
    free_block*& list = free_lists[list_index(bytes)];
    if (list == nullptr) return carve(list_index(bytes));
    free_block* block = list;
    list = block->next;
    return block;
  }
  // Puts back a block taken from this or another pool with the same byte count.
  void give_back(void* block, int bytes) {
    free_block*& list = free_lists[list_index(bytes)];
    free_block* freed = static_cast<free_block*>(block);
    freed->next = list;
    list = freed;
  }

  // Returns every chunk to operator delete. Only for a pool none of whose
  // blocks is in use any more (a pool a test owns).
  void release_chunks();

 private:
  struct free_block {
    free_block* next;
  };
  static constexpr int list_index(int bytes) { return (bytes - 1) / block_alignment; }
  static constexpr int block_size(int index) { return (index + 1) * block_alignment; }
  // A new block of list index's size from the current chunk (a new one when
  // the current one has too little left).
  void* carve(int index);

  free_block* free_lists[largest_block / block_alignment] = {};
  char* chunk_rest = nullptr;  // the part of the current chunk not yet carved
  int rest_size = 0;
  free_block* chunks = nullptr;  // every chunk, linked through its first bytes
};

// The calling thread's pool, serving memarr, valarr and string2.
extern constinit thread_local block_pool thread_blocks;

// Under AddressSanitizer the containers allocate every element and block on
// its own, so that the sanitizer still catches a use after deletion, an
// overrun or a leak of any one of them. The pool itself is tested either way.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool containers_use_pool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool containers_use_pool = false;
#else
inline constexpr bool containers_use_pool = true;
#endif
#else
inline constexpr bool containers_use_pool = true;
#endif

// Room for one array element of bytes bytes: from the calling thread's pool
// when it holds that size, else from operator new.
inline void* take_element_room(std::size_t bytes) {
  if (containers_use_pool && block_pool::holds(static_cast<long long>(bytes))) {
    return thread_blocks.take(static_cast<int>(bytes));
  }
  return ::operator new(bytes);
}

// Gives back the room of an element already destroyed; bytes as taken.
inline void give_back_element_room(void* room, std::size_t bytes) {
  if (containers_use_pool && block_pool::holds(static_cast<long long>(bytes))) {
    thread_blocks.give_back(room, static_cast<int>(bytes));
  } else {
    ::operator delete(room);
  }
}

// reallocate_block for a block whose current size the caller knows: *variable
// holds old_count elements of element_size bytes (or is NULL with old_count
// 0) and was obtained through this function. The result holds count elements,
// the first ones as before; count 0 releases it and leaves NULL. Blocks the
// pool holds come from the calling thread's pool; larger ones, and every one
// when the containers do not use the pool, come from reallocate_block, whose
// report of a failed or impossible allocation applies unchanged.
void resize_pooled_block(void** variable, int old_count, int count, int element_size);

template <class T>
void resize_pooled(T*& variable, int old_count, int count, int element_size) {
  if (count == 0 && variable == nullptr) return;
  void* block = variable;
  resize_pooled_block(&block, old_count, count, element_size);
  variable = static_cast<T*>(block);
}

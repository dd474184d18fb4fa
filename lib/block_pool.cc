#include "lib/block_pool.h"

#include <cstring>

#include "lib/error_core.h"

constinit thread_local block_pool thread_blocks;

void* block_pool::carve(int index) {
  int size = block_size(index);
  if (rest_size < size) {
    // The rest of the old chunk is smaller than any block carved from it
    // later might need; it becomes one free block of its own size.
    if (rest_size > 0) give_back(chunk_rest, rest_size);
    char* chunk = static_cast<char*>(::operator new(chunk_size));
    free_block* link = reinterpret_cast<free_block*>(chunk);
    link->next = chunks;
    chunks = link;
    chunk_rest = chunk + block_alignment;
    rest_size = chunk_size - block_alignment;
  }
  void* block = chunk_rest;
  chunk_rest += size;
  rest_size -= size;
  return block;
}

void block_pool::release_chunks() {
  while (chunks != nullptr) {
    free_block* chunk = chunks;
    chunks = chunk->next;
    ::operator delete(chunk);
  }
  for (free_block*& list : free_lists) list = nullptr;
  chunk_rest = nullptr;
  rest_size = 0;
}

void resize_pooled_block(void** variable, int old_count, int count, int element_size) {
  void* old_block = *variable;
  long long old_bytes = old_block == nullptr ? 0 : static_cast<long long>(old_count) * element_size;
  long long bytes = static_cast<long long>(count) * element_size;
  bool was_pooled = containers_use_pool && block_pool::holds(old_bytes);
  bool pooled = containers_use_pool && count > 0 && block_pool::holds(bytes);
  if (!was_pooled && !pooled) {
    reallocate_block(variable, count, element_size);
    return;
  }
  if (was_pooled && pooled && block_pool::same_size(static_cast<int>(old_bytes), static_cast<int>(bytes))) return;
  // The block moves to another block size, or between the pool and the
  // general allocator: a new block, the kept contents, the old one released.
  void* block = nullptr;
  if (pooled) {
    block = thread_blocks.take(static_cast<int>(bytes));
  } else if (count != 0) {
    reallocate_block(&block, count, element_size);  // reports a failure; NULL should the hook return
  }
  if (old_block != nullptr) {
    if (block != nullptr) memcpy(block, old_block, old_bytes < bytes ? old_bytes : bytes);
    if (was_pooled) {
      thread_blocks.give_back(old_block, static_cast<int>(old_bytes));
    } else {
      reallocate_block(&old_block, 0, 1);
    }
  }
  *variable = block;
}

#pragma once
// For tests: the allocations the calling thread has made so far (of
// reallocate, new and the error hook's room, counted where the error core
// makes them), and how many of them were larger than the containers' pool
// serves (block_pool::largest_block bytes). Where the containers take small
// blocks from the pool, a build counts fewer allocations than one whose
// containers take every block from the general allocator; the larger ones
// every build counts alike. Beside them, the bytes they asked for: a text
// grown by a fixed piece at a time asks for its whole length again each
// time, so that the bytes grow with the square of the length.

struct allocation_counts {
  long long all = 0;
  long long large = 0;
  long long bytes = 0;
};

allocation_counts allocations_made();

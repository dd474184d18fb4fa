#include "lib/block_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "memarr.h"

namespace {

using ::testing::ExitedWithCode;

// A pool a test owns, its chunks returned at the end of the test.
struct owned_pool : block_pool {
  ~owned_pool() { release_chunks(); }
};

struct taken_block {
  unsigned char* block;
  int size;
  unsigned char mark;
};

bool aligned(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % block_pool::block_alignment == 0;
}

TEST(BlockPoolTest, SizesShareABlockWithinOneAlignmentStep) {
  struct size_case {
    int a, b;
    bool same;
  };
  const size_case cases[] = {
      {1, 16, true},   {16, 17, false}, {17, 32, true},     {4, 12, true},
      {33, 48, true},  {48, 49, false}, {2047, 2048, true}, {1, 2048, false},
  };
  for (const size_case& c : cases) {
    EXPECT_EQ(block_pool::same_size(c.a, c.b), c.same) << c.a << " and " << c.b;
  }
  EXPECT_FALSE(block_pool::holds(0));
  EXPECT_TRUE(block_pool::holds(1));
  EXPECT_TRUE(block_pool::holds(block_pool::largest_block));
  EXPECT_FALSE(block_pool::holds(block_pool::largest_block + 1));
  EXPECT_FALSE(block_pool::holds(-16));
}

// Blocks of every size, many chunks' worth: each is aligned, and none
// overlaps another (every block keeps the bytes written into it).
TEST(BlockPoolTest, BlocksAreAlignedAndDisjointAcrossChunks) {
  owned_pool pool;
  std::vector<taken_block> blocks;
  int total = 0;
  for (int round = 0; total < 4 * block_pool::chunk_size; ++round) {
    for (int size = 1 + round % 7; size <= block_pool::largest_block; size += 37) {
      unsigned char mark = static_cast<unsigned char>(blocks.size() * 13 + 1);
      auto* block = static_cast<unsigned char*>(pool.take(size));
      ASSERT_TRUE(aligned(block)) << "size " << size;
      memset(block, mark, size);
      blocks.push_back({block, size, mark});
      total += size;
    }
  }
  for (const taken_block& b : blocks) {
    for (int i = 0; i < b.size; ++i) ASSERT_EQ(b.block[i], b.mark) << "block of " << b.size << " at byte " << i;
  }
  for (const taken_block& b : blocks) pool.give_back(b.block, b.size);
}

TEST(BlockPoolTest, GivenBackBlocksServeTheirOwnSizeOnly) {
  owned_pool pool;
  void* small = pool.take(24);
  void* large = pool.take(1200);
  pool.give_back(small, 24);
  pool.give_back(large, 1200);
  void* other_size = pool.take(64);
  EXPECT_NE(other_size, small);
  EXPECT_NE(other_size, large);
  EXPECT_EQ(pool.take(17), small);  // 17 and 24 bytes are one block size
  EXPECT_EQ(pool.take(1200), large);
}

// Blocks given back are used again before new chunk space: after giving back
// a whole set, taking the same sizes again yields only blocks of that set.
TEST(BlockPoolTest, ReusesGivenBackBlocks) {
  owned_pool pool;
  std::vector<taken_block> first;
  for (int i = 0; i < 500; ++i) {
    int size = 8 + (i * 53) % 700;
    first.push_back({static_cast<unsigned char*>(pool.take(size)), size, 0});
  }
  std::set<void*> known;
  for (const taken_block& b : first) {
    known.insert(b.block);
    pool.give_back(b.block, b.size);
  }
  for (const taken_block& b : first) EXPECT_EQ(known.count(pool.take(b.size)), 1u) << "size " << b.size;
}

TEST(BlockPoolTest, ServesAgainAfterReleasingItsChunks) {
  owned_pool pool;
  for (int i = 0; i < 100; ++i) pool.take(block_pool::largest_block);
  pool.release_chunks();
  auto* block = static_cast<char*>(pool.take(100));
  memset(block, 'x', 100);
  EXPECT_TRUE(aligned(block));
}

std::vector<int> contents(const int* block, int count) { return std::vector<int>(block, block + count); }

// A block resized through sizes in the pool, above it and back keeps its
// leading elements at every step.
TEST(BlockPoolTest, ResizedBlocksKeepTheirContentsAcrossThePoolLimit) {
  const int steps[] = {3, 4, 5, 40, 600, 1000, 700, 10, 2, 0};
  const int above_pool = block_pool::largest_block / static_cast<int>(sizeof(int));
  ASSERT_GT(600, above_pool);  // the steps do leave the pool
  int* block = nullptr;
  int count = 0;
  for (int next : steps) {
    resize_pooled(block, count, next, sizeof(int));
    if (next == 0) {
      EXPECT_EQ(block, nullptr);
      break;
    }
    ASSERT_NE(block, nullptr);
    std::vector<int> expected;
    for (int i = 0; i < count && i < next; ++i) expected.push_back(i * 7);
    EXPECT_EQ(contents(block, static_cast<int>(expected.size())), expected) << count << " -> " << next;
    for (int i = 0; i < next; ++i) block[i] = i * 7;
    count = next;
  }
  resize_pooled(block, 0, 0, sizeof(int));  // nothing to release
  EXPECT_EQ(block, nullptr);
}

TEST(BlockPoolTest, ImpossibleSizesAreReportedLikeAnyAllocation) {
  EXPECT_EXIT(
      {
        int* block = nullptr;
        resize_pooled(block, 0, 3, sizeof(int));
        resize_pooled(block, 3, INT_MAX, 16);
      },
      ExitedWithCode(1), "^cannot alloc 34359738352 bytes\n$");
  EXPECT_EXIT(
      {
        char* block = nullptr;
        resize_pooled(block, 0, 10, 1);
        resize_pooled(block, 10, -1, 1);
      },
      ExitedWithCode(1), "^cannot alloc -1 bytes\n$");
}

// Elements larger than the pool holds take the general allocator's path.
struct large_record {
  char text[3 * block_pool::largest_block] = {};
  int value = 0;
};

TEST(BlockPoolTest, ArraysOfElementsAboveThePoolSizeWork) {
  memarr<large_record> a;
  for (int i = 0; i < 10; ++i) {
    large_record& r = a.insert(0);
    EXPECT_EQ(r.text[sizeof r.text - 1], 0);
    EXPECT_EQ(r.value, 0);
    r.value = i;
    r.text[0] = static_cast<char>('a' + i);
  }
  memarr<large_record> copy(a);
  a.remove(3);
  ASSERT_EQ(copy.count, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(copy[i].value, 9 - i);
  EXPECT_EQ(a[3].value, 5);
  EXPECT_EQ(a[3].text[0], 'f');
}

}  // namespace

#include "lib/looked_at_list.h"

#include <gtest/gtest.h>

namespace {

// Finding an element by value looks at every element it compares, so a
// reader that finds each new item by walking the list shows in the count
// as one that indexes it does.
TEST(LookedAtList, IndexOfCountsEachElementItCompares) {
  looked_at_list<int> list;
  for (int value : {10, 20, 30, 20, 50}) list.insert(-1) = value;
  struct find_case {
    int value;
    int index;
    long long looks;
  };
  const find_case cases[] = {
      {10, 0, 1},
      {20, 1, 2},  // the first of two equal ones
      {50, 4, 5},
      {99, -1, 5},
  };
  for (const find_case& c : cases) {
    long long before = looked_at_list<int>::looks;
    EXPECT_EQ(list.index_of(c.value), c.index) << c.value;
    EXPECT_EQ(looked_at_list<int>::looks - before, c.looks) << c.value;
  }
}

}  // namespace

/*
 * Checks the integer array helpers on memarr<int> and valarr<int>. list_of and records_of build
 * the two kinds from a brace list, and values_of copies either into a std::vector so that gtest
 * can compare the whole contents at once. The cases lean on duplicates, empty arrays and the
 * limits of int.
 */
#include "lib/int_lists.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

namespace {

memarr<int> list_of(std::initializer_list<int> values) {
  memarr<int> a;
  // insert(-1) adds an element at the end and gives a reference to it, so the values keep the
  // order written.
  for (int v : values) a.insert(-1) = v;
  return a;
}

valarr<int> records_of(std::initializer_list<int> values) {
  valarr<int> a;
  for (int v : values) a.insert(-1) = v;
  return a;
}

template <class Array>
std::vector<int> values_of(const Array& a) {
  std::vector<int> values;
  for (int i = 0; i < a.count; ++i) values.push_back(a[i]);
  return values;
}

TEST(IntListsTest, CountValue) {
  EXPECT_EQ(count_value(2, list_of({1, 2, 2, 3})), 2);
  EXPECT_EQ(count_value(list_of({1, 2, 2, 3}), 2), 2);
  EXPECT_EQ(count_value(4, records_of({1, 2, 3})), 0);
  EXPECT_EQ(count_value(records_of({5, 5}), 5), 2);
  EXPECT_EQ(count_value(0, memarr<int>()), 0);
}

TEST(IntListsTest, SharesValue) {
  EXPECT_EQ(shares_value(list_of({1, 2}), list_of({3, 2})), 1);
  EXPECT_EQ(shares_value(list_of({1, 2}), list_of({3, 4})), 0);
  EXPECT_EQ(shares_value(list_of({}), list_of({1})), 0);
  EXPECT_EQ(shares_value(records_of({7}), records_of({8, 7})), 1);
  EXPECT_EQ(shares_value(records_of({7}), records_of({})), 0);
}

TEST(IntListsTest, RemoveValueKeepsTheOrderOfTheRest) {
  // Matches at both ends and in the middle, so removals at indexes 4, 2 and 0 must not disturb 1
  // and 3.
  memarr<int> a = list_of({2, 1, 2, 3, 2});
  remove_value(a, 2);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 3}));
  remove_value(a, 9);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 3}));
}

TEST(IntListsTest, SameValuesInAnyOrder) {
  memarr<int> a = list_of({1, 2, 2});
  memarr<int> b = list_of({2, 1, 2});
  EXPECT_EQ(same_values(a, b), 1);
  EXPECT_EQ(values_of(a), (std::vector<int>{1, 2, 2}));  // the caller's arrays keep their order
  EXPECT_EQ(values_of(b), (std::vector<int>{2, 1, 2}));
  // The counts agree here, so the sorted copies decide: {1, 2} and {1, 1} differ at index 1.
  EXPECT_EQ(same_values(list_of({1, 2}), list_of({1, 1})), 0);
  // Here the counts alone decide, 1 against 2, before anything is sorted.
  EXPECT_EQ(same_values(list_of({1}), list_of({1, 1})), 0);
  EXPECT_EQ(same_values(list_of({INT_MIN, INT_MAX, 0}), list_of({INT_MAX, 0, INT_MIN})), 1);
  EXPECT_EQ(same_values(records_of({3, 1, 2}), records_of({2, 3, 1})), 1);
  EXPECT_EQ(same_values(records_of({3, 1}), records_of({3, 3})), 0);
}

TEST(IntListsTest, AscendingSortCopesWithExtremes) {
  // A plain difference would overflow here and order wrongly.
  memarr<int> a = list_of({INT_MAX, -5, INT_MIN, 0});
  a.sort(compare_ints_ascending);
  EXPECT_EQ(values_of(a), (std::vector<int>{INT_MIN, -5, 0, INT_MAX}));
}

}  // namespace

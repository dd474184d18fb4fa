/*
 * Calls the value comparison directly to pin its exact results, then runs all three callbacks
 * through memarr::sort to check the resulting order.
 */
#include "lib/sort_callbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memarr.h"
#include "string2.h"

namespace {

struct valued {
  int key;
  double value;
};

// Adds the extra level of pointers that qsort would pass: the callback gets the addresses of a and
// b, not of the records.
int compare_valued(const valued& first, const valued& second) {
  const valued* a = &first;
  const valued* b = &second;
  return compare_by_value_descending(&a, &b);
}

TEST(SortCallbacksTest, ValueDescendingTruncatesTheDifference) {
  EXPECT_EQ(compare_valued({1, 2.5}, {2, 2.0}), 0);  // less than 1 apart: equal
  EXPECT_EQ(compare_valued({1, 1.0}, {2, 3.5}), 2);  // the larger goes first
  EXPECT_EQ(compare_valued({1, 3.5}, {2, 1.0}), -2);
  EXPECT_EQ(compare_valued({1, -1e12}, {2, 1e12}), 2147483647);  // kept within the int range
}

TEST(SortCallbacksTest, SortsRecordsLargestFirst) {
  memarr<valued> records;
  // The values lie 10 or more apart, so truncation makes no ties; the keys tell which record
  // landed where.
  for (valued v : {valued{1, 10.0}, valued{2, 30.0}, valued{3, 20.0}}) records.insert(-1) = v;
  records.sort(compare_by_value_descending);
  EXPECT_EQ(records[0].key, 2);
  EXPECT_EQ(records[1].key, 3);
  EXPECT_EQ(records[2].key, 1);

  memarr<double> doubles;
  for (double d : {1.0, 7.5, 3.0}) doubles.insert(-1) = d;
  doubles.sort(compare_double_descending);
  EXPECT_EQ(doubles[0], 7.5);
  EXPECT_EQ(doubles[2], 1.0);
}

TEST(SortCallbacksTest, ByNameOnTexts) {
  memarr<string2> names;
  for (const char* n : {"varn", "orbis", "siveth"}) names.insert(-1) = n;
  names.sort(compare_by_name);
  std::vector<std::string> sorted;
  // Copied into std::string so that the comparison below is by content and not by pointer.
  for (int i = 0; i < names.count; ++i) sorted.push_back(names[i].text);
  EXPECT_EQ(sorted, (std::vector<std::string>{"orbis", "siveth", "varn"}));
}

}  // namespace

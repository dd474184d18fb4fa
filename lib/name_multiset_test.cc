/*
 * Fills multisets of names from list texts and compares their entries, in order, with expected
 * pairs of name and count. Input that cannot be stored is checked in two ways: a count out of
 * range is gathered by a recording_error_hook while the program runs on, and a missing count or an
 * over-long name must end a child process with a given exit code. The last test stands apart and
 * reads back the operator text written for a comparison code.
 */
#include "lib/name_multiset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/comparison_operator.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"

namespace {

using entry_list = std::vector<std::pair<std::string, int>>;

// Expects used to agree with entries.count on the way, so every comparison made through this
// helper checks that as well.
entry_list entries_of(const name_multiset& set) {
  entry_list entries;
  for (int i = 0; i < set.entries.count; ++i) entries.push_back({set.entries[i].name.text, set.entries[i].count});
  EXPECT_EQ(set.used, set.entries.count);
  return entries;
}

name_multiset counted(const char* list) {
  name_multiset set;
  set.set_from_counted_names(list);
  return set;
}

TEST(NameMultisetTest, CountedNamesAddUpInOrderOfFirstAppearance) {
  EXPECT_EQ(entries_of(counted("2lrm, 1ac, 1lrm")), (entry_list{{"lrm", 3}, {"ac", 1}}));
  EXPECT_EQ(entries_of(counted("12ml")), (entry_list{{"ml", 12}}));
  EXPECT_EQ(entries_of(counted("")), entry_list{});
}

TEST(NameMultisetTest, SettingEmptiesFirst) {
  name_multiset set = counted("2lrm");
  // Had the 2 lrm stayed, they would lead the result. Plain names count one each, and the space
  // after a comma is not part of the name.
  set.set_from_names("ac, ppc,ac");
  EXPECT_EQ(entries_of(set), (entry_list{{"ac", 2}, {"ppc", 1}}));
  set.set_from_counted_names("1x");
  EXPECT_EQ(entries_of(set), (entry_list{{"x", 1}}));
}

TEST(NameMultisetTest, NamesCompareExactly) {
  name_multiset set;
  set.add("lrm");
  // Differs from "lrm" in case alone and still gets an entry of its own.
  set.add("LRM");
  set.add("lrm");
  EXPECT_EQ(entries_of(set), (entry_list{{"lrm", 2}, {"LRM", 1}}));
}

TEST(NameMultisetTest, Subset) {
  name_multiset lrm1 = counted("1lrm");
  name_multiset big = counted("3lrm,1ac");
  EXPECT_EQ(lrm1.is_subset_of(big), 1);
  // Each name needs at least its own count in the other set: 1 lrm fits into 3, 4 do not, and a
  // missing ppc fails the set although its ac fits.
  EXPECT_EQ(counted("4lrm").is_subset_of(big), 0);
  EXPECT_EQ(counted("1ac,1ppc").is_subset_of(big), 0);
  // With no names to look for, the empty set is a subset even of another empty one.
  EXPECT_EQ(name_multiset().is_subset_of(big), 1);
  EXPECT_EQ(name_multiset().is_subset_of(name_multiset()), 1);
  EXPECT_EQ(big.is_subset_of(lrm1), 0);
}

TEST(NameMultisetTest, MatchesCounts) {
  EXPECT_EQ(counted("2lrm").matches_counts_in(counted("2lrm,1ac")), 1);
  // Counts have to be equal here, so 2 against 3 fails where is_subset_of would hold. A name only
  // the other set has, as ac above, does not matter.
  EXPECT_EQ(counted("2lrm").matches_counts_in(counted("3lrm")), 0);
  EXPECT_EQ(counted("2lrm,1ppc").matches_counts_in(counted("2lrm")), 0);
}

TEST(NameMultisetTest, MergeMaxAndSum) {
  name_multiset with_max = counted("1lrm,1ac");
  // The larger count wins name by name: lrm goes from 1 to 2, ac stays at 1, and ppc is new and
  // joins at the end.
  with_max.merge_max(counted("2lrm,1ppc"));
  EXPECT_EQ(entries_of(with_max), (entry_list{{"lrm", 2}, {"ac", 1}, {"ppc", 1}}));
  name_multiset keeps_larger = counted("5lrm");
  keeps_larger.merge_max(counted("2lrm"));
  EXPECT_EQ(entries_of(keeps_larger), (entry_list{{"lrm", 5}}));

  name_multiset with_sum = counted("1lrm,1ac");
  with_sum.merge_sum(counted("2lrm"));
  EXPECT_EQ(entries_of(with_sum), (entry_list{{"lrm", 3}, {"ac", 1}}));
}

TEST(NameMultisetTest, CopiesAreIndependent) {
  name_multiset original = counted("1lrm");
  name_multiset copy = original;
  // Changes the copy only; entries shared between the two would show a count of 2 in the original
  // too.
  copy.add("lrm");
  EXPECT_EQ(entries_of(original), (entry_list{{"lrm", 1}}));
  EXPECT_EQ(entries_of(copy), (entry_list{{"lrm", 2}}));
}

TEST(NameMultisetTest, DumpWritesCountAndName) {
  name_multiset set = counted("2lrm,1ac");
  testing::internal::CaptureStderr();
  set.dump();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "2 lrm\n1 ac\n");
}

TEST(NameMultisetDeathTest, ItemWithoutCountEndsTheProgram) {
  name_multiset set;
  // The statement runs in a child process, so the set of this process stays as it was.
  EXPECT_EXIT(set.set_from_counted_names("lrm"), testing::ExitedWithCode(1), exact_stderr("digit expected (lrm)\n"));
}

TEST(NameMultisetDeathTest, OverLongItemPanicsBeforeStoringIt) {
  std::string longest(255, 'n');
  name_multiset set;
  // 255 characters are the longest name stored whole; one more ends the program, with 255 as exit
  // code instead of the 1 of a missing count.
  set.set_from_names(longest.c_str());
  EXPECT_EQ(set.entries[0].name.text, longest);
  std::string too_long(256, 'n');
  EXPECT_EXIT(set.set_from_names(too_long.c_str()), testing::ExitedWithCode(255),
              stderr_then_panic("", "name_multiset.cc"));
  std::string counted_too_long = too_long;
  // The leading 1 serves as the count, so the name after it still has 256 characters.
  counted_too_long.insert(0, 1, '1');
  EXPECT_EXIT(set.set_from_counted_names(counted_too_long.c_str()), testing::ExitedWithCode(255),
              stderr_then_panic("", "name_multiset.cc"));
}

// Counts are checked, never cut to INT_MAX or wrapped when summed.
TEST(NameMultisetTest, CountsBeyondAnyUnitAreReported) {
  // The largest count is 99999. A single item above it is reported with its whole text and
  // skipped, and reading goes on with the next; a sum above it, 99999 + 1, is reported by name and
  // leaves the earlier count.
  struct {
    const char* list;
    const char* report;
    entry_list left;
  } cases[] = {
      {"99999ml", "", {{"ml", 99999}}},
      {"100000ml", "count out of range (100000ml)\n", {}},
      {"99999999999ml, 1ac", "count out of range (99999999999ml)\n", {{"ac", 1}}},
      {"99999ml, 1ml", "count out of range (ml)\n", {{"ml", 99999}}},
  };
  for (const auto& c : cases) {
    recording_error_hook hook;
    name_multiset set;
    set.set_from_counted_names(c.list);
    EXPECT_EQ(hook.messages(), c.report) << c.list;
    EXPECT_EQ(entries_of(set), c.left) << c.list;
  }
  recording_error_hook hook;
  name_multiset big = counted("99999ml");
  big.merge_sum(counted("99999ml"));
  EXPECT_EQ(hook.messages(), "count out of range (ml)\n");
  EXPECT_EQ(entries_of(big), (entry_list{{"ml", 99999}}));
  // The larger count is kept without adding, so 5 against 99999 changes nothing.
  big.merge_max(counted("5ml"));
  EXPECT_EQ(entries_of(big), (entry_list{{"ml", 99999}}));
}

TEST(ComparisonOperatorTest, WritesTheOperatorOfEachCode) {
  // Codes outside 0 to 5 write nothing, on either side of the range.
  const char* expected[] = {"<", "<=", "==", "!=", ">", ">=", "", ""};
  const int codes[] = {0, 1, 2, 3, 4, 5, 6, -1};
  for (int i = 0; i < 8; ++i) {
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    ASSERT_NE(stream, nullptr);
    write_comparison_operator(stream, codes[i]);
    // Closing the stream brings text and size up to date; the buffer then belongs to the caller,
    // who frees it after the comparison.
    fclose(stream);
    EXPECT_STREQ(text, expected[i]) << "code " << codes[i];
    free(text);
  }
}

}  // namespace

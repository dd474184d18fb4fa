/*
 * Pins down how list_code splits its text and how its iterations start, advance and end. items_of
 * runs an iteration until next returns 0, which also removes the cursor, so several tests read
 * cursors.count to see whether an iteration is still held. The others cover separate buffers,
 * append, copies and assignment, items too long for the buffer, and the panic on a NULL text.
 */
#include "lib/list_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/error_core.h"
#include "lib/exact_stderr.h"

namespace {

// All items of one iteration with a buffer large enough for the text.
std::vector<std::string> items_of(list_code& list) {
  // The loop stops at any result but 1, so an item of more than 255 characters would cut the list
  // short.
  char buffer[256];
  std::vector<std::string> items;
  while (list.next(buffer) == 1) items.push_back(buffer);
  return items;
}

TEST(ListCodeTest, ItemRules) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"lc,fcs,la", {"lc", "fcs", "la"}},
      {" lc , fcs", {"lc ", "fcs"}},  // blanks inside an item belong to it
      {"a\\,b,c", {"a,b", "c"}},      // an escaped comma
      {"a,,b", {"a", "", "b"}},
      {"a,", {"a"}},
      {"", {}},
      {"  \t ", {}},
      {"a\tb,c", {"a", "b", "c"}},    // a tab ends an item
      {"2 lrm ,1ac", {"2 lrm ", "1ac"}},
  };
  for (const Case& c : cases) {
    list_code list(c.text);
    EXPECT_EQ(items_of(list), c.items) << "list '" << c.text << "'";
    // Holds for blank-only texts too, where the cursor is added and removed within a single call.
    EXPECT_EQ(list.cursors.count, 0) << "iteration over '" << c.text << "' left a cursor";
  }
}

TEST(ListCodeTest, IterationRestartsAfterItsEnd) {
  list_code list("lc,fcs,la");
  char buffer[16];
  for (const char* expected : {"lc", "fcs", "la"}) {
    ASSERT_EQ(list.next(buffer), 1);
    EXPECT_STREQ(buffer, expected);
  }
  // The call that gave "la" left the cursor at the end of the text; only this one finds nothing
  // and drops it.
  EXPECT_EQ(list.next(buffer), 0);
  ASSERT_EQ(list.next(buffer), 1);
  EXPECT_STREQ(buffer, "lc");
}

TEST(ListCodeTest, EachBufferHasItsOwnIteration) {
  list_code list("a,b,c");
  char first[8], second[8];
  ASSERT_EQ(list.next(first), 1);
  ASSERT_EQ(list.next(first), 1);
  EXPECT_STREQ(first, "b");
  ASSERT_EQ(list.next(second), 1);
  EXPECT_STREQ(second, "a");
  ASSERT_EQ(list.next(first), 1);
  EXPECT_STREQ(first, "c");
  ASSERT_EQ(list.next(second), 1);
  EXPECT_STREQ(second, "b");
  // Both are still held: first already has the last item, but no call has returned 0 for it yet.
  EXPECT_EQ(list.cursors.count, 2);
}

TEST(ListCodeTest, EndIterationStartsAgain) {
  list_code list("a,b");
  char buffer[8];
  list.next(buffer);
  list.end_iteration(buffer);
  EXPECT_EQ(list.cursors.count, 0);
  ASSERT_EQ(list.next(buffer), 1);
  EXPECT_STREQ(buffer, "a");
}

TEST(ListCodeTest, ContainsComparesExactlyAndEndsItsIteration) {
  list_code list("lc,fcs");
  EXPECT_EQ(list.contains("fcs"), 1);
  EXPECT_EQ(list.cursors.count, 0);
  char buffer[8];
  ASSERT_EQ(list.next(buffer), 1);
  EXPECT_STREQ(buffer, "lc");
  EXPECT_EQ(list.contains("FCS"), 0);
  list_code padded("lc ,fcs");
  // The blank before the comma belongs to the item, so only "lc " matches.
  EXPECT_EQ(padded.contains("lc"), 0);
  EXPECT_EQ(padded.contains("lc "), 1);
}

TEST(ListCodeTest, AppendPutsACommaBetween) {
  list_code list;
  list.append(list_code("x"));
  EXPECT_STREQ(list.text(), "x");
  list_code other("a");
  other.append(list_code("x"));
  EXPECT_STREQ(other.text(), "a,x");
  // Appending a list to itself works only because append copies the old text before releasing it.
  other.append(other);
  EXPECT_STREQ(other.text(), "a,x,a,x");
}

TEST(ListCodeTest, CopiesTakeTheTextOnly) {
  list_code list("a,b");
  char buffer[8];
  list.next(buffer);
  list_code copy(list);
  EXPECT_STREQ(copy.text(), "a,b");
  EXPECT_NE(copy.text(), list.text());
  EXPECT_EQ(copy.cursors.count, 0);
  // The same buffer is already in use with list, yet copy starts at "a", since each list keeps its
  // own cursors.
  ASSERT_EQ(copy.next(buffer), 1);
  EXPECT_STREQ(buffer, "a");

  list = string2("x,y");  // drops the running iteration
  EXPECT_EQ(list.cursors.count, 0);
  EXPECT_EQ(items_of(list), (std::vector<std::string>{"x", "y"}));
  list = "z";
  EXPECT_EQ(items_of(list), (std::vector<std::string>{"z"}));
  list = copy;
  EXPECT_EQ(list.cursors.count, 0);
  EXPECT_STREQ(list.text(), "a,b");
}

TEST(ListCodeTest, OverLongItemIsReportedAndSkipped) {
  list_code list("abcdefgh,ij,klmn");
  char buffer[4];
  // Of the 8 characters, 3 and the NUL fit in the 4 bytes; the cursor still moves past the whole
  // item, so "ij" comes next.
  EXPECT_EQ(list.next(buffer), item_too_long);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(list.next(buffer), 1);
  EXPECT_STREQ(buffer, "ij");
  EXPECT_EQ(list.next(buffer), item_too_long);
  EXPECT_STREQ(buffer, "klm");
  EXPECT_EQ(list.next(buffer), 0);
  list_code exact("abc");
  // Three characters and the NUL fill the buffer exactly, which still counts as fitting: 3 < 4.
  EXPECT_EQ(exact.next(buffer), 1);
  EXPECT_STREQ(buffer, "abc");
}

TEST(ListCodeTest, AppendKeepsRunningIterationsInPlace) {
  list_code list("a,b");
  char buffer[8];
  list.next(buffer);
  // The cursor stands at offset 2, on "b". The text moves to a new block as "a,b,c", and offset 2
  // is still "b" there.
  list.append(list_code("c"));
  std::vector<std::string> rest;
  while (list.next(buffer) == 1) rest.push_back(buffer);
  EXPECT_EQ(rest, (std::vector<std::string>{"b", "c"}));
}

TEST(ListCodeDeathTest, IteratingANullTextPanics) {
  list_code list(static_cast<const char*>(nullptr));
  EXPECT_EQ(list.text(), nullptr);
  char buffer[8];
  // The panic ends the process, so EXPECT_EXIT runs the call in a child and checks its exit code
  // and standard error.
  EXPECT_EXIT(list.next(buffer), testing::ExitedWithCode(255), stderr_then_panic("", "list_code.cc"));
}

}  // namespace

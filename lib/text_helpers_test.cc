/*
 * Checks each text helper on short literals and local arrays, with the edge cases beside the plain
 * ones: empty texts, an empty set, a suffix longer than its text, and removal of the last
 * argument.
 */
#include "lib/text_helpers.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareSuffixTest, ZeroWhenTheTextEndsWithTheSuffix) {
  EXPECT_EQ(compare_suffix("design.mech", ".mech"), 0);
  EXPECT_EQ(compare_suffix("ab", "abc"), 1);
  EXPECT_EQ(compare_suffix("x.mec", "x.mec"), 0);
  EXPECT_EQ(compare_suffix("abc", ""), 0);
  EXPECT_LT(compare_suffix("design.land", ".mech"), 0);  // 'l' < 'm'
  EXPECT_GT(compare_suffix("design.mecx", ".mech"), 0);
}

TEST(CaseInPlaceTest, MapsLettersOnly) {
  // A local array, because the mapping writes into it and a string literal must not be modified.
  char text[] = "Orbis OR7-D";
  // Compares pointers: the call must return the very buffer it was given.
  EXPECT_EQ(to_lower_in_place(text), text);
  EXPECT_STREQ(text, "orbis or7-d");
  EXPECT_STREQ(to_upper_in_place(text), "ORBIS OR7-D");
}

TEST(CountCharTest, CountsOccurrences) {
  EXPECT_EQ(count_char("a,b,,c", ','), 3);
  EXPECT_EQ(count_char("", ','), 0);
  EXPECT_EQ(count_char("abc", 'x'), 0);
}

TEST(IsDigitsOrInTest, DigitsAndTheGivenSet) {
  struct Case {
    const char* text;
    const char* set;
    int expected;
  };
  const Case cases[] = {
      {"12-3", "-", 1}, {"12a", "-", 0}, {"", "", 1}, {"007", "", 1}, {"1.5", ".", 1}, {"1 5", ".", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(is_digits_or_in(c.text, c.set), c.expected) << c.text;
}

TEST(RemoveArgumentTest, LaterEntriesMoveDown) {
  char a0[] = "voKprint", a1[] = "-html", a2[] = "orbis.mech", a3[] = "x";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  int argc = 4;
  remove_argument(1, &argc, argv);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[0], "voKprint");
  EXPECT_STREQ(argv[1], "orbis.mech");
  EXPECT_STREQ(argv[2], "x");
  // Index 2 is now the last entry, so no pointer moves and only the count drops, from 3 to 2.
  remove_argument(2, &argc, argv);
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "orbis.mech");
}

}  // namespace

/*
 * Checks the scaling of random numbers, the replaceable source behind random_below, and the
 * scripted_random helper that takes its place in tests. A scripted_random installs itself for its
 * lifetime and puts the previous source back at the end of its scope. The source is shared by the
 * whole process, so a test that replaces it must restore it for those that follow.
 */
#include "lib/dice.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/scripted_random.h"

namespace {

TEST(RandomBelowTest, ScalesTheLibraryRangeToTheBound) {
  struct Case {
    long random_value;
    int bound;
    int expected;
  };
  // One sixth of 2147483647 is about 357913941.17, so with bound 6 the value 357913941 scales to
  // just under 1 and truncates to 0, and 357913942 gives 1.
  const Case cases[] = {
      {0, 6, 0},
      {2147483647, 6, 5},     // the maximum would give the bound itself
      {2147483647, 1, 0},
      {1073741824, 6, 3},
      {1073741823, 2, 0},
      {357913941, 6, 0},      // just below one sixth
      {357913942, 6, 1},
      {12345, 0, 0},          // no range at all: never below zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scale_random_below(c.random_value, c.bound), c.expected) << c.random_value << " of " << c.bound;
  }
}

TEST(RandomBelowTest, DefaultSourceStaysInRange) {
  srandom(17);
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(random_below(1), 0);
    int drawn = random_below(6);
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 6);
  }
}

TEST(RandomBelowTest, DefaultSourceFollowsTheSeed) {
  srandom(99);
  int first[8];
  for (int& d : first) d = random_below(1000);
  srandom(99);
  for (int d : first) EXPECT_EQ(random_below(1000), d);
}

int always_two(int) { return 2; }

TEST(RandomSourceTest, ReplacedAndRestored) {
  random_source_function previous = set_random_source(always_two);
  EXPECT_EQ(previous, &c_library_random_below);
  EXPECT_EQ(random_below(6), 2);
  // Each die adds 1 to the draw of 2, so three dice give 9.
  EXPECT_EQ(roll_dice(3, 6), 9);
  EXPECT_EQ(set_random_source(nullptr), &always_two);
  // The second call shows that NULL installed the default source rather than a null pointer, and
  // leaves it in place for later tests.
  EXPECT_EQ(set_random_source(nullptr), &c_library_random_below);
}

TEST(RollDiceTest, SumsOneDrawPerDie) {
  scripted_random dice;
  // expect_dice takes faces, one more than the draws: 3 and 5 are answered as 2 and 4. expect
  // takes the bare draw.
  dice.expect_dice(6, {3, 5});
  EXPECT_EQ(roll_dice(2, 6), 8);
  dice.expect_dice(10, {10});
  EXPECT_EQ(roll_dice(1, 10), 10);
  EXPECT_EQ(roll_dice(0, 6), 0);  // draws nothing
  dice.verify();
}

TEST(ScriptedRandomTest, AnswersInOrderAndCountsWhatIsLeft) {
  scripted_random dice;
  dice.expect(10, 7);
  dice.expect(2, 0);
  EXPECT_EQ(dice.left(), 2);
  EXPECT_EQ(random_below(10), 7);
  EXPECT_EQ(random_below(2), 0);
  EXPECT_EQ(dice.left(), 0);
}

TEST(ScriptedRandomTest, FailsOnAnotherBound) {
  // The macro demands exactly one failure containing this text, so the mismatched draw must not
  // also be reported as left over.
  EXPECT_NONFATAL_FAILURE(
      {
        scripted_random dice;
        dice.expect(6, 5);
        EXPECT_EQ(random_below(4), 3);  // kept inside the asked range
      },
      "random_below(4), but the script expects random_below(6)");
}

TEST(ScriptedRandomTest, FailsWhenExhausted) {
  EXPECT_NONFATAL_FAILURE(
      {
        scripted_random dice;
        random_below(6);
      },
      "draw 1: random_below(6) with no draw scripted");
}

TEST(ScriptedRandomTest, FailsOnLeftOverDraws) {
  // Nothing here calls verify: the unused second draw is reported when dice goes out of scope.
  EXPECT_NONFATAL_FAILURE(
      {
        scripted_random dice;
        dice.expect_dice(6, {1, 2});
        random_below(6);
      },
      "1 scripted draw(s) left over");
}

TEST(ScriptedRandomTest, FailsOnAnAnswerOutsideTheBound) {
  EXPECT_NONFATAL_FAILURE(
      {
        scripted_random dice;
        dice.expect_dice(6, {7});
        random_below(6);
      },
      "scripted answer 6 is outside 0 to 5");
}

TEST(ScriptedRandomTest, RestoresThePreviousSource) {
  { scripted_random dice; }
  EXPECT_EQ(set_random_source(nullptr), &c_library_random_below);
}

}  // namespace

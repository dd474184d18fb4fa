/*
 * Runs both lookups over lists of words and compares the index, the message and, after a miss, the
 * cursor with what is expected. A match must leave the message empty, while a miss must give -1
 * and quote the word. The last test passes a separator and looks at where the cursor stops.
 */
#include "battlefield/keyword_lookups.h"

#include <gtest/gtest.h>

namespace {

struct lookup_case {
  const char* word;
  int index;
  const char* message;
};

template <typename Check>
void expect_lookups(Check check, std::initializer_list<lookup_case> cases) {
  for (const lookup_case& c : cases) {
    string2 text(c.word);
    char* cursor = text.text;
    // Neither this text nor the 99 below is an expected result, so a lookup that leaves one of
    // them unset fails the comparison.
    string2 message("stale");
    int index = 99;
    check(message, index, &cursor, nullptr);
    EXPECT_EQ(index, c.index) << c.word;
    EXPECT_STREQ(message.text, c.message) << c.word;
    // A failed lookup leaves the cursor for the next table to try.
    if (c.index < 0) {
      EXPECT_EQ(cursor, text.text) << c.word;
    }
  }
}

TEST(KeywordLookups, HexDirections) {
  expect_lookups(mapdir_code::check, {
                                         {"north", 0, ""},
                                         {"NorthEarth", 1, ""},
                                         {"southearth", 2, ""},
                                         {"northwest", 5, ""},
                                         {"northeast", -1, "Unknown direction \"northeast\"\n"},
                                     });
}

TEST(KeywordLookups, GroundTypes) {
  expect_lookups(ground_code::check, {
                                         {"WATER3", 5, ""},
                                         {"normal", 0, ""},
                                         {"wood_h", 3, ""},
                                         {"lava", -1, "Unknown ground \"lava\"\n"},
                                     });
}

TEST(KeywordLookups, WordEndsAtTheSeparator) {
  string2 text("rough 0101");
  char* cursor = text.text;
  string2 message;
  int index = -1;
  ground_code::check(message, index, &cursor, " ");
  EXPECT_EQ(index, 6);
  // The space is consumed with the word, so the next read starts at the 0.
  EXPECT_STREQ(cursor, "0101");
}

}  // namespace

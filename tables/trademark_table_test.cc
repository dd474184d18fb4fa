/*
 * Checks the trademark table and the replacement of backslash keywords. The first test walks the
 * table and collects the markers, then uses that set to judge all 256 byte values in the opposite
 * direction. The replacement tests build their expected strings through marker_of, so they keep
 * working when rows move. The death tests pin down the message and exit code of an unmatched
 * keyword.
 */
#include "tables/trademark_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lib/exact_stderr.h"
#include "texts/multi_language_text.h"

namespace {

int row_of_keyword(const char* keyword) {
  for (int row = 0; row < trademark_count; ++row) {
    if (std::string(trademark_table[row].keyword) == keyword) return row;
  }
  return -1;
}

std::string marker_of(const char* keyword) {
  // A keyword missing from the table gives row -1 and so the byte 0xb1, one below the first
  // marker, which makes the comparison fail.
  return std::string(1, static_cast<char>(trademark_code::marker(row_of_keyword(keyword))));
}

std::string replaced(const char* text) { return trademark_code::replace(string2(text)).text; }

TEST(TrademarkTableTest, RowsAndMarkersAreDistinctAndSafe) {
  std::set<std::string> keywords;
  std::set<int> markers;
  for (int row = 0; row < trademark_count; ++row) {
    const trademark_row& mark = trademark_table[row];
    SCOPED_TRACE(mark.keyword);
    // insert reports false for a repeated keyword, so this is the uniqueness check.
    EXPECT_TRUE(keywords.insert(mark.keyword).second);
    for (const char* c = mark.keyword; *c != '\0'; ++c) EXPECT_TRUE(*c >= 'a' && *c <= 'z');
    EXPECT_GE(mark.mark_kind, 0);
    EXPECT_LE(mark.mark_kind, 2);
    EXPECT_STRNE(text_of(mark.typeset_text), "");
    EXPECT_STRNE(text_of(mark.plain_text), "");

    // Never an ASCII byte (so never NUL, a line end, '%', '|', ';' or a
    // backslash) and never a C1 control either.
    unsigned char marker = trademark_code::marker(row);
    EXPECT_GE(marker, 0xa0);
    EXPECT_TRUE(markers.insert(marker).second);
    EXPECT_EQ(trademark_code::row_of_marker(marker), row);
  }
  for (int byte = 0; byte < 256; ++byte) {
    int row = trademark_code::row_of_marker(static_cast<unsigned char>(byte));
    if (byte < 0x80) {
      EXPECT_EQ(row, -1) << byte;
    }
    // A byte must be recognized exactly when some row produced it above, which also covers the
    // unused bytes on both sides of the marker range.
    EXPECT_EQ(row >= 0, markers.count(byte) == 1) << byte;
  }
}

TEST(TrademarkReplaceTest, BackslashKeywordsBecomeMarkers) {
  struct replace_case {
    const char* text;
    std::string expected;
  } cases[] = {
      {"no names here", "no names here"},
      {"", ""},
      {"\\kv\\is", marker_of("kv") + marker_of("is")},
      {"\\kvw: \\kv", marker_of("kvw") + ": " + marker_of("kv")},  // the longer keyword wins
      {"\\aeros and \\aerx", marker_of("aeros") + " and " + marker_of("aer") + "x"},
      {"end\\", "end\\"},  // a final backslash stays
      {"\\", "\\"},
      {"\\fm%d", marker_of("fm") + "%d"},
  };
  for (const replace_case& c : cases) {
    EXPECT_EQ(replaced(c.text), c.expected) << c.text;
  }
}

TEST(TrademarkReplaceDeathTest, UnknownKeywordIsAnInternalError) {
  // The message starts at the backslash, so the "a " before it does not appear.
  EXPECT_EXIT(replaced("a \\zz b"), testing::ExitedWithCode(255),
              stderr_then_panic("could not replace: \\zz b\n", "trademark_replace.cc"));
  // Matching is case-sensitive: "KV" is not "kv".
  EXPECT_EXIT(replaced("\\KV"), testing::ExitedWithCode(255),
              stderr_then_panic("could not replace: \\KV\n", "trademark_replace.cc"));
}

}  // namespace

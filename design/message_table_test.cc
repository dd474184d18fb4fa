#include "design/message_table.h"

#include <gtest/gtest.h>

#include <string>

#include "texts/multi_language_text.h"

namespace {

std::string table_of(const char* coded) {
  string2 output("left over");
  print_message_table(output, coded);
  return output.text;
}

std::string wrapped(const char* text, int width, int indent) {
  string2 output;
  append_wrapped(output, text, width, indent);
  return output.text;
}

// The tests run with standard error on a pipe: 80 columns.
TEST(MessageTable, Columns) {
  struct row_case {
    const char* coded;
    const char* table;
  };
  const row_case cases[] = {
      // The o column is left out: every o value is empty.
      {";;l:is;;o:;;d:mech;;m:design completed", "mech: is: design completed\n"},
      // Columns c, d, o, l; widths are the longest value of each column; an
      // empty value pads only.
      {";;l:is;;o:B;;d:mech;;m:first|;;l:clan;;o:;;d:quad-tl;;m:second",
       "mech:    B: is:   first\n"
       "quad-tl:    clan: second\n"},
      // The c column comes first; the type column is never printed.
      {";;c:x;;t:warning;;m:only", "x: only\n"},
      {"", ""},
  };
  for (const row_case& c : cases) EXPECT_EQ(table_of(c.coded), c.table) << c.coded;
}

TEST(MessageTable, RuleKeyAndPageReference) {
  // A rule without a reference to the rule book: the key, then the message
  // on the next line, indented.
  EXPECT_EQ(table_of(";;l:is;;d:mech;;m:you used only 40 tons.;;t:warning;;r:weight_waste"),
            "mech: is: weight_waste\n"
            "          you used only 40 tons.\n");
  // The book title's trademarks spelled out: no marker byte reaches the table.
  EXPECT_EQ(table_of(";;l:is;;d:mech;;m:too far.;;t:rule;;r:mech_jump_limit"),
            "mech: is: mech_jump_limit\n"
            "          [Ironstride Core Rules:\n"
            "           page 178, right column, 5. paragraph, line 9ff]\n"
            "          too far.\n");
}

TEST(MessageTable, ValuesKeepTheirSeparatorsMadeSafe) {
  // A '|' in a value that no ";;" follows stays in the value.
  EXPECT_EQ(table_of(";;d:mech;;m:a|b"), "mech: a|b\n");
}

TEST(MessageTableDeathTest, UnknownTagIsAnInternalError) {
  EXPECT_EXIT(table_of(";;d:mech;;x:what"), testing::ExitedWithCode(255),
              "^unknown: ;;x:what\npanic in .*message_table.cc in line [0-9]+\n$");
}

TEST(AppendWrapped, Cases) {
  struct wrap_case {
    const char* text;
    int width;
    int indent;
    const char* result;
  };
  const wrap_case cases[] = {
      {"short", 20, 4, "short\n"},
      {"exactly ten", 15, 4, "exactly ten\n"},
      // The break is the last blank at or before the room.
      {"aaa bbb ccc ddd", 12, 4, "aaa bbb\n    ccc ddd\n"},
      {"aaaa bbbb", 8, 4, "aaaa\n    bbbb\n"},
      // A line feed starts a new line indented the same way.
      {"one\ntwo three four", 14, 4, "one\n    two three\n    four\n"},
      // A word wider than the room stands whole on its own line.
      {"abcdefghijkl mn op", 10, 4, "abcdefghijkl\n    mn op\n"},
      {"abcdefghijkl", 10, 4, "abcdefghijkl\n"},
      // No room at all: a word per line.
      {"a b c", 4, 6, "a\n      b\n      c\n"},
      {"", 10, 2, "\n"},
  };
  for (const wrap_case& c : cases) {
    EXPECT_EQ(wrapped(c.text, c.width, c.indent), c.result) << c.text;
  }
}

}  // namespace

/*
 * Runs the cursor readers on local texts and checks what they yield and how far they move the
 * cursor. Where a recording_error_hook is in scope, reports are collected and the test goes on to
 * look at the state after the error. The death tests install none and expect exit code 1 with the
 * exact report on stderr.
 */
#include "lib/cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"

namespace {

using ::testing::ExitedWithCode;

TEST(ReadNumberTest, ReadsDigitsAndStopsBehindThem) {
  char text[] = "42abc";
  char* cursor = text;
  int value = -1;
  read_number(&cursor, &value);
  EXPECT_EQ(value, 42);
  EXPECT_STREQ(cursor, "abc");

  char zeros[] = "007,";
  cursor = zeros;
  // Goes through the int& overload, where the call above takes a pointer; leading zeros count as
  // plain decimal digits.
  read_number(&cursor, value);
  EXPECT_EQ(value, 7);
  EXPECT_STREQ(cursor, ",");
}

TEST(ReadNumberTest, LongDigitStringsStayAtTheLargestInt) {
  // The tenth 9 passes INT_MAX and the value is cut back to it; each later digit overshoots and is
  // cut again, while the cursor still moves over all of them.
  char text[] = "99999999999999999999x";
  char* cursor = text;
  int value = 0;
  read_number(&cursor, &value);
  EXPECT_EQ(value, 2147483647);
  EXPECT_STREQ(cursor, "x");
}

TEST(ReadNumberTest, NoDigitLeavesCursorAndZero) {
  recording_error_hook hook;
  char text[] = "-5";
  char* cursor = text;
  // Starts at 9 so that the 0 below shows the result is written before the digit check fails.
  int value = 9;
  read_number(&cursor, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(cursor, text);
  ASSERT_EQ(hook.reports.size(), 1u);
  EXPECT_EQ(hook.reports[0].level, 1);
  EXPECT_EQ(hook.reports[0].message, "digit expected (-5)\n");
}

TEST(ReadNumberDeathTest, NoDigitEndsTheProgram) {
  char text[] = "x1";
  char* cursor = text;
  int value;
  EXPECT_EXIT(read_number(&cursor, &value), ExitedWithCode(1), exact_stderr("digit expected (x1)\n"));
}

TEST(ExpectCharTest, MessagesForTheWrongCharacter) {
  struct Case {
    const char* text;
    char expected;
    const char* message;
    const char* rest;
  };
  // Codes up to 31 are shown in octal, so newline, 10, reads \12 and tab, 9, reads \11. The rest
  // in the message starts behind the wrong character, which is itself consumed.
  const Case cases[] = {
      {";x", ';', "", "x"},
      {":x", ';', "';' expected (instead of x)", "x"},
      {"a", '\n', "\\12 expected (instead of )", ""},
      {"a", '\t', "\\11 expected (instead of )", ""},
      {"", ';', "';' expected (instead of )", ""},  // the terminator is not stepped over
      {"", '\0', "", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    char* cursor = text.data();
    EXPECT_STREQ(expect_char_message(&cursor, c.expected).text, c.message) << "text '" << c.text << "'";
    EXPECT_STREQ(cursor, c.rest);
  }
}

TEST(ExpectCharTest, RightCharacterIsConsumedSilently) {
  recording_error_hook hook;
  char text[] = ";x";
  char* cursor = text;
  expect_char(&cursor, ';');
  EXPECT_STREQ(cursor, "x");
  EXPECT_TRUE(hook.reports.empty());
}

TEST(ExpectCharDeathTest, WrongCharacterEndsTheProgram) {
  char text[] = ":x";
  char* cursor = text;
  // EXPECT_EXIT runs the call in a child process, so the cursor of this process stays where it
  // was.
  EXPECT_EXIT(expect_char(&cursor, ';'), ExitedWithCode(1), exact_stderr("';' expected (instead of x)\n"));
  char other[] = "a";
  cursor = other;
  EXPECT_EXIT(expect_char(&cursor, '\n'), ExitedWithCode(1), exact_stderr("\\12 expected (instead of )\n"));
}

TEST(ReadUntilCharTest, CopiesUpToAndConsumesTheStop) {
  char text[] = "ab,cd";
  char* cursor = text;
  char buffer[16];
  read_until_char(&cursor, buffer, ',');
  EXPECT_STREQ(buffer, "ab");
  EXPECT_STREQ(cursor, "cd");

  // The old text must vanish: the sink empties a string2 before it gathers anything.
  string2 rest("stale");
  // With NUL as the stop the end of the text is the goal, so nothing is reported as missing.
  read_until_char(&cursor, rest, '\0');
  EXPECT_STREQ(rest.text, "cd");
  EXPECT_STREQ(cursor, "");
}

TEST(ReadUntilCharTest, FromTheStartOfAText) {
  char buffer[16];
  // The cursor lives inside this overload, so only the buffer can be checked.
  read_until_char(string2("key=value"), buffer, '=');
  EXPECT_STREQ(buffer, "key");
  string2 word;
  read_until_char(string2("a b|c"), word, '|');
  EXPECT_STREQ(word.text, "a b");
}

TEST(ReadUntilCharDeathTest, MissingStopEndsTheProgram) {
  char text[] = "ab";
  char* cursor = text;
  char buffer[16];
  // The report carries no newline, unlike those of read_number and expect_char.
  EXPECT_EXIT(read_until_char(&cursor, buffer, ','), ExitedWithCode(1), exact_stderr(", expected"));
}

TEST(ReadWordTest, SeparatorRules) {
  struct Case {
    const char* text;
    const char* separators;
    const char* word;
    const char* rest;
  };
  const Case cases[] = {
      {"abc:def", ":", "abc", "def"},     // a one-character set consumes its separator
      {"abc:def", ":;", "abc", ":def"},   // a longer set leaves it for the caller
      {"a\\:b:c", ":", "a:b", "c"},       // backslash escapes a separator
      {"a\\\\:b", ":", "a\\", "b"},       // and a backslash
      {"x10|y", "|&0", "x10", "|y"},      // '0' never separates
      {"a\\0b", "0", "a0b", ""},          // an escaped '0' is just a '0'
      {"a b:c", nullptr, "a b:c", ""},    // no set: the rest of the text
      {":x", ":", "", "x"},               // empty word
      {"abc", ":", "abc", ""},
      {"", ":", "", ""},
  };
  // Both forms read the same text from its start, which works because reading never changes the
  // text.
  for (const Case& c : cases) {
    std::string text = c.text;
    char* cursor = text.data();
    char buffer[32];
    read_word(&cursor, buffer, c.separators);
    EXPECT_STREQ(buffer, c.word) << "text '" << c.text << "'";
    EXPECT_STREQ(cursor, c.rest) << "text '" << c.text << "'";

    cursor = text.data();
    string2 word("stale");
    read_word(&cursor, word, c.separators);
    EXPECT_STREQ(word.text, c.word) << "string2 form, text '" << c.text << "'";
    EXPECT_STREQ(cursor, c.rest);
  }
}

TEST(ReadWordTest, WordBufferReadsAsTheString2Form) {
  // Short words stay in the buffer's own room; words at and beyond its size
  // and beyond the string2 form's gathering chunk come back whole.
  std::string at_room(word_buffer::inner_size - 1, 'a');
  // The room of 64 includes the terminator: 63 characters still fit, and the 64th moves the word
  // into the string2.
  std::string over_room(word_buffer::inner_size, 'b');
  std::string long_word = std::string(300, 'c') + "\\:" + std::string(70, 'd');
  const std::string texts[] = {"abc:def", "a\\:b:c", "x10|y", ":x", "", at_room + ":r",
                               over_room + ":r", long_word + ":r"};
  // Under "|&0" and nullptr the colon separates nothing, so the word takes in ":r" as well and
  // at_room outgrows the buffer.
  const char* separator_sets[] = {":", ":;", "|&0", nullptr};
  word_buffer word;
  for (const std::string& original : texts) {
    for (const char* separators : separator_sets) {
      std::string text = original;
      char* cursor = text.data();
      string2 expected;
      read_word(&cursor, expected, separators);
      const char* expected_rest = cursor;

      cursor = text.data();
      // text() prefers the long word while it is not empty, so each read has to clear what an
      // earlier one left there.
      read_word(&cursor, word, separators);  // the same buffer, word after word
      EXPECT_STREQ(word.text(), expected.text) << "text '" << original << "'";
      EXPECT_EQ(cursor, expected_rest) << "text '" << original << "'";
    }
  }
  // The escaping backslash is dropped and the colon kept, 371 characters in all, which fill the
  // sink's 63-character chunk several times.
  std::string unescaped = std::string(300, 'c') + ":" + std::string(70, 'd');
  std::string escaped = long_word;
  char* cursor = escaped.data();
  read_word(&cursor, word, nullptr);
  EXPECT_EQ(std::string(word.text()), unescaped);
  cursor = escaped.data();
  string2 text;
  read_word(&cursor, text, nullptr);
  EXPECT_EQ(std::string(text.text), unescaped);
  EXPECT_STREQ(cursor, "");
}

TEST(ReadWordTest, FromTheStartOfAText) {
  char buffer[16];
  read_word(string2("lrm:6"), buffer, ":");
  EXPECT_STREQ(buffer, "lrm");
  string2 word;
  // The escaped bar joins the word without its backslash; the second bar ends it.
  read_word(string2("a\\|b|c"), word, "|&0");
  EXPECT_STREQ(word.text, "a|b");
}

TEST(ReadWordDeathTest, TrailingBackslashEndsTheProgram) {
  char text[] = "ab\\";
  char* cursor = text;
  char buffer[16];
  EXPECT_EXIT(read_word(&cursor, buffer, ":;"), ExitedWithCode(1), exact_stderr("any of :; expected"));
  string2 word;
  // A null set is replaced by "0", and the message names that.
  EXPECT_EXIT(read_word(&cursor, word, nullptr), ExitedWithCode(1), exact_stderr("any of 0 expected"));
}

TEST(BoundedBufferTest, OverLongItemsAreReportedNotOverrun) {
  recording_error_hook hook;
  char text[] = "abcdefgh:next";
  char* cursor = text;
  char buffer[4];
  read_word(&cursor, buffer, ":");
  EXPECT_STREQ(buffer, "abc");
  EXPECT_STREQ(cursor, "next");  // the whole item was consumed
  read_until_char(string2("0123456789,"), buffer, ',');
  EXPECT_STREQ(buffer, "012");
  ASSERT_EQ(hook.reports.size(), 2u);
  // The message quotes the input from the item's start, stop character included.
  EXPECT_EQ(hook.reports[0].message, "word too long (abcdefgh:next)\n");
  EXPECT_EQ(hook.reports[1].message, "word too long (0123456789,)\n");

  hook.reports.clear();
  // Three characters fill the buffer exactly, which is no error.
  char fits[] = "abc:";
  cursor = fits;
  read_word(&cursor, buffer, ":");
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(hook.reports.empty());
}

TEST(BoundedBufferDeathTest, OverLongWordEndsTheProgram) {
  char text[] = "abcdefgh";
  char* cursor = text;
  char buffer[4];
  EXPECT_EXIT(read_word(&cursor, buffer, nullptr), ExitedWithCode(1), exact_stderr("word too long (abcdefgh)\n"));
}

}  // namespace

/*
 * Checks string2 and the free text functions beside it against the exact characters they leave in
 * text, and in places the address that text points to, since short texts live inside the object
 * and long ones in a block of their own. The tests share no objects: each builds its texts afresh,
 * and out-of-range use is run in a child process that must end with status 255. Later tests read
 * lines from streams and, through a fixture that owns a pipe, from a descriptor. There the order
 * of feeding and reading matters, because the reader carries unread bytes and end flags from one
 * call to the next.
 */
#include "string2.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/exact_stderr.h"
#include "lib/measured_characters.h"

namespace {

using ::testing::ExitedWithCode;

// Copies each part into a std::string, so that whole lists can be compared by content and a failed
// check prints the characters.
std::vector<std::string> parts_of(const memarr<string2>& parts) {
  std::vector<std::string> texts;
  for (int i = 0; i < parts.count; ++i) texts.push_back(parts[i].text);
  return texts;
}

// A null pointer, a NUL character and a count of zero or less all leave the text empty, because
// those constructors return before they set a length.
TEST(String2Test, Construction) {
  EXPECT_STREQ(string2().text, "");
  EXPECT_STREQ(string2(static_cast<const char*>(nullptr)).text, "");
  EXPECT_STREQ(string2("lrm").text, "lrm");
  EXPECT_STREQ(string2('x').text, "x");
  EXPECT_STREQ(string2('\0').text, "");
  EXPECT_STREQ(string2(3, '-').text, "---");
  EXPECT_STREQ(string2(0, '-').text, "");
  EXPECT_STREQ(string2(-2, '-').text, "");
  EXPECT_EQ(std::string(string2(100, '-').text), std::string(100, '-'));  // beyond the inner buffer
  string2 original("abc");
  string2 copy(original);
  // The copy must have storage of its own: with a shared pointer, a change to one text would show
  // in the other.
  EXPECT_NE(copy.text, original.text);
  EXPECT_STREQ(copy.text, "abc");
}

TEST(String2Test, AssignmentCopiesTheTextOnly) {
  string2 source("new text");
  source.pending_length = 0;
  string2 target("x");
  target = source;
  EXPECT_STREQ(target.text, "new text");
  EXPECT_NE(target.text, source.text);
  // Assignment to itself returns at the identity check, before copy_text would hand memcpy the
  // same bytes as source and target.
  target = target;
  EXPECT_STREQ(target.text, "new text");
}

// Whether the text lies in the object's own buffer.
bool text_inside(const string2& s) {
  // The inner buffer is a member array, so a short text's address falls within the bytes of the
  // object itself; a block's address does not.
  const char* object = reinterpret_cast<const char*>(&s);
  return s.text >= object && s.text < object + sizeof s;
}

TEST(String2Test, MovesTakeOverLongTextsAndLeaveTheSourceEmpty) {
  // Each length is moved over each other one, so a target holding a block meets both an inner text
  // and another block, and a target with an inner text does too.
  const std::string texts[] = {"", "ac/10", std::string(39, 'i'), std::string(40, 'h'),
                               std::string(300, 'b')};
  for (const std::string& text : texts) {
    for (const std::string& before : texts) {
      SCOPED_TRACE(std::to_string(text.size()) + " over " + std::to_string(before.size()));
      string2 source(text.c_str());
      const char* block = source.text;
      // Asked of the object rather than worked out from the length, so the checks below follow the
      // size of the inner buffer if it changes.
      bool was_inside = text_inside(source);

      string2 built(std::move(source));
      EXPECT_EQ(built.text, text);
      EXPECT_EQ(text_inside(built), was_inside);
      if (!was_inside) {
        EXPECT_EQ(built.text, block);  // taken over, not copied
      }
      // Reading a moved-from text is allowed here: both kinds of move put a terminator at the
      // start of the source's inner buffer, and a source that gave its block away points there
      // again.
      EXPECT_STREQ(source.text, "");
      EXPECT_TRUE(text_inside(source));

      string2 assigned(before.c_str());
      assigned = std::move(built);
      EXPECT_EQ(assigned.text, text);
      // Nothing is checked about where a short text ends up: take_inner copies it into the room
      // the target already has, so a target that held a block goes on using that block.
      if (!was_inside) {
        EXPECT_EQ(assigned.text, block);
      }
      EXPECT_STREQ(built.text, "");
      EXPECT_TRUE(text_inside(built));

      // both keep working as texts with room of their own
      assigned += std::string(50, '+').c_str();
      EXPECT_EQ(assigned.text, text + std::string(50, '+'));
      built += "again";
      source = std::move(assigned);
      EXPECT_EQ(source.text, text + std::string(50, '+'));
      EXPECT_STREQ(built.text, "again");
    }
  }
  string2 self(std::string(60, 's').c_str());
  string2& same = self;
  // Without the identity check, the move would release the block, take over the released pointer
  // and then reset the same object to its inner buffer, losing the 60 characters.
  self = std::move(same);
  EXPECT_EQ(self.text, std::string(60, 's'));
}

TEST(String2Test, AppendingAndJoining) {
  string2 s("ab");
  s += string2("cd");
  s += 'e';
  s += '\0';
  EXPECT_STREQ(s.text, "abcde");
  // The source is the text being grown. append_text therefore turns the pointer into an offset
  // before set_length may move the room, and copies from the new place.
  s += s;
  EXPECT_STREQ(s.text, "abcdeabcde");
  EXPECT_STREQ((string2("move ") + "3").text, "move 3");
  EXPECT_STREQ((string2() + string2()).text, "");

  // C texts append as they are; NULL appends nothing; a piece of the text
  // itself may be appended, also when the text outgrows its inner buffer.
  string2 c("abc");
  c += "de";
  c += static_cast<const char*>(nullptr);
  c += "";
  EXPECT_STREQ(c.text, "abcde");
  // Offset 3 of "abcde" is "de"; its length, 2, is measured before the text grows, so the appended
  // characters do not extend their own source.
  c += c.text + 3;
  EXPECT_STREQ(c.text, "abcdede");
  string2 grown(std::string(39, 'q').c_str());
  grown += grown.text + 1;
  EXPECT_EQ(std::string(grown.text), std::string(39 + 38, 'q'));
}

// Texts short enough for the object's own buffer and texts that outgrow it
// (and the block that then holds them) behave alike.
TEST(String2Test, TextsKeepTheirCharactersWhileTheyGrow) {
  std::string expected;
  string2 built;
  for (int i = 0; i < 300; ++i) {
    // The letters run through the alphabet, so a character lost or put in the wrong place when the
    // room grows shows up at once.
    char c = static_cast<char>('a' + i % 26);
    built += c;
    expected += c;
    ASSERT_STREQ(built.text, expected.c_str()) << "after " << i + 1 << " characters";
  }
  string2 copy(built);
  EXPECT_NE(copy.text, built.text);
  copy.at(0) = 'X';  // a copy has its own room
  EXPECT_EQ(built.text[0], 'a');

  // Appending a text to itself across the end of the inner buffer.
  for (const std::string& start : {std::string("abcdefghijklmnopqrst"), std::string(39, 'q'), std::string(100, 'z')}) {
    // The starts of 20, 39 and 100 characters double to 40, 78 and 200.
    string2 doubled(start.c_str());
    doubled += doubled;
    EXPECT_EQ(std::string(doubled.text), start + start);
  }

  // A long text that is cut back and grows again keeps nothing of before.
  string2 shrunk(std::string(200, 'x').c_str());
  // form never gives room back: "short" is written into the block that held the 200 characters,
  // with its terminator after the fifth.
  shrunk.form("%s", "short");
  EXPECT_STREQ(shrunk.text, "short");
  // The append starts at the terminator, not at the end of the room, so 5 + 60 = 65 characters
  // result and none of the old ones reappear.
  shrunk.append_form("%s", std::string(60, 'y').c_str());
  EXPECT_EQ(std::string(shrunk.text), "short" + std::string(60, 'y'));
  string2 assigned("tiny");
  assigned = shrunk;
  EXPECT_EQ(std::string(assigned.text), std::string(shrunk.text));
  // The temporary's text is an inner one, so its bytes are copied into the block shrunk already
  // has.
  shrunk = string2("tiny");
  EXPECT_STREQ(shrunk.text, "tiny");

  // Appending through the index at the length, across the buffer's end.
  string2 indexed(std::string(39, 'i').c_str());
  // at(39) puts a new terminator at 40 and returns the place of the old one. Only once 'j' is
  // stored there does the text measure 40, which makes index 40 valid on the next line.
  indexed.at(39) = 'j';
  indexed.at(40) = 'k';
  EXPECT_EQ(std::string(indexed.text), std::string(39, 'i') + "jk");
}

// A negative index is added to the length: in "abc", -1 gives place 2 and -3 gives place 0, the
// lowest allowed.
TEST(String2Test, IndexesCountFromBothEnds) {
  string2 s("abc");
  EXPECT_EQ(s.at(0), 'a');
  EXPECT_EQ(s.at(-1), 'c');
  EXPECT_EQ(s.at(-3), 'a');
  s.at(3) = 'x';
  EXPECT_STREQ(s.text, "abcx");
  s.at(-1) = '\0';  // storing a NUL shortens the text
  EXPECT_STREQ(s.text, "abc");
  s.at(3) = 'y';
  EXPECT_STREQ(s.text, "abcy");
}

// The const overload returns the terminator at the length and does not extend the text, unlike the
// one that returns a reference.
TEST(String2Test, ReadOnlyIndexAtLengthChangesNothing) {
  const string2 s("abc");
  EXPECT_EQ(s.at(3), '\0');
  EXPECT_EQ(s.at(-2), 'b');
  EXPECT_STREQ(s.text, "abc");
  const string2 empty;
  EXPECT_EQ(empty.at(0), '\0');
}

TEST(String2Test, AppendingThroughIndexBuildsAText) {
  string2 s;
  for (char c : std::string("north")) s.at(static_cast<int>(strlen(s.text))) = c;
  EXPECT_STREQ(s.text, "north");
}

TEST(String2DeathTest, IndexOutsideTheRangePanics) {
  string2 s("abc");
  // A const reference selects the read-only overload, which has a range check of its own.
  const string2& reader = s;
  // The message gives the text, the index and the length, then two flags: below minus the length,
  // and above the length. For index 4 of 3 characters they are 0 and 1.
  EXPECT_EXIT(s.at(4), ExitedWithCode(255), stderr_then_panic("str:>abc< 4 3 (0 1)\n", "string2.cc"));
  EXPECT_EXIT(s.at(-4), ExitedWithCode(255), stderr_then_panic("str:>abc< -4 3 (1 0)\n", "string2.cc"));
  EXPECT_EXIT(reader.at(5), ExitedWithCode(255), stderr_then_panic("str:>abc< 5 3 (0 1)\n", "string2.cc"));
}

TEST(String2Test, FormReplacesAndAppendFormAppends) {
  string2 s("old");
  s.form("%s %d", "lrm", 20);
  EXPECT_STREQ(s.text, "lrm 20");
  // "%ld" has a length modifier, so this format goes to vsnprintf, while the "%s %d" above is
  // formatted by format_bare. The value does not fit a 32-bit int.
  s.append_form(" %ld", 4000000000L);
  EXPECT_STREQ(s.text, "lrm 20 4000000000");
  s.form("%s", "");
  EXPECT_STREQ(s.text, "");
}

// The short pieces the readouts format ("%d", "%s", "%c", "%%") are formatted
// without printf; they and the forms left to it come out as printf makes them.
TEST(String2Test, FormWritesEveryConversionAsPrintfDoes) {
  // Read at run time, so that the compiler does not warn of a null argument.
  const char* volatile absent = nullptr;
  string2 appended("x=");
  appended.append_form("%d*%s", -12, "ab");
  // In the row "a%cb" the buffer receives 'a', a NUL and 'b', but vform measures the result up to
  // the first NUL, so only "a" is kept.
  const struct {
    string2 formed;
    const char* expected;
  } cases[] = {
      {string2().form("%d %i %d", INT_MIN, INT_MAX, 0), "-2147483648 2147483647 0"},
      {string2().form("(%d*%d)/%d=", -7, 40, 3), "(-7*40)/3="},
      {string2().form("%s|%s|%s", "", "Engine", absent), "|Engine|(null)"},
      {string2().form("%c%c%%%c", 'a', '%', 'z'), "a%%z"},
      {string2().form("100%%"), "100%"},
      {string2().form("a%cb", '\0'), "a"},
      {string2().form("%5d|%-4s|%03d|%.2s|%ld|%u|%x", 42, "ab", 7, "xyz", -5L, 3u, 255u),
       "   42|ab  |007|xy|-5|3|ff"},
      {string2().form("%.1f %d", 2.25, 9), "2.2 9"},
      {appended, "x=-12*ab"},
  };
  // A single conversion with a flag, width, precision or length sends the whole format to
  // vsnprintf, so the "%d" in "%.1f %d" is written there too.
  for (const auto& c : cases) EXPECT_STREQ(c.formed.text, c.expected);
}

TEST(String2Test, FormAcceptsExactly2047Characters) {
  // The buffer holds 2,048 bytes, one of them for the terminator.
  std::string longest(2047, 'w');
  string2 s;
  s.form("%s", longest.c_str());
  EXPECT_EQ(strlen(s.text), 2047u);
  // The limit is per formatted piece: appending to a text already long is fine.
  s.append_form("%s", longest.c_str());
  EXPECT_EQ(strlen(s.text), 4094u);
}

TEST(String2DeathTest, FormOf2048CharactersPanics) {
  std::string too_long(2048, 'w');
  string2 s;
  EXPECT_EXIT(s.form("%s", too_long.c_str()), ExitedWithCode(255), stderr_then_panic("", "string2.cc"));
  EXPECT_EXIT(s.append_form("%s!", too_long.c_str() + 1), ExitedWithCode(255),
              stderr_then_panic("", "string2.cc"));
  // The first 2,047 characters still fit; the single digit after them would take the terminator's
  // place, so format_bare returns -1 and format_into panics.
  EXPECT_EXIT(s.form("%s%d", too_long.c_str() + 1, 1), ExitedWithCode(255), stderr_then_panic("", "string2.cc"));
}

TEST(String2Test, Substrings) {
  string2 s("abc");
  // A position equal to the length is valid and gives an empty part; only one beyond it is
  // refused.
  EXPECT_STREQ(s.substr(3, 0).text, "");
  EXPECT_STREQ(s.substr(0, 3).text, "abc");
  EXPECT_STREQ(s.substr(1, 1).text, "b");
  EXPECT_STREQ(s.substr(1).text, "bc");
  EXPECT_STREQ(s.substr(3).text, "");
}

TEST(String2DeathTest, SubstringOutsideTheTextPanics) {
  string2 s("abc");
  EXPECT_EXIT(s.substr(2, 2), ExitedWithCode(255), stderr_then_panic("2 2 of abc\n", "string2.cc"));
  // The position is tested before the count: 3 - 4 in unsigned arithmetic is a huge number, and a
  // count of 0 would pass against it.
  EXPECT_EXIT(s.substr(4, 0), ExitedWithCode(255), stderr_then_panic("4 0 of abc\n", "string2.cc"));
  // A count so large that position + count wraps around is still out of range.
  EXPECT_EXIT(s.substr(1, UINT_MAX), ExitedWithCode(255), stderr_then_panic("1 -1 of abc\n", "string2.cc"));
  EXPECT_EXIT(s.substr(4), ExitedWithCode(255), stderr_then_panic("4 of abc\n", "string2.cc"));
}

TEST(String2Test, SplitGroupsQuotedParts) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> parts;
  };
  // Blanks after a separator are skipped, so "a  b" has two parts, while the separator leading "
  // a" leaves an empty first part. Only one empty part at the very end is dropped: "a " gives one
  // part, "" gives none, and "a,,b" keeps its middle one.
  const Case cases[] = {
      {"move 3 \"north east\"", ' ', {"move", "3", "north east"}},
      {"a  b", ' ', {"a", "b"}},
      {"a \t b", ' ', {"a", "b"}},
      {" a", ' ', {"", "a"}},
      {"a ", ' ', {"a"}},
      {"", ' ', {}},
      {"x,\"a,b\",c", ',', {"x", "a,b", "c"}},
      {"a,,b", ',', {"a", "", "b"}},
      {"say \"\" x", ' ', {"say", "", "x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parts_of(string2(c.text).split(c.separator, 0)), c.parts) << "text '" << c.text << "'";
  }
}

TEST(String2Test, SplitWithFlagKeepsTheWholeText) {
  EXPECT_EQ(parts_of(string2("\"north east\"").split(' ', 1)), std::vector<std::string>{"north east"});
  EXPECT_EQ(parts_of(string2("a \"b\"").split(' ', 1)), std::vector<std::string>{"a \"b\""});
  // A lone quote is both first and last character, but the length must be at least 2 before quotes
  // are taken off; otherwise substr would be asked for 1 - 2 = -1 characters and panic.
  EXPECT_EQ(parts_of(string2("\"").split(' ', 1)), std::vector<std::string>{"\""});
}

// An odd blank goes to the right: for width 5, (5 - 2) / 2 = 1 blank goes before and 2 after. A
// text wider than the width is returned uncut.
TEST(String2Test, CenterText) {
  EXPECT_STREQ(center_text("ab", 5).text, " ab  ");
  EXPECT_STREQ(center_text("ab", 3).text, "ab ");
  EXPECT_STREQ(center_text("ab", 2).text, "ab");
  EXPECT_STREQ(center_text("abc", 1).text, "abc");
  EXPECT_STREQ(center_text("", 2).text, "  ");
}

TEST(String2Test, CaseMappingAndReversal) {
  EXPECT_STREQ(to_lower("Medium LASER 2").text, "medium laser 2");
  // The byte above 127 passes through toupper unchanged in the "C" locale; it is cast to unsigned
  // char first, because a negative argument would be undefined.
  EXPECT_STREQ(to_upper("c-erll\xe4").text, "C-ERLL\xe4");
  EXPECT_STREQ(reversed("abc").text, "cba");
  EXPECT_STREQ(reversed("").text, "");
}

TEST(String2Test, TrimRemovesBlanksAndLineEnds) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // Only blanks and tabs are removed in front, but line ends as well behind, so "\r a" and "\na"
  // stay as they are.
  const Case cases[] = {
      {" \t \t", ""},          {" \tab c\r\n", "ab c"}, {"a\t ", "a"},
      {"\r a", "\r a"},        {"\na", "\na"},           {"", ""},
      {"x", "x"},
  };
  for (const Case& c : cases) {
    string2 s(c.text);
    s.trim();
    EXPECT_STREQ(s.text, c.trimmed);
  }
}

TEST(String2Test, ReplaceAllScansLeftToRight) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
  };
  // The search goes on behind each match in the old text, so a replacement holding the pattern is
  // not replaced again: "aba" with "a" to "aa" ends as "aabaa". An empty pattern returns at once,
  // since it would match everywhere without moving the search forward.
  const Case cases[] = {
      {"abcabc", "abc", "x", "xx"}, {"aba", "a", "aa", "aabaa"}, {"aaa", "aa", "b", "ba"},
      {"abc", "", "x", "abc"},      {"abc", "d", "x", "abc"},    {"$F.ro", "$F", "orbis", "orbis.ro"},
  };
  for (const Case& c : cases) {
    string2 s(c.text);
    s.replace_all(c.pattern, c.replacement);
    EXPECT_STREQ(s.text, c.result) << c.text << " / " << c.pattern;
  }
}

TEST(String2Test, CommonPrefixLength) {
  EXPECT_EQ(common_prefix_length("abc", "abd"), 2);
  EXPECT_EQ(common_prefix_length("", ""), 0);
  EXPECT_EQ(common_prefix_length("abc", "abc"), 3);
  EXPECT_EQ(common_prefix_length("ab", "abc"), 2);
  EXPECT_EQ(common_prefix_length("Abc", "abc"), 0);
  EXPECT_EQ(common_prefix_length_ignoring_case("Abc", "aBd"), 2);
  EXPECT_EQ(common_prefix_length_ignoring_case("", "a"), 0);
}

TEST(String2Test, ReadStreamReadsWholeLines) {
  FILE* stream = tmpfile();
  ASSERT_NE(stream, nullptr);
  // With its line feed this line is 3,001 bytes, gathered in pieces of 1,023, 1,023 and 955.
  std::string long_line(3000, 'q');
  fprintf(stream, "first\n%s\nx", long_line.c_str());
  rewind(stream);
  string2 line("left over");
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_STREQ(line.text, "first\n");
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_EQ(std::string(line.text), long_line + "\n");
  // A last line without a line feed still counts as read; 0 is returned only when the stream gives
  // no byte at all.
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_STREQ(line.text, "x");
  EXPECT_EQ(line.read_stream(stream), 0);
  EXPECT_STREQ(line.text, "");
  fclose(stream);
}

// A line is read in work that grows with its length: a line of 4 MB,
// gathered in pieces of 1 KB, is read without measuring the text gathered
// so far again at each piece (which would measure some 8,000 MB).
TEST(String2Test, ReadStreamReadsALongLineInWorkLinearInItsLength) {
  const std::size_t length = 4 << 20;
  std::string bytes(length, 'q');
  bytes += "\nnext";
  // The stream reads straight from bytes, which must stay unchanged until fclose.
  FILE* stream = fmemopen(bytes.data(), bytes.size(), "r");
  ASSERT_NE(stream, nullptr);
  string2 line;
  // The counter is a running total for this thread, so only the difference across the call tells
  // what the call measured.
  const long long before = characters_measured();
  EXPECT_EQ(line.read_stream(stream), 1);
  const long long measured = characters_measured() - before;
  EXPECT_LE(measured, static_cast<long long>(2 * length));
  // Compared inside EXPECT_TRUE, so a failure does not print megabytes of text.
  EXPECT_TRUE(std::string(line.text) == bytes.substr(0, length + 1));
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_STREQ(line.text, "next");
  fclose(stream);
}

TEST(String2Test, ReadStreamRefusesLinesWithNulBytes) {
  FILE* stream = tmpfile();
  ASSERT_NE(stream, nullptr);
  const std::string nul(1, '\0');
  // The second refused line has its NUL after 2,000 characters, when the first 1,023 have already
  // been moved into the text; these must be dropped too.
  std::string bytes = "a" + nul + "b\nnext\n" + std::string(2000, 'q') + nul + "\nlast";
  fwrite(bytes.data(), 1, bytes.size(), stream);
  rewind(stream);
  string2 line("left over");
  EXPECT_EQ(line.read_stream(stream), -1);
  EXPECT_STREQ(line.text, "");
  // A refused line is consumed up to its line feed, so the next call starts on the next line.
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_STREQ(line.text, "next\n");
  EXPECT_EQ(line.read_stream(stream), -1);
  EXPECT_EQ(line.read_stream(stream), 1);
  EXPECT_STREQ(line.text, "last");
  EXPECT_EQ(line.read_stream(stream), 0);
  fclose(stream);
}

// A pipe that the test feeds by hand. The read end blocks, so a read_line that
// read when it should not would hang instead of passing; the alarm ends such
// a hang.
class ReadLineTest : public testing::Test {
 protected:
  void SetUp() override {
    alarm(20);
    ASSERT_EQ(pipe(ends), 0);
  }
  void TearDown() override {
    // Cancels the alarm, which would otherwise end the process during a later test.
    alarm(0);
    close(ends[0]);
    if (ends[1] >= 0) close(ends[1]);
  }
  void feed(const std::string& bytes) {
    // A failed ASSERT here leaves only feed, not the test that called it.
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The pending bytes have no terminator, so the length has to be given.
  std::string pending_of(const string2& s) { return std::string(s.pending, s.pending_length); }
  int ends[2] = {-1, -1};
};

TEST_F(ReadLineTest, KeepsBytesBehindTheLineAndDoesNotReadAfterAShortRead) {
  string2 line;
  feed("ab\nc");
  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_STREQ(line.text, "ab\n");
  EXPECT_EQ(pending_of(line), "c");
  EXPECT_EQ(line.end_of_input, 1);

  feed("d\n");  // a read now would complete the line
  // The short read before set end_of_input, so this call only clears the flag, puts "c" back and
  // returns 0; the call after it reads again.
  EXPECT_EQ(line.read_line(ends[0]), 0);
  EXPECT_STREQ(line.text, "");
  EXPECT_EQ(pending_of(line), "c");
  EXPECT_EQ(line.end_of_input, 0);

  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_STREQ(line.text, "cd\n");
  EXPECT_EQ(line.pending, nullptr);
  EXPECT_EQ(line.pending_length, 0);
}

TEST_F(ReadLineTest, ReturnsSeveralLinesOfOneReadInOrder) {
  string2 line;
  feed("one\ntwo\nthree\n");
  // One read takes all 14 bytes; the later lines come from the pending ones. The fourth call finds
  // none left and returns 0 because of the short read, instead of blocking.
  std::vector<std::string> lines;
  while (line.read_line(ends[0]) == 1) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\n"}));
}

TEST_F(ReadLineTest, LongLinesLoseNoBytes) {
  // 1,030 bytes without a line feed: one full chunk and a short rest.
  std::string head(1030, 'x');
  string2 line;
  feed(head);
  // The first read fills the chunk of 1,024 bytes, so a second follows and gets 6; being short, it
  // ends the call and all 1,030 go back to pending.
  EXPECT_EQ(line.read_line(ends[0]), 0);
  EXPECT_EQ(pending_of(line), head);
  // The first 1,024 bytes are already in the text when the flag stops the call, so the 6 are put
  // back first and the 1,024 then go in front of them.
  EXPECT_EQ(line.read_line(ends[0]), 0);  // after the short read: no read, nothing lost
  EXPECT_EQ(pending_of(line), head);
  feed("y\nz");
  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_EQ(std::string(line.text), head + "y\n");
  EXPECT_EQ(pending_of(line), "z");
}

TEST_F(ReadLineTest, LineSpanningSeveralChunksInOneCall) {
  std::string text(2500, 'k');
  feed(text + "\nrest");
  string2 line;
  // The 2,505 bytes arrive as 1,024, 1,024 and 457; a full chunk without a line feed keeps the
  // loop going, so one call is enough.
  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_EQ(std::string(line.text), text + "\n");
  EXPECT_EQ(pending_of(line), "rest");
}

TEST_F(ReadLineTest, EndOfFileIsFlagged) {
  string2 line;
  feed("last\ntail");
  // read reports the end of a pipe only when no writing end is open.
  close(ends[1]);
  ends[1] = -1;
  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_EQ(line.end_of_file, 0);
  EXPECT_EQ(line.read_line(ends[0]), 0);  // the short read already happened
  EXPECT_EQ(line.read_line(ends[0]), 0);  // this one reads and meets the end
  EXPECT_EQ(line.end_of_file, 1);
  // An unfinished last line is not returned as a line: it stays in pending, where the caller can
  // still find it.
  EXPECT_EQ(pending_of(line), "tail");
}

TEST_F(ReadLineTest, MovesLeaveTheReadersStateWithTheReader) {
  string2 line;
  feed("ab\nc");
  ASSERT_EQ(line.read_line(ends[0]), 1);
  ASSERT_EQ(line.end_of_input, 1);

  // A move hands over the text and its room only. The pending bytes and the end flags belong to
  // the descriptor being read, so they stay with line.
  string2 built(std::move(line));
  EXPECT_STREQ(built.text, "ab\n");
  EXPECT_EQ(built.pending, nullptr);
  EXPECT_EQ(built.pending_length, 0);
  EXPECT_EQ(built.end_of_input, 0);
  string2 assigned("x");
  assigned = std::move(built);
  EXPECT_EQ(assigned.pending, nullptr);
  EXPECT_EQ(assigned.end_of_input, 0);

  // the reader goes on where it was
  EXPECT_EQ(pending_of(line), "c");
  EXPECT_EQ(line.end_of_input, 1);
  feed("d\n");
  // The flag kept by line still holds back one read, so the first call returns 0 and the second
  // completes "cd".
  EXPECT_EQ(line.read_line(ends[0]), 0);
  EXPECT_EQ(line.read_line(ends[0]), 1);
  EXPECT_STREQ(line.text, "cd\n");
}

}  // namespace

#include "lib/log_line.h"

#include "lib/error_core.h"
#include "lib/logged_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const std::string stamp = log_stamp_pattern;

std::string logged(const char* text) {
  testing::internal::CaptureStderr();
  log_message(text);
  return testing::internal::GetCapturedStderr();
}

TEST(log, a_log_line_is_the_time_without_the_year_and_the_text) {
  testing::internal::CaptureStderr();
  log_message("game set up on port 4000/4001");
  log_text(string2("received (0) red:100% %s"));
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              testing::MatchesRegex(stamp + "game set up on port 4000/4001\n" + stamp + "received \\(0\\) red:100% %s\n"));
}

// Every line of the log carries the time, and none is empty.
TEST(log, texts_with_line_ends_give_whole_log_lines) {
  struct {
    const char* text;
    std::string lines;
  } cases[] = {
      {"ident failed, proably no identd running on remote site.\n",
       stamp + "ident failed, proably no identd running on remote site\\.\n"},
      {"two\nlines\n\n", stamp + "two\n" + stamp + "lines\n"},
      {"", stamp + "\n"},
  };
  for (const auto& c : cases) EXPECT_THAT(logged(c.text), testing::MatchesRegex(c.lines)) << c.text;
}

TEST(log, control_bytes_from_outside_are_shown_not_sent) {
  struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"plain text, \"quoted\" ~", "plain text, \"quoted\" ~"},
      {"\x1b[2J\r\n\t", "\\x1b[2J\\x0d\\x0a\\x09"},
      {"back\\slash \x7f", "back\\\\slash \\x7f"},
      // Bytes that begin no well-formed character, lone or cut short.
      {"\x80\x9b" "2J\x9f\xa0\xc3\xa9", "\\x80\\x9b" "2J\\x9f\\xa0\xc3\xa9"},
      {"\xff\xfe\xc3", "\\xff\\xfe\\xc3"},
      // An overlong "/" and a surrogate are no characters either.
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      // The C1 controls, written as characters: U+009B is a terminal's CSI.
      {"\xc2\x9b" "2J \xc2\x80 \xc2\x9f", "\\xc2\\x9b" "2J \\xc2\\x80 \\xc2\\x9f"},
      // The controls of the text's direction, each range at both ends, and
      // the characters just outside them as they are.
      {"der\xe2\x80\xae" "red", "der\\xe2\\x80\\xae" "red"},
      {"\xe2\x80\xaa \xe2\x81\xa6 \xe2\x81\xa9", "\\xe2\\x80\\xaa \\xe2\\x81\\xa6 \\xe2\\x81\\xa9"},
      {"\xe2\x80\x8e \xe2\x80\x8f \xd8\x9c", "\\xe2\\x80\\x8e \\xe2\\x80\\x8f \\xd8\\x9c"},
      {"\xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa \xe2\x80\x8d \xe2\x80\x90 \xd8\x9b \xd8\x9d",
       "\xe2\x80\xa7 \xe2\x80\xaf \xe2\x81\xa5 \xe2\x81\xaa \xe2\x80\x8d \xe2\x80\x90 \xd8\x9b \xd8\x9d"},
      // The line and paragraph separators, which a viewer may break the
      // log line at.
      {"red\xe2\x80\xa8" "der\xe2\x80\xa9", "red\\xe2\\x80\\xa8" "der\\xe2\\x80\\xa9"},
      // Well-formed characters stand as they are, those whose bytes hold
      // 0x80-0x9f included: U+00A0, Cyrillic, the euro sign, an emoji.
      {"\xc2\xa0 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\xe2\x82\xac \xf0\x9f\x98\x80",
       "\xc2\xa0 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\xe2\x82\xac \xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_STREQ(visible_text(c.text).text, c.shown) << c.text;
}

// Cut to a number of characters shown, an escape is shown whole or not at all.
TEST(log, visible_text_cut_to_a_length_never_cuts_an_escape) {
  struct {
    const char* text;
    size_t most;
    const char* shown;
    size_t bytes_shown;
  } cases[] = {
      {"teams", 10, "teams", 5},
      {"teams", 5, "teams", 5},
      {"teams", 3, "tea", 3},
      {"ab\x01", 5, "ab", 2},
      {"ab\x01", 6, "ab\\x01", 3},
      {"a\\b", 2, "a", 1},
      {"a\\b", 3, "a\\\\", 2},
      {"", 0, "", 0},
      // A UTF-8 character is one character, shown whole or not at all.
      {"help\xc3\xa9\xc3\xa9", 5, "help\xc3\xa9", 6},
      {"\xe4\xb8\xad\xe4\xb8\xad", 1, "\xe4\xb8\xad", 3},
      {"\xf0\xa0\xa0\xa0z", 1, "\xf0\xa0\xa0\xa0", 4},
      // Bytes from 0x80 to 0x9f within a character leave it one character.
      {"\xe2\x82\xac!", 1, "\xe2\x82\xac", 3},
      {"aa\xe2\x82\xac\xe2\x82\xac", 3, "aa\xe2\x82\xac", 5},
      // A C1 control is shown as its two escaped bytes, whole or not at all.
      {"a\xc2\x9b", 8, "a", 1},
      {"a\xc2\x9b", 9, "a\\xc2\\x9b", 3},
      // A byte that begins no well-formed character is one of its own,
      // shown escaped.
      {"\xc3(\xc3", 5, "\\xc3(", 2},
      {"\xc3(\xc3", 8, "\\xc3(", 2},
  };
  for (const auto& c : cases) {
    size_t bytes_shown = 99;
    EXPECT_STREQ(visible_text(c.text, c.most, bytes_shown).text, c.shown) << c.text << " " << c.most;
    EXPECT_EQ(bytes_shown, c.bytes_shown) << c.text << " " << c.most;
  }
}

// Characters as UTF-8 counts them; a byte outside a well-formed character
// (a lone continuation, an overlong form, a surrogate, past U+10FFFF, a
// character cut short) counts one.
TEST(log, characters_are_counted_as_utf8_characters) {
  struct {
    const char* text;
    size_t characters;
  } cases[] = {
      {"", 0},
      {"help", 4},
      {"help\xc3\xa9", 5},
      {"\xe2\x82\xac\xf0\x9f\x98\x80", 2},
      {"\xa9\xc3", 2},
      {"\xc0\xaf\xe0\x80\xaf", 5},
      {"\xed\xa0\x80", 3},
      {"\xf4\x90\x80\x80", 4},
      {"\xe2\x82", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(character_count(c.text), c.characters) << c.text;
}

// Whatever is written to a stamping stream, in whatever pieces, comes out
// as whole log lines: the time in front of every line, the text unchanged.
TEST(log, a_stamping_stream_puts_the_time_in_front_of_every_line) {
  int fd = memfd_create("stamped", 0);
  ASSERT_NE(fd, -1);
  FILE* stream = open_stamping_stream(fd);
  ASSERT_NE(stream, nullptr);
  fputs("resolving stacking in 0304,1\nmech 0 may", stream);
  fflush(stream);
  fputs(" stay\n>fire 2,13 1\n<\n", stream);
  fprintf(stream, "%s: %d\n\n", "a note", 7);
  fclose(stream);
  std::string written(4096, '\0');
  ssize_t got = pread(fd, written.data(), written.size(), 0);
  close(fd);
  ASSERT_GT(got, 0);
  written.resize(static_cast<size_t>(got));
  EXPECT_THAT(written, testing::MatchesRegex(stamp + "resolving stacking in 0304,1\n" + stamp + "mech 0 may stay\n" +
                                             stamp + ">fire 2,13 1\n" + stamp + "<\n" + stamp + "a note: 7\n" +
                                             stamp + "\n"));
}

// Memory that runs out while standard error is the log: the one message
// goes out as a log line when standard error is flushed at exit, and
// writing it allocates nothing (an allocation there would fail in turn and
// report again, without end, until the stack overflowed).
TEST(log_death, memory_that_stays_exhausted_ends_with_one_log_line_and_status_one) {
  EXPECT_EXIT(
      {
        stamp_standard_error();
        log_message("game set up");
        fail_every_allocation_after(0);
        std::vector<char> block(5000);
      },
      testing::ExitedWithCode(1), "^" + stamp + "game set up\n" + stamp + "cannot alloc 5000 bytes\n$");
}

}  // namespace

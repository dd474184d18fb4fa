#include "server/line_reader.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What peek_line shows is the line next_line takes, also where the rest of
// a line too long for the buffer comes first and is passed over.
TEST(line_reader, the_line_peeked_is_the_line_taken) {
  struct {
    const char* name;
    const char* input;
    bool discarding;  // the rest of a line too long is still coming
    const char* line;  // taken and peeked; nullptr: none waits
  } const cases[] = {
      {"a line", "  teamname red \nready\n", false, "teamname red"},
      {"no line end yet", "teamname red", false, nullptr},
      {"the rest of a line too long, then a line", "AAAA\nteamname EVIL\n", true, "teamname EVIL"},
      {"the rest, line ends, then a line", "AAAA\r\n\nready\n", true, "ready"},
      {"the rest of a line too long alone", "AAAA\n", true, nullptr},
      {"the rest, then a line not ended", "AAAA\nready", true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client_channel channel;
    channel.input_length = static_cast<int>(strlen(c.input));
    memcpy(channel.input, c.input, channel.input_length);
    channel.discarding = c.discarding;
    std::string peeked = peek_line(channel).text;
    string2 taken;
    line_result result = next_line(channel, taken);
    if (c.line == nullptr) {
      EXPECT_EQ(result, line_result::none);
      EXPECT_EQ(peeked, "");
      continue;
    }
    ASSERT_EQ(result, line_result::line);
    EXPECT_EQ(std::string(taken.text), c.line);
    EXPECT_EQ(peeked, c.line);
  }
}

// The lines taken from what the peer sends in the reads given, each read
// whole before the lines waiting are taken.
std::vector<std::string> lines_of_reads(const std::vector<std::string>& reads) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  client_channel channel;
  channel.fd = ends[0];
  std::vector<std::string> lines;
  for (const std::string& piece : reads) {
    EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    EXPECT_EQ(read_channel(channel), static_cast<int>(piece.size()));
    string2 line;
    while (next_line(channel, line) == line_result::line) lines.push_back(line.text);
  }
  close(ends[0]);
  close(ends[1]);
  return lines;
}

// A carriage return and the line feed after it are one line end however
// the reads cut them, as they are in one read; the longest line with both
// fills the buffer with its carriage return alone. A line end typed after
// a line is taken (an empty line).
TEST(line_reader, a_carriage_return_and_line_feed_in_two_reads_are_one_line_end) {
  const std::string longest(longest_line, 'v');
  struct {
    const char* name;
    std::vector<std::string> reads;
    std::vector<std::string> lines;
  } const cases[] = {
      {"in one read", {"teams\r\nwind\n"}, {"teams", "wind"}},
      {"cut between them", {"teams\r", "\n"}, {"teams"}},
      {"cut between them, a line after", {"teams\r", "\nwind\n"}, {"teams", "wind"}},
      {"the longest line", {longest + "\r", "\n", "wind\n"}, {longest, "wind"}},
      {"a line after the carriage return", {"teams\r", "wind\n"}, {"teams", "wind"}},
      {"an empty line after a line", {"teams\r\n", "\r\n"}, {"teams", ""}},
      {"an empty line after a line feed", {"teams\n", "\n"}, {"teams", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of_reads(c.reads), c.lines);
  }
}

}  // namespace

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

// The lines taken from what the peer sends in the reads given: each piece
// is read (in as many reads as the buffer's room needs) and the lines
// waiting are taken after each read.
std::vector<std::string> lines_of_reads(const std::vector<std::string>& reads) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  client_channel channel;
  channel.fd = ends[0];
  std::vector<std::string> lines;
  string2 line;
  for (const std::string& piece : reads) {
    EXPECT_EQ(write(ends[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    for (size_t taken = 0; taken < piece.size();) {
      int got = read_channel(channel);
      EXPECT_GT(got, 0);
      if (got <= 0) break;
      taken += static_cast<size_t>(got);
      while (next_line(channel, line) == line_result::line) lines.push_back(line.text);
    }
  }
  close(ends[0]);
  close(ends[1]);
  return lines;
}

// Line ends in a row are one line end however the reads cut them: the
// input sent in one go, cut in two at every byte, and sent a byte at a
// time, gives the same lines. The longest line with a carriage return
// fills the buffer, so that what follows comes in a read of its own. A
// line of blanks between line ends is an empty line.
TEST(line_reader, line_ends_in_a_row_are_one_line_end_however_the_reads_cut_them) {
  const std::string longest(longest_line, 'v');
  const std::string nearly(longest_line - 1, 'x');
  struct {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
  } const cases[] = {
      {"a carriage return and line feed, a line after", "teams\r\nwind\n", {"teams", "wind"}},
      {"a carriage return and line feed", "teams\r\n", {"teams"}},
      {"a line after a carriage return", "teams\rwind\n", {"teams", "wind"}},
      {"two line feeds", "wind\n\n", {"wind"}},
      {"two carriage returns and a line feed", "wind\r\r\n", {"wind"}},
      {"twice a carriage return and line feed", "wind\r\n\r\n", {"wind"}},
      {"a carriage return and line feed, a line feed", "wind\r\n\n", {"wind"}},
      {"a line feed, a carriage return", "wind\n\r", {"wind"}},
      {"a carriage return and line feed, a carriage return", "wind\r\n\r", {"wind"}},
      {"blanks between line ends", "wind\n \nteams\n", {"wind", "", "teams"}},
      {"a line end first", "\nwind\n", {"", "wind"}},
      {"the longest line", longest + "\r\nwind\n", {longest, "wind"}},
      {"one short of the longest, line ends past the buffer", nearly + "\r\r\n", {nearly}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_of_reads({c.input}), c.lines);
    for (size_t cut = 1; cut < c.input.size(); ++cut) {
      ASSERT_EQ(lines_of_reads({c.input.substr(0, cut), c.input.substr(cut)}), c.lines) << "cut at " << cut;
    }
    std::vector<std::string> bytes;
    for (char b : c.input) bytes.emplace_back(1, b);
    EXPECT_EQ(lines_of_reads(bytes), c.lines) << "a byte a read";
  }
}

}  // namespace

#include "server/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace

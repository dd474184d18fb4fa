// The names players choose, which every other player is sent as they
// stand, and the received lines the log shows: well-formed UTF-8 stays as it
// is, control characters and broken bytes never pass.

#include <gmock/gmock.h>

#include <memory>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class names_and_log : public testing::Test {
 protected:
  server_process server;
  void SetUp() override { server.start(); }
};

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

const std::string cyrillic_letter = "\xd0\x96";  // U+0416, two bytes
const std::string name_refusal = "a name may have at most 32 characters and no control characters.\n";

struct name_case {
  std::string name;
  bool accepted;
};

// Names as bytes: the bound counts characters, and C1 controls, the
// controls that turn the text's direction and bytes that are no well-formed
// UTF-8 are refused as C0 controls are.
const name_case name_cases[] = {
    {"red", true},
    {repeated(cyrillic_letter, 17), true},
    {repeated(cyrillic_letter, 32), true},
    {repeated(cyrillic_letter, 33), false},
    {"caf\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
    {"\xc2\xa0nbsp", true},
    {"a\x1b[2J", false},
    {"a\xc2\x9b" "2J", false},   // U+009B, a terminal's CSI
    {"next\xc2\x85line", false},  // U+0085
    {"\xff\xfe\xc3", false},
    {"over\xc0\xaf", false},      // an overlong "/"
    {"sur\xed\xa0\x80", false},   // a surrogate
    {"lone\x80", false},
    {"cut\xe2\x82", false},
    {"der\xe2\x80\xae" "red", false},  // U+202E, a right-to-left override
    {"iso\xe2\x81\xa6", false},        // U+2066, the first isolate
    {"pop\xe2\x81\xa9", false},        // U+2069, the last control of the direction
    {"narrow\xe2\x80\xaf" "nbsp", true},  // U+202F, just past the overrides
};

// Each name is tried by a newcomer of its own (a team may change its name
// once a second) as its team name, and as the name of a mech it adds; the
// first player hears of every accepted team name, and of no refused one.
TEST_F(names_and_log, team_and_mech_names_are_refused_for_controls_and_broken_utf8_and_counted_in_characters) {
  line_client first(4000);
  first.read_until("add>> ");
  int number = 2;
  int accepted = 0;
  for (const name_case& c : name_cases) {
    line_client player(4000);
    player.read_until("add>> ");
    first.read_until("add>> ");
    player.send_text("teamname " + c.name + "\n");
    std::string answer = player.read_until("add>> ");
    if (c.accepted) {
      EXPECT_EQ(answer, "ok. you change your teamname to \"" + c.name + "\".\n\nadd>> ") << c.name;
      EXPECT_EQ(first.read_until("add>> "),
                "\"team#" + std::to_string(number) + "\" changes the teamname to \"" + c.name + "\".\n\nadd>> ")
          << c.name;
      ++accepted;
    } else {
      EXPECT_EQ(answer, name_refusal + "\nadd>> ") << c.name;
    }

    // The mech leaves with its team: the next newcomer's may stand there.
    player.send_text("addmech " + c.name + " 0503:0504 AG-4-d.mech\n");
    std::string placed = player.read_until("add>> ");
    if (c.accepted) {
      EXPECT_THAT(placed, StartsWith(c.name + ": your mech \"" + c.name + "\" appears on the battlefield.\n")) << c.name;
    } else {
      EXPECT_EQ(placed, name_refusal + "\nadd>> ") << c.name;
    }
    player.send_text("quit\n");
    EXPECT_TRUE(player.closed_within(3000ms));
    first.read_until("has left the game.\n\nadd>> ");
    ++number;
  }
  first.send_text("teams\n");
  EXPECT_EQ(first.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\n\nadd>> ");
  EXPECT_GT(accepted, 0);
}

// A received line as the log shows it, cut to 300 characters: characters,
// not bytes, so a euro sign (whose bytes hold 0x82) is one. The controls
// of the text's direction are escaped as the other controls are.
TEST_F(names_and_log, received_lines_are_logged_as_utf8_with_controls_and_broken_bytes_escaped) {
  struct {
    std::string line;
    std::string shown;
  } cases[] = {
      {"say \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\xe2\x82\xac",
       "say \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\xe2\x82\xac"},
      {"say \xc2\x9b" "2J \xc2\xa0", "say \\xc2\\x9b2J \xc2\xa0"},
      {"say \x1b[2J\x7f\\", "say \\x1b[2J\\x7f\\\\"},
      {"say \xff\xfe\xc3", "say \\xff\\xfe\\xc3"},
      {"say \xc0\xaf \xed\xa0\x80 \x9b", "say \\xc0\\xaf \\xed\\xa0\\x80 \\x9b"},
      {std::string(299, 'a') + repeated("\xe2\x82\xac", 10),
       std::string(299, 'a') + "\xe2\x82\xac ... (309 characters)"},
      {std::string(298, 'b') + repeated("\xc2\x9b", 2), std::string(298, 'b') + " ... (300 characters)"},
      // A name refused for the controls of the text's direction in it.
      {"teamname der\xe2\x80\xae" "red\xe2\x81\xa6", "teamname der\\xe2\\x80\\xaered\\xe2\\x81\\xa6"},
      {"teamname \xe2\x80\x8fl\xd8\x9c", "teamname \\xe2\\x80\\x8fl\\xd8\\x9c"},
      // One refused for a line or paragraph separator in it.
      {"teamname red\xe2\x80\xa8" "der\xe2\x80\xa9", "teamname red\\xe2\\x80\\xa8" "der\\xe2\\x80\\xa9"},
  };
  line_client player(4000);
  player.read_until("add>> ");
  for (const auto& c : cases) {
    player.send_text(c.line + "\n");
    player.read_until("add>> ");
  }
  std::string log = server.log();
  for (const auto& c : cases) EXPECT_THAT(log, HasSubstr(":: received (0) team#1:" + c.shown + "\n")) << c.shown;
}

// A burst of 200 long lines, each logged as received: the log takes what
// the player's address may add (a burst of 8 kB, then 5 kB a second), and
// one line says how many went unwritten. Every line is answered.
TEST_F(names_and_log, the_lines_a_player_causes_in_the_log_are_bounded_by_its_addresss_share) {
  line_client player(4000);
  player.read_until("add>> ");
  constexpr int lines = 200;
  auto start = test_clock::now();
  player.send_text(repeated(std::string(4000, 'x') + "\n", lines));
  std::string answers;
  for (int k = 0; k < lines; ++k) answers += player.read_until("add>> ", 30000ms);
  double seconds = std::chrono::duration<double>(test_clock::now() - start).count();
  EXPECT_EQ(count_of(answers, "add>> "), lines);
  EXPECT_EQ(server.stop(), 0);
  std::string log = server.log();
  const std::string received = ":: received (0) team#1:";
  int written = count_of(log, received);
  // Each logged line is the time, " :: ", its 300 characters shown and
  // their count: some 350 bytes.
  size_t line_bytes = 0;
  for (size_t at = log.find(received); at != std::string::npos; at = log.find(received, at + 1)) {
    line_bytes = log.find('\n', at) - at + 20;
  }
  EXPECT_GT(written, 0);
  EXPECT_LE(written * static_cast<double>(line_bytes), 8000 + 5000 * seconds + line_bytes) << seconds << " s";
  EXPECT_THAT(log, HasSubstr(":: " + std::to_string(lines - written) +
                             " log lines caused by players from 1 address not written within 10 seconds: more than "
                             "the log takes\n"));
}

}  // namespace

// Every player's lines are taken in turn, one line each, and by what they
// cost: a player, or the players of one address together, who used more
// than a share of the server's time waits while the others are served. The
// counts come from the order of the log's "received" lines, or from the
// order in which answers and news arrive on one socket where more lines are
// counted than the log takes from one address; the server is stopped while
// the lines are sent, so that it finds all of them waiting at once.

#include <gmock/gmock.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A player connected from the address, greeted.
std::unique_ptr<line_client> player_from(const char* address) {
  auto player = std::make_unique<line_client>();
  player->adopt(connect_from(address, 4000));
  player->read_until("add>> ");
  return player;
}

// Sends every player's text while the server is stopped.
void send_while_stopped(server_process& server, const std::vector<std::pair<line_client*, std::string>>& texts) {
  ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
  for (const auto& [player, text] : texts) player->send_text(text);
  // The bytes have reached the server's sockets.
  std::this_thread::sleep_for(50ms);
  ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += line;
  return text;
}

// A player's 400 lines in one write do not go before a line of another
// player that waits beside them: that line is taken after at most one of
// them, and answered.
TEST(line_turns, a_line_waits_for_one_line_of_each_other_player_not_for_all_their_lines) {
  server_process server;
  server.start();
  auto heavy = player_from("127.0.0.2");
  auto bystander = player_from("127.0.0.3");
  send_while_stopped(server, {{heavy.get(), repeated("hexinfo 0512,1\n", 400)}, {bystander.get(), "teams\n"}});
  EXPECT_THAT(bystander->read_until("(yourself)\n\nadd>> "), HasSubstr("teams in the game are:\n"));
  std::string log = server.log();
  size_t answered = log.find("received (0) team#2:teams\n");
  ASSERT_NE(answered, std::string::npos);
  EXPECT_LE(count_of(log.substr(0, answered), "received (0) team#1:hexinfo"), 1);
}

// Eight players of one address and one of another each send 100 lines of
// the same command: the lone player's lines are taken as fast as the
// eight's together, not one for every eight of theirs. After its 100 the
// lone player changes its name, and the news of it reaches each of the
// eight in order with the answers to their own lines: those before it are
// the lines of theirs taken before the lone player's last one. (The log
// cannot tell: it takes only so many of one address's lines.)
TEST(line_turns, the_players_of_one_address_together_get_the_share_of_one_address) {
  server_process server;
  server.start();
  std::vector<std::unique_ptr<line_client>> crowd;
  for (int k = 0; k < 8; ++k) crowd.push_back(player_from("127.0.0.2"));
  auto lone = player_from("127.0.0.3");
  const std::string lines = repeated("hexinfo 0512,1\n", 100);
  std::vector<std::pair<line_client*, std::string>> texts;
  for (auto& player : crowd) texts.emplace_back(player.get(), lines);
  texts.emplace_back(lone.get(), lines + "teamname lone\n");
  send_while_stopped(server, texts);
  std::string answers = lone->read_until("ok. you change your teamname to \"lone\".\n", 60s);
  ASSERT_EQ(count_of(answers, "Hex 0512,1 is"), 100);

  // The crowd's lines taken before the lone player's last one: no more
  // than the lone player's 100 when the two addresses share the processor
  // time alike (fewer, since a player's first lines cost more), 800 when
  // every player's lines count alike.
  int crowd_lines = 0;
  for (auto& player : crowd) {
    std::string before = player->read_until("\"team#9\" changes the teamname to \"lone\".\n", 60s);
    ASSERT_THAT(before, HasSubstr("changes the teamname to \"lone\""));
    crowd_lines += count_of(before, "Hex 0512,1 is");
  }
  EXPECT_LE(crowd_lines, 300);
}

// A long line is logged cut to 300 characters, with its length; the
// player is answered as ever.
TEST(line_turns, a_long_line_is_logged_cut_with_its_length) {
  server_process server;
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  const std::string word = "teams" + std::string(3995, 'x');
  player.send_text(word + "\n");
  EXPECT_THAT(player.read_until("add>> "), HasSubstr("unknown command \"" + word + "\"."));
  EXPECT_THAT(server.log(), HasSubstr(":: received (0) team#1:" + word.substr(0, 300) + " ... (4000 characters)\n"));
  EXPECT_THAT(server.log(), testing::Not(HasSubstr(word.substr(0, 301))));

  // Characters, not bytes: the cut falls between two, and the length
  // counts them.
  std::string accents;
  for (int k = 0; k < 1990; ++k) accents += "\xc3\xa9";
  player.send_text("help" + accents + "\n");
  player.read_until("add>> ");
  EXPECT_THAT(server.log(), HasSubstr(":: received (0) team#1:help" + accents.substr(0, 2 * 296) +
                                      " ... (1994 characters)\n"));
}

}  // namespace

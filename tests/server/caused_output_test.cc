// What a player's lines cause for the other players is that player's doing:
// the answers of a set-up script to the teams it names and the news it
// tells them leave a player who reads in the game, and each player's
// answers reach it whole, each followed by its own prompt, however slowly
// it reads.

#include <gmock/gmock.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

std::string repeated(const std::string& line, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += line;
  return text;
}

// What comes until the text holds count of the part, or the time is up.
std::string read_until_count(line_client& player, const std::string& part, int count,
                             std::chrono::milliseconds limit) {
  std::string text;
  auto end = test_clock::now() + limit;
  while (count_of(text, part) < count && test_clock::now() < end) text += player.read_for(200ms);
  return text;
}

// Three hundred lines in one write from a player whose socket holds little
// and who reads only after a pause: every answer has gone into its socket
// before its next line runs, so each answer is followed by its own prompt.
// Players that join from the addresses in turn, each read to its prompt.
std::vector<std::unique_ptr<line_client>> players_from(const std::vector<std::string>& addresses, int count) {
  std::vector<std::unique_ptr<line_client>> players;
  for (int p = 0; p < count; ++p) {
    auto player = std::make_unique<line_client>();
    player->adopt(connect_from(addresses[static_cast<size_t>(p) % addresses.size()].c_str(), 4000));
    player->read_until("add>> ");
    players.push_back(std::move(player));
  }
  return players;
}

TEST(caused_output, a_paused_reader_gets_a_prompt_after_every_answer_of_a_burst) {
  server_process server;
  server.start();
  line_client player;
  player.adopt(connect_patiently(nullptr, 4000, "127.0.0.1", 4096));
  player.read_until("add>> ");
  constexpr int lines = 300;
  player.send_text(repeated("help\n", lines));
  std::this_thread::sleep_for(1000ms);
  std::string text = read_until_count(player, "add>> ", lines, 60000ms);
  int answers = count_of(text, "print this list of commands");
  EXPECT_EQ(answers, lines);
  EXPECT_EQ(count_of(text, "add>> "), lines);
  // Every prompt closes an answer, none cuts into one.
  EXPECT_EQ(count_of(text, "\n\nadd>> "), lines);
}

// A script that team#1 runs, of two thousand lines that answer team#2 and
// a thousand that answer team#1: neither is dropped. The run stops where
// its answers pile up more than a reader is let fall behind, and says so to
// the runner; team#2, which reads, gets the answers and goes on playing.
TEST(caused_output, a_scripts_answers_to_other_teams_do_not_drop_them_or_its_runner) {
  server_process server;
  server.write_file("setup", repeated("team#2:help\n", 2000) + repeated("team#1:help\n", 1000));
  server.start();
  line_client runner(4000);
  runner.read_until("add>> ");
  line_client named(4000);
  named.read_until("add>> ");
  runner.read_until("team#2 has joined your game.\n\nadd>> ");
  runner.send_text("setup\n");
  std::string said = runner.read_until("add>> ", 30000ms);
  EXPECT_THAT(said, HasSubstr("setup stopped after "));
  std::string got = named.read_until("add>> ", 30000ms);
  EXPECT_GT(count_of(got, "print this list of commands"), 10);
  named.read_for(300ms);
  named.send_text("teams\n");
  EXPECT_THAT(named.read_until("add>> ", 30000ms), HasSubstr("team#2 (yourself)\n"));
  EXPECT_THAT(server.log(), Not(HasSubstr(" stopped: ")));
  EXPECT_THAT(server.log(), Not(HasSubstr("removing client from game.")));
  // The run is one line of the log, not one for each of its lines.
  EXPECT_EQ(count_of(server.log(), ":: setup by team#1: 3000 lines\n"), 1);
  EXPECT_EQ(count_of(server.log(), "team#2:help"), 0);
}

// Eight players, of two addresses, each run a script four times that
// answers one reading player at length: many megabytes at once unbounded.
// Each run is cut and charged to its runner, whose next runs wait for its
// share: the reader gets what the first runs said and stays in the game.
TEST(caused_output, a_reader_stays_through_a_storm_of_scripts_that_answer_it) {
  server_process server;
  server.write_file("setup", repeated("team#1:help\n", 400));
  server.start();
  line_client reader(4000);
  reader.read_until("add>> ");
  constexpr int storming = 8;
  auto players = players_from({"127.0.4.1", "127.0.4.2"}, storming);
  for (auto& player : players) player->send_text(repeated("setup\n", 4));
  for (auto& player : players) {
    EXPECT_THAT(player->read_until("setup stopped after ", 30000ms), HasSubstr("the setup file has no command"));
  }
  std::string got = read_until_count(reader, "print this list of commands", storming + 1, 30000ms);
  EXPECT_GT(count_of(got, "print this list of commands"), storming);
  reader.send_text("teams\n");
  EXPECT_THAT(reader.read_until("(yourself)\n", 30000ms), HasSubstr("team#1 (yourself)\n"));
  EXPECT_THAT(server.log(), Not(HasSubstr(" stopped: ")));
  EXPECT_THAT(server.log(), Not(HasSubstr("disconnection of 0 on port 0")));
  // The runs after the first of each player wait for its share: not one
  // of them has run yet.
  EXPECT_EQ(count_of(server.log(), ":: setup by "), storming);
}


// The first runs of many players' scripts, each within its allowance and
// each answering one player at length (some 65 kB a run): together several
// megabytes for that player unbounded. A team that has fallen behind by
// more than a reader is let fall behind stops the runs that name it, and
// the player, which reads only once they are over, stays in the game.
TEST(caused_output, a_reader_named_by_the_first_scripts_of_many_players_stays) {
  server_process server;
  server.write_file("setup", repeated("team#1:help\n", 400));
  server.start();
  line_client reader(4000);
  reader.read_until("add>> ");
  constexpr int storming = 96;
  auto players = players_from({"127.0.6.1", "127.0.6.2", "127.0.6.3"}, storming);
  for (auto& player : players) player->send_text("setup\n");
  int stopped_for_the_reader = 0;
  for (auto& player : players) {
    // The answer to its line says why the run stopped, or that the script
    // was refused for naming a team no longer there.
    std::string said = player->read_until("setup", 30000ms);
    said += player->read_until("add>> ", 10000ms);
    stopped_for_the_reader += count_of(said, "\"team#1\" has more than 65536 bytes of news unread.\n");
  }
  EXPECT_GT(stopped_for_the_reader, storming / 2);
  std::string got = read_until_count(reader, "print this list of commands", 28, 30000ms);
  EXPECT_GT(count_of(got, "print this list of commands"), 27);
  reader.send_text("teams\n");
  EXPECT_THAT(reader.read_until("(yourself)\n", 30000ms), HasSubstr("team#1 (yourself)\n"));
  EXPECT_EQ(count_of(server.log(), " stopped: "), 0);
  EXPECT_EQ(count_of(server.log(), "disconnection of 0 on port 0"), 0);
}

}  // namespace

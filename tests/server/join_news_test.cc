// The news of joins and leaves while a storm of newcomers has spent its
// rate: what waits goes out by host in turns, and nothing a newcomer's
// lines or a script tell the others of it comes before its join.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

constexpr char joined_line[] = " has joined your game.\n";

// Hosts 127.0.8.1 and on each open as many connections and stay, the
// first host's first, then the second's, and so on in turns, and then the
// newcomer of the address given, all while the server is stopped: it finds
// them all waiting in its listening queue, in that order, and takes them at
// its own pace, so that the storm's joins are let in far faster than their
// news goes out, however slowly the test itself runs. The newcomer's team
// name once it is a player, "" when it is not.
std::string storm_and_newcomer(server_process& server, int hosts, int per_host,
                               std::vector<std::unique_ptr<line_client>>& storm, line_client& newcomer,
                               const char* newcomer_address) {
  if (kill(server.pid(), SIGSTOP) != 0) return "";
  for (int k = 0; k < per_host; ++k) {
    for (int h = 1; h <= hosts; ++h) {
      storm.push_back(std::make_unique<line_client>());
      storm.back()->adopt(connect_from(("127.0.8." + std::to_string(h)).c_str(), 4000));
    }
  }
  newcomer.adopt(connect_from(newcomer_address, 4000));
  if (kill(server.pid(), SIGCONT) != 0) return "";
  std::string welcome = newcomer.read_until("add>> ", 60000ms);
  size_t at = welcome.find("you are team#");
  if (at == std::string::npos) return "";
  at += strlen("you are ");
  return welcome.substr(at, welcome.find('\n', at) - at);
}

// A reader there before all, the storm of 31 players from each of eight
// hosts, and a newcomer of the first host: its join waits behind its
// host's.
class newcomer_behind_a_storm : public testing::Test {
 protected:
  static constexpr int hosts = 8;
  static constexpr int per_host = 31;
  void SetUp() override {
    server.start();
    reader.connect_to(4000, "127.0.0.1");
    reader.read_until("add>> ");
    name = storm_and_newcomer(server, hosts, per_host, storm, newcomer, "127.0.8.1");
    ASSERT_NE(name, "");
  }
  server_process server;
  line_client reader;
  std::vector<std::unique_ptr<line_client>> storm;
  line_client newcomer;
  std::string name;
};

// Eight hosts open the thirty-two connections each may hold. A newcomer of
// a ninth host comes after them and at once changes its name. The reader,
// there before all of them, is told of the newcomer's join before its new
// name, and ahead of the storm's joins still waiting then but for at most
// one of each storming host: the hosts take turns, and the newcomer's
// begins behind those that wait. The reader's line, answered once the
// newcomer is in, marks in what the reader is told where the newcomer's
// join was already waiting: every join told after the answer was waiting
// then, however fast or slowly the server let the storm in.
TEST(join_news, a_newcomer_of_another_host_is_told_in_turns_and_its_new_name_after_its_join) {
  server_process server;
  server.start();
  line_client reader(4000);
  reader.read_until("add>> ");
  constexpr int hosts = 8;
  constexpr int per_host = 32;
  std::vector<std::unique_ptr<line_client>> storm;
  line_client newcomer;
  std::string name = storm_and_newcomer(server, hosts, per_host, storm, newcomer, "127.0.9.1");
  ASSERT_NE(name, "");
  reader.send_text("teams\n");
  newcomer.send_text("teamname newcomer\n");
  EXPECT_THAT(newcomer.read_until("add>> ", 60000ms), HasSubstr("ok. you change your teamname to \"newcomer\"."));

  std::string renamed = "\"" + name + "\" changes the teamname to \"newcomer\".\n";
  std::string told = reader.read_until(renamed, 60000ms);
  EXPECT_THAT(told, HasSubstr(name + joined_line)) << "the new name came before the join";
  auto end = test_clock::now() + 60s;
  while (count_of(told, joined_line) < hosts * per_host + 1 && test_clock::now() < end) told += reader.read_for(200ms);
  ASSERT_EQ(count_of(told, joined_line), hosts * per_host + 1);
  size_t answer_at = told.find("teams in the game are:\n");
  size_t join_at = told.find(name + joined_line);
  ASSERT_NE(answer_at, std::string::npos);
  ASSERT_NE(join_at, std::string::npos);
  // Every join told after the answer was waiting when the newcomer was in
  // (on a host of ordinary pace nearly all the storm's: the server lets it
  // in far faster than its news goes out); the newcomer's join, if it
  // waited too, went ahead of all of them but at most one of each host.
  size_t waiting_from = std::min(answer_at, join_at);
  EXPECT_LE(count_of(told.substr(waiting_from, join_at - waiting_from), joined_line), hosts)
      << count_of(told.substr(waiting_from), joined_line) << " joins waited:\n" << told;
  EXPECT_THAT(server.log(), testing::Not(HasSubstr(" stopped: ")));
}

// A newcomer of a storming host waits behind its host's joins. A script
// the reader runs names it before the reader has been told it joined: to
// the reader there is no such team yet, and nothing of the newcomer reaches
// it before its join. Run again once it is told, the line runs.
TEST_F(newcomer_behind_a_storm, a_script_line_naming_a_newcomer_not_yet_told_of_names_no_team) {
  server.write_file("setup", name + ":teamname scripted\n");
  reader.send_text("setup\n");
  std::string told = reader.read_until("error in setup file: no team \"" + name + "\".\n", 30000ms);
  EXPECT_EQ(count_of(told, name + " "), 0u) << "the newcomer was named before its join";
  told += reader.read_until(name + joined_line, 60000ms);
  EXPECT_THAT(told, testing::Not(HasSubstr("scripted")));
  reader.send_text("setup\n");
  std::string renamed = "\"" + name + "\" changes the teamname to \"scripted\".\n";
  EXPECT_THAT(reader.read_until(renamed, 30000ms), HasSubstr(renamed));
}

// A newcomer of a storming host places a mech while its join waits behind
// its host's. The placing waits for the join: the reader, placing on the
// same hex before it is told of the newcomer, finds the hex free, and the
// newcomer, once its join is told, finds it held.
TEST_F(newcomer_behind_a_storm, a_newcomer_places_no_mech_before_its_join_is_told) {
  newcomer.send_text("addmech n1 0505:0504 QL-1-a.mech\n");
  // Time for the line to run, were it not held.
  std::this_thread::sleep_for(500ms);
  reader.send_text("addmech r1 0505:0504 QL-1-a.mech\n");
  // Its answer, placed or refused, behind whatever news comes first.
  std::string told;
  auto end = test_clock::now() + 30s;
  while (told.find("on the battlefield.\n") == std::string::npos && told.find("on one hex.\n") == std::string::npos &&
         test_clock::now() < end) {
    told += reader.read_for(200ms);
  }
  EXPECT_THAT(told, HasSubstr("your mech \"r1\" appears on the battlefield.\n"));
  EXPECT_EQ(count_of(told, name + " "), 0u) << "the newcomer was named before its join";
  EXPECT_THAT(newcomer.read_until("add>> ", 60000ms),
              HasSubstr("hex 0505,1 is held by another mech: no two mechs may be placed on one hex.\n"));
  EXPECT_THAT(reader.read_until(name + joined_line, 60000ms), HasSubstr(name + joined_line));
}

// A newcomer of a storming host quits while its join waits behind its
// host's: its quit is not held for the join, so nothing of it is told.
TEST_F(newcomer_behind_a_storm, a_newcomer_that_quits_before_its_join_is_told_is_told_of_to_nobody) {
  newcomer.send_text("quit\n");
  EXPECT_THAT(newcomer.read_until("goodbye!\n", 30000ms), HasSubstr("goodbye!\n"));
  std::string told;
  auto end = test_clock::now() + 60s;
  while (count_of(told, joined_line) < hosts * per_host && test_clock::now() < end) told += reader.read_for(200ms);
  told += reader.read_for(1000ms);
  EXPECT_EQ(count_of(told, joined_line), hosts * per_host);
  EXPECT_THAT(told, testing::Not(HasSubstr(name)));
}

}  // namespace

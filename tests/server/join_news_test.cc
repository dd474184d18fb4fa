// The news of joins and leaves while a storm of players has spent its
// rate: what waits goes out by host in turns, and nothing a newcomer's
// lines or a script tell the others of it comes before its join.

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

constexpr char joined_line[] = " has joined your game.\n";

constexpr char left_line[] = " has left the game.\n";

// Waits, a bounded time, until the process is stopped.
bool stopped(pid_t pid) {
  auto end = test_clock::now() + 30s;
  while (test_clock::now() < end) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t state = text.rfind(')');
    if (state != std::string::npos && text.compare(state, 3, ") T") == 0) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// A storm of players from the hosts 127.0.8.1 on, per_host from each, that
// have joined and been told to the reader, leaves all at once, and a
// newcomer of the address given comes: all while the server is stopped.
// Going on, it reads every leave in one pass and queues their news, which
// goes out at the news rate, a burst and then some sixty a second; it lets
// the newcomer in a few passes later, in a small part of the seconds the
// rest of that news waits, however slowly the host runs: the newcomer's
// join waits behind the leaves. The newcomer's team name once it is a
// player, "" when it is not.
std::string storm_gone_and_newcomer(server_process& server, line_client& reader, int hosts, int per_host,
                                    line_client& newcomer, const char* newcomer_address) {
  std::vector<std::unique_ptr<line_client>> storm;
  for (int k = 0; k < per_host; ++k) {
    for (int h = 1; h <= hosts; ++h) {
      storm.push_back(std::make_unique<line_client>());
      storm.back()->adopt(connect_from(("127.0.8." + std::to_string(h)).c_str(), 4000));
    }
  }
  for (auto& player : storm) player->read_until("add>> ", 60000ms);
  std::string told;
  auto end = test_clock::now() + 120s;
  while (count_of(told, joined_line) < hosts * per_host && test_clock::now() < end) told += reader.read_for(200ms);
  if (count_of(told, joined_line) != hosts * per_host) {
    ADD_FAILURE() << count_of(told, joined_line) << " joins of the storm told";
    return "";
  }
  if (kill(server.pid(), SIGSTOP) != 0 || !stopped(server.pid())) {
    ADD_FAILURE() << "the server did not stop";
    return "";
  }
  for (auto& player : storm) player->close_now();
  newcomer.adopt(connect_from(newcomer_address, 4000));
  if (kill(server.pid(), SIGCONT) != 0) return "";
  std::string welcome = newcomer.read_until("add>> ", 60000ms);
  size_t at = welcome.find("you are team#");
  if (at == std::string::npos) return "";
  at += strlen("you are ");
  return welcome.substr(at, welcome.find('\n', at) - at);
}

// A reader there before all, the storm of 31 players from each of sixteen
// hosts gone, and a newcomer of the first host: its join waits behind its
// host's leaves.
class newcomer_behind_a_storm : public testing::Test {
 protected:
  static constexpr int hosts = 16;
  static constexpr int per_host = 31;
  void SetUp() override {
    server.start();
    reader.connect_to(4000, "127.0.0.1");
    reader.read_until("add>> ");
    name = storm_gone_and_newcomer(server, reader, hosts, per_host, newcomer, "127.0.8.1");
    ASSERT_NE(name, "");
  }
  server_process server;
  line_client reader;
  line_client newcomer;
  std::string name;
};

// A storm from sixteen hosts leaves, and a newcomer of a seventeenth host
// comes and at once changes its name. The reader, there before all of
// them, is told of the newcomer's join before its new name, and ahead of
// the leaves still waiting then but for at most one of each host: the
// hosts take turns, and the newcomer's begins behind those that wait. The
// reader's line, answered once the newcomer is in, marks in what the
// reader is told where the newcomer's join was already waiting.
TEST(join_news, a_newcomer_of_another_host_is_told_in_turns_and_its_new_name_after_its_join) {
  server_process server;
  server.start();
  line_client reader(4000);
  reader.read_until("add>> ");
  constexpr int hosts = 16;
  constexpr int per_host = 32;
  line_client newcomer;
  std::string name = storm_gone_and_newcomer(server, reader, hosts, per_host, newcomer, "127.0.9.1");
  ASSERT_NE(name, "");
  reader.send_text("teams\n");
  newcomer.send_text("teamname newcomer\n");
  EXPECT_THAT(newcomer.read_until("add>> ", 60000ms), HasSubstr("ok. you change your teamname to \"newcomer\"."));

  std::string renamed = "\"" + name + "\" changes the teamname to \"newcomer\".\n";
  std::string told = reader.read_until(renamed, 60000ms);
  EXPECT_THAT(told, HasSubstr(name + joined_line)) << "the new name came before the join";
  auto end = test_clock::now() + 60s;
  while (count_of(told, left_line) < hosts * per_host && test_clock::now() < end) told += reader.read_for(200ms);
  ASSERT_EQ(count_of(told, left_line), hosts * per_host);
  size_t answer_at = told.find("teams in the game are:\n");
  size_t join_at = told.find(name + joined_line);
  ASSERT_NE(answer_at, std::string::npos);
  ASSERT_NE(join_at, std::string::npos);
  // Every leave told after the answer was waiting when the newcomer was
  // in; so many that first-come-first-served would show.
  ASSERT_LT(answer_at, join_at) << "the join went out before the reader's line was answered:\n" << told;
  ASSERT_GT(count_of(told.substr(answer_at), left_line), 2 * hosts)
      << "too few leaves waited with the newcomer's join for the turns to show:\n" << told;
  EXPECT_LE(count_of(told.substr(answer_at, join_at - answer_at), left_line), hosts) << told;
  EXPECT_THAT(server.log(), testing::Not(HasSubstr(" stopped: ")));
}

// A newcomer of a storming host waits behind its host's leaves. A script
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
// its host's leaves. The placing waits for the join: the reader, placing on the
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
// host's leaves: its quit is not held for the join, so nothing of it is told.
TEST_F(newcomer_behind_a_storm, a_newcomer_that_quits_before_its_join_is_told_is_told_of_to_nobody) {
  newcomer.send_text("quit\n");
  EXPECT_THAT(newcomer.read_until("goodbye!\n", 30000ms), HasSubstr("goodbye!\n"));
  std::string told;
  auto end = test_clock::now() + 60s;
  while (count_of(told, left_line) < hosts * per_host && test_clock::now() < end) told += reader.read_for(200ms);
  told += reader.read_for(1000ms);
  EXPECT_EQ(count_of(told, left_line), hosts * per_host);
  EXPECT_THAT(told, testing::Not(HasSubstr(name)));
}

}  // namespace

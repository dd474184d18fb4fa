// What players owe of the news rate when they leave: a crowd that leaves
// owing holds up the players that come after it no more than one address
// would, a player that leaves owing and comes again from its address owes
// what it owed, and players of one address that come, cause news and
// leave send a reader no more than the rate.

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

// The news rate and what a player may owe before its lines wait.
constexpr double news_rate = 2048;
constexpr double news_burst = 2048;

// A player that reads all that comes, all the while, as a steady player
// does: what it was told is there to look at whenever the test likes.
class steady_player {
 public:
  explicit steady_player(int fd) : fd_(fd), reader_([this] { read_all_the_while(); }) {}
  ~steady_player() {
    stopping_ = true;
    reader_.join();
    close(fd_);
  }
  void send_text(const std::string& text) {
    EXPECT_EQ(send(fd_, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  }
  std::string text() {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }
  // Waits, a bounded time, until the part has come times times.
  bool told(const std::string& part, int times, std::chrono::seconds limit) {
    auto end = test_clock::now() + limit;
    while (count_of(text(), part) < times) {
      if (test_clock::now() >= end) {
        ADD_FAILURE() << count_of(text(), part) << " of " << times << " \"" << part << "\" came";
        return false;
      }
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 private:
  void read_all_the_while() {
    while (!stopping_) {
      pollfd readable = {.fd = fd_, .events = POLLIN, .revents = 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char buffer[65536];
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      std::lock_guard<std::mutex> hold(lock_);
      text_.append(buffer, static_cast<size_t>(n));
    }
  }
  int fd_;
  std::atomic<bool> stopping_{false};
  std::mutex lock_;
  std::string text_;
  std::thread reader_;
};

// A script of lines each asking the wind for the team named: its answers
// are news to that team, charged to the runner.
std::string wind_script(const std::string& team, int lines) {
  std::string script;
  for (int k = 0; k < lines; ++k) script += team + ":wind\n";
  return script;
}

// The team name a welcome gives its player.
std::string team_of(const std::string& welcome) {
  size_t at = welcome.find("you are ");
  if (at == std::string::npos) return "";
  at += strlen("you are ");
  return welcome.substr(at, welcome.find('\n', at) - at);
}

// The one line of the text that begins with the start.
std::string line_beginning(const std::string& text, const std::string& start) {
  size_t at = text.find(start);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find('\n', at) + 1 - at);
}

double seconds_since(test_clock::time_point start) {
  return std::chrono::duration<double>(test_clock::now() - start).count();
}

class news_debts : public testing::Test {
 protected:
  void SetUp() override {
    server.start();
    watcher = std::make_unique<steady_player>(connect_from("127.0.0.1", 4000));
    ASSERT_TRUE(watcher->told("add>> ", 1, 10s));
    watcher->send_text("teamname watcher\n");
    ASSERT_TRUE(watcher->told("ok. you change your teamname to \"watcher\".", 1, 10s));
  }
  server_process server;
  std::unique_ptr<steady_player> watcher;
};

// 254 players of 254 addresses each run a script whose answers to the
// watcher cost them most of their burst, and leave. Two players of a new
// game come; one runs a script that costs it 1 kB beyond its burst, and
// asks a question at once. The question waits until the runner is within
// its burst again: no sooner than the whole rate pays that off, and no
// later than the runner's share pays it while the news of joins and leaves
// and the debts the crowd left each take theirs (a quarter of the rate):
// not the 1/255th the crowd's addresses would leave it, each sharing alike.
TEST_F(news_debts, a_crowd_that_left_owing_holds_the_next_game_no_longer_than_one_address_would) {
  constexpr int crowd = 254;
  // 50 answers of at most 32 bytes: within the burst, so that each quits
  // at once.
  server.write_file("setup", wind_script("watcher", 50));
  std::vector<std::unique_ptr<line_client>> players;
  for (int k = 1; k <= crowd; ++k) {
    players.push_back(std::make_unique<line_client>());
    players.back()->adopt(connect_from(("127.1.1." + std::to_string(k)).c_str(), 4000));
  }
  for (auto& player : players) {
    player->read_until("add>> ", 60000ms);
    player->send_text("setup\nquit\n");
  }
  auto end = test_clock::now() + 240s;
  int gone = 0;
  for (auto& player : players) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - test_clock::now());
    gone += player->closed_within(std::max(left, 1ms));
  }
  ASSERT_EQ(gone, crowd);
  ASSERT_TRUE(watcher->told(" has left the game.\n", crowd, 240s));
  std::string wind = line_beginning(watcher->text(), "wind is coming from ");
  ASSERT_NE(wind, "");
  // Every run went whole: each left owing what it caused, less what its
  // share paid meanwhile.
  EXPECT_EQ(count_of(watcher->text(), wind), crowd * 50);

  line_client runner, named;
  runner.adopt(connect_from("127.2.0.1", 4000));
  std::string runner_team = team_of(runner.read_until("add>> ", 30000ms));
  named.adopt(connect_from("127.2.0.2", 4000));
  std::string named_team = team_of(named.read_until("add>> ", 30000ms));
  ASSERT_TRUE(watcher->told(runner_team + " has joined your game.\n", 1, 60s));
  ASSERT_TRUE(watcher->told(named_team + " has joined your game.\n", 1, 60s));
  runner.read_until(named_team + " has joined your game.\n", 60000ms);
  const int lines = static_cast<int>((news_burst + 1024) / static_cast<double>(wind.size())) + 1;
  server.write_file("setup", wind_script(named_team, lines));
  const double owed = static_cast<double>(lines * wind.size());
  auto start = test_clock::now();
  runner.send_text("setup\nteams\n");
  const double shortest = (owed - news_burst) / news_rate;
  const double longest = (owed - news_burst) / (news_rate / 4);
  std::string answered =
      runner.read_until("teams in the game are:\n", std::chrono::milliseconds(static_cast<long>((longest + 30) * 1000)));
  double waited = seconds_since(start);
  ASSERT_THAT(answered, HasSubstr("the setup file has no command for your team.\n"));
  EXPECT_GE(waited, shortest - 0.05);
  // The rule's longest wait, and some seconds more for a busy host: far
  // below the minutes a share of 1/255th gives.
  EXPECT_LE(waited, longest + 10) << "the runner owed " << owed << " bytes";
  std::string to_named;
  auto until = test_clock::now() + 30s;
  while (count_of(to_named, wind) < lines && test_clock::now() < until) to_named += named.read_for(200ms);
  EXPECT_EQ(count_of(to_named, wind), lines);
}

// A player runs a script whose answers cost it well beyond its burst and
// leaves at once, by closing its connection or by the script's own last
// line, a quit; it comes again from its address: its first line waits
// until the whole rate, at the most, has paid off what it owed beyond its
// burst, as if it had stayed.
TEST_F(news_debts, a_player_that_leaves_owing_owes_it_when_it_comes_again) {
  struct {
    const char* name;
    const char* address;
    bool quits_in_the_script;
  } const ways[] = {
      {"its connection closed", "127.3.0.1", false},
      {"the script's own quit", "127.3.0.2", true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    line_client runner;
    runner.adopt(connect_from(way.address, 4000));
    std::string runner_team = team_of(runner.read_until("add>> "));
    ASSERT_TRUE(watcher->told(runner_team + " has joined your game.\n", 1, 30s));
    runner.send_text("wind\n");
    std::string wind = line_beginning(runner.read_until("add>> "), "wind is coming from ");
    ASSERT_NE(wind, "");
    const int lines = static_cast<int>((news_burst + 6144) / static_cast<double>(wind.size())) + 1;
    std::string script = wind_script("watcher", lines);
    if (way.quits_in_the_script) script += runner_team + ":quit\n";
    server.write_file("setup", script);
    const double owed = static_cast<double>(lines * wind.size());
    const int winds_before = count_of(watcher->text(), wind);
    const int left_before = count_of(watcher->text(), " has left the game.\n");

    auto start = test_clock::now();
    runner.send_text("setup\n");
    if (way.quits_in_the_script) {
      ASSERT_TRUE(runner.closed_within(30000ms));
    } else {
      EXPECT_THAT(runner.read_until("add>> ", 30000ms), HasSubstr("the setup file has no command for your team.\n"));
      runner.close_now();
    }
    ASSERT_TRUE(watcher->told(" has left the game.\n", left_before + 1, 30s));

    line_client again;
    again.adopt(connect_from(way.address, 4000));
    again.read_until("add>> ", 30000ms);
    again.send_text("teams\n");
    std::string answered = again.read_until("teams in the game are:\n", 60000ms);
    EXPECT_GE(seconds_since(start), (owed - news_burst) / news_rate - 0.05) << "it owed " << owed << " bytes";
    EXPECT_TRUE(watcher->told(wind, winds_before + lines, 30s));
    again.close_now();
    ASSERT_TRUE(watcher->told(" has left the game.\n", left_before + 2, 30s));
  }
}

// The news a reader is sent, beyond prompts, per measured second: the
// bytes the reader was sent since from, of the text, and the seconds.
struct news_pace {
  double bytes;
  double seconds;
};
news_pace news_since(const std::string& text, size_t from, test_clock::time_point start) {
  std::string since = text.substr(from);
  double prompts = static_cast<double>(count_of(since, "add>> ") * strlen("add>> "));
  return {.bytes = static_cast<double>(since.size()) - prompts, .seconds = seconds_since(start)};
}

// A player of an address runs a script whose news puts it past its burst,
// and asks a question, which waits. Newcomers of that address then come one
// after the other, each runs the script and closes its connection once it
// is answered, or once a second and a half has passed without an answer:
// the news the watcher is sent meanwhile stays within the rate beyond a
// burst of the address's, a burst of the news of joins and leaves and one
// run of the script, whatever the newcomers leave behind.
TEST_F(news_debts, newcomers_of_an_address_whose_player_waits_send_a_reader_no_more_than_the_rate) {
  const char* address = "127.4.0.1";
  line_client held;
  held.adopt(connect_from(address, 4000));
  std::string held_team = team_of(held.read_until("add>> "));
  ASSERT_TRUE(watcher->told(held_team + " has joined your game.\n", 1, 30s));
  held.send_text("wind\n");
  std::string wind = line_beginning(held.read_until("add>> "), "wind is coming from ");
  ASSERT_NE(wind, "");
  // Some 16 kB of news a run.
  const int lines = static_cast<int>(16384 / wind.size()) + 1;
  const double run_bytes = static_cast<double>(lines * wind.size());
  server.write_file("setup", wind_script("watcher", lines));
  held.send_text("setup\n");
  EXPECT_THAT(held.read_until("add>> ", 30000ms), HasSubstr("the setup file has no command for your team.\n"));
  held.send_text("teams\n");
  ASSERT_TRUE(watcher->told(wind, lines, 30s));

  const size_t from = watcher->text().size();
  const auto start = test_clock::now();
  constexpr int newcomers = 12;
  int ran = 0;
  for (int k = 0; k < newcomers; ++k) {
    line_client newcomer;
    newcomer.adopt(connect_from(address, 4000));
    newcomer.read_until("add>> ", 30000ms);
    newcomer.send_text("setup\n");
    std::string told;
    auto until = test_clock::now() + 1500ms;
    while (told.find("no command for your team") == std::string::npos && test_clock::now() < until) {
      told += newcomer.read_for(100ms);
    }
    ran += told.find("no command for your team") != std::string::npos;
  }
  news_pace pace = news_since(watcher->text(), from, start);
  const double slack = 1024;
  EXPECT_LE(pace.bytes, news_burst + news_burst + run_bytes + news_rate * pace.seconds + slack)
      << pace.bytes / pace.seconds << " bytes a second over " << pace.seconds << " s; " << ran << " of " << newcomers
      << " newcomers' runs went";
  // The first newcomer's run goes: the address owed nothing then.
  EXPECT_GE(ran, 1);
}

}  // namespace

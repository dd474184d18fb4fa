// What one player can make the server do and send to the others is bounded:
// players flooding it with every command that tells the others something
// leave a player who reads at a normal pace in the game, a player's lines
// past its allowance wait and are all answered, and the lines of a peer
// that is gone are not executed.

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// A connection from the address with a small receive buffer, so that what
// the server sends waits on the server's side, as for a player on a slow
// line.
int connect_with_small_window(const char* source) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int bytes = 8192;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(4000);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  return fd;
}

// A player who reads what comes at a steady, modest pace (2 KB each 20 ms,
// some 100 KB a second) until stopped.
class steady_reader {
 public:
  explicit steady_reader(int fd) : fd_(fd), worker_([this] { read_steadily(); }) {}
  ~steady_reader() { stop(); }

  void stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
  }
  bool closed() const { return closed_; }
  std::string text() {
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
  }

 private:
  void read_steadily() {
    while (!stopping_ && !closed_) {
      char buffer[2048];
      ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        closed_ = true;
      } else if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        text_.append(buffer, static_cast<size_t>(n));
      }
      std::this_thread::sleep_for(20ms);
    }
  }

  int fd_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> closed_{false};
  std::mutex mutex_;
  std::string text_;
  std::thread worker_;
};

// The lines one flooding player sends at once: name changes between two
// long names, the set-up script, ready, and last a line whose answer shows
// that all of them were taken.
std::string flood_lines(int flooder, int count) {
  std::string a = "teamname " + std::string(31, static_cast<char>('a' + flooder % 26)) + "a\n";
  std::string b = "teamname " + std::string(31, static_cast<char>('a' + flooder % 26)) + "b\n";
  std::string lines;
  for (int k = 0; k < count; ++k) {
    if (k % 10 == 5) {
      lines += "setup\n";
    } else if (k % 20 == 7) {
      lines += "ready\n";
    } else {
      lines += k % 2 == 0 ? a : b;
    }
  }
  return lines + "hexinfo 0101,1\n";
}

// Twenty players send hundreds of name changes, set-up runs and readies
// each, and a peer joins and quits again and again: every kind of traffic
// one player can make the server send to the others. Unbounded, it comes to
// well over a megabyte for the player who reads, far more than its
// connection holds; bounded per sender, the player stays in the game.
TEST(traffic, a_flood_of_every_command_that_tells_the_others_leaves_a_reading_player_in_the_game) {
  server_process server;
  // Each run of the script answers the reading player. Its answer is
  // charged to the flooder that ran it, as the news of its name changes
  // is: a long answer (the list of all the teams) would hold each flooder
  // for a minute once its share of the news rate is spent.
  server.write_file("setup", "team#1:wind\n");
  server.start();
  line_client reader;
  reader.adopt(connect_with_small_window("127.0.0.1"));
  EXPECT_THAT(reader.read_until("add>> "), HasSubstr("you are team#1\n"));
  // A line joins the reader for good: the flood, whose news waits for each
  // flooder's share, may last longer than a silent connection is kept.
  reader.send_text("wind\n");
  reader.read_until("add>> ");
  steady_reader reading(reader.fd());

  constexpr int flooders = 20;
  constexpr int lines_each = 400;
  std::vector<std::unique_ptr<line_client>> flooding;
  for (int f = 0; f < flooders; ++f) {
    auto player = std::make_unique<line_client>();
    player->adopt(connect_from(("127.0.3." + std::to_string(f + 1)).c_str(), 4000));
    player->read_until("add>> ");
    flooding.push_back(std::move(player));
  }
  for (int f = 0; f < flooders; ++f) flooding[f]->send_text(flood_lines(f, lines_each));

  // Joins and quits from one address, as fast as the server takes them.
  int greeted = 0, turned_away = 0;
  for (int k = 0; k < 60; ++k) {
    line_client comer;
    comer.adopt(connect_from("127.0.0.9", 4000));
    comer.send_text("quit\n");
    std::string said;
    EXPECT_TRUE(comer.closed_within(5000ms, &said));
    greeted += said.find("welcome to voKsim") != std::string::npos;
    turned_away += said == "disconnected:  Too many new players from your site, one more each second\n";
  }
  EXPECT_GE(greeted, 32);
  EXPECT_LT(greeted, 60);
  EXPECT_EQ(greeted + turned_away, 60);

  for (int f = 0; f < flooders; ++f) {
    std::string answers = flooding[f]->read_until("Hex 0101,1 is", 150000ms);
    EXPECT_THAT(answers, HasSubstr("a team may change its name once a second. your teamname stays \"")) << f;
    EXPECT_THAT(answers, HasSubstr("the setup may be run once a second.\n")) << f;
  }
  reading.stop();
  EXPECT_FALSE(reading.closed());
  std::string seen = reading.text();
  EXPECT_THAT(seen, HasSubstr(" changes the teamname to \""));
  EXPECT_THAT(seen, HasSubstr("has joined your game.\n"));
  EXPECT_THAT(seen, HasSubstr("has left the game.\n"));
  reader.read_for(300ms);
  reader.send_text("teams\n");
  EXPECT_THAT(reader.read_until("add>> ", 10000ms), HasSubstr("team#1 (yourself)\n"));
  EXPECT_THAT(server.log(), Not(HasSubstr("disconnection of 0 on port 0")));
  EXPECT_THAT(server.log(), HasSubstr(":: too many new players from 127.0.0.9, closing connection\n"));
  EXPECT_TRUE(server.running());
}

// A thousand lines in one write: the server takes a burst of them at once,
// the rest at its steady pace, and answers every one, in order. The log
// grows by no more than the allowance either. While the lines wait, more
// of them wait unread in the system's buffer, and the server does not spin
// on that socket: the whole costs a small part of the seconds it takes
// (0.4 s in the sanitized build, where spinning cost 2-2.6 s).
TEST(traffic, lines_past_a_players_allowance_wait_and_are_all_answered) {
  server_process server;
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  constexpr int total = 1000;
  std::string lines;
  for (int k = 0; k < total; ++k) lines += "hexinfo 0" + std::to_string(101 + k % 9) + ",1\n";
  // More than the server's input buffer holds.
  ASSERT_GT(lines.size(), 3u * 4096);
  double processor_before = server.processor_seconds();
  auto sent = test_clock::now();
  player.send_text(lines);
  // What has come once the burst's answers have: 200 at once and 200 a
  // second after that, at most, for the seconds it took.
  std::string early;
  for (auto end = test_clock::now() + 30000ms; count_of(early, "Hex 0") < 200 && test_clock::now() < end;) {
    early += player.read_for(100ms);
  }
  double seconds = std::chrono::duration<double>(test_clock::now() - sent).count();
  int answered_early = count_of(early, "Hex 0");
  EXPECT_GE(answered_early, 200);
  EXPECT_LE(answered_early, 200 + static_cast<int>(200 * seconds) + 1) << "in " << seconds << " s";
  std::string rest = early;
  auto end = test_clock::now() + 30000ms;
  while (count_of(rest, "Hex 0") < total && test_clock::now() < end) rest += player.read_for(200ms);
  ASSERT_EQ(count_of(rest, "Hex 0"), total);
  EXPECT_LT(server.processor_seconds() - processor_before, 1.0);
  // In the order sent.
  size_t at = 0;
  for (int k = 0; k < total; ++k) {
    std::string answer = "Hex 0" + std::to_string(101 + k % 9) + ",1 is";
    at = rest.find(answer, at);
    ASSERT_NE(at, std::string::npos) << "answer " << k;
  }
  EXPECT_TRUE(server.running());
  // Every line is in the log, or in the count of the lines past the
  // address's share of it.
  EXPECT_EQ(server.stop(), 0);
  std::string log = server.log();
  const std::string unwritten = " log lines caused by players from 1 address not written";
  size_t count_at = log.rfind(unwritten);
  ASSERT_NE(count_at, std::string::npos) << log;
  int not_written = std::stoi(log.substr(log.rfind(":: ", count_at) + 3));
  EXPECT_EQ(count_of(log, "received (0) team#1:hexinfo") + not_written, total);
}

// A peer that sends its lines and ends its connection at once, all of it
// come before the server looks. One that resets it has none of its lines
// executed, though a thousand wait, more than the server's input buffer
// holds; one that closes it has at most the one whose answer the peer's
// system refused and the one that ran meanwhile (a hundred and more ran
// before, their answers lost). One
// that only ends its sending has every line answered before it leaves the
// game. The player beside them is answered and told that the team left.
TEST(traffic, the_lines_of_a_peer_that_is_gone_are_not_executed) {
  enum ending { close_it, reset_it, half_close_it };
  const struct {
    const char* name;
    ending how;
    int lines;
    int least_executed, most_executed;
  } cases[] = {
      {"reset", reset_it, 1000, 0, 0},
      {"close", close_it, 1000, 0, 2},
      {"half-close", half_close_it, 5, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_process server;
    server.start();
    line_client player(4000);
    player.read_until("add>> ");
    line_client gone(4000);
    gone.read_until("add>> ");
    std::string lines;
    for (int k = 0; k < c.lines; ++k) lines += "wind\n";
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    gone.send_text(lines);
    if (c.how == reset_it) gone.reset();
    if (c.how == close_it) gone.close_now();
    if (c.how == half_close_it) {
      ASSERT_EQ(shutdown(gone.fd(), SHUT_WR), 0);
    }
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
    if (c.how == half_close_it) {
      std::string answers;
      EXPECT_TRUE(gone.closed_within(10000ms, &answers));
      EXPECT_EQ(count_of(answers, "wind is coming from "), c.lines);
    }
    EXPECT_TRUE(server.wait_for_log("disconnection of 1 on port 0"));
    int executed = count_of(server.log(), "received (0) team#2:wind");
    EXPECT_GE(executed, c.least_executed);
    EXPECT_LE(executed, c.most_executed);
    player.send_text("teams\n");
    std::string told = player.read_until("(yourself)\n\nadd>> ");
    EXPECT_THAT(told, HasSubstr("team#2 has joined your game.\n"));
    EXPECT_THAT(told, HasSubstr("team \"team#2\" has left the game.\n"));
    EXPECT_THAT(told, testing::EndsWith("teams in the game are:\nteam#1 (yourself)\n\nadd>> "));
  }
}

}  // namespace

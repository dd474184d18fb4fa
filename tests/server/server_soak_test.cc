// A long run of random and hostile input from many connections at once:
// over-long lines, NUL bytes, resets in the middle of a line, peers that
// never read, printf directives, lines split anywhere between CR and LF. The
// server must stay up and then answer a new player exactly.
//
// Each storm connection comes from a loopback address of its own, as many
// peers would: from one address the server takes only a few new players a
// second. A keeper, a player with a mech who reads and is never ready,
// stays in the game until the storm is over: no phase can end, so no storm
// team can win the game (which ends the server, as it should), and the
// keeper must still be in the game, its mech with it.

#include <gmock/gmock.h>

#include <memory>
#include <random>
#include <string>
#include <utility>

#include <netinet/tcp.h>

#include "tests/server/server_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

constexpr int line_total = 100000;
constexpr int connection_count = 24;
constexpr int silent_count = 3;

const char* const commands[] = {
    "help",       "teams",         "wind",          "mechs",           "hexinfo 0512,1", "hexinfo 9999,1",
    "hexinfo 05", "landinfo",      "landchanges",   "ready",           "setup",          "teamname %s%n%x",
    "teamname",   "addmech a 0304:0305 AG-4-d.mech", "addmech b 0304:0306 x", "addmech %n 0304:0305 ../../etc/passwd",
    "hawk: mechinfo", "mech1: los x", "movemech 1",  "\"unclosed quote", "help me",        "quit",
};

class soak_client {
 public:
  soak_client(bool reads, std::string source) : reads_(reads), source_(std::move(source)) { open(); }

  void open() {
    client_ = std::make_unique<line_client>();
    client_->adopt(connect_from(source_.c_str(), 4000));
    int on = 1;
    setsockopt(client_->fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    int flags = fcntl(client_->fd(), F_GETFL);
    fcntl(client_->fd(), F_SETFL, flags | O_NONBLOCK);
  }

  // Sends what it can now; a connection the server closed, or that reset,
  // is opened again.
  void send_piece(const std::string& bytes) {
    ssize_t n = ::send(client_->fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) open();
  }

  void drain() {
    if (!reads_) return;
    char buffer[65536];
    for (;;) {
      ssize_t n = ::recv(client_->fd(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n == 0) open();
      return;
    }
  }

  void reset_and_reopen() {
    client_->reset();
    open();
  }

 private:
  bool reads_;
  std::string source_;
  std::unique_ptr<line_client> client_;
};

std::string hostile_line(std::mt19937& random) {
  switch (random() % 8) {
    case 0: return std::string(5000, static_cast<char>('a' + random() % 26));
    case 1: {
      std::string line = "teams";
      line.insert(line.begin() + random() % 5, '\0');
      return line;
    }
    case 2: {
      std::string line;
      int length = static_cast<int>(random() % 60);
      for (int i = 0; i < length; ++i) line += static_cast<char>(1 + random() % 255);
      return line;
    }
    case 3: return "%s%s%s%n%n%99999999d";
    default: return commands[random() % (sizeof commands / sizeof *commands)];
  }
}

// The end of the server's log, for a failure's message.
std::string log_tail(const std::string& log) { return log.substr(log.size() > 4000 ? log.size() - 4000 : 0); }

const char* const line_ends[] = {"\n", "\r", "\r\n", "\n\r", "\n\n\r\r"};

TEST(soak, the_server_survives_hostile_input_and_then_answers_exactly) {
  server_process server;
  server.start();
  std::mt19937 random(20261214);
  line_client keeper;
  keeper.adopt(connect_from("127.0.0.2", 4000));
  keeper.read_until("add>> ");
  keeper.send_text("addmech keeper 0812:0811 AG-4-d.mech\n");
  EXPECT_THAT(keeper.read_until("add>> "), HasSubstr("your mech \"keeper\" appears on the battlefield."));
  std::vector<std::unique_ptr<soak_client>> clients;
  for (int i = 0; i < connection_count; ++i) {
    std::string source = "127.0.0." + std::to_string(10 + i);
    clients.push_back(std::make_unique<soak_client>(i >= silent_count, source));
  }

  for (int sent = 0; sent < line_total; ++sent) {
    soak_client& client = *clients[random() % clients.size()];
    std::string line = hostile_line(random) + line_ends[random() % 5];
    if (random() % 200 == 0) {
      // Half a line, then a reset.
      client.send_piece(line.substr(0, line.size() / 2));
      client.reset_and_reopen();
      continue;
    }
    // Split anywhere, CR and LF apart included.
    size_t cut = random() % (line.size() + 1);
    client.send_piece(line.substr(0, cut));
    client.send_piece(line.substr(cut));
    if (sent % 64 == 0) {
      for (auto& c : clients) c->drain();
      keeper.read_for(0ms);
    }
  }
  for (auto& c : clients) c->drain();
  ASSERT_TRUE(server.running());
  // Every storm connection goes. What a peer sent before it closed its
  // connection may still be executed, at the pace the server allows one
  // player, until an answer finds the peer gone: the storm is over when the
  // keeper is the only team left. A newcomer's welcome names every team
  // there (the keeper's `teams` names only those whose joins it has been
  // told of, and the storm's may wait for the news rate); each probe comes
  // from an address of its own and quits.
  clients.clear();
  const std::string alone = "the 1 other team in this game is:\nteam#1\n\nadd>> ";
  std::string welcome;
  int probes = 0;
  for (auto end = test_clock::now() + 120s; test_clock::now() < end; std::this_thread::sleep_for(200ms)) {
    line_client probe;
    std::string source = "127.0." + std::to_string(1 + probes / 250) + "." + std::to_string(1 + probes % 250);
    ++probes;
    probe.adopt(connect_from(source.c_str(), 4000));
    welcome = probe.read_until("add>> ", 20000ms);
    probe.send_text("quit\n");
    probe.closed_within(20000ms);
    if (welcome.ends_with(alone)) break;
  }
  EXPECT_THAT(welcome, EndsWith(alone));
  // The news of the storm's joins told meanwhile may come first.
  keeper.send_text("keeper: mechinfo\n");
  const std::string described = "mech \"keeper\" is a \"AG-4 ashgrove d\".";
  EXPECT_THAT(keeper.read_until(described, 20000ms), HasSubstr(described));
  keeper.send_text("quit\n");
  EXPECT_TRUE(keeper.closed_within(20000ms));

  line_client newcomer(4000);
  EXPECT_THAT(newcomer.read_until("add>> ", 20000ms),
              MatchesRegex("\nwelcome to voKsim\\.\\.\\.!\nyou are team#[0-9]+\nyou are the first team in this game\\.\n"
                           "\nadd>> "))
      << log_tail(server.log());
  newcomer.send_text("hexinfo 0512,1\n");
  EXPECT_EQ(newcomer.read_until("add>> ", 20000ms), "Hex 0512,1 is \"normal\" terrain of level 0.\n\nadd>> ");
  EXPECT_TRUE(server.running());
  EXPECT_EQ(server.stop(SIGTERM), 0);
  EXPECT_THAT(server.log(), Not(HasSubstr("panic")));
}

}  // namespace

// What the server does with many peers and with files it reads for them: a
// crowd connecting at once, one address opening connection after
// connection and leaving them silent, and the setup script's long lines.

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class peers : public testing::Test {
 protected:
  server_process server;
  void SetUp() override { server.start(); }
};

// A peer from the loopback address given (any 127.x.y.z reaches the server
// inside the namespace), so that many peers can be played.
std::unique_ptr<line_client> peer_from(const char* address) {
  auto client = std::make_unique<line_client>();
  client->adopt(connect_from(address, 4000));
  return client;
}

// Connections opened at once, without waiting for each to be taken: the
// listening queue holds them all before the server sees the first.
std::vector<int> connect_all_at_once(int count, uint32_t first_address, uint32_t addresses) {
  std::vector<int> sockets;
  for (int k = 0; k < count; ++k) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(first_address + static_cast<uint32_t>(k) % addresses);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(4000);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    sockets.push_back(fd);
  }
  return sockets;
}

// What each socket received until it was closed or its text held the
// end, all read side by side until the deadline. With a quiet span given,
// each answer moves the deadline on to that span after it: a crowd the
// server answers a few at a time, as slowly as a busy host lets it, is
// read whole, and reading ends once the server has answered none of those
// left for that long.
struct received {
  std::string text;
  bool closed = false;
};
std::vector<received> read_all_until(const std::vector<int>& sockets, const std::string& end,
                                     test_clock::time_point deadline,
                                     std::chrono::milliseconds quiet = std::chrono::milliseconds(0)) {
  std::vector<received> got(sockets.size());
  auto done = [&](size_t k) { return got[k].closed || got[k].text.find(end) != std::string::npos; };
  for (;;) {
    std::vector<pollfd> waiting;
    std::vector<size_t> which;
    for (size_t k = 0; k < sockets.size(); ++k) {
      if (done(k)) continue;
      waiting.push_back({.fd = sockets[k], .events = POLLIN, .revents = 0});
      which.push_back(k);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - test_clock::now()).count();
    if (waiting.empty() || left <= 0) return got;
    if (poll(waiting.data(), waiting.size(), static_cast<int>(left)) <= 0) return got;
    for (size_t w = 0; w < waiting.size(); ++w) {
      if (waiting[w].revents == 0) continue;
      char buffer[4096];
      ssize_t n = recv(waiting[w].fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        got[which[w]].text.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        got[which[w]].closed = true;
      }
      if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) deadline = std::max(deadline, test_clock::now() + quiet);
    }
  }
}

std::string command_output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  EXPECT_EQ(pclose(pipe), 0) << command;
  return text;
}

// The listening ports queue as many connections as the system allows, and
// a crowd of 200 players from 200 hosts connecting at once is greeted whole.
TEST_F(peers, a_crowd_connecting_at_once_is_queued_and_greeted) {
  std::ifstream limit_file("/proc/sys/net/core/somaxconn");
  int system_limit = 0;
  limit_file >> system_limit;
  ASSERT_GT(system_limit, 5);
  // For a listening socket, ss shows the queue's size as Send-Q.
  for (const char* port : {"4000", "4001"}) {
    std::string listening = command_output(std::string("ss -Hltn 'sport = :") + port + "'");
    std::istringstream fields(listening);
    std::string state;
    int queued = -1, queue_size = -1;
    fields >> state >> queued >> queue_size;
    EXPECT_EQ(queue_size, system_limit) << listening;
  }

  constexpr int crowd = 200;
  std::vector<int> sockets = connect_all_at_once(crowd, 0x7f000100u, crowd);  // 127.0.1.k
  std::vector<std::unique_ptr<line_client>> players;
  for (int fd : sockets) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    players.push_back(std::make_unique<line_client>());
    players.back()->adopt(fd);
  }
  int greeted = 0;
  for (auto& player : players) greeted += player->read_until("add>> ", 10000ms).find("welcome to voKsim") != std::string::npos;
  EXPECT_EQ(greeted, crowd);
  EXPECT_THAT(server.log(), Not(HasSubstr("too many connections")));
}

// 1,020 players from 34 addresses, 30 from each, connecting at once. Each
// connection holds a second descriptor while its ident query runs; while
// that alone makes descriptors short, the others wait in the listening
// queue. The server greets as many as its table holds and tells the rest
// that it is full; none is closed without a word, none is left waiting:
// the crowd is read while the server answers any of it, however slowly.
TEST_F(peers, a_crowd_from_34_addresses_at_once_is_greeted_as_far_as_the_table_holds) {
  rlimit own;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  own.rlim_cur = own.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  ASSERT_GT(own.rlim_cur, 1200u);
  constexpr int addresses = 34;
  constexpr int crowd = addresses * 30;
  std::vector<int> sockets = connect_all_at_once(crowd, 0x7f000d01u, addresses);  // 127.0.13.1 to 127.0.13.34
  std::vector<received> got = read_all_until(sockets, "add>> ", test_clock::now() + 60s, 60s);
  int greeted = 0, told_full = 0;
  for (int k = 0; k < crowd; ++k) {
    if (!got[k].closed && got[k].text.find("welcome to voKsim...!\n") != std::string::npos) {
      ++greeted;
    } else {
      EXPECT_TRUE(got[k].closed) << k << " was left waiting: \"" << got[k].text << "\"";
      EXPECT_EQ(got[k].text, "disconnected:  the server is full\n") << k;
      ++told_full;
    }
  }
  EXPECT_GE(greeted, 900);
  EXPECT_EQ(greeted + told_full, crowd);
  EXPECT_THAT(server.log(), Not(HasSubstr("too many connections")));
  for (int fd : sockets) close(fd);
}

// One address may hold 32 connections; the next is told so and closed,
// while players from elsewhere join as ever. A connection that has sent no
// line within 60 seconds is closed; one that has sent a line stays.
TEST_F(peers, one_address_cannot_fill_the_server_with_silent_connections) {
  auto player = peer_from("127.0.0.2");
  player->read_until("add>> ");
  player->send_text("teamname red\n");
  player->read_until("add>> ");
  std::vector<std::unique_ptr<line_client>> silent;
  for (int k = 1; k < 32; ++k) {
    silent.push_back(peer_from("127.0.0.2"));
    silent.back()->read_until("add>> ");
  }
  auto one_more = peer_from("127.0.0.2");
  std::string refusal;
  EXPECT_TRUE(one_more->closed_within(3000ms, &refusal));
  EXPECT_EQ(refusal, "disconnected:  Too many connections from your site\n");
  EXPECT_THAT(server.log(), HasSubstr(":: too many connections from 127.0.0.2, closing connection\n"));

  auto elsewhere = peer_from("127.0.0.3");
  EXPECT_THAT(elsewhere->read_until("add>> "), HasSubstr("you are team#33\n"));
  elsewhere->send_text("wind\n");
  EXPECT_THAT(elsewhere->read_until("add>> "), HasSubstr("wind is coming from "));

  // The silent ones go when their time is over, told why; one deadline
  // for all, so that a server that keeps them fails in about a minute.
  auto deadline = test_clock::now() + 70000ms;
  for (auto& connection : silent) {
    std::string last;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - test_clock::now());
    EXPECT_TRUE(connection->closed_within(std::max(left, 0ms), &last));
    EXPECT_THAT(last, HasSubstr("disconnected:  no command within 60 seconds\ngoodbye!\n"));
  }
  EXPECT_THAT(server.log(), HasSubstr(" within 60 seconds, closing connection\n"));
  for (line_client* joined : {player.get(), elsewhere.get()}) {
    joined->read_for(200ms);
    joined->send_text("teams\n");
    EXPECT_THAT(joined->read_until("add>> "), HasSubstr("teams in the game are:\nred"));
  }
  // The address has room again.
  auto again = peer_from("127.0.0.2");
  EXPECT_THAT(again->read_until("add>> "), HasSubstr("welcome to voKsim"));
}

// 200 connections at once from one address: those past its share are told
// so and closed at once, each close returning without waiting for its peer,
// while a player from elsewhere is greeted: all long before closes that
// each waited a second for the peer would let the last of them through.
TEST_F(peers, a_crowd_from_one_address_is_refused_without_holding_up_the_others) {
  constexpr int crowd = 200;
  constexpr int share = 32;
  std::vector<int> sockets = connect_all_at_once(crowd, 0x7f000004u, 1);  // 127.0.0.4
  sockets.push_back(connect_from("127.0.0.5", 4000));
  std::vector<received> got = read_all_until(sockets, "add>> ", test_clock::now() + 30000ms);

  const received& player = got.back();
  EXPECT_THAT(player.text, HasSubstr("welcome to voKsim...!\n")) << "the player from elsewhere";
  EXPECT_FALSE(player.closed);
  int greeted = 0, refused = 0;
  for (int k = 0; k < crowd; ++k) {
    if (got[k].closed && got[k].text == "disconnected:  Too many connections from your site\n") {
      ++refused;
    } else if (!got[k].closed && got[k].text.find("welcome to voKsim...!\n") != std::string::npos) {
      ++greeted;
    }
  }
  EXPECT_EQ(greeted, share);
  EXPECT_EQ(refused, crowd - share);
  for (int fd : sockets) close(fd);
}

// The sum of the counts in the log's lines of a refusal: one for each line
// that gives it alone, N for one that adds "(and N more times ...)" to it;
// and how many lines gave it.
struct logged_refusals {
  int count = 0;
  int lines = 0;
};
logged_refusals refusals_logged(const std::string& log, const std::string& refusal) {
  logged_refusals found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    size_t at = line.find(":: " + refusal);
    if (at == std::string::npos) continue;
    ++found.lines;
    std::string rest = line.substr(at + 3 + refusal.size());
    if (rest.empty()) {
      ++found.count;
      continue;
    }
    int more = 0;
    EXPECT_EQ(sscanf(rest.c_str(), " (and %d more time", &more), 1) << line;
    EXPECT_THAT(rest, testing::EndsWith(" within 10 seconds)")) << line;
    found.count += more;
  }
  return found;
}

// A host that keeps opening connections it is refused: the log has one
// line of each refusal, and its count once the interval is over or the
// server ends, not a line for every connection.
TEST_F(peers, refusals_repeated_from_one_address_are_logged_once_with_their_count) {
  // 127.0.0.6 holds its 32 connections; 127.0.0.7 has used its 32 joins.
  auto first_join = test_clock::now();
  std::vector<std::unique_ptr<line_client>> held;
  for (int k = 0; k < 32; ++k) {
    held.push_back(peer_from("127.0.0.6"));
    held.back()->read_until("add>> ");
    auto leaving = peer_from("127.0.0.7");
    leaving->read_until("add>> ");
    leaving->send_text("quit\n");
    EXPECT_TRUE(leaving->closed_within(3000ms));
  }
  struct {
    uint32_t address;
    std::string refusal;
    std::string logged;
  } cases[] = {
      {0x7f000006u, "disconnected:  Too many connections from your site\n",
       "too many connections from 127.0.0.6, closing connection"},
      {0x7f000007u, "disconnected:  Too many new players from your site, one more each second\n",
       "too many new players from 127.0.0.7, closing connection"},
  };
  constexpr int storm = 150;
  int refused[2] = {0, 0};
  auto first_refusal = test_clock::now();
  double joining_seconds = 0;
  for (int c = 0; c < 2; ++c) {
    std::vector<int> sockets = connect_all_at_once(storm, cases[c].address, 1);
    std::vector<received> got = read_all_until(sockets, "add>> ", test_clock::now() + 30000ms);
    joining_seconds = std::chrono::duration<double>(test_clock::now() - first_join).count();
    for (const received& one : got) refused[c] += one.closed && one.text == cases[c].refusal;
    for (int fd : sockets) close(fd);
  }
  // Those of 127.0.0.6 are all refused; 127.0.0.7 has one join more for
  // each second since it took its first.
  EXPECT_EQ(refused[0], storm);
  EXPECT_GE(refused[1], storm - static_cast<int>(joining_seconds) - 1) << "in " << joining_seconds << " s";
  EXPECT_EQ(server.stop(), 0);
  double logging_seconds = std::chrono::duration<double>(test_clock::now() - first_refusal).count();
  std::string log = server.log();
  for (int c = 0; c < 2; ++c) {
    logged_refusals found = refusals_logged(log, cases[c].logged);
    EXPECT_EQ(found.count, refused[c]) << cases[c].logged << "\n" << log;
    // A line, and a line with the count, for each 10 seconds at most.
    EXPECT_GE(found.lines, 2) << cases[c].logged;
    EXPECT_LE(found.lines, 2 * (static_cast<int>(logging_seconds / 10) + 1))
        << cases[c].logged << " in " << logging_seconds << " s";
  }
}

// A host's connections that wait in the listening queue, thousands of them
// to be refused, are taken a few at a time between the players' turns. A
// bystander's lines that come with them, one taken each pass, are all
// answered before a player from elsewhere, queued behind the whole storm,
// is let in: the bystander is told of that player's join only after its
// last answer.
TEST_F(peers, a_bystanders_lines_are_answered_between_refused_connections) {
  rlimit own;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  own.rlim_cur = own.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  constexpr int storm = 3000;
  constexpr int lines = 20;
  ASSERT_GT(own.rlim_cur, static_cast<rlim_t>(storm + 100));
  // 127.0.0.9 holds the 32 connections it may: the storm's are all refused.
  std::vector<std::unique_ptr<line_client>> held;
  for (int k = 0; k < 32; ++k) {
    held.push_back(peer_from("127.0.0.9"));
    held.back()->read_until("add>> ");
  }
  auto bystander = peer_from("127.0.0.8");
  bystander->read_until("add>> ");
  // The whole storm and the player from elsewhere wait in the queue, the
  // bystander's lines in its socket, when the server goes on.
  ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
  std::vector<int> sockets = connect_all_at_once(storm, 0x7f000009u, 1);  // 127.0.0.9
  line_client behind;
  behind.adopt(connect_from("127.0.0.10", 4000));
  std::string teams_lines;
  for (int k = 0; k < lines; ++k) teams_lines += "teams\n";
  bystander->send_text(teams_lines);
  ASSERT_EQ(kill(server.pid(), SIGCONT), 0);
  std::string greeting = behind.read_until("add>> ", 60000ms);
  size_t number_at = greeting.find("you are team#");
  ASSERT_NE(number_at, std::string::npos) << greeting;
  std::string name = greeting.substr(number_at + 8, greeting.find('\n', number_at) - number_at - 8);
  std::string told = bystander->read_until(name + " has joined your game.\n", 20000ms);
  EXPECT_EQ(count_of(told, "teams in the game are:\n"), lines) << told;
  std::vector<received> got = read_all_until(sockets, "add>> ", test_clock::now() + 60000ms);
  int refused = 0;
  for (const received& one : got) {
    refused += one.closed && one.text == "disconnected:  Too many connections from your site\n";
  }
  EXPECT_EQ(refused, storm);
  for (int fd : sockets) close(fd);
}

// How many pieces of news in the text tell of teams "team#<n>" with n at
// most highest: the text around the name is given, before and after it.
// Their bytes are added to bytes when it is given.
int news_of_teams_up_to(const std::string& text, const std::string& before, const std::string& after, int highest,
                        size_t* bytes = nullptr) {
  int count = 0;
  const std::string opening = before + "team#";
  for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
    size_t digits = at + opening.size();
    size_t end = text.find_first_not_of("0123456789", digits);
    if (end == digits || end == std::string::npos || text.compare(end, after.size(), after) != 0) continue;
    if (std::stoi(text.substr(digits, end - digits)) > highest) continue;
    ++count;
    if (bytes != nullptr) *bytes += end + after.size() - at;
  }
  return count;
}

// Players joining and quitting from 3,000 fresh addresses, 500 at once,
// while a player stays without reading: every one is let in and greeted.
// The news of their comings and goings waits in one queue and goes out at
// the news rate: what reaches the player stays within that rate beyond a
// burst, far from what it may leave unread, and it stays; a player that
// came and went before its join was told is told of to nobody, so that the
// joins told are no more than the rate gives while the storm lasts, and
// each join told is followed by its leave. Once the storm is over, a
// newcomer's join is told at once again, before the answer to the player's
// next line.
TEST_F(peers, a_storm_of_joins_and_leaves_from_fresh_addresses_reaches_a_player_at_the_news_rate) {
  rlimit own;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  own.rlim_cur = own.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  constexpr int storm = 3000;
  constexpr int at_once = 500;
  ASSERT_GT(own.rlim_cur, static_cast<rlim_t>(at_once + 100));
  auto watcher = peer_from("127.0.0.8");
  watcher->read_until("add>> ");
  auto start = test_clock::now();
  // The watcher reads all the while, as a steady player does: on a busy host
  // the storm lasts minutes, and news left unread that long would drop it.
  // What it is told is kept with the time it came, to be held against the
  // rate at every point of the storm.
  struct told_piece {
    double seconds;
    std::string text;
  };
  std::vector<told_piece> told_pieces;
  std::mutex told_lock;
  std::atomic<bool> watching{true};
  std::thread reader([&] {
    while (watching) {
      std::string more = watcher->read_for(200ms);
      if (more.empty()) continue;
      std::lock_guard<std::mutex> hold(told_lock);
      told_pieces.push_back({std::chrono::duration<double>(test_clock::now() - start).count(), more});
    }
  });
  int greeted = 0;
  for (int batch = 0; batch < storm / at_once; ++batch) {
    std::vector<int> some = connect_all_at_once(at_once, 0x7f150001u + static_cast<uint32_t>(batch * at_once), at_once);
    for (const received& got : read_all_until(some, "add>> ", test_clock::now() + 60s, 60s)) {
      greeted += got.text.find("welcome to voKsim...!\n") != std::string::npos;
    }
    for (int fd : some) {
      send(fd, "quit\n", 5, MSG_NOSIGNAL);
      close(fd);
    }
  }
  EXPECT_EQ(greeted, storm);
  // The storm is over for the server once a probe from elsewhere finds the
  // watcher the only other team: no join of the storm waits any more. The
  // watcher is team#1, the storm teams #2 to #3001, the probes after them.
  const int last_of_storm = storm + 1;
  double storm_seconds = -1;
  auto give_up = test_clock::now() + 300s;
  // The probes come from 250 addresses in turn, each well within its joins.
  std::string welcome;
  for (int k = 0; storm_seconds < 0 && test_clock::now() < give_up; ++k) {
    auto probe = peer_from(("127.0.3." + std::to_string(k % 250 + 1)).c_str());
    welcome = probe->read_until("add>> ", 30000ms);
    if (welcome.find("the 1 other team in this game is:\nteam#1\n") != std::string::npos) {
      storm_seconds = std::chrono::duration<double>(test_clock::now() - start).count();
    }
    probe->send_text("quit\n");
    EXPECT_TRUE(probe->closed_within(10000ms));
    if (storm_seconds < 0) std::this_thread::sleep_for(200ms);
  }
  // Then all that comes until nothing has come for a while.
  auto quiet_for = [&] {
    std::lock_guard<std::mutex> hold(told_lock);
    double last = told_pieces.empty() ? 0 : told_pieces.back().seconds;
    return std::chrono::duration<double>(test_clock::now() - start).count() - last;
  };
  if (storm_seconds >= 0) {
    while (quiet_for() < 3 && test_clock::now() < give_up + 300s) std::this_thread::sleep_for(200ms);
  }
  watching = false;
  reader.join();
  ASSERT_GE(storm_seconds, 0) << "the storm's players were still there; the last probe was told:\n"
                              << welcome.substr(0, 2000);
  std::string watched;
  std::string watched_in_storm;
  for (const told_piece& piece : told_pieces) {
    watched += piece.text;
    if (piece.seconds <= storm_seconds) watched_in_storm += piece.text;
  }
  double seconds = told_pieces.empty() ? 0 : told_pieces.back().seconds;
  int joined = news_of_teams_up_to(watched, "", " has joined your game.\n", last_of_storm);
  size_t told_in_storm = 0;
  int joined_in_storm =
      news_of_teams_up_to(watched_in_storm, "", " has joined your game.\n", last_of_storm, &told_in_storm);
  news_of_teams_up_to(watched_in_storm, "team \"", "\" has left the game.\n", last_of_storm, &told_in_storm);
  EXPECT_GT(joined, 0);
  EXPECT_EQ(news_of_teams_up_to(watched, "team \"", "\" has left the game.\n", last_of_storm), joined);
  // The news goes at 2 kB/s beyond a burst of 2 kB and one piece. The
  // bytes of the joins and leaves told by the storm's end are held against
  // its length. A join of the storm with its leave is 63 bytes at most,
  // "team#1234 has joined your game." and "team \"team#1234\" has left the
  // game.", all told by the end.
  EXPECT_LE(static_cast<double>(told_in_storm), 2048 + 2048 * storm_seconds + 64)
      << joined_in_storm << " joined in " << storm_seconds << " s, " << told_in_storm << " bytes told";
  EXPECT_LE(joined * 63.0, 2048 + 2048 * seconds + 64) << joined << " joined and left in " << seconds << " s";

  auto newcomer = peer_from("127.0.0.9");
  std::string greeting = newcomer->read_until("add>> ");
  size_t number_at = greeting.find("you are team#");
  ASSERT_NE(number_at, std::string::npos);
  std::string number = greeting.substr(number_at + 13, greeting.find('\n', number_at) - number_at - 13);
  watcher->send_text("teams\n");
  std::string told = watcher->read_until("(yourself)\n", 10000ms);
  size_t join_told = told.find("team#" + number + " has joined your game.\n");
  ASSERT_NE(join_told, std::string::npos) << told;
  EXPECT_LT(join_told, told.find("teams in the game are:\nteam#1 (yourself)\n")) << told;
  EXPECT_EQ(server.stop(), 0);
  // The watcher is player 0 throughout.
  std::string log = server.log();
  EXPECT_EQ(log.find("too many new players"), std::string::npos);
  EXPECT_EQ(log.find("output to 0 on port 0"), std::string::npos);
  EXPECT_EQ(log.find("disconnection of 0 on port 0"), std::string::npos);
  EXPECT_EQ(log.find("the server is full"), std::string::npos);
}

// Players from many addresses, 30 from each, each sending a line, until
// the server holds all it can: those past that are told that the server is
// full and closed; none is closed without a word, and the players it holds
// play on.
TEST_F(peers, a_full_server_tells_the_players_it_turns_away) {
  rlimit own;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &own), 0);
  own.rlim_cur = own.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &own), 0);
  ASSERT_GT(own.rlim_cur, 1200u);
  const std::string full = "disconnected:  the server is full\n";
  constexpr int addresses = 34;
  constexpr int from_each = 30;
  std::vector<int> sockets;
  std::vector<received> got;
  for (int a = 0; a < addresses; ++a) {
    std::vector<int> batch = connect_all_at_once(from_each, 0x7f000a01u + static_cast<uint32_t>(a), 1);  // 127.0.10.x
    std::vector<received> answers = read_all_until(batch, "add>> ", test_clock::now() + 20000ms);
    for (size_t k = 0; k < batch.size(); ++k) {
      if (!answers[k].closed) send(batch[k], "wind\n", 5, MSG_NOSIGNAL);
      sockets.push_back(batch[k]);
      got.push_back(answers[k]);
    }
  }
  std::vector<size_t> held_at;
  for (size_t k = 0; k < got.size(); ++k) {
    if (!got[k].closed && got[k].text.find("welcome to voKsim...!\n") != std::string::npos) {
      held_at.push_back(k);
    } else {
      EXPECT_TRUE(got[k].closed) << k << ": " << got[k].text;
      EXPECT_EQ(got[k].text, full) << k;
    }
  }
  // Those let in while the others' ident queries held descriptors fill it
  // up, one after the other; then it holds what its table allows (1,024
  // descriptors, less the reserve and the server's own), and turns away
  // every later one.
  size_t held = held_at.size();
  received newcomer;
  for (int k = 1; k < 100 && !newcomer.closed; ++k) {
    int fd = connect_from(("127.0.11." + std::to_string(k)).c_str(), 4000);
    newcomer = read_all_until({fd}, "add>> ", test_clock::now() + 5000ms)[0];
    if (newcomer.closed) {
      EXPECT_EQ(newcomer.text, full);
      close(fd);
    } else {
      EXPECT_THAT(newcomer.text, HasSubstr("welcome to voKsim...!\n"));
      sockets.push_back(fd);
      ++held;
    }
  }
  EXPECT_TRUE(newcomer.closed);
  EXPECT_GE(held, 990u);
  EXPECT_LE(held, 1000u);
  auto one_more = peer_from("127.0.12.1");
  std::string refusal;
  EXPECT_TRUE(one_more->closed_within(5000ms, &refusal));
  EXPECT_EQ(refusal, full);
  EXPECT_THAT(server.log(), HasSubstr(":: the server is full, closing connection from 127.0.12.1\n"));

  // The first and the last player held are answered.
  for (size_t k : {held_at.front(), held_at.back()}) {
    line_client player;
    player.adopt(sockets[k]);
    sockets[k] = -1;
    player.read_for(300ms);
    // The news of the others' joins may still come meanwhile, at the news
    // rate.
    player.send_text("wind\n");
    EXPECT_THAT(player.read_until("wind is coming from ", 10000ms), HasSubstr("wind is coming from ")) << k;
  }
  for (int fd : sockets) {
    if (fd != -1) close(fd);
  }
}

// Each script line is read whole: a comment longer than the limit cannot
// leave a tail that runs as a command; a line of exactly the limit is read.
TEST_F(peers, a_setup_line_longer_than_its_limit_refuses_the_script) {
  line_client player(4000);
  player.read_until("add>> ");
  // Each long line ends in a command that runs if the line is cut at 1,023.
  auto long_comment = [](int length, const std::string& command) {
    return "#" + std::string(static_cast<size_t>(length) - 1 - command.size(), 'x') + command + "\n";
  };
  struct {
    std::string script;
    std::string answer;
  } cases[] = {
      {long_comment(1023, "team#1:teamname tail") + "team#1:teamname whole\n",
       "ok. you change your teamname to \"whole\".\n\nadd>> "},
      {"whole:teamname whole\n" + long_comment(1043, "whole:teamname tail"),
       "error in setup file: line 2 is longer than 1023 characters.\n\nadd>> "},
  };
  for (const auto& c : cases) {
    server.write_file("setup", c.script);
    player.send_text("setup\n");
    EXPECT_EQ(player.read_until("add>> "), c.answer);
    player.send_text("teams\n");
    EXPECT_EQ(player.read_until("add>> "), "teams in the game are:\nwhole (yourself)\n\nadd>> ");
  }
}

}  // namespace

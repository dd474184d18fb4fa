// One storm of news against a running voKsim, with a player who reads its
// output steadily at 4 kB/s watching: "setup" (players of few addresses each
// running the set-up script once a second, every line of which answers a
// team), "rename" (players each changing their name once a second), "joins"
// (connections from many addresses joining and leaving at once), "full"
// (all three at once, on a server filled to its connection limit with
// players that never read), "full_mechs" (the same, once the game's most
// mechs are placed over the server's burning maps) or "lines" (players of few addresses, each
// address one host, each player writing 400 lines a second of "ready",
// "help" and "wind" in turn, and reading what comes).
// Prints, one figure a line: whether the reader stayed in the game, the
// answers it got to its own lines, the news it got a second, the server's
// log growth a second and its peak resident size; for "full" also the
// players the server held at its fullest, the fewest it held at a look
// once a second during the storm (the dropped replaced, a few places left
// for the connections that join and quit), and how many of those that
// never read it dropped; for "lines" also the worst wait of a bystander (of
// an address of its own) asking "teams" again and again, one question at a
// time, at most one each 20 ms. In the "joins" storm a newcomer from a
// fresh address joins every two seconds and stays: how many were refused,
// the worst time one waited for its greeting (or its refusal), and the
// longest the reader waited to read of its join (from the greeting on; a
// join not read by the end counts with its wait until then).
//   news_storm_load <server pid> <server log> --storm S [--seconds N] [--players P] [--addresses A]
//                   [--silent N] [--mechs N] [--maps M --setup FILE]
// --silent: how many players that never read join in the "full" storm (by
// default as many as the server takes). In the "full_mechs" storm, before
// the storm the first of the players (as many as the mechs need, the most
// a team may have each) place N mechs (by default the most a game may
// have) in pairs over the server's M maps (bench/mech_pairs.h): the first
// runs a set-up script written to FILE (the file "setup" beside the
// server), which then holds again what it held before.

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "bench/load_players.h"
#include "bench/mech_pairs.h"
#include "server/mech_limits.h"

namespace {

using namespace load;

long file_size(const std::string& path) {
  struct stat about;
  return stat(path.c_str(), &about) == 0 ? static_cast<long>(about.st_size) : 0;
}

// The address of player k of address index a: 127.(20 + a).0.(1 + k).
in_addr address_of(int address_index, int player) {
  in_addr address;
  address.s_addr = htonl((127u << 24) | static_cast<uint32_t>((20 + address_index) << 16) |
                         static_cast<uint32_t>(1 + player));
  return address;
}

// Reads 400 bytes each 100 ms: 4 kB/s, the pace of a player on a slow line.
// It asks "wind" at once and then every 20 s, as a player does now and
// then, so that the rule that drops a connection sending no line for a
// minute does not; it counts the answers that reach it.
class steady_reader {
 public:
  steady_reader() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int bytes = 4096;
    setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(0x7f090001);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) give_up("cannot bind the reader");
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(4000);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto deadline = steady::now() + connect_patience;
    while (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      if (steady::now() > deadline) give_up("the reader cannot connect");
      std::this_thread::sleep_for(50ms);
    }
    worker_ = std::thread([this] { read(); });
  }
  ~steady_reader() { stop(); }
  void stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
  }
  bool closed() const { return closed_; }
  // Whether its greeting has come: players who join later are told of to it.
  bool greeted() const { return greeted_; }
  long bytes() const { return bytes_; }
  long answers() const { return answers_; }
  // When the reader read that team#number has joined, if it has.
  bool join_read(int number, steady::time_point& when) {
    std::lock_guard<std::mutex> hold(joins_lock_);
    auto found = joins_read_.find(number);
    if (found == joins_read_.end()) return false;
    when = found->second;
    return true;
  }

 private:
  // Notes the time of each whole line read that tells of a join (behind a
  // prompt, which has no line end, or alone).
  void note_joins(std::string& line_part) {
    static const std::string joined = " has joined your game.";
    for (size_t end; (end = line_part.find('\n')) != std::string::npos; line_part.erase(0, end + 1)) {
      if (end < joined.size() || line_part.compare(end - joined.size(), joined.size(), joined) != 0) continue;
      size_t team = line_part.rfind("team#", end);
      if (team == std::string::npos) continue;
      std::lock_guard<std::mutex> hold(joins_lock_);
      joins_read_.emplace(std::atoi(line_part.c_str() + team + 5), steady::now());
    }
  }
  void read() {
    const std::string answer = "wind is coming from ";
    std::string tail, line_part;
    auto next_line = steady::now();
    while (!stopping_ && !closed_) {
      if (steady::now() >= next_line) {
        if (send(fd_, "wind\n", 5, MSG_NOSIGNAL | MSG_DONTWAIT) != 5) closed_ = true;
        next_line += 20s;
      }
      char buffer[400];
      ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
      if (n > 0) {
        bytes_ += n;
        // An answer may be cut between two reads: the end of the last read,
        // too short to hold a whole one, is looked at again.
        tail.append(buffer, static_cast<size_t>(n));
        line_part.append(buffer, static_cast<size_t>(n));
        note_joins(line_part);
        answers_ += count_of(tail, answer);
        if (tail.find("add>> ") != std::string::npos) greeted_ = true;
        if (tail.size() >= answer.size()) tail.erase(0, tail.size() - (answer.size() - 1));
      }
      std::this_thread::sleep_for(100ms);
    }
  }
  int fd_;
  std::atomic<bool> stopping_{false}, closed_{false}, greeted_{false};
  std::atomic<long> bytes_{0}, answers_{0};
  std::mutex joins_lock_;
  std::map<int, steady::time_point> joins_read_;
  std::thread worker_;
};

// A player of an address of its own asking "teams" again and again, one
// question at a time, at most one each 20 ms; its worst wait for the whole
// answer with its prompt.
class bystander {
 public:
  bystander() {
    in_addr address;
    address.s_addr = htonl(0x7f0a0001);
    who_ = connect_player_from(address);
    read_until({&who_}, [this] { return ends_with(who_.received, prompt_); }, "the bystander's greeting");
    worker_ = std::thread([this] { ask(); });
  }
  ~bystander() { stop(); }
  void stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
  }
  double worst_ms() const { return worst_ms_; }

 private:
  void ask() {
    while (!stopping_) {
      who_.received.clear();
      send_line(who_, "teams");
      auto asked = steady::now();
      read_until({&who_}, [this] {
        return who_.received.find("teams in the game are:\n") != std::string::npos && ends_with(who_.received, prompt_);
      }, "the bystander's answer");
      double waited = std::chrono::duration<double, std::milli>(steady::now() - asked).count();
      if (waited > worst_ms_) worst_ms_ = waited;
      std::this_thread::sleep_until(asked + 20ms);
    }
  }
  const std::string prompt_ = "add>> ";
  player who_;
  std::atomic<bool> stopping_{false};
  std::atomic<double> worst_ms_{0};
  std::thread worker_;
};

// Players joined from the addresses in turn, each read to its first prompt:
// the players of address index a from hosts of their own (127.(20 + a).0.x),
// or, one_host, all from the one host 127.(20 + a).0.1.
std::vector<player> join_players(int count, int addresses, bool one_host) {
  std::vector<player> players(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    players[static_cast<size_t>(k)] = connect_player_from(address_of(k % addresses, one_host ? 0 : k / addresses));
    player* p = &players[static_cast<size_t>(k)];
    read_until({p}, [p] { return ends_with(p->received, "add>> "); }, "a greeting", true);
  }
  return players;
}

// What the players were sent is read and forgotten, so that they keep up.
void drain(std::vector<player>& players) {
  static char buffer[1 << 16];
  for (player& p : players) {
    while (!p.closed && recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
  }
}

// A player that never reads, on a server that is to be full. Its receive
// buffer is small, and it asks at once for more than its socket and the
// server's take ("help", line after line), so that its socket is full of
// its own output from then on and the news for it waits in the server.
// Only its greeting is read: a connection the server refuses is told why.
struct silent_player {
  int fd = -1;
};

// The addresses of the players that never read: 127.(100 + a % 150).(a /
// 150).(1 + k), 24 of them on an address (fewer than an address may hold),
// a fresh address for each one that comes later.
constexpr int silent_per_address = 24;

enum class joined { yes, full, refused };

joined join_silent(int index, silent_player& silent) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int bytes = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  int address = index / silent_per_address;
  from.sin_addr.s_addr = htonl((127u << 24) | static_cast<uint32_t>((100 + address % 150) << 16) |
                               static_cast<uint32_t>((address / 150 % 256) << 8) |
                               static_cast<uint32_t>(1 + index % silent_per_address));
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) give_up("cannot bind a silent player");
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(4000);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return joined::refused;
  }
  std::string greeting;
  auto deadline = steady::now() + answer_patience;
  while (!ends_with(greeting, "add>> ") && greeting.find("disconnected:") == std::string::npos) {
    pollfd wanted = {fd, POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count());
    if (left <= 0 || poll(&wanted, 1, left) <= 0) give_up("no greeting came to a silent player");
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    greeting.append(buffer, static_cast<size_t>(n));
  }
  if (!ends_with(greeting, "add>> ")) {
    close(fd);
    return greeting.find("the server is full") != std::string::npos ? joined::full : joined::refused;
  }
  std::string lines;
  for (int k = 0; k < 400; ++k) lines += "help\n";
  (void)!send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
  silent.fd = fd;
  return joined::yes;
}

// Whether the server has closed the connection (it dropped the player).
// Its end, closed behind output that the full socket still holds, sends
// nothing while the player does not read; a byte sent to it (a line end,
// an empty line that waits behind the player's other lines) is answered
// with a reset.
bool closed_by_server(int fd) {
  (void)!send(fd, "\n", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  tcp_info state = {};
  socklen_t length = sizeof state;
  return getsockopt(fd, IPPROTO_TCP, TCP_INFO, &state, &length) != 0 || state.tcpi_state != TCP_ESTABLISHED;
}

// The players that never read and were dropped are noticed (a second
// later, when they are looked at next) and come again, each from a fresh
// address, so that the server stays full. Returns how many were dropped.
int replace_dropped(std::vector<silent_player>& silent, int& next_silent) {
  int dropped = 0;
  for (silent_player& s : silent) {
    if (!closed_by_server(s.fd)) continue;
    ++dropped;
    close(s.fd);
    s.fd = -1;
    for (int tries = 0; tries < 50 && join_silent(next_silent++, s) == joined::refused; ++tries) {
    }
  }
  std::erase_if(silent, [](const silent_player& s) { return s.fd == -1; });
  return dropped;
}

// Connections that join and quit at once, from many addresses, each fresh:
// 127.(60 + a).x.y.
void churn(long& joins, int count) {
  for (int k = 0; k < count; ++k, ++joins) {
    in_addr address;
    address.s_addr = htonl((127u << 24) | static_cast<uint32_t>((60 + joins / 60000 % 30) << 16) |
                           static_cast<uint32_t>(1 + joins % 60000));
    int fd = connect_from(address, 4000);
    if (fd == -1) continue;
    send(fd, "quit\n", 5, MSG_NOSIGNAL);
    close(fd);
  }
}

// A newcomer that joins during the storm and stays: its team number and
// when its greeting had come.
struct newcomer {
  player connection;
  int number = 0;
  steady::time_point greeted;
};

// A newcomer from fresh address k (127.8.x.y), read to its greeting; the
// time the greeting (or the refusal) took. One refused is counted.
steady::duration greet_newcomer(int k, std::vector<newcomer>& newcomers, int& refused) {
  in_addr address;
  address.s_addr = htonl((127u << 24) | (8u << 16) | static_cast<uint32_t>((k / 250) << 8) |
                         static_cast<uint32_t>(1 + k % 250));
  auto start = steady::now();
  newcomer comer;
  comer.connection = connect_player_from(address);
  player* p = &comer.connection;
  read_until({p}, [p] { return p->closed || ends_with(p->received, "add>> "); }, "a newcomer's greeting", true);
  comer.greeted = steady::now();
  if (p->closed) {
    ++refused;
    close(p->fd);
    return comer.greeted - start;
  }
  size_t at = p->received.find("you are team#");
  if (at == std::string::npos) give_up("a newcomer was not told its team");
  comer.number = std::atoi(p->received.c_str() + at + 13);
  p->received.clear();
  newcomers.push_back(std::move(comer));
  return newcomers.back().greeted - start;
}

// The players' team numbers, from their greetings ("you are team#<n>").
int team_number(const player& p) {
  size_t at = p.received.find("you are team#");
  if (at == std::string::npos) give_up("a player was not told its team");
  return std::atoi(p.received.c_str() + at + 13);
}

// The first players place the mechs in pairs over the maps: the first of
// them runs the set-up script, written to the set-up file for the run and
// then put back as it was; every mech must appear.
void place_mechs(std::vector<player>& players, int mechs, int maps, const std::string& setup_file) {
  int team_count = std::max(2, (mechs + mechs_per_team_limit - 1) / mechs_per_team_limit);
  if (mechs < 2 || mechs % 2 != 0 || maps < 1) give_up("--mechs needs an even number, --maps at least 1");
  if (static_cast<int>(players.size()) < team_count) give_up("too few players for the mechs' teams");
  const mech_pairs placing{mechs, team_count, maps};
  std::vector<int> numbers;
  std::vector<player*> placers;
  for (int t = 0; t < team_count; ++t) {
    numbers.push_back(team_number(players[static_cast<size_t>(t)]));
    placers.push_back(&players[static_cast<size_t>(t)]);
  }
  std::string before;
  {
    std::ifstream file(setup_file);
    before.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  if (!placing.write_script(setup_file, mechs, numbers)) give_up("cannot write " + setup_file);
  for (player* p : placers) p->received.clear();
  send_line(*placers[0], "setup");
  const std::string placed = " appears on the battlefield.\n";
  read_until(placers, [&] {
    int seen = 0;
    for (player* p : placers) seen += count_of(p->received, placed);
    return seen >= mechs;
  }, "the mechs placed");
  std::ofstream file(setup_file);
  if (!(file << before).flush()) give_up("cannot write " + setup_file);
}

}  // namespace

int main(int argc, char** argv) {
  program_name = "news_storm_load";
  if (argc < 3) give_up("usage: news_storm_load <server pid> <server log> --storm S [options]");
  const char* pid = argv[1];
  std::string log = argv[2];
  auto options = options_of(argc - 1, argv + 1, {"storm", "seconds", "players", "addresses", "silent", "mechs", "maps", "setup"});
  std::string storm = options.count("storm") ? options["storm"] : "";
  int seconds = options.count("seconds") ? std::atoi(options["seconds"].c_str()) : 60;
  int count = options.count("players") ? std::atoi(options["players"].c_str()) : 32;
  int addresses = options.count("addresses") ? std::atoi(options["addresses"].c_str()) : 1;
  int most_silent = options.count("silent") ? std::atoi(options["silent"].c_str()) : 1 << 20;
  if (storm != "setup" && storm != "rename" && storm != "joins" && storm != "full" && storm != "full_mechs" &&
      storm != "lines") give_up("no such storm: " + storm);
  const bool full = storm == "full" || storm == "full_mechs";

  steady_reader reader;
  for (auto end = steady::now() + connect_patience; !reader.greeted();) {
    if (reader.closed() || steady::now() > end) give_up("the reader was not greeted");
    std::this_thread::sleep_for(10ms);
  }
  std::vector<player> players;
  // 400 lines a second from each player: one write each second.
  std::string burst;
  for (int k = 0; k < 400; ++k) burst += k % 3 == 0 ? "ready\n" : k % 3 == 1 ? "help\n" : "wind\n";
  if (storm != "joins") players = join_players(count, addresses, storm == "lines");
  if (storm == "full_mechs") {
    if (!options.count("maps") || !options.count("setup")) give_up("the full_mechs storm needs --maps and --setup");
    int mechs = options.count("mechs") ? std::atoi(options["mechs"].c_str()) : mechs_per_game_limit;
    place_mechs(players, mechs, std::atoi(options["maps"].c_str()), options["setup"]);
  }
  std::unique_ptr<bystander> asker;
  if (storm == "lines") asker = std::make_unique<bystander>();
  // The server is filled with players that never read, up to its limit (a
  // connection told that the server is full) or --silent; then a few leave,
  // so that connections can join and quit in their places.
  std::vector<silent_player> silent;
  int next_silent = 0;
  int fullest = 0, least = 0, silent_dropped = 0;
  constexpr int churn_places = 4;
  if (full) {
    int refusals = 0;
    auto next_look = steady::now() + 1s;
    while (static_cast<int>(silent.size()) < most_silent) {
      // The first may be dropped before the last have joined.
      if (steady::now() >= next_look) {
        silent_dropped += replace_dropped(silent, next_silent);
        next_look += 1s;
      }
      silent_player joiner;
      joined result = join_silent(next_silent++, joiner);
      if (result == joined::full) break;
      if (result == joined::refused) {
        if (++refusals > 1000) give_up("the server refused 1,000 silent players, not for being full");
        std::this_thread::sleep_for(10ms);
        continue;
      }
      silent.push_back(joiner);
    }
    fullest = 1 + static_cast<int>(players.size() + silent.size());
    least = fullest;
    for (int k = 0; k < churn_places && !silent.empty(); ++k) {
      close(silent.back().fd);
      silent.pop_back();
    }
  }
  long log_before = file_size(log);
  long read_before = reader.bytes();
  auto start = steady::now();
  int second = 0;
  long joins = 0;
  std::vector<newcomer> newcomers;
  steady::duration worst_greeting{};
  int refused = 0;
  while (steady::now() < start + std::chrono::seconds(seconds)) {
    if (storm == "joins") {
      if (steady::now() >= start + std::chrono::seconds(second)) {
        worst_greeting = std::max(worst_greeting, greet_newcomer(second / 2, newcomers, refused));
        second += 2;
      }
      for (newcomer& comer : newcomers) {
        static char buffer[1 << 16];
        while (recv(comer.connection.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
      }
      // As fast as connections go, from many addresses in turn.
      for (int k = 0; k < 50; ++k, ++joins) {
        int fd = connect_from(address_of(static_cast<int>(joins % 200), static_cast<int>(joins / 200 % 200)), 4000);
        if (fd == -1) continue;
        send(fd, "quit\n", 5, MSG_NOSIGNAL);
        close(fd);
      }
      continue;
    }
    if (steady::now() >= start + std::chrono::seconds(second)) {
      for (size_t k = 0; k < players.size(); ++k) {
        if (players[k].closed) continue;
        std::string rename = "teamname n" + std::to_string(k) + (second % 2 == 0 ? "a" : "b") + "\n";
        std::string text = storm == "setup"    ? "setup\n"
                           : storm == "rename" ? rename
                           : storm == "lines"  ? burst
                                               : rename + "setup\n";
        // What the server has not taken yet of the last second's stays
        // behind: the player sends what goes now.
        if (send(players[k].fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN &&
            errno != EWOULDBLOCK) {
          players[k].closed = true;
        }
      }
      if (full) {
        silent_dropped += replace_dropped(silent, next_silent);
        least = std::min(least, 1 + static_cast<int>(players.size() + silent.size()));
      }
      ++second;
    }
    if (full) churn(joins, 10);
    drain(players);
    std::this_thread::sleep_for(20ms);
  }
  double spent = std::chrono::duration<double>(steady::now() - start).count();
  long read_bytes = reader.bytes() - read_before;
  long logged = file_size(log) - log_before;
  // The reader goes on reading for a while after the storm, until it has
  // read of every newcomer's join.
  auto all_read = [&] {
    steady::time_point when;
    for (const newcomer& comer : newcomers) {
      if (!reader.join_read(comer.number, when)) return false;
    }
    return true;
  };
  for (auto end = steady::now() + 60s; !reader.closed() && !all_read() && steady::now() < end;) {
    std::this_thread::sleep_for(100ms);
  }
  steady::duration longest_wait{};
  for (const newcomer& comer : newcomers) {
    steady::time_point when = steady::now();
    reader.join_read(comer.number, when);
    longest_wait = std::max(longest_wait, when - comer.greeted);
  }
  bool stayed = !reader.closed();
  reader.stop();
  if (asker) asker->stop();
  printf("%s_reader_stayed: %d readers\n", storm.c_str(), stayed ? 1 : 0);
  printf("%s_reader_answers: %ld answers\n", storm.c_str(), reader.answers());
  printf("%s_reader_news: %.0f bytes_per_s\n", storm.c_str(), read_bytes / spent);
  printf("%s_log: %.0f bytes_per_s\n", storm.c_str(), logged / spent);
  printf("%s_peak_rss: %.1f MB\n", storm.c_str(), status_kilobytes(pid, "VmHWM:") / 1024.0);
  if (full) {
    printf("%s_players_held: %d players\n", storm.c_str(), fullest);
    printf("%s_players_least: %d players\n", storm.c_str(), least);
    printf("%s_silent_dropped: %d players\n", storm.c_str(), silent_dropped);
  }
  if (asker) printf("%s_bystander_worst: %.1f ms\n", storm.c_str(), asker->worst_ms());
  if (storm == "joins") {
    printf("joins_newcomers_refused: %d newcomers\n", refused);
    printf("joins_newcomer_greeting_worst: %.3f s\n", std::chrono::duration<double>(worst_greeting).count());
    printf("joins_reader_longest_news_wait: %.3f s\n", std::chrono::duration<double>(longest_wait).count());
  }
  return 0;
}

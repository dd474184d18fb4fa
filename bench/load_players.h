#pragma once
// What the loads of the game benchmarks share: players on port 4000, each
// from a loopback address of its own, that send lines and read what comes
// with bounded waits, and what /proc tells of the server process.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace load {

using steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The server may still be loading its battlefield.
constexpr auto connect_patience = 60s;
// Placing hundreds of mechs or ending a long phase: every wait is bounded.
constexpr auto answer_patience = 300s;

// The program's name in its messages; each load sets it.
inline const char* program_name = "load";

[[noreturn]] inline void give_up(const std::string& why) {
  fprintf(stderr, "%s: %s\n", program_name, why.c_str());
  exit(1);
}

// Player k's own address, 127.0.1.1, 127.0.1.2, ...: the server takes only
// a few connections from one address.
inline in_addr player_address(int k) {
  in_addr address;
  address.s_addr = htonl((127u << 24) | static_cast<uint32_t>((1 + k / 250) << 8) | static_cast<uint32_t>(1 + k % 250));
  return address;
}

struct player {
  int fd = -1;
  std::string received;
  steady::time_point last_arrival;
  bool closed = false;
};

// A connection from the address to the port; -1 when the server does not
// take it.
inline int connect_from(in_addr address, uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in from = {};
  from.sin_family = AF_INET;
  from.sin_addr = address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) give_up("cannot bind a player's address");
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) return fd;
  close(fd);
  return -1;
}

// A connection from player k's address to the port; -1 when the server
// does not take it.
inline int connect_from_player(int k, uint16_t port) { return connect_from(player_address(k), port); }

// A player connected from the address.
inline player connect_player_from(in_addr address) {
  steady::time_point deadline = steady::now() + connect_patience;
  while (steady::now() < deadline) {
    int fd = connect_from(address, 4000);
    if (fd != -1) {
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      player p;
      p.fd = fd;
      return p;
    }
    std::this_thread::sleep_for(10ms);
  }
  give_up("cannot connect");
}

inline player connect_player(int k) { return connect_player_from(player_address(k)); }

inline void send_line(player& p, const std::string& line) {
  std::string text = line + "\n";
  if (send(p.fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    give_up("cannot send \"" + line + "\"");
  }
}

// Reads what comes to the players until done() holds, noting when each
// player's last bytes came. A connection the server closes ends the load,
// unless closing_allowed: then the player is marked closed.
inline void read_until(std::vector<player*> players, const std::function<bool()>& done, const char* what,
                       bool closing_allowed = false) {
  steady::time_point deadline = steady::now() + answer_patience;
  std::vector<pollfd> fds(players.size());
  static char buffer[1 << 16];
  while (!done()) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count());
    for (size_t i = 0; i < players.size(); ++i) fds[i] = {players[i]->closed ? -1 : players[i]->fd, POLLIN, 0};
    if (left <= 0 || poll(fds.data(), fds.size(), left) <= 0) give_up(std::string("no end came: ") + what);
    for (size_t i = 0; i < players.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(players[i]->fd, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) {
        if (!closing_allowed) give_up(std::string("the server closed a connection: ") + what);
        players[i]->closed = true;
        continue;
      }
      if (n < 0) continue;
      players[i]->received.append(buffer, static_cast<size_t>(n));
      players[i]->last_arrival = steady::now();
    }
  }
}

inline bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Whether the text holds the answer to "wind" and ends with a prompt after it.
inline bool wind_answered(const std::string& text, const std::string& prompt_end) {
  size_t at = text.rfind("wind is coming from ");
  return at != std::string::npos && ends_with(text, prompt_end) && text.size() - at > prompt_end.size();
}

// Everything sent to the players so far has come once each has its answer
// to "wind" (the server answers a connection in order); then their texts
// start afresh. Returns what each had received. prompt_end: how the
// prompt after the answer ends.
inline std::vector<std::string> settle(std::vector<player*> players, const std::string& prompt_end) {
  for (player* p : players) send_line(*p, "wind");
  read_until(
      players,
      [&] {
        for (player* p : players) {
          if (!wind_answered(p->received, prompt_end)) return false;
        }
        return true;
      },
      "the answers to \"wind\"");
  std::vector<std::string> texts;
  for (player* p : players) {
    texts.push_back(p->received);
    p->received.clear();
  }
  return texts;
}

// The teams join one after the other, each read up to its placing prompt;
// then everything sent to them has come. The players, and pointers to them.
struct joined_teams {
  std::vector<player> teams;
  std::vector<player*> all;
};

inline joined_teams join_teams(int count) {
  joined_teams joined;
  joined.teams.resize(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    player& team = joined.teams[static_cast<size_t>(t)];
    team = connect_player(t);
    joined.all.push_back(&team);
    read_until({&team}, [&] { return ends_with(team.received, "\nadd>> "); }, "a greeting");
  }
  settle(joined.all, "\nadd>> ");
  return joined;
}

// The options "--name value" that follow the first argument, by name; one
// that is not known or has no value ends the load.
inline std::map<std::string, std::string> options_of(int argc, char** argv, const std::vector<std::string>& known) {
  std::map<std::string, std::string> options;
  for (int a = 2; a < argc; a += 2) {
    std::string name = argv[a];
    if (name.rfind("--", 0) != 0 || std::find(known.begin(), known.end(), name.substr(2)) == known.end()) {
      give_up("unknown argument " + name);
    }
    if (a + 1 >= argc) give_up("no value for " + name);
    options[name.substr(2)] = argv[a + 1];
  }
  return options;
}

inline long status_kilobytes(const char* pid, const char* key) {
  std::ifstream status(std::string("/proc/") + pid + "/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  }
  give_up(std::string("no ") + key + " of process " + pid);
}

// The nanoseconds the process has run on a processor so far.
inline long long processor_nanoseconds(const char* pid) {
  std::ifstream schedstat(std::string("/proc/") + pid + "/schedstat");
  long long nanoseconds = -1;
  if (!(schedstat >> nanoseconds)) give_up(std::string("no processor time of process ") + pid);
  return nanoseconds;
}

inline long microseconds(steady::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

}  // namespace load

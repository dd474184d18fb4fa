// The load of the movement end benchmark: a game with many mechs ends its
// movement phase while one more player asks the server something.
//   movement_end_load <setup file> [--mechs N] [--per-team M] [--design FILE] [--server <pid>]
// The teams (N / M of them, rounded up, each with M mechs but the last) join
// on port 4000, each from a loopback address of its own; the program writes
// the set-up script to <setup file> (the file "setup" beside the server),
// and the first team runs it: every mech is placed on a hex of its own, as
// far as the battlefield has hexes, spread over both maps of the bundled
// battlefield, the mechs of every other team facing north and the rest
// south, so that many see each other. Every mech must be placed. All teams
// end the placing phase; one more player joins (it waits for the next turn
// and plays no part); all teams but the last declare the movement finished.
// Then the last team sends "ready", which ends the movement (stacking,
// piloting rolls, the spotting of every pair of mechs), and at once the
// waiting player sends "teams". Prints, in microseconds, "answer: <us>" (the
// waiting player's answer, from the moment it sent the command) and "end:
// <us>" (from the last "ready" until that team's fire prompt), and with
// --server the processor time the server spent meanwhile ("processor:
// <us>"; on a busy machine the answer waits for processors too), the peak
// resident size of the server over its whole run ("peak_rss: <kB>") and
// its resident size after the end of movement ("rss: <kB>"). N and M
// default to the most mechs the server lets a game and a team have.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/mech_limits.h"

using steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// The server may still be loading its battlefield.
constexpr auto connect_patience = 30s;
// Placing hundreds of mechs or ending a long phase: every wait is bounded.
constexpr auto answer_patience = 120s;

[[noreturn]] void give_up(const std::string& why) {
  fprintf(stderr, "movement_end_load: %s\n", why.c_str());
  exit(1);
}

// Player k's own address, 127.0.1.1, 127.0.1.2, ...: the server takes only
// a few connections from one address.
in_addr player_address(int k) {
  in_addr address;
  address.s_addr = htonl((127u << 24) | static_cast<uint32_t>((1 + k / 250) << 8) | static_cast<uint32_t>(1 + k % 250));
  return address;
}

struct player {
  int fd = -1;
  std::string received;
  steady::time_point last_arrival;
};

player connect_player(int k) {
  steady::time_point deadline = steady::now() + connect_patience;
  while (steady::now() < deadline) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr = player_address(k);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) give_up("cannot bind a player's address");
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(4000);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      player p;
      p.fd = fd;
      return p;
    }
    close(fd);
    std::this_thread::sleep_for(10ms);
  }
  give_up("cannot connect");
}

void send_line(player& p, const std::string& line) {
  std::string text = line + "\n";
  if (send(p.fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    give_up("cannot send \"" + line + "\"");
  }
}

// Reads what comes to the players until done() holds, noting when each
// player's last bytes came.
void read_until(std::vector<player*> players, const std::function<bool()>& done, const char* what) {
  steady::time_point deadline = steady::now() + answer_patience;
  std::vector<pollfd> fds(players.size());
  char buffer[65536];
  while (!done()) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count());
    for (size_t i = 0; i < players.size(); ++i) fds[i] = {players[i]->fd, POLLIN, 0};
    if (left <= 0 || poll(fds.data(), fds.size(), left) <= 0) give_up(std::string("no end came: ") + what);
    for (size_t i = 0; i < players.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(players[i]->fd, buffer, sizeof buffer);
      if (n == 0) give_up(std::string("the server closed a connection: ") + what);
      if (n < 0) continue;
      players[i]->received.append(buffer, static_cast<size_t>(n));
      players[i]->last_arrival = steady::now();
    }
  }
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Whether the text holds the answer to "wind" and ends with a prompt after it.
bool wind_answered(const std::string& text, const std::string& prompt_end) {
  size_t at = text.rfind("wind is coming from ");
  return at != std::string::npos && ends_with(text, prompt_end) && text.size() - at > prompt_end.size();
}

// Everything sent to the players so far has come once each has its answer
// to "wind" (the server answers a connection in order); then their texts
// start afresh. Returns what each had received. prompt_end: how the
// prompt after the answer ends.
std::vector<std::string> settle(std::vector<player*> players, const std::string& prompt_end) {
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

// The hexes of the bundled battlefield that a mech may stand on and face
// north or south from: columns 01 to 15 and rows 02 to 16 of both maps, in
// an order that spreads the first of them over the whole battlefield.
std::vector<std::string> battlefield_hexes() {
  std::vector<std::string> hexes;
  for (int row = 2; row <= 16; ++row) {
    for (int map = 1; map <= 2; ++map) {
      for (int column = 1; column <= 15; ++column) {
        char hex[16];
        snprintf(hex, sizeof hex, "%02d%02d,%d", column, row, map);
        hexes.push_back(hex);
      }
    }
  }
  return hexes;
}

std::string placement(int k, int total, bool north) {
  static const std::vector<std::string> hexes = battlefield_hexes();
  int count = static_cast<int>(hexes.size());
  // Spread evenly while there are hexes enough; past that some share.
  int index = total <= count ? static_cast<int>(static_cast<long>(k) * count / total) : k % count;
  const std::string& hex = hexes[static_cast<size_t>(index)];
  int column = std::stoi(hex.substr(0, 2)), row = std::stoi(hex.substr(2, 2));
  char faced[16];
  snprintf(faced, sizeof faced, "%02d%02d,%s", column, north ? row - 1 : row + 1, hex.substr(5).c_str());
  return hex + ":" + faced;
}

long status_kilobytes(const char* pid, const char* key) {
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
long long processor_nanoseconds(const char* pid) {
  std::ifstream schedstat(std::string("/proc/") + pid + "/schedstat");
  long long nanoseconds = -1;
  if (!(schedstat >> nanoseconds)) give_up(std::string("no processor time of process ") + pid);
  return nanoseconds;
}

long microseconds(steady::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr,
            "usage: movement_end_load <setup file> [--mechs N] [--per-team M] [--design FILE] [--server <pid>]\n");
    return 2;
  }
  const char* setup_file = argv[1];
  int mechs = mechs_per_game_limit, per_team = mechs_per_team_limit;
  std::string design = "AG-4-d.mech";
  const char* server_pid = nullptr;
  for (int a = 2; a < argc; ++a) {
    if (a + 1 >= argc) give_up(std::string("no value for ") + argv[a]);
    if (strcmp(argv[a], "--mechs") == 0) {
      mechs = atoi(argv[++a]);
    } else if (strcmp(argv[a], "--per-team") == 0) {
      per_team = atoi(argv[++a]);
    } else if (strcmp(argv[a], "--design") == 0) {
      design = argv[++a];
    } else if (strcmp(argv[a], "--server") == 0) {
      server_pid = argv[++a];
    } else {
      give_up(std::string("unknown argument ") + argv[a]);
    }
  }
  if (mechs < 2 || per_team < 1) give_up("at least two mechs, at least one a team");
  int team_count = (mechs + per_team - 1) / per_team;
  if (team_count < 2) team_count = 2;  // a game needs two teams

  // The teams join one after the other.
  std::vector<player> teams(static_cast<size_t>(team_count));
  std::vector<player*> all;
  for (int t = 0; t < team_count; ++t) {
    teams[t] = connect_player(t);
    all.push_back(&teams[t]);
    read_until({&teams[t]}, [&] { return ends_with(teams[t].received, "\nadd>> "); }, "a greeting");
  }
  settle(all, "\nadd>> ");

  // The set-up script places every mech; the teams hold them as evenly as
  // the limit of a team allows.
  {
    std::ofstream script(setup_file);
    for (int k = 0; k < mechs; ++k) {
      int t = k * team_count / mechs;
      script << "team#" << t + 1 << ":addmech m" << k << " " << placement(k, mechs, t % 2 == 0) << " " << design
             << "\n";
    }
    if (!script.flush()) give_up(std::string("cannot write ") + setup_file);
  }
  send_line(teams[0], "setup");
  int placed = 0;
  for (const std::string& text : settle(all, "\nadd>> ")) placed += count_of(text, " appears on the battlefield.\n");
  if (placed != mechs) {
    give_up("the script placed " + std::to_string(placed) + " of " + std::to_string(mechs) + " mechs");
  }

  // The placing phase ends with the initiative.
  for (player* p : all) send_line(*p, "ready");
  settle(all, "\nmove>> ");

  // A player who joins now waits for the next turn.
  player waiting = connect_player(team_count);
  read_until({&waiting}, [&] { return ends_with(waiting.received, "\nwait>> "); }, "the waiting player's greeting");
  settle(all, "\nmove>> ");
  waiting.received.clear();

  for (int t = 0; t + 1 < team_count; ++t) {
    send_line(teams[t], "ready");
    read_until({&teams[t]}, [&] { return ends_with(teams[t].received, "\nmove> "); }, "a \"ready\"");
  }
  std::vector<player*> others(all.begin(), all.end() - 1);
  others.push_back(&waiting);
  settle(others, "> ");

  player& last = teams.back();
  last.received.clear();
  long long processor_before = server_pid != nullptr ? processor_nanoseconds(server_pid) : 0;
  steady::time_point ready_sent = steady::now();
  send_line(last, "ready");
  steady::time_point asked = steady::now();
  send_line(waiting, "teams");
  read_until(
      {&last, &waiting},
      [&] {
        size_t answer = waiting.received.find("teams in the game are:\n");
        return ends_with(last.received, "\nfire>> ") && answer != std::string::npos &&
               waiting.received.find("(yourself)\n\nwait>> ", answer) != std::string::npos;
      },
      "the end of movement");
  if (last.received.find("you spot the following mechs:\n") == std::string::npos ||
      waiting.received.find("you spot the following mechs:\n") == std::string::npos) {
    give_up("the movement ended without the spotting");
  }
  printf("answer: %ld\n", microseconds(waiting.last_arrival - asked));
  printf("end: %ld\n", microseconds(last.last_arrival - ready_sent));
  if (server_pid != nullptr) {
    printf("processor: %lld\n", (processor_nanoseconds(server_pid) - processor_before) / 1000);
    printf("peak_rss: %ld\n", status_kilobytes(server_pid, "VmHWM:"));
    printf("rss: %ld\n", status_kilobytes(server_pid, "VmRSS:"));
  }
  for (player* p : all) close(p->fd);
  close(waiting.fd);
}

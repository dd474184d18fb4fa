// The loads of the command table benchmark whose texts grow with the
// battlefield, on a landscape of many maps side by side with every hex
// burning and none smoking yet:
//   texts_load <server pid> [--players P] [--reopens R]
// The turn end: two teams, each from a loopback address of its own and with
// a display from there, place a mech each and play a turn; the last
// "ready" of the physical phase ends the turn, and fire fills the landscape
// with smoke. Prints the server's processor time for it, the largest text a
// team got (up to its placing prompt) and how many of the players the
// server closed:
//   turn_end_unsmoked_processor: <ms> ms
//   turn_end_unsmoked_answer: <bytes> bytes
//   turn_end_unsmoked_dropped: <players> askers
// Display reopens: P more players (default 50) join, and each opens its
// display R times (default 50), round by round, reading the first line of
// each and closing it, while the first team asks "teams" again and again.
// Prints the server's processor time over all of them, how many displays
// the server took (the others it refused), and the first team's longest
// wait for its answer:
//   display_reopens_processor: <ms> ms
//   display_reopens_accepted: <displays> askers
//   display_reopens_bystander_worst: <ms> ms

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/load_players.h"

using namespace load;

namespace {

const char* server_pid = nullptr;

// A display connection from player k's address; the socket.
int open_display(int k) {
  int fd = connect_from_player(k, 4001);
  if (fd == -1) give_up("cannot open a display");
  return fd;
}

// The first line the server sends on the socket (empty when it closes
// before one comes).
std::string first_line(int fd) {
  std::string text;
  steady::time_point deadline = steady::now() + answer_patience;
  char c;
  while (text.empty() || text.back() != '\n') {
    pollfd readable = {fd, POLLIN, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count());
    if (left <= 0 || poll(&readable, 1, left) <= 0) give_up("no first line on a display");
    if (read(fd, &c, 1) != 1) break;
    text += c;
  }
  return text;
}

// Every team says "ready"; the phase has ended when each has the prompt of
// the next (or was closed). The server's processor time for the last
// "ready", the largest text a team got after it, and the teams closed.
struct phase_end {
  double milliseconds;
  size_t largest;
  int closed;
};

phase_end all_ready(std::vector<player*> teams, const std::string& next_prompt) {
  for (size_t t = 0; t + 1 < teams.size(); ++t) send_line(*teams[t], "ready");
  settle(std::vector<player*>(teams.begin(), teams.end() - 1), "> ");
  for (player* p : teams) p->received.clear();
  long long before = processor_nanoseconds(server_pid);
  send_line(*teams.back(), "ready");
  read_until(
      teams,
      [&] {
        for (player* p : teams) {
          if (!p->closed && !ends_with(p->received, next_prompt)) return false;
        }
        return true;
      },
      "the end of a phase", true);
  phase_end end{(processor_nanoseconds(server_pid) - before) / 1e6, 0, 0};
  for (player* p : teams) {
    end.largest = std::max(end.largest, p->received.size());
    end.closed += p->closed;
  }
  return end;
}

// A player that asks "teams" again and again until stopped, and keeps its
// longest wait for the answer.
class asking_player {
 public:
  explicit asking_player(player& p) : p_(p), worker_([this] { ask(); }) {}
  ~asking_player() { stop(); }
  void stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
  }
  double worst_milliseconds() const { return worst_ / 1e3; }

 private:
  void ask() {
    while (!stopping_) {
      p_.received.clear();
      steady::time_point asked = steady::now();
      send_line(p_, "teams");
      char buffer[65536];
      while (!ends_with(p_.received, "\nadd>> ")) {
        pollfd readable = {p_.fd, POLLIN, 0};
        if (poll(&readable, 1, 300000) <= 0) give_up("no answer to \"teams\"");
        ssize_t n = read(p_.fd, buffer, sizeof buffer);
        if (n <= 0) give_up("the asking player was closed");
        p_.received.append(buffer, static_cast<size_t>(n));
      }
      worst_ = std::max(worst_, static_cast<long>(microseconds(steady::now() - asked)));
      std::this_thread::sleep_for(10ms);
    }
  }

  player& p_;
  std::atomic<bool> stopping_{false};
  long worst_ = 0;
  std::thread worker_;
};

}  // namespace

int main(int argc, char** argv) {
  program_name = "texts_load";
  if (argc < 2) {
    fprintf(stderr, "usage: texts_load <server pid> [--players P] [--reopens R]\n");
    return 2;
  }
  server_pid = argv[1];
  std::map<std::string, std::string> options = options_of(argc, argv, {"players", "reopens"});
  int players = options.count("players") ? atoi(options["players"].c_str()) : 50;
  int reopens = options.count("reopens") ? atoi(options["reopens"].c_str()) : 50;
  if (players < 1 || reopens < 1) give_up("--players and --reopens are at least 1");

  // The turn end.
  joined_teams joined = join_teams(2);
  std::vector<player*>& teams = joined.all;
  std::vector<int> displays;
  for (int t = 0; t < 2; ++t) {
    displays.push_back(open_display(t));
    if (first_line(displays.back()) != "version 0\n") give_up("a team's display was refused");
  }
  const char* mechs[] = {"addmech m0 0503:0504 AG-4-d.mech", "addmech m1 0508:0507 AG-4-d.mech"};
  for (int t = 0; t < 2; ++t) {
    send_line(*teams[t], mechs[t]);
    read_until({teams[t]}, [&] { return ends_with(teams[t]->received, "\nadd>> "); }, mechs[t]);
  }
  settle(teams, "\nadd>> ");
  all_ready(teams, "\nmove>> ");
  all_ready(teams, "\nfire>> ");
  all_ready(teams, "\nphys>> ");
  phase_end turn = all_ready(teams, "\nadd>> ");
  printf("turn_end_unsmoked_processor: %.3f ms\n", turn.milliseconds);
  printf("turn_end_unsmoked_answer: %zu bytes\n", turn.largest);
  printf("turn_end_unsmoked_dropped: %d askers\n", turn.closed);
  for (int fd : displays) close(fd);
  if (turn.closed > 0) return 0;

  // Display reopens, with the first team asking aside.
  std::vector<player> openers;
  for (int k = 0; k < players; ++k) {
    openers.push_back(connect_player(2 + k));
    player& p = openers.back();
    read_until({&p}, [&] { return ends_with(p.received, "\nadd>> "); }, "a greeting");
  }
  settle(teams, "\nadd>> ");
  int accepted = 0;
  long long before = processor_nanoseconds(server_pid);
  {
    asking_player asking(*teams[0]);
    for (int round = 0; round < reopens; ++round) {
      for (int k = 0; k < players; ++k) {
        int fd = open_display(2 + k);
        accepted += first_line(fd) == "version 0\n";
        close(fd);
      }
    }
    asking.stop();
    printf("display_reopens_processor: %.3f ms\n", (processor_nanoseconds(server_pid) - before) / 1e6);
    printf("display_reopens_accepted: %d askers\n", accepted);
    printf("display_reopens_bystander_worst: %.3f ms\n", asking.worst_milliseconds());
  }
  for (player& p : openers) close(p.fd);
  for (player* p : teams) close(p->fd);
}

// The load of the bound benchmark: the server has loaded the landscape the
// script gave it (many maps, a fire on each), and each path that the
// landscape reaches runs while another player (the bystander) asks "teams"
// again and again, each time its answer has come.
//   bound_load --server <pid> [--displays N] [--reading 1]
// Two teams join on port 4000, each from a loopback address of its own;
// the second is the bystander. Then, one after the other:
//   load            the time from the load's start (the script starts it as
//                   it starts the server) until the first team is greeted
//   display_feed    a display opened from the first team's address, read
//                   as fast as it comes until "landend"
//   landinfo, landchanges, hexinfo 0808,1
//                   asked by the first team
//   movement_end    each team places a mech (side by side on the first
//                   map) and the teams get ready; a third player who
//                   joined after placing is the bystander while the last
//                   "ready" of the movement phase ends it (the lines of
//                   sight between the mechs are traced)
//   turn_end        the teams get ready through the turn; the third
//                   player is the bystander while the last "ready" of
//                   the physical phase ends the turn (fire and smoke
//                   spread)
//   idle_displays   with --displays N, last: N more players join, each
//                   opens a display that never reads, and they are held
//                   open while the bystander asks, from before the first
//                   opens until idle_hold has passed; the time is that of
//                   the opening (until every display has its first
//                   bytes), no bytes are counted, and
//                   idle_displays_rss is the server's resident size then;
//                   with --reading 1 the displays read all that comes as
//                   fast as it comes, each opened again once its feed has
//                   ended (or the server closed it), and the path is
//                   reading_displays
//   idle_display_turns
//                   with --idle-turns T, last: the waiting player leaves,
//                   a display of the first team's opens and is never read
//                   while both teams play T more turns (every phase ends
//                   with their ready; each turn's end spreads the fires
//                   and sends every display the feed of the changes);
//                   after each turn end
//                     idle_display_turn_<k>_rss: <kB>   the server's size
//                     idle_display_turn_<k>_report: <bytes>  what the
//                                                       first team was
//                                                       sent in the turn
//                     idle_display_turn_<k>_open: 0|1   whether the server
//                                                       still holds the
//                                                       display open
// For each path prints, in microseconds, kilobytes and bytes,
//   <path>: <us>                 until the path's answer (or feed) ended
//   <path>_bystander_wait: <us>  the bystander's worst wait for an answer
//   <path>_bytes: <bytes>        what the path sent its asker (or display)
//   <path>_peak_rss: <kB>        the server's peak resident size so far

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/load_players.h"

using namespace load;

namespace {

const char* server_pid = nullptr;

// The bystander's answer to "teams" has come, with its prompt. The answer
// is the last thing the bystander is sent, behind whatever the path sends
// it (a turn's report of megabytes): it is looked for from the end, and
// only once a prompt has come, so that the reads of a long report do not
// each search all of it again.
bool teams_answered(const std::string& text) {
  if (!ends_with(text, ">> ")) return false;
  size_t answer = text.rfind("teams in the game are:\n");
  return answer != std::string::npos && text.find(" (yourself)\n", answer) != std::string::npos;
}

struct path_figures {
  long took = 0;
  long worst_wait = 0;
  unsigned long long bytes = 0;
};

// Takes what the bystander's socket holds; once its answer to "teams" has
// come, its wait since it asked is counted and true is returned.
bool bystander_answered(player& bystander, path_figures& figures, steady::time_point asked) {
  static char buffer[1 << 16];
  ssize_t n = read(bystander.fd, buffer, sizeof buffer);
  if (n == 0) give_up("the server closed the bystander's connection");
  if (n > 0) bystander.received.append(buffer, static_cast<size_t>(n));
  if (!teams_answered(bystander.received)) return false;
  figures.worst_wait = std::max(figures.worst_wait, microseconds(steady::now() - asked));
  bystander.received.clear();
  return true;
}

// Reads the asker (or the display, when display_fd is not -1) until what it
// gets ends with end, while the bystander asks "teams" each time its answer
// has come; the bystander's last question is answered before this ends.
// The display's bytes are counted, not kept.
path_figures run_path(player& asker, int display_fd, const std::string& end, player& bystander,
                      steady::time_point started) {
  path_figures figures;
  std::string tail;  // the display's last bytes
  bool path_done = false;
  steady::time_point asked = steady::now();
  send_line(bystander, "teams");
  steady::time_point deadline = steady::now() + answer_patience;
  static char buffer[1 << 16];
  while (true) {
    if (steady::now() > deadline) give_up("no end came: " + end);
    pollfd fds[2] = {{display_fd != -1 ? display_fd : asker.fd, POLLIN, 0}, {bystander.fd, POLLIN, 0}};
    if (poll(fds, 2, 1000) < 0) give_up("poll failed");
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(fds[0].fd, buffer, sizeof buffer);
      if (n == 0) give_up("the server closed the asker's connection: " + end);
      if (n > 0) {
        figures.bytes += static_cast<unsigned long long>(n);
        std::string& text = display_fd != -1 ? tail : asker.received;
        text.append(buffer, static_cast<size_t>(n));
        if (display_fd != -1 && tail.size() > 64) tail.erase(0, tail.size() - 64);
        if (!path_done && ends_with(text, end)) {
          path_done = true;
          figures.took = microseconds(steady::now() - started);
        }
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (bystander_answered(bystander, figures, asked)) {
        if (path_done) break;
        asked = steady::now();
        send_line(bystander, "teams");
      }
    }
  }
  return figures;
}

void print(const std::string& path, const path_figures& figures) {
  printf("%s: %ld\n", path.c_str(), figures.took);
  printf("%s_bystander_wait: %ld\n", path.c_str(), figures.worst_wait);
  printf("%s_bytes: %llu\n", path.c_str(), figures.bytes);
  printf("%s_peak_rss: %ld\n", path.c_str(), status_kilobytes(server_pid, "VmHWM:"));
  fflush(stdout);
}

// How long the displays that never read are held open.
constexpr auto idle_hold = std::chrono::seconds(10);

// Count more teams join from addresses of their own and each opens a
// display that it never reads (or, reading, reads as fast as it can and
// opens again after its feed's end); they are held open while the
// bystander asks "teams" again and again, from before the first display
// opens, then closed.
void idle_displays(int count, player& bystander, bool reading) {
  std::vector<player> watchers;
  for (int k = 0; k < count; ++k) {
    watchers.push_back(connect_player(3 + k));
    read_until({&watchers.back()}, [&] { return ends_with(watchers.back().received, ">> "); }, "a greeting");
  }
  bystander.received.clear();
  path_figures figures;
  steady::time_point started = steady::now(), asked = started;
  send_line(bystander, "teams");
  std::vector<int> displays;
  for (int k = 0; k < count; ++k) {
    int display = -1;
    for (steady::time_point end = steady::now() + connect_patience; display == -1 && steady::now() < end;) {
      display = connect_from(player_address(3 + k), 4001);
    }
    if (display == -1) give_up("cannot open a display");
    displays.push_back(display);
  }
  // Until the hold ends and every display has its first bytes (the server
  // has opened its feed), which are never read.
  std::vector<bool> fed(displays.size(), false);
  std::vector<std::string> tails(displays.size());
  size_t unfed = displays.size();
  static char buffer[1 << 16];
  while (steady::now() < started + idle_hold || unfed > 0) {
    if (steady::now() > started + answer_patience) give_up("a display got nothing");
    std::vector<pollfd> fds = {{bystander.fd, POLLIN, 0}};
    std::vector<size_t> polled;
    for (size_t d = 0; d < displays.size(); ++d) {
      if (displays[d] == -1) {
        // Opened again; the server may refuse it for a while.
        displays[d] = connect_from(player_address(3 + static_cast<int>(d)), 4001);
        if (displays[d] == -1) continue;
      }
      if (fed[d] && !reading) continue;
      fds.push_back({displays[d], POLLIN, 0});
      polled.push_back(d);
    }
    if (poll(fds.data(), fds.size(), 100) < 0) give_up("poll failed");
    for (size_t f = 1; f < fds.size(); ++f) {
      if (fds[f].revents == 0) continue;
      size_t d = polled[f - 1];
      if (reading) {
        ssize_t n = read(displays[d], buffer, sizeof buffer);
        if (n > 0) tails[d].append(buffer, static_cast<size_t>(n));
        if (tails[d].size() > 64) tails[d].erase(0, tails[d].size() - 64);
        if (n == 0 || (n < 0 && errno != EAGAIN) || ends_with(tails[d], "landend\n")) {
          close(displays[d]);
          displays[d] = -1;
          tails[d].clear();
        }
      }
      if (fed[d]) continue;
      fed[d] = true;
      if (--unfed == 0) figures.took = microseconds(steady::now() - started);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (bystander_answered(bystander, figures, asked)) {
        asked = steady::now();
        send_line(bystander, "teams");
      }
    }
  }
  read_until({&bystander}, [&] { return teams_answered(bystander.received); }, "the bystander's answer");
  figures.worst_wait = std::max(figures.worst_wait, microseconds(steady::now() - asked));
  bystander.received.clear();
  std::string path = reading ? "reading_displays" : "idle_displays";
  print(path, figures);
  printf("%s_rss: %ld\n", path.c_str(), status_kilobytes(server_pid, "VmRSS:"));
  fflush(stdout);
  for (int display : displays) {
    if (display != -1) close(display);
  }
  for (player& p : watchers) close(p.fd);
}

// Whether the server has closed the connection: what it sent is read and
// dropped, as a display that was never read sees it once it looks.
bool closed_by_server(int fd) {
  static char buffer[1 << 16];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return true;
    if (n < 0) return false;
  }
}

// The first team opens a display that it never reads; both teams play
// turns; after each turn's end the server's size, and whether the display
// is still open (looked at only once the turns are over, so that it is
// never read before).
void idle_display_turns(int turns, player& first, player& second) {
  int display = -1;
  for (steady::time_point end = steady::now() + connect_patience; display == -1 && steady::now() < end;) {
    display = connect_from(player_address(0), 4001);
  }
  if (display == -1) give_up("cannot open a display");
  std::vector<long> sizes;
  std::vector<size_t> reports;
  for (int k = 0; k < turns; ++k) {
    size_t report = 0;
    for (const char* next : {"move", "fire", "phys", "add"}) {
      for (player* p : {&first, &second}) send_line(*p, "ready");
      report += settle({&first, &second}, std::string("\n") + next + ">> ")[0].size();
    }
    sizes.push_back(status_kilobytes(server_pid, "VmRSS:"));
    reports.push_back(report);
  }
  bool open = !closed_by_server(display);
  for (int k = 0; k < turns; ++k) {
    printf("idle_display_turn_%d_rss: %ld\n", k + 1, sizes[static_cast<size_t>(k)]);
    printf("idle_display_turn_%d_report: %zu\n", k + 1, reports[static_cast<size_t>(k)]);
  }
  printf("idle_display_open: %d\n", open ? 1 : 0);
  printf("idle_display_turns_peak_rss: %ld\n", status_kilobytes(server_pid, "VmHWM:"));
  fflush(stdout);
  close(display);
}

// The team asks; the answer ends with its prompt.
void ask(const std::string& path, const std::string& line, player& asker, player& bystander) {
  asker.received.clear();
  steady::time_point started = steady::now();
  send_line(asker, line);
  print(path, run_path(asker, -1, "\nadd>> ", bystander, started));
}

// Every team sends "ready"; all of them have the next phase's prompt.
void everybody_ready(std::vector<player*> teams, const std::string& next) {
  for (player* p : teams) send_line(*p, "ready");
  settle(teams, "\n" + next + ">> ");
}

}  // namespace

int main(int argc, char** argv) {
  program_name = "bound_load";
  steady::time_point started = steady::now();
  // The options follow a first argument in the other loads; here there is
  // none.
  std::vector<char*> arguments = {argv[0], argv[0]};
  for (int a = 1; a < argc; ++a) arguments.push_back(argv[a]);
  std::map<std::string, std::string> options =
      options_of(static_cast<int>(arguments.size()), arguments.data(), {"server", "displays", "reading", "idle-turns"});
  if (!options.count("server")) {
    give_up("usage: bound_load --server <pid> [--displays N] [--reading 1] [--idle-turns T]");
  }
  int idle_turns = options.count("idle-turns") ? atoi(options["idle-turns"].c_str()) : 0;
  bool reading = options.count("reading") && options["reading"] == "1";
  int displays = options.count("displays") ? atoi(options["displays"].c_str()) : 0;
  server_pid = options["server"].c_str();

  player first = connect_player(0);
  read_until({&first}, [&] { return ends_with(first.received, "\nadd>> "); }, "a greeting");
  printf("load: %ld\n", microseconds(steady::now() - started));
  printf("load_peak_rss: %ld\n", status_kilobytes(server_pid, "VmHWM:"));
  fflush(stdout);
  player bystander = connect_player(1);
  read_until({&bystander}, [&] { return ends_with(bystander.received, "\nadd>> "); }, "a greeting");
  settle({&first, &bystander}, "\nadd>> ");

  int display = -1;
  for (steady::time_point end = steady::now() + connect_patience; display == -1 && steady::now() < end;) {
    display = connect_from(player_address(0), 4001);
  }
  if (display == -1) give_up("cannot open a display");
  print("display_feed", run_path(first, display, "landend\n", bystander, started = steady::now()));
  close(display);
  settle({&first, &bystander}, "\nadd>> ");

  ask("landinfo", "landinfo", first, bystander);
  ask("landchanges", "landchanges", first, bystander);
  ask("hexinfo", "hexinfo 0808,1", first, bystander);

  // A mech for each team, side by side on the first map; a player who
  // joins after placing waits for the next turn and is the bystander of
  // its end.
  const char* mechs[] = {"addmech m0 0503:0504,1 AG-4-d.mech", "addmech m1 0508:0507,1 AG-4-d.mech"};
  player* teams[] = {&first, &bystander};
  for (int t = 0; t < 2; ++t) {
    teams[t]->received.clear();
    send_line(*teams[t], mechs[t]);
    read_until({teams[t]}, [&] { return ends_with(teams[t]->received, "\nadd>> "); }, "a mech placed");
    if (teams[t]->received.find("appears on the battlefield") == std::string::npos) {
      give_up("no mech placed: " + teams[t]->received);
    }
  }
  everybody_ready({&first, &bystander}, "move");
  player waiting = connect_player(2);
  read_until({&waiting}, [&] { return ends_with(waiting.received, "\nwait>> "); }, "a waiting player's greeting");
  waiting.received.clear();
  send_line(bystander, "ready");
  read_until({&bystander}, [&] { return ends_with(bystander.received, "\nmove> "); }, "a \"ready\"");
  settle({&first, &bystander, &waiting}, "> ");
  first.received.clear();
  started = steady::now();
  send_line(first, "ready");
  print("movement_end", run_path(first, -1, "\nfire>> ", waiting, started));
  settle({&first, &bystander, &waiting}, "> ");
  everybody_ready({&first, &bystander}, "phys");
  send_line(first, "ready");
  read_until({&first}, [&] { return ends_with(first.received, "\nphys> "); }, "a \"ready\"");
  settle({&first, &bystander, &waiting}, "> ");
  bystander.received.clear();
  started = steady::now();
  send_line(bystander, "ready");
  print("turn_end", run_path(bystander, -1, "\nadd>> ", waiting, started));
  if (displays > 0) {
    settle({&first, &bystander, &waiting}, ">> ");
    idle_displays(displays, bystander, reading);
  }
  if (idle_turns > 0) {
    close(waiting.fd);
    waiting.fd = -1;
    settle({&first, &bystander}, ">> ");
    idle_display_turns(idle_turns, first, bystander);
  }
  close(first.fd);
  close(bystander.fd);
  if (waiting.fd != -1) close(waiting.fd);
}

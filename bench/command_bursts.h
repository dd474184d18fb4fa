#pragma once
// The bursts of the command table benchmark: each command as many lines in
// one write (400 by default) from one player, and from each of many players
// of one address (32 by default, as many as the server seats from one
// address; with burst_addresses K, of each of K addresses), while a
// bystander asks "teams" again and again; the figures are
// the bystander's worst wait for an answer and the senders the server
// closed (who are gone for the bursts that follow).
//
// The one player of a command to a mech is the team that owns the mech;
// the players of the address are new players without mechs, who wait for
// the next turn, so that commands to a mech (and "ready") are refused them:
// what they cost is that refusal. "quit" comes last, from a new player and
// from the address's players, who leave with it.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/load_players.h"

namespace load {

inline int burst_lines = 400;
inline int burst_address_players = 32;
// The addresses of the crowd, each with burst_address_players players
// (one by default: the "one address" figures are then those of K).
inline int burst_addresses = 1;
// The commands whose bursts run (by name); all when empty.
inline std::vector<std::string> burst_names;

// A command's burst: its name, the line, and whether the one player that
// sends it is the mech's owner (otherwise a new player).
struct burst_shape {
  std::string name;
  std::string line;
  bool by_owner;
};

// A player and the end of its prompt.
struct prompted_player {
  player* who;
  std::string prompt;
};

// The bystander's worst wait during one burst, and how many of its senders
// the server closed.
struct burst_result {
  double worst_wait_ms;
  int closed;
};

struct burst_figure {
  std::string name;
  burst_result one_player;
  burst_result address;
};
inline std::vector<burst_figure> burst_figures;

// The bystander asks at most once in this time.
constexpr auto bystander_pace = 20ms;

// What ends every sender's burst: a line whose answer no command gives.
inline const std::string burst_end = "burst-end";

// Sends everything, waiting while the server does not take it; false when
// the server closed the connection.
inline bool send_whole(player& p, const std::string& text) {
  size_t done = 0;
  steady::time_point deadline = steady::now() + answer_patience;
  while (done < text.size()) {
    ssize_t n = send(p.fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return false;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) give_up("cannot send a burst");
    pollfd writable = {p.fd, POLLOUT, 0};
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count());
    if (left <= 0 || poll(&writable, 1, left) < 0) give_up("the server takes no burst");
  }
  return true;
}

// The senders send the line burst_lines times in one write each; until
// every one has its answers (or was closed), the bystander asks "teams",
// one question at a time, at most one each bystander_pace, in a thread of
// its own.
inline burst_result bystander_worst_wait(std::vector<player*> senders, const std::string& line,
                                         prompted_player bystander) {
  std::string text;
  for (int k = 0; k < burst_lines; ++k) text += line + "\n";
  text += burst_end + "\n";
  const std::string ended = "unknown command \"" + burst_end + "\"";
  // The writes go on while the bystander asks, so that its question may
  // come at any point of the bursts.
  std::erase_if(senders, [](player* p) { return p->closed; });
  for (player* p : senders) {
    p->received.clear();
    if (!send_whole(*p, text)) p->closed = true;
  }
  player& asker = *bystander.who;
  // The bystander asks in a thread of its own, so that reading the
  // senders' answers never delays noticing its own.
  std::atomic<bool> senders_ended{false}, asker_closed{false};
  steady::duration worst{};
  std::thread asking([&] {
    char buffer[1 << 16];
    for (;;) {
      asker.received.clear();
      send_line(asker, "teams");
      steady::time_point asked = steady::now();
      while (!ends_with(asker.received, bystander.prompt) ||
             asker.received.find("teams in the game are:\n") == std::string::npos) {
        if (steady::now() - asked > answer_patience) give_up("no answer came to the bystander during a burst of " + line);
        pollfd readable = {asker.fd, POLLIN, 0};
        if (poll(&readable, 1, 1000) <= 0) continue;
        ssize_t n = read(asker.fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno == ECONNRESET)) {
          asker_closed = true;
          return;
        }
        if (n > 0) asker.received.append(buffer, static_cast<size_t>(n));
      }
      worst = std::max(worst, steady::now() - asked);
      if (senders_ended) return;
      // At a pace well within the bystander's own line allowance.
      std::this_thread::sleep_until(asked + bystander_pace);
    }
  });
  read_until(
      senders,
      [&] {
        if (asker_closed) return true;
        return std::all_of(senders.begin(), senders.end(), [&](player* p) {
          if (p->closed) return true;
          size_t from = p->received.size() > 4096 ? p->received.size() - 4096 : 0;
          if (p->received.find(ended, from) != std::string::npos) return true;
          // Only the end of what came is looked at.
          if (p->received.size() > (1 << 20)) p->received.erase(0, p->received.size() - 4096);
          return false;
        });
      },
      ("a burst of " + line).c_str(), true);
  senders_ended = true;
  asking.join();
  if (asker_closed) give_up("the bystander was closed during a burst of " + line);
  int closed = static_cast<int>(std::count_if(senders.begin(), senders.end(), [](player* p) { return p->closed; }));
  return {static_cast<double>(microseconds(worst)) / 1000.0, closed};
}

// Runs each shape's burst from one player and from the players of one
// address, which join for it (from 127.0.<200 + crowd>.1) and leave after
// it. The fresh player of a shape that is not the owner's comes from an
// address of its own, the k-th after fresh_base.
inline void run_bursts(const std::vector<burst_shape>& shapes, prompted_player owner, prompted_player bystander,
                       int crowd, int fresh_base) {
  const std::string waiting = "\nwait>> ";
  std::vector<player> members(static_cast<size_t>(burst_address_players * burst_addresses));
  std::vector<player*> address;
  for (size_t k = 0; k < members.size(); ++k) {
    player& member = members[k];
    // The k-th address of the crowd: 127.0.<200 + crowd>.1, then
    // 127.<k>.<200 + crowd>.1.
    uint32_t a = static_cast<uint32_t>(k) / static_cast<uint32_t>(burst_address_players);
    in_addr crowd_address;
    crowd_address.s_addr = htonl((127u << 24) | (a << 16) | ((200u + static_cast<uint32_t>(crowd)) << 8) | 1u);
    member = connect_player_from(crowd_address);
    read_until({&member}, [&] { return ends_with(member.received, waiting); }, "a greeting of the address's players");
    address.push_back(&member);
  }
  player fresh = connect_player(fresh_base);
  read_until({&fresh}, [&] { return ends_with(fresh.received, waiting); }, "a new player's greeting");
  for (const burst_shape& shape : shapes) {
    if (!burst_names.empty() && std::find(burst_names.begin(), burst_names.end(), shape.name) == burst_names.end()) {
      continue;
    }
    player& one = shape.by_owner ? *owner.who : fresh;
    burst_result one_result = bystander_worst_wait({&one}, shape.line, bystander);
    burst_result address_result = bystander_worst_wait(address, shape.line, bystander);
    burst_figures.push_back({shape.name, one_result, address_result});
  }
  for (player* p : address) close(p->fd);
  close(fresh.fd);
}

inline void print_burst_figures() {
  for (const burst_figure& f : burst_figures) {
    printf("burst_%s_one_player_wait: %.1f ms\n", f.name.c_str(), f.one_player.worst_wait_ms);
    printf("burst_%s_one_address_wait: %.1f ms\n", f.name.c_str(), f.address.worst_wait_ms);
    // "quit" closes its senders, as it should.
    if (f.name == "quit") continue;
    printf("burst_%s_one_player_dropped: %d askers\n", f.name.c_str(), f.one_player.closed);
    printf("burst_%s_one_address_dropped: %d askers\n", f.name.c_str(), f.address.closed);
  }
}

}  // namespace load

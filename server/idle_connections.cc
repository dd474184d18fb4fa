#include "server/idle_connections.h"

#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "server/connection_log.h"
#include "server/joining.h"
#include "server/line_reader.h"

namespace {

struct idle_connection {
  int serial;
  std::chrono::steady_clock::time_point deadline;
};

// In the order the connections came, so the first deadline is the earliest.
std::vector<idle_connection> idle;

int index_of(int serial) {
  for (int i = 0; i < clients.count; ++i) {
    if (clients[i].serial == serial) return i;
  }
  return -1;
}

}  // namespace

void note_connected(int serial) {
  idle.push_back({serial, std::chrono::steady_clock::now() + std::chrono::seconds(joining_time_limit_seconds)});
}

void note_line_from(int serial) {
  for (size_t k = 0; k < idle.size(); ++k) {
    if (idle[k].serial == serial) {
      idle.erase(idle.begin() + static_cast<long>(k));
      return;
    }
  }
}

bool next_idle_deadline(std::chrono::steady_clock::time_point& deadline) {
  if (idle.empty()) return false;
  deadline = idle.front().deadline;
  return true;
}

void drop_idle_connections(std::chrono::steady_clock::time_point now) {
  while (!idle.empty() && idle.front().deadline <= now) {
    int i = index_of(idle.front().serial);
    idle.erase(idle.begin());
    // Gone already, by its own hand.
    if (i == -1) continue;
    // A line has come, and waits to be taken: the peer has spoken.
    if (line_waiting(clients[i].channels[command_channel])) continue;
    connection_log::log_event(
        clients[i].peer_address.text,
        string2().form("no line from %d within %d seconds, closing connection", i, joining_time_limit_seconds));
    queue_text(i, string2().form("disconnected:  no command within %d seconds\n", joining_time_limit_seconds).text,
               command_channel);
    leave_game(i);
  }
}

void forget_idle_connections() { idle.clear(); }

#include "server/idle_connections.h"

#include <map>
#include <string>

#include "game/game_records.h"
#include "game/output.h"
#include "server/accept_pass.h"
#include "server/connection_log.h"
#include "server/connections.h"
#include "server/joining.h"
#include "server/line_reader.h"

namespace {

// The deadline of each idle connection, by its client serial. Serials are
// given in the order the connections come, so the first deadline is the
// earliest; a connection's first line takes it out without a walk over the
// others, however many wait.
std::map<int, std::chrono::steady_clock::time_point> idle;

// Drops the earliest idle connection whose time is over at now, if any,
// and charges what that cost to its address; false when none is over.
bool drop_one(std::chrono::steady_clock::time_point now, const std::function<long long()>& processor_now) {
  while (!idle.empty() && idle.begin()->second <= now) {
    int i = index_of_serial(idle.begin()->first);
    idle.erase(idle.begin());
    // Gone already, by its own hand.
    if (i == -1) continue;
    // A line has come, and waits to be taken: the peer has spoken.
    if (line_waiting(clients[i].channels[command_channel])) continue;
    long long start = processor_now();
    std::string address = clients[i].peer_address.text;
    connection_log::log_event(
        address, string2().form("no line from %d within %d seconds, closing connection", i, joining_time_limit_seconds));
    queue_text(i, string2().form("disconnected:  no command within %d seconds\n", joining_time_limit_seconds).text,
               command_channel);
    leave_game(i);
    charge_connection_work(address, processor_now() - start);
    return true;
  }
  return false;
}

}  // namespace

void note_connected(int serial) {
  idle.emplace(serial, std::chrono::steady_clock::now() + std::chrono::seconds(joining_time_limit_seconds));
}

void note_line_from(int serial) { idle.erase(serial); }

bool next_idle_deadline(std::chrono::steady_clock::time_point& deadline) {
  if (idle.empty()) return false;
  deadline = idle.begin()->second;
  return true;
}

int drop_idle_connections(std::chrono::steady_clock::time_point now,
                          const std::function<long long()>& processor_now) {
  return accept_pass::work_one_pass([&] { return drop_one(now, processor_now); }, processor_now);
}

void forget_idle_connections() { idle.clear(); }

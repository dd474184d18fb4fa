#include "server/connections.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "server/accept_pass.h"
#include "server/connection_log.h"
#include "server/idle_connections.h"
#include "server/join_allowances.h"
#include "server/joining.h"
#include "server/peer_ident.h"
#include "server/peer_name.h"
#include "server/turn_shares.h"

namespace {

// An accepted connection whose host name lookup or ident query runs.
struct pending_connection {
  int fd;
  int port_index;
  string2 address_text;
  std::unique_ptr<peer_name> name;
  std::unique_ptr<peer_ident> ident;
  bool named = false;  // its name lookup is over and logged
};

// The kernel's send buffer of a player socket (the kernel doubles it for
// its bookkeeping).
constexpr int peer_send_buffer_bytes = 256 * 1024;

std::vector<pending_connection> pending;
// Connections whose lookup and query are over, to be let in in this order.
std::deque<found_connection> found;
int spare_descriptor = -1;
int next_serial = 1;
// The server's own descriptors, counted once the game was set up.
int base_descriptors = 0;
// The system refused the last connection a descriptor while ident queries
// held this many; no more is taken until fewer hold one.
int queries_when_short = 0;

join_allowances joins_by_address;

// Takes one join of the address; false when it has none left.
bool take_join(const string2& address) { return joins_by_address.take(address.text, rate_allowance::clock::now()); }

string2 dotted(const sockaddr_in& address) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address.sin_addr.s_addr);
  return string2().form("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Takes the next connection off the listener's queue. The listener's
// linger time passes to every socket it accepts; switched off here, every
// close of a peer's socket returns at once (the system still sends what the
// socket holds), and none holds up the loop while its peer acknowledges.
int accept_peer(int listener) {
  int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd == -1) return -1;
  linger off = {.l_onoff = 0, .l_linger = 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  return fd;
}

// A refused connection: one try to say why, then the socket goes.
void refuse(int fd, const char* text) {
  flush_log();
  (void)!send(fd, text, strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
  close(fd);
}

void refuse_display(int fd, const string2& address, const char* log_line, const char* text) {
  connection_log::log_event(address.text, log_line);
  refuse(fd, text);
}

void attach_display(int fd, const string2& user, const string2& address) {
  int found = -1;
  int matches = 0;
  for (int i = 0; i < clients.count && matches < 2; ++i) {
    const client& player = clients[i];
    if (strcmp(player.ident_user.text, user.text) == 0 && strcmp(player.peer_address.text, address.text) == 0) {
      if (matches++ == 0) found = i;
    }
  }
  if (matches == 0) {
    refuse_display(fd, address, "unknown address, closing connection",
                   "disconnected:  No client connected from your site\n");
    return;
  }
  if (matches > 1) {
    refuse_display(fd, address, "connection address not unique, closing connection",
                   "disconnected:  Identification on your site not unique\n");
    return;
  }
  if (!clients[found].allowances.displays.take(rate_allowance::clock::now())) {
    connection_log::log_event(address.text, string2().form("too many displays for %d, closing connection", found));
    refuse(fd, "disconnected:  Too many display connections, one more each second\n");
    return;
  }
  client_channel& display = clients[found].channels[display_channel];
  // A newer display connection from the player replaces the old one.
  if (display.fd != -1) close(display.fd);
  display = client_channel();
  display.fd = fd;
  join_game(found, display_channel);
}

// The name lookup is over: the connection is logged under its host text.
void log_named(pending_connection& connection) {
  connection.named = true;
  const peer_name& name = *connection.name;
  const char* address = connection.address_text.text;
  if (name.failure().at(0) != '\0') {
    connection_log::log_event(address, string2("no host name for ") + connection.address_text + ": " + name.failure());
  }
  connection_log::log_event(address, string2("new connection from ") + visible_text(name.host_text().text) +
                                         string2().form(" on port %d", connection.port_index));
}

// What the ident query came to, as logged; user is set to the user it
// named, if any.
string2 ident_outcome(const peer_ident& ident, string2& user) {
  string2 refusal = ident.refusal();
  if (refusal.at(0) != '\0') return string2("ident answer refused: ") + refusal;
  if (ident.said_something()) {
    return string2("ident failed, the ident service answered \"") + visible_text(ident.said().text) + "\"";
  }
  if (!ident.answered()) return "ident failed, proably no identd running on remote site.\n";
  string2 text = "ident successful:";
  if (ident.user().at(0) != '\0') text += string2(" user \"") + visible_text(ident.user().text) + "\"";
  if (ident.opsys().at(0) != '\0') text += string2(" os \"") + visible_text(ident.opsys().text) + "\"";
  if (ident.charset().at(0) != '\0') text += string2(" charset \"") + visible_text(ident.charset().text) + "\"";
  if (ident.user().at(0) != '\0') user = ident.user();
  return text;
}

// Log what the ident query said and let the connection in.
void admit(const found_connection& connection) {
  string2 identity = connection.host_text;
  if (connection.user.at(0) != '\0') identity = connection.user + "@" + connection.host_text;
  connection_log::log_event(connection.address.text, connection.ident_text);

  if (connection.port_index == command_channel) {
    client& player = clients.insert(-1);
    player.channels[command_channel].fd = connection.fd;
    player.identity = identity;
    player.ident_user = connection.user;
    player.peer_address = connection.address;
    player.serial = next_serial++;
    note_connected(player.serial);
    join_game(clients.count - 1, command_channel);
  } else {
    attach_display(connection.fd, connection.user, connection.address);
  }
}

// Whether the peer closed or reset the connection while it was being named
// and asked, having sent nothing: letting it in would tell every player of
// a join and a leave, and feed a display, for nobody.
bool gone_before_admission(int fd) {
  char byte;
  ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

// Lets in the earliest connection found, if any, and charges what that
// cost to its address; false when none waits. One whose peer is gone is
// closed instead.
bool admit_one(const std::function<long long()>& processor_now) {
  if (found.empty()) return false;
  found_connection connection = std::move(found.front());
  found.pop_front();
  long long start = processor_now();
  if (gone_before_admission(connection.fd)) {
    connection_log::log_event(connection.address.text,
                              string2("connection from ") + connection.address + " closed before it was let in");
    close(connection.fd);
  } else {
    admit(connection);
  }
  charge_connection_work(connection.address.text, processor_now() - start);
  return true;
}

const char* const server_full_text = "disconnected:  the server is full\n";

// The number of descriptors the process may hold, as the main loop set it.
int descriptor_limit() {
  static const int limit = [] {
    rlimit own;
    if (getrlimit(RLIMIT_NOFILE, &own) != 0 || own.rlim_cur == RLIM_INFINITY || own.rlim_cur > FD_SETSIZE) {
      return FD_SETSIZE;
    }
    return static_cast<int>(own.rlim_cur);
  }();
  return limit;
}

// A full descriptor table: take the connection off the queue with the
// spare descriptor, tell it why and close it at once, so the listener does
// not stay readable for ever. False when there was none to take.
bool shed_connection(int listener) {
  if (spare_descriptor == -1) return false;
  close(spare_descriptor);
  int fd = accept_peer(listener);
  connection_log::log_event("", "too many connections, closing connection");
  if (fd != -1) refuse(fd, server_full_text);
  reserve_spare_descriptor();
  return fd != -1;
}

// The connections the peer address holds: its players' command and display
// connections and those still waiting for their ident answer.
int connections_from(const string2& address) {
  int count = 0;
  for (int i = 0; i < clients.count; ++i) {
    if (strcmp(clients[i].peer_address.text, address.text) != 0) continue;
    for (const client_channel& channel : clients[i].channels) count += channel.fd != -1;
  }
  for (const pending_connection& connection : pending) {
    count += strcmp(connection.address_text.text, address.text) == 0;
  }
  for (const found_connection& connection : found) count += strcmp(connection.address.text, address.text) == 0;
  return count;
}

// Descriptors that stay with the server: its own, its players'
// connections, connections still being named or asked or waiting to be
// let in, and dropped
// players' sockets with last lines to deliver.
int descriptors_held() {
  int held = base_descriptors + static_cast<int>(pending.size() + found.size()) + departing_count();
  for (int i = 0; i < clients.count; ++i) {
    for (const client_channel& channel : clients[i].channels) held += channel.fd != -1;
  }
  return held;
}

// Descriptors held for a while by running ident queries.
int descriptors_of_queries() {
  int count = 0;
  for (const pending_connection& connection : pending) count += connection.ident->holds_descriptor();
  return count;
}

enum class room {
  enough,         // for the connection and its ident query
  after_queries,  // once running queries give theirs back
  none,           // the server is full
};

room room_for_connection() {
  int capacity = descriptor_limit() - reserved_descriptors;
  int held = descriptors_held();
  if (held >= capacity) return room::none;
  int queries = descriptors_of_queries();
  if (queries > 0 && ((queries_when_short > 0 && queries >= queries_when_short) || held + queries + 2 > capacity)) {
    return room::after_queries;
  }
  queries_when_short = 0;
  return room::enough;
}

}  // namespace

void reserve_spare_descriptor() { spare_descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC); }

void note_base_descriptors() {
  DIR* listing = opendir("/proc/self/fd");
  if (listing == nullptr) {
    // Without the listing: the standard streams, the listening sockets and the spare.
    base_descriptors = 6;
    return;
  }
  int count = 0;
  while (dirent* entry = readdir(listing)) count += entry->d_name[0] != '.';
  closedir(listing);
  base_descriptors = count - 1;  // the listing's own
}

bool ready_to_accept() { return room_for_connection() != room::after_queries; }

namespace {

// The work of one connection since the processor time given.
void charge_address(const string2& address, long long since) {
  charge_connection_work(address.text, turn_shares::thread_processor_nanoseconds() - since);
}

bool take_connection(int port_index, string2& address);

}  // namespace

// No player has serial 0.
void charge_connection_work(const std::string& address, long long nanoseconds) {
  turn_shares::charge(0, address, nanoseconds, turn_shares::clock::now());
}

bool accept_connection(int port_index) {
  long long start = turn_shares::thread_processor_nanoseconds();
  string2 address;
  bool taken = take_connection(port_index, address);
  if (address.at(0) != '\0') charge_address(address, start);
  return taken;
}

namespace {

// accept_connection, which names the peer's address once it is known.
bool take_connection(int port_index, string2& address) {
  int listener = listen_sockets[port_index];
  room space = room_for_connection();
  if (space == room::after_queries) return false;
  int fd = accept_peer(listener);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE) {
      int queries = descriptors_of_queries();
      if (queries > 0) {
        queries_when_short = queries;
        return false;
      }
      return shed_connection(listener);
    }
    // Only a broken listening socket is the server's fault; anything else
    // concerns the one connection that was coming in.
    if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK || errno == EFAULT || errno == EOPNOTSUPP) {
      exit_with_perror("server: accept error", 1);
    }
    return false;
  }
  sockaddr_in peer = {};
  socklen_t peer_length = sizeof peer;
  sockaddr_in local = {};
  socklen_t local_length = sizeof local;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 || peer.sin_family != AF_INET) {
    // The peer is gone already.
    close(fd);
    return true;
  }
  address = dotted(peer);
  if (space == room::none) {
    connection_log::log_event(address.text, string2("the server is full, closing connection from ") + address);
    refuse(fd, server_full_text);
    return true;
  }
  if (connections_from(address) >= connections_per_address) {
    connection_log::log_event(address.text, string2("too many connections from ") + address + ", closing connection");
    refuse(fd, "disconnected:  Too many connections from your site\n");
    return true;
  }
  if (port_index == command_channel && !take_join(address)) {
    connection_log::log_event(address.text, string2("too many new players from ") + address + ", closing connection");
    refuse(fd, "disconnected:  Too many new players from your site, one more each second\n");
    return true;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == -1) exit_with_perror("setting file to nonblock failed", 1);
  // Small writes go out at once: a prompt written alone after output the
  // peer has not acknowledged yet would otherwise wait out the peer's
  // delayed acknowledgement.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A fixed send buffer, ample for the map and the phase reports. Left to
  // grow, it holds megabytes for a peer that never reads before the server
  // sees that the peer takes nothing, and the answers to all the others
  // were seen to stall for a tenth of a second while it filled.
  int buffer_bytes = peer_send_buffer_bytes;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer_bytes, sizeof buffer_bytes);

  pending_connection connection{fd, port_index, address, std::make_unique<peer_name>(peer, address),
                                 std::make_unique<peer_ident>(local, peer)};
  pending.push_back(std::move(connection));
  // A lookup or query that could not even start, or was answered at once,
  // is over already.
  fd_set none;
  FD_ZERO(&none);
  advance_pending_connections(none, none);
  return true;
}

}  // namespace

void watch_pending_connections(fd_set& readable, fd_set& writable, int& highest) {
  watch_name_lookups(readable, writable, highest);
  for (const pending_connection& connection : pending) connection.ident->watch(readable, writable, highest);
}

void advance_pending_connections(const fd_set& readable, const fd_set& writable) {
  advance_name_lookups(readable, writable);
  auto now = std::chrono::steady_clock::now();
  for (size_t i = 0; i < pending.size();) {
    pending_connection& connection = pending[i];
    connection.name->advance(now);
    if (!connection.named && connection.name->finished()) log_named(connection);
    connection.ident->advance(readable, writable, now);
    if (!connection.named || !connection.ident->finished()) {
      ++i;
      continue;
    }
    string2 user;
    string2 ident_text = ident_outcome(*connection.ident, user);
    await_admission({connection.fd, connection.port_index, connection.address_text, connection.name->host_text(),
                     ident_text, user});
    pending.erase(pending.begin() + static_cast<long>(i));
  }
}

void await_admission(found_connection connection) { found.push_back(std::move(connection)); }

int admit_found_connections(const std::function<long long()>& processor_now) {
  return accept_pass::work_one_pass([&] { return admit_one(processor_now); }, processor_now);
}

bool next_pending_deadline(std::chrono::steady_clock::time_point& deadline) {
  if (!found.empty()) {
    deadline = std::chrono::steady_clock::now();
    return true;
  }
  bool any = next_name_lookup_time(deadline);
  auto earliest = [&](std::chrono::steady_clock::time_point when) {
    if (!any || when < deadline) deadline = when;
    any = true;
  };
  for (const pending_connection& connection : pending) {
    earliest(connection.ident->deadline());
    if (!connection.named) earliest(connection.name->deadline());
  }
  return any;
}

void close_pending_connections() {
  for (pending_connection& connection : pending) close(connection.fd);
  pending.clear();
  for (found_connection& connection : found) close(connection.fd);
  found.clear();
  close_name_lookups();
}

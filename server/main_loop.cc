#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game/game_records.h"
#include "game/output.h"
#include "lib/error_core.h"
#include "lib/log_line.h"
#include "server/accept_pass.h"
#include "server/comings_and_goings.h"
#include "server/connection_log.h"
#include "server/connections.h"
#include "server/dispatcher.h"
#include "server/idle_connections.h"
#include "server/joining.h"
#include "server/line_reader.h"
#include "server/log_shares.h"
#include "server/news_shares.h"
#include "server/output_pass.h"
#include "server/player_log.h"
#include "server/server_main.h"
#include "server/turn_order.h"
#include "server/turn_shares.h"

namespace {

volatile sig_atomic_t caught_signal = 0;

constexpr size_t log_buffer_size = 65536;
// How much of a received line the log shows.
constexpr size_t logged_line_characters = 300;

// Every descriptor stays below what a descriptor set holds: the process may
// open no more.
void limit_descriptors() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlim_t most = FD_SETSIZE;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < most) most = limit.rlim_max;
  limit.rlim_cur = most;
  setrlimit(RLIMIT_NOFILE, &limit);
}

int set_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags == -1 ? -1 : fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void open_listening_socket(int port_index) {
  char host_name[1024];
  if (gethostname(host_name, sizeof host_name) != 0) exit_with_perror("server: can't get hostname", 1);
  host_name[sizeof host_name - 1] = '\0';
  hostent* host = gethostbyname(host_name);
  if (host == nullptr) exit_with_perror("server: gethostbyname failed", 1);

  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) exit_with_perror("server: no socket available", 1);
  listen_sockets[port_index] = fd;
  linger stay = {.l_onoff = 1, .l_linger = 1};
  if (setsockopt(fd, SOL_SOCKET, SO_LINGER, &stay, sizeof stay) != 0) exit_with_perror("setsockopt LINGER", 1);
  // A restart right after a game binds while the old connections wait out
  // their time.
  int reuse = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
    exit_with_perror("setsockopt REUSEADDR", 1);
  }
  sockaddr_in address = {};
  address.sin_family = static_cast<sa_family_t>(host->h_addrtype);
  address.sin_port = htons(static_cast<uint16_t>(command_port + port_index));
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    exit_with_perror("server: bind port unsuccessfull", 1);
  }
  // The kernel cuts the queue to its own maximum (net.core.somaxconn): a
  // crowd connecting at once waits there instead of in SYN retries.
  if (listen(fd, std::numeric_limits<int>::max()) != 0) exit_with_perror("server: listen unsuccessfull", 1);
  // A connection that is gone again before accept must not stop the loop.
  if (set_nonblocking(fd) != 0) exit_with_perror("setting file to nonblock failed", 1);
}

// The three signals are held back except while the loop waits, so one that
// comes is noticed at once and shutdown runs from the loop.
sigset_t install_signal_handlers() {
  struct sigaction action = {};
  action.sa_handler = handle_signal;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaction(s, &action, nullptr);
  // A peer that resets its connection is a lost connection, not the end.
  signal(SIGPIPE, SIG_IGN);

  sigset_t held, waiting;
  sigemptyset(&held);
  for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&held, s);
  sigprocmask(SIG_BLOCK, &held, &waiting);
  for (int s : {SIGHUP, SIGINT, SIGTERM}) sigdelset(&waiting, s);
  return waiting;
}

void log_signal(int signal_number) {
  switch (signal_number) {
    case SIGHUP: log_message("program got hangup signal"); break;
    case SIGINT: log_message("program interrupted by user"); break;
    case SIGTERM: log_message("program got termination signal"); break;
    default: log_text(string2().form("programm got unknown signal %d", signal_number)); break;
  }
}

void log_signal_and_shut_down(int signal_number) {
  log_signal(signal_number);
  shutdown_server();
}

// Loading a large landscape takes a while, and a signal that comes then
// ends the program at once, as one that comes later does. The game is set
// up beside the main thread, which waits for the three signals (held back
// in both threads) or the end of the set-up, whichever comes first. No
// player is there yet: the listening sockets close, and the program ends
// without running the exit handlers, which would tear down what the set-up
// still uses.
void start_game_unless_signalled() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&held, s);
  std::atomic<bool> started{false};
  std::thread setting_up;
  try {
    setting_up = std::thread([&started] {
      start_game();
      started = true;
    });
  } catch (const std::system_error& failure) {
    // No room for the thread's stack: the end of a failed allocation.
    error_hook(1, "cannot start setting up the game: %s\n", failure.what());
  }
  const timespec tick = {.tv_sec = 0, .tv_nsec = 50 * 1000 * 1000};
  while (!started) {
    int signal_number = sigtimedwait(&held, nullptr, &tick);
    if (signal_number <= 0) continue;
    // The loading goes on until the program ends: holding the log's
    // stream keeps its lines from coming after the shutdown's.
    flockfile(stderr);
    log_signal(signal_number);
    for (int& fd : listen_sockets) {
      if (fd != -1) close(fd);
      fd = -1;
    }
    log_message("game was shutdown");
    flush_log();
    _exit(0);
  }
  setting_up.join();
}

// A player whose output is lost: logged once, as the connection events of
// its address are.
void log_output_lost(int client_index, const string2& text) {
  connection_log::log_event(clients[client_index].peer_address.text, text);
}

void lose_connection(int client_index, int channel) {
  std::string address = clients[client_index].peer_address.text;
  connection_log::log_event(address, string2().form("disconnection of %d on port %d", client_index, channel));
  if (channel == command_channel) {
    leave_game(client_index);
    connection_log::log_event(address, "removing client from game.");
    return;
  }
  client_channel& display = clients[client_index].channels[display_channel];
  close(display.fd);
  display = client_channel();
}

// Peers whose sockets failed or that stopped taking their output.
void drop_lost_peers() {
  for (int i = 0; i < clients.count;) {
    client& player = clients[i];
    if (player.channels[command_channel].lost) {
      lose_connection(i, command_channel);
      continue;
    }
    if (player.channels[display_channel].lost) lose_connection(i, display_channel);
    ++i;
  }
}

// A line that did not fit the input buffer: the player is told, and gets
// the prompt again with the answer.
void refuse_long_line(int client_index, int channel) {
  if (channel == command_channel) note_line_from(clients[client_index].serial);
  log_text(string2().form("too long a line from %d on port %d, dropped", client_index, channel));
  if (channel != command_channel) return;
  send_to_team(client_index,
               string2().form("your line was longer than %d characters and has been ignored.\n", longest_line),
               command_channel);
}

// Whether the player's lines are to be read and executed: not once its
// output is lost (nothing it asks for could reach it; the main loop drops
// it next), nor while any of its output has still to go into its socket,
// in the buffer or behind it: the next line is answered at the pace the
// player reads, and its answer gets a prompt of its own.
bool taking_lines_from(const client& player) {
  return !player.channels[command_channel].lost && !output_unsent(player.channels[command_channel]);
}

// A socket is read only when its channel's buffer holds no complete line:
// the lines of a player who waits for its turn, its share or its line
// allowance stay unread meanwhile, and the socket, readable all the while,
// is not watched (the loop would spin on it). So a peer that ends its
// connection after its lines has them executed before the server reads
// the end.
bool reading_wanted(const client_channel& channel) { return !line_waiting(channel); }

// The channel whose line the player's next turn takes, the command
// channel's first; -1 when neither has a line.
int channel_with_line(const client& player) {
  for (int c = command_channel; c <= display_channel; ++c) {
    const client_channel& channel = player.channels[c];
    if (channel.fd != -1 && !channel.lost && line_waiting(channel)) return c;
  }
  return -1;
}

// Whether the player's next line tells the others of it (a new name, its
// ready, a mech it adds) while they have not been told yet that it joined:
// the line waits until they have. Its other lines (a `quit` among them,
// which drops the join untold) do not wait.
bool held_for_its_join(const client& player) {
  return !comings_and_goings::told(player.serial) &&
         line_tells_others(peek_line(player.channels[command_channel]));
}

// Whether the player has a line that may be executed now.
bool contending(const client& player, rate_allowance::clock::time_point now) {
  return taking_lines_from(player) && channel_with_line(player) != -1 && player.allowances.lines.available(now) &&
         news_shares::within(player.serial, player.peer_address.text, now) && !held_for_its_join(player);
}

// Whether the peer has reset the connection (or closed it and then reset
// it for an answer it did not read), though its lines still wait: none of
// them is executed once that is known, since nothing they ask for could
// reach it.
bool peer_gone(int fd) {
  pollfd state = {.fd = fd, .events = 0, .revents = 0};
  return poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

// Reads every readable socket of the channel into its buffer.
void read_channel_sockets(int channel_index, const fd_set& readable) {
  std::vector<int> readers;
  for (int i = 0; i < clients.count; ++i) {
    int fd = clients[i].channels[channel_index].fd;
    if (fd != -1 && FD_ISSET(fd, &readable)) readers.push_back(clients[i].serial);
  }
  for (int serial : readers) {
    int i = index_of_serial(serial);
    if (i == -1) continue;
    client_channel& channel = clients[i].channels[channel_index];
    if (channel.fd == -1) continue;
    if (read_channel(channel) < 0) lose_connection(i, channel_index);
  }
}

// One turn of player i, begun at the processor time before: its next line
// is executed, and what the turn cost the server, from its first look at
// the socket, is charged to it and its address. Returns the processor time
// at its end.
long long take_turn(int i, long long before) {
  client& player = clients[i];
  int c = channel_with_line(player);
  client_channel& channel = player.channels[c];
  if (peer_gone(channel.fd)) {
    channel.lost = 1;
    return before;
  }
  auto now = rate_allowance::clock::now();
  string2 line;
  line_result result = next_line(channel, line);
  if (result == line_result::none) return before;
  player.allowances.lines.take(now);
  int serial = player.serial;
  std::string address = player.peer_address.text;
  output_cause cause(serial);
  player_log::cause logged_for(address);
  if (result == line_result::line) {
    handle_line(i, line, c);
  } else {
    refuse_long_line(i, c);
  }
  // The answer goes out at once, in the turn, with its prompt as far as
  // the socket takes it (a long one up to writes_per_pass buffers): it
  // waits for no other player's.
  int now_at = index_of_serial(serial);
  if (now_at != -1 && clients[now_at].channels[c].fd != -1) {
    const client_channel& answered = clients[now_at].channels[c];
    if (output_waits(answered)) write_backlog(now_at, c);
    if (!answered.lost && !output_waits(answered)) write_output_and_prompt(now_at, c);
  }
  long long after = turn_shares::thread_processor_nanoseconds();
  turn_shares::charge(serial, address, after - before, turn_shares::clock::now());
  news_shares::charge(serial, address, cause.bytes_for_others(), news_shares::clock::now());
  // A line that made its player leave: what it caused is left to the
  // address with the rest of the player's debt, and its cost to the
  // address alone.
  if (now_at == -1) {
    news_shares::leave(serial, news_shares::clock::now());
    turn_shares::leave(serial);
  }
  return after;
}

// Who had the last turns of lines.
turn_order line_turns;

// The processor time after which a pass of turns ends, so that a line that
// has just come is read, and taken before those of players over their
// share, however costly their lines.
constexpr long long pass_nanoseconds = 5 * 1000 * 1000;

// One pass of turns: every player with a line waiting and within its share
// takes one line, in the order of turn_order (the address that waited
// longest first), until the pass has cost pass_nanoseconds. Each answer
// goes out in its turn.
void take_turns() {
  auto now = rate_allowance::clock::now();
  std::vector<turn_shares::contender> waiting;
  for (int i = 0; i < clients.count; ++i) {
    if (contending(clients[i], now)) waiting.push_back({clients[i].serial, clients[i].peer_address.text});
  }
  if (waiting.empty()) return;
  line_turns.prune(waiting);
  std::vector<bool> within = turn_shares::within_shares(waiting, now);
  long long start = turn_shares::thread_processor_nanoseconds();
  long long at_time = start;
  for (size_t at : line_turns.order(waiting)) {
    if (!within[at]) continue;
    int i = index_of_serial(waiting[at].serial);
    // Gone, or lost, with an earlier turn of this pass.
    if (i == -1 || !contending(clients[i], rate_allowance::clock::now())) continue;
    line_turns.served(waiting[at].serial, waiting[at].address);
    at_time = take_turn(i, at_time);
    if (at_time - start >= pass_nanoseconds) break;
  }
}

// The earliest time a player's held-back lines may be executed, and whether
// lines wait that may be executed at once.
struct waiting_lines {
  bool any_held = false;
  bool any_ready = false;
  rate_allowance::clock::time_point next;
};

waiting_lines lines_waiting(rate_allowance::clock::time_point now) {
  waiting_lines waiting;
  for (int i = 0; i < clients.count; ++i) {
    const client& player = clients[i];
    if (!taking_lines_from(player) || channel_with_line(player) == -1) continue;
    // The news of joins wakes the loop when it may go out.
    if (held_for_its_join(player)) continue;
    bool lines_left = player.allowances.lines.available(now);
    if (lines_left && news_shares::within(player.serial, player.peer_address.text, now)) {
      waiting.any_ready = true;
      continue;
    }
    auto next = lines_left ? news_shares::next_within(player.serial, player.peer_address.text, now)
                           : player.allowances.lines.next_use(now);
    if (!waiting.any_held || next < waiting.next) waiting.next = next;
    waiting.any_held = true;
  }
  return waiting;
}

// Takes connections from both listening queues in turn, within a pass's
// bounds.
void accept_waiting_connections(const fd_set& readable) {
  bool waiting[2];
  for (int p = 0; p < 2; ++p) waiting[p] = listen_sockets[p] != -1 && FD_ISSET(listen_sockets[p], &readable);
  accept_pass::take_connections(
      waiting, [](int p) { return listen_sockets[p] != -1 && accept_connection(p); },
      turn_shares::thread_processor_nanoseconds);
}

void wait_for_input(const sigset_t& waiting) {
  fd_set readable, writable;
  FD_ZERO(&readable);
  FD_ZERO(&writable);
  int highest = -1;
  auto watch = [&](int fd) {
    if (fd == -1) return;
    FD_SET(fd, &readable);
    if (fd > highest) highest = fd;
  };
  // While the descriptors are short only for running ident queries, new
  // connections wait in the listening queue.
  if (ready_to_accept()) {
    watch(listen_sockets[0]);
    watch(listen_sockets[1]);
  }
  auto now = rate_allowance::clock::now();
  for (int i = 0; i < clients.count; ++i) {
    for (const client_channel& channel : clients[i].channels) {
      if (reading_wanted(channel)) watch(channel.fd);
    }
  }
  watch_pending_connections(readable, writable, highest);
  watch_departing(writable, highest);
  watch_backlogs(writable, highest);

  timespec timeout;
  timespec* wait_time = nullptr;
  std::chrono::steady_clock::time_point deadline, other_deadline;
  bool timed = next_pending_deadline(deadline);
  for (auto next : {next_departing_deadline, next_idle_deadline, connection_log::next_count_time,
                    player_log::next_count_time, comings_and_goings::next_give_out}) {
    if (next(other_deadline) && (!timed || other_deadline < deadline)) {
      deadline = other_deadline;
      timed = true;
    }
  }
  waiting_lines held = lines_waiting(now);
  if (held.any_ready) {
    deadline = now;
    timed = true;
  } else if (held.any_held && (!timed || held.next < deadline)) {
    deadline = held.next;
    timed = true;
  }
  if (timed) {
    auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
    long long nanoseconds = left.count() > 0 ? left.count() : 0;
    timeout.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    timeout.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    wait_time = &timeout;
  }

  flush_log();
  int result = pselect(highest + 1, &readable, &writable, nullptr, wait_time, &waiting);
  if (caught_signal != 0) log_signal_and_shut_down(caught_signal);
  if (result < 0) {
    if (errno == EINTR) return;
    exit_with_perror("server: select error", 1);
  }

  read_channel_sockets(command_channel, readable);
  read_channel_sockets(display_channel, readable);
  take_turns();
  accept_waiting_connections(readable);
  advance_pending_connections(readable, writable);
  admit_found_connections();
  advance_departing(writable);
  write_backlog_turns(writable);
  drop_idle_connections();
  connection_log::write_counts();
  player_log::write_counts();
}

}  // namespace

void handle_signal(int signal_number) { caught_signal = signal_number; }

void handle_line(int client_index, const string2& line, int channel) {
  if (channel == command_channel) note_line_from(clients[client_index].serial);
  // A line is logged cut to a few hundred characters, with its length, so
  // that a player sending long lines cannot fill the log.
  size_t shown_bytes;
  string2 shown = visible_text(line.text, logged_line_characters, shown_bytes);
  size_t length = strlen(line.text);
  if (shown_bytes < length) shown.append_form(" ... (%zu characters)", character_count(line.text));
  log_text(string2().form("received (%d) ", channel) + visible_text(teams[client_index].name.text) + ":" + shown);
  if (channel == command_channel) dispatch_command(client_index, line);
}

void shutdown_server() {
  for (int i = 0; i < clients.count; ++i) flush_channel(i, both_channels);
  for (int p = 0; p < 2; ++p) {
    if (listen_sockets[p] != -1) {
      if (close(listen_sockets[p]) != 0) exit_with_perror("server: close master", 1);
      listen_sockets[p] = -1;
    }
    for (int i = 0; i < clients.count; ++i) {
      client_channel& channel = clients[i].channels[p];
      if (channel.fd != -1) {
        close(channel.fd);
        channel.fd = -1;
      }
    }
  }
  close_pending_connections();
  close_departing();
  connection_log::write_all_counts();
  player_log::write_all_counts();
  // The server's own last line, whoever's line ended the game: no share of
  // the log may keep it out.
  log_message_ungated("game was shutdown");
  exit(0);
}

void server_main() {
  // Every line anything writes on standard error is a log line.
  stamp_standard_error();
  // A write for every line logged would cost as much as all the rest of a
  // command: the log is buffered, and written before anything goes out on
  // a socket, before the loop waits, and at exit.
  setvbuf(stderr, nullptr, _IOFBF, log_buffer_size);
  limit_descriptors();
  player_log::install();
  set_output_lost_hook(log_output_lost);
  open_listening_socket(0);
  open_listening_socket(1);
  reserve_spare_descriptor();
  sigset_t waiting = install_signal_handlers();
  log_text(string2().form("game set up on port %d/%d", command_port, display_port));
  flush_log();
  start_game_unless_signalled();
  log_shares::begin_serving();
  note_base_descriptors();
  for (;;) {
    lose_stopped_readers();
    drop_lost_peers();
    // The news of joins and leaves that waits for the rate goes out with
    // the rest of the pass's output.
    comings_and_goings::give_out(comings_and_goings::clock::now());
    write_output_and_prompts();
    drop_lost_peers();
    wait_for_input(waiting);
  }
}

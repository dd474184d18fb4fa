#include "game/output.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "game/game_records.h"

namespace {

void clear_waiting(client_channel& channel) {
  std::vector<output_piece>().swap(channel.waiting);
  channel.own_waiting = 0;
}

// Stops the output of a channel for good, saying why in the log: its
// queue is dropped and the main loop drops the peer.
void mark_lost(client_channel& channel, const string2& why) {
  for (int i = 0; i < clients.count; ++i) {
    for (int c = 0; c < 2; ++c) {
      if (&clients[i].channels[c] == &channel) log_text(string2().form("output to %d on port %d ", i, c) + why);
    }
  }
  channel.lost = 1;
  channel.output_length = 0;
  clear_waiting(channel);
}

size_t room_in(const client_channel& channel) { return static_cast<size_t>(channel_buffer_size - channel.output_length); }

// Moves bytes of the text from start on into the buffer, as far as it has room.
void refill_from(client_channel& channel, const char* text, size_t length, size_t& start) {
  size_t piece = std::min(room_in(channel), length - start);
  memcpy(channel.output + channel.output_length, text + start, piece);
  channel.output_length += static_cast<int>(piece);
  start += piece;
}

// Moves what the piece still has into the buffer as far as it has room;
// true when the piece is all gone.
bool refill_from_piece(client_channel& channel, output_piece& piece) {
  if (piece.lines != nullptr) {
    for (;;) {
      refill_from(channel, piece.made.data(), piece.made.size(), piece.made_at);
      if (piece.made_at < piece.made.size()) return false;
      if (piece.at == piece.lines->line_count()) return true;
      piece.made.clear();
      piece.made_at = 0;
      piece.lines->append_line(piece.at++, piece.made);
    }
  }
  if (piece.shared != nullptr) {
    refill_from(channel, piece.shared->data(), piece.shared->size(), piece.at);
    return piece.at == piece.shared->size();
  }
  size_t before = piece.at;
  refill_from(channel, piece.own.data(), piece.own.size(), piece.at);
  channel.own_waiting -= piece.at - before;
  return piece.at == piece.own.size();
}

// Moves as much of what waits into the buffer as it has room for.
void refill_from_waiting(client_channel& channel) {
  size_t gone = 0;
  while (gone < channel.waiting.size() && room_in(channel) > 0 && refill_from_piece(channel, channel.waiting[gone])) {
    ++gone;
  }
  if (gone == channel.waiting.size()) {
    clear_waiting(channel);
  } else {
    channel.waiting.erase(channel.waiting.begin(), channel.waiting.begin() + static_cast<long>(gone));
  }
}

bool has_output(const client_channel& channel) { return channel.output_length > 0 || !channel.waiting.empty(); }

// One write of the queued output with the trailer behind it; what the
// socket took of the output leaves the buffer. A socket that fails for any
// reason but "take nothing now" is lost. True when all the output went.
bool write_once(client_channel& channel, const char* trailer) {
  iovec parts[2] = {{channel.output, static_cast<size_t>(channel.output_length)},
                    {const_cast<char*>(trailer), strlen(trailer)}};
  msghdr message = {};
  message.msg_iov = parts;
  message.msg_iovlen = parts[1].iov_len > 0 ? 2 : 1;
  flush_log();
  ssize_t taken = sendmsg(channel.fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (taken < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      mark_lost(channel, string2("failed: ") + strerror(errno));
    }
    return false;
  }
  if (taken > 0) channel.last_taken = std::chrono::steady_clock::now();
  int from_output = static_cast<int>(std::min<ssize_t>(taken, channel.output_length));
  int rest = channel.output_length - from_output;
  memmove(channel.output, channel.output + from_output, rest);
  channel.output_length = rest;
  return rest == 0;
}

bool selected(int channel, int wanted) { return wanted == -1 || wanted == channel; }

// Writes as much as the socket takes now; the main loop writes the rest.
void write_what_goes(client_channel& channel) {
  for (;;) {
    refill_from_waiting(channel);
    if (channel.output_length == 0 || channel.fd == -1 || channel.lost) return;
    int before = channel.output_length;
    write_once(channel, "");
    channel.prompted = 0;
    if (channel.lost || channel.output_length == before) return;
  }
}

// Output is about to be queued: where none was, the time the socket has
// had to take it begins now.
void start_waiting(client_channel& channel) {
  if (!has_output(channel)) channel.last_taken = std::chrono::steady_clock::now();
}

// A peer that has stopped reading (output.h) is lost.
void lose_if_stopped(client_channel& channel) {
  if (channel.own_waiting <= unread_output_limit) return;
  if (channel.own_waiting > most_unread_output) {
    mark_lost(channel, string2().form("stopped: %zu bytes of its output unread, more than a reader is let fall behind",
                                      channel.own_waiting));
    return;
  }
  auto idle = std::chrono::steady_clock::now() - channel.last_taken;
  if (idle < stalled_reader_time) return;
  mark_lost(channel, string2().form("stopped: %zu bytes of its output unread and nothing taken for %lld s",
                                    channel.own_waiting,
                                    static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(idle).count())));
}

// Puts a piece behind what waits, and writes what the socket takes.
void queue_piece(int client_index, int channel_index, output_piece piece) {
  client_channel& channel = clients[client_index].channels[channel_index];
  start_waiting(channel);
  channel.waiting.push_back(std::move(piece));
  write_what_goes(channel);
}

}  // namespace

bool output_waits(const client_channel& channel) { return !channel.waiting.empty(); }

bool output_unsent(const client_channel& channel) { return has_output(channel); }

void queue_text(int client_index, const char* text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  size_t n = strlen(text);
  if (n == 0 || channel.fd == -1 || channel.lost) return;
  channel.last_queued = text[n - 1];
  start_waiting(channel);
  if (channel.waiting.empty()) {
    size_t start = 0;
    refill_from(channel, text, n, start);
    // A full buffer is written, as far as the socket takes it.
    while (start < n) {
      int before = channel.output_length;
      flush_channel(client_index, channel_index);
      if (channel.lost) return;
      if (channel.output_length == before) break;
      refill_from(channel, text, n, start);
    }
    if (start == n) return;
    text += start;
    n -= start;
  }
  // Behind what waits, in order.
  if (channel.waiting.empty() || channel.waiting.back().shared != nullptr || channel.waiting.back().lines != nullptr) {
    channel.waiting.emplace_back();
  }
  channel.waiting.back().own.append(text, n);
  channel.own_waiting += n;
  lose_if_stopped(channel);
}

void queue_text_to_all(const char* text, int channel) {
  for (int i = 0; i < clients.count; ++i) queue_text(i, text, channel);
}

void queue_text_to_others(int client_index, const char* text, int channel) {
  for (int i = 0; i < clients.count; ++i) {
    if (i != client_index) queue_text(i, text, channel);
  }
}

void flush_channel(int client_index, int wanted) {
  for (int c = 0; c < 2; ++c) {
    if (selected(c, wanted)) flush_channel_and_prompt(client_index, c, nullptr);
  }
}

void flush_channel_and_prompt(int client_index, int channel_index, const char* prompt) {
  client_channel& channel = clients[client_index].channels[channel_index];
  refill_from_waiting(channel);
  if (channel.output_length > 0) {
    // The prompt rides in the output's write when the socket takes all of
    // the output: one write and one packet where there would be two. Else
    // it waits until the output has all gone, and never cuts into it.
    if (!channel.waiting.empty()) prompt = nullptr;
    bool whole = channel.fd != -1 && !channel.lost && write_once(channel, prompt == nullptr ? "" : prompt);
    channel.prompted = whole && prompt != nullptr ? 1 : 0;
    if (!channel.lost) refill_from_waiting(channel);
    return;
  }
  if (prompt != nullptr) write_prompt(client_index, prompt, channel_index);
}

void queue_shared_in_pieces(int client_index, const std::shared_ptr<const std::string>& text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || text == nullptr || text->empty()) return;
  channel.last_queued = text->back();
  output_piece piece;
  piece.shared = text;
  queue_piece(client_index, channel_index, std::move(piece));
}

void queue_lines_in_pieces(int client_index, const std::shared_ptr<const line_source>& lines, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || lines == nullptr || lines->line_count() == 0) return;
  channel.last_queued = '\n';
  output_piece piece;
  piece.lines = lines;
  queue_piece(client_index, channel_index, std::move(piece));
}

void watch_backlogs(fd_set& writable, int& highest) {
  for (int i = 0; i < clients.count; ++i) {
    for (const client_channel& channel : clients[i].channels) {
      if (channel.fd == -1 || channel.lost || !has_output(channel)) continue;
      FD_SET(channel.fd, &writable);
      if (channel.fd > highest) highest = channel.fd;
    }
  }
}

void lose_stopped_readers() {
  for (int i = 0; i < clients.count; ++i) {
    for (client_channel& channel : clients[i].channels) {
      if (channel.fd != -1 && !channel.lost) lose_if_stopped(channel);
    }
  }
}

void write_backlogs(const fd_set& writable) {
  for (int i = 0; i < clients.count; ++i) {
    for (int c = 0; c < 2; ++c) {
      const client_channel& channel = clients[i].channels[c];
      if (channel.fd == -1 || channel.lost || !has_output(channel) || !FD_ISSET(channel.fd, &writable)) continue;
      flush_channel_and_prompt(i, c, nullptr);
    }
  }
}

void flush_channel_fully(int client_index, int wanted) {
  for (int c = 0; c < 2; ++c) {
    if (!selected(c, wanted)) continue;
    client_channel& channel = clients[client_index].channels[c];
    if (channel.fd == -1 || channel.lost) continue;
    // What the socket does not take now waits for the main loop.
    write_what_goes(channel);
  }
}

void write_prompt(int client_index, const char* text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd != -1 && !channel.lost) {
    // The result is ignored: a prompt that does not get through is written
    // again after the next output.
    flush_log();
    (void)!send(channel.fd, text, strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  channel.prompted = 1;
}

void send_to_team(int team_index, const string2& text, int channel) { queue_text(team_index, text.text, channel); }

void send_to_all(const string2& text, int channel) { queue_text_to_all(text.text, channel); }

void send_to_others(int team_index, const string2& text, int channel) {
  queue_text_to_others(team_index, text.text, channel);
}

void flush_team(int team_index, int channel) { flush_channel_fully(team_index, channel); }

const string2& owner_alias(int mech_index) {
  return teams[game_mechs[mech_index].owner].views[mech_index].alias;
}

void send_to_mech_owner(int mech_index, const string2& text) {
  int owner = game_mechs[mech_index].owner;
  std::string prefix = std::string(owner_alias(mech_index).text) + ": ";
  std::string prefixed;
  const char* p = text.text;
  while (*p == '\n') prefixed += *p++;
  if (*p != '\0') prefixed += prefix;
  for (; *p != '\0'; ++p) {
    prefixed += *p;
    if (*p == '\n' && p[1] != '\0') prefixed += prefix;
  }
  queue_text(owner, prefixed.c_str(), command_channel);
}


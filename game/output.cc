#include "game/output.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "game/game_records.h"

namespace {

// Bytes still to go behind the buffer: the rest of the shared text, then the
// channel's own backlog.
size_t shared_left(const client_channel& channel) {
  return channel.shared == nullptr ? 0 : channel.shared->size() - channel.shared_start;
}
size_t backlog_left(const client_channel& channel) {
  return shared_left(channel) + (channel.backlog.size() - channel.backlog_start);
}

bool has_backlog(const client_channel& channel) { return backlog_left(channel) > 0; }

// From queue_in_pieces until its text and what followed it have all gone:
// the main loop writes whenever the socket has room.
bool going_in_pieces(const client_channel& channel) { return channel.backlog_limit > 0; }

void clear_backlog(client_channel& channel) {
  std::string().swap(channel.backlog);
  channel.backlog_start = 0;
  channel.backlog_limit = 0;
  channel.shared.reset();
  channel.shared_start = 0;
}

// Stops the output of a channel for good: its queue is dropped and the
// main loop drops the peer.
void mark_lost(client_channel& channel) {
  channel.lost = 1;
  channel.output_length = 0;
  clear_backlog(channel);
}

// Moves bytes from the text at start on into the buffer, as far as it has room.
void refill_from(client_channel& channel, const std::string& text, size_t& start) {
  size_t room = static_cast<size_t>(channel_buffer_size - channel.output_length);
  size_t piece = std::min(room, text.size() - start);
  memcpy(channel.output + channel.output_length, text.data() + start, piece);
  channel.output_length += static_cast<int>(piece);
  start += piece;
}

// Moves as much of the backlog into the buffer as it has room for.
void refill_from_backlog(client_channel& channel) {
  if (shared_left(channel) > 0) refill_from(channel, *channel.shared, channel.shared_start);
  if (channel.shared != nullptr && shared_left(channel) == 0) {
    channel.shared.reset();
    channel.shared_start = 0;
  }
  if (channel.shared != nullptr || channel.backlog_start == channel.backlog.size()) return;
  refill_from(channel, channel.backlog, channel.backlog_start);
  if (channel.backlog_start == channel.backlog.size()) {
    std::string().swap(channel.backlog);
    channel.backlog_start = 0;
  }
}

// Bytes still to go on the channel, in the buffer and behind it.
size_t unsent(const client_channel& channel) { return static_cast<size_t>(channel.output_length) + backlog_left(channel); }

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
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) mark_lost(channel);
    return false;
  }
  int from_output = static_cast<int>(std::min<ssize_t>(taken, channel.output_length));
  int rest = channel.output_length - from_output;
  memmove(channel.output, channel.output + from_output, rest);
  channel.output_length = rest;
  return rest == 0;
}

bool selected(int channel, int wanted) { return wanted == -1 || wanted == channel; }

}  // namespace

void queue_text(int client_index, const char* text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  int n = static_cast<int>(strlen(text));
  if (n > 0 && channel.fd != -1 && !channel.lost && going_in_pieces(channel)) {
    // Behind what waits, within what the channel allows.
    if (unsent(channel) - static_cast<size_t>(channel.output_length) + n > channel.backlog_limit) {
      mark_lost(channel);
    } else {
      channel.backlog.append(text, static_cast<size_t>(n));
    }
    return;
  }
  while (n > 0) {
    if (channel.fd == -1 || channel.lost) return;
    int piece = n;
    if (channel_buffer_size - channel.output_length < piece) flush_channel(client_index, channel_index);
    if (channel.lost) return;
    int free_space = channel_buffer_size - channel.output_length;
    if (free_space == 0) {
      // Full, and the socket took nothing: waiting would hold up everyone.
      mark_lost(channel);
      return;
    }
    while (free_space < piece) piece /= 2;
    memcpy(channel.output + channel.output_length, text, piece);
    channel.output_length += piece;
    text += piece;
    n -= piece;
  }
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
  refill_from_backlog(channel);
  if (unsent(channel) == 0) channel.backlog_limit = 0;
  if (channel.output_length > 0) {
    // The prompt rides in the output's write when the socket takes all of
    // the output: one write and one packet where there would be two.
    // Output waiting behind the buffer goes before any prompt.
    bool behind = has_backlog(channel);
    if (behind) prompt = nullptr;
    bool whole = channel.fd != -1 && !channel.lost && write_once(channel, prompt == nullptr ? "" : prompt);
    channel.prompted = whole && prompt != nullptr ? 1 : 0;
    if (!channel.lost) refill_from_backlog(channel);
    if (unsent(channel) == 0) channel.backlog_limit = 0;
    if (channel.prompted || behind) return;
  }
  if (prompt != nullptr) write_prompt(client_index, prompt, channel_index);
}

namespace {

// Writes as much as the socket takes now; the main loop writes the rest.
void start_pieces(int client_index, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  channel.backlog_limit = backlog_left(channel) + backlog_allowance;
  for (size_t before = unsent(channel); before > 0 && !channel.lost; before = unsent(channel)) {
    flush_channel_and_prompt(client_index, channel_index, nullptr);
    if (unsent(channel) == before) break;
  }
}

}  // namespace

void queue_in_pieces(int client_index, const std::string& text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || text.empty()) return;
  channel.backlog.append(text);
  start_pieces(client_index, channel_index);
}

void queue_shared_in_pieces(int client_index, const std::shared_ptr<const std::string>& text, int channel_index) {
  client_channel& channel = clients[client_index].channels[channel_index];
  if (channel.fd == -1 || channel.lost || text == nullptr || text->empty()) return;
  // Behind output that waits already, it goes as a copy of its own.
  if (has_backlog(channel)) {
    queue_in_pieces(client_index, *text, channel_index);
    return;
  }
  channel.shared = text;
  channel.shared_start = 0;
  start_pieces(client_index, channel_index);
}

void watch_backlogs(fd_set& writable, int& highest) {
  for (int i = 0; i < clients.count; ++i) {
    for (const client_channel& channel : clients[i].channels) {
      if (channel.fd == -1 || channel.lost || !going_in_pieces(channel)) continue;
      FD_SET(channel.fd, &writable);
      if (channel.fd > highest) highest = channel.fd;
    }
  }
}

void write_backlogs(const fd_set& writable) {
  for (int i = 0; i < clients.count; ++i) {
    for (int c = 0; c < 2; ++c) {
      const client_channel& channel = clients[i].channels[c];
      if (channel.fd == -1 || channel.lost || !going_in_pieces(channel) || !FD_ISSET(channel.fd, &writable)) continue;
      flush_channel_and_prompt(i, c, nullptr);
    }
  }
}

void flush_channel_fully(int client_index, int wanted) {
  for (int c = 0; c < 2; ++c) {
    if (!selected(c, wanted)) continue;
    client_channel& channel = clients[client_index].channels[c];
    if (channel.fd == -1 || channel.lost) continue;
    while (channel.output_length > 0 && !channel.lost) {
      int before = channel.output_length;
      flush_channel(client_index, c);
      if (channel.output_length < before) continue;
      // The socket takes nothing now: a full buffer will never drain without
      // waiting, so the peer is lost; anything less, and a backlog, waits
      // for the main loop.
      if (channel.output_length == channel_buffer_size && !going_in_pieces(channel)) mark_lost(channel);
      break;
    }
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


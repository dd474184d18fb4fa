#include "game/output.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "game/game_records.h"

namespace {

// Stops the output of a channel for good: its queue is dropped and the
// main loop drops the peer.
void mark_lost(client_channel& channel) {
  channel.lost = 1;
  channel.output_length = 0;
}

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
  if (channel.output_length > 0) {
    // The prompt rides in the output's write when the socket takes all of
    // the output: one write and one packet where there would be two.
    bool whole = channel.fd != -1 && !channel.lost && write_once(channel, prompt == nullptr ? "" : prompt);
    channel.prompted = whole && prompt != nullptr ? 1 : 0;
    if (channel.prompted) return;
  }
  if (prompt != nullptr) write_prompt(client_index, prompt, channel_index);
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
      // waiting, so the peer is lost; anything less waits for the main loop.
      if (channel.output_length == channel_buffer_size) mark_lost(channel);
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


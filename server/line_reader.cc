#include "server/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool line_end(char c) { return c == '\n' || c == '\r'; }

// Where the first line end at or after from lies, or -1 when none has come.
int line_end_in(const client_channel& channel, int from = 0) {
  for (int k = from; k < channel.input_length; ++k) {
    if (line_end(channel.input[k])) return k;
  }
  return -1;
}

// Where the line after the one ending at k begins: past its line ends.
int after_line(const client_channel& channel, int k) {
  int next = k + 1;
  while (next < channel.input_length && line_end(channel.input[next])) ++next;
  return next;
}

// The text of the line from `from` to the line end at k: its blanks around
// dropped, and up to a NUL byte, which ends the text of the line as it does
// for every C string.
string2 line_text(const client_channel& channel, int k, int from = 0) {
  int end = k;
  while (end > from && channel.input[end - 1] == ' ') --end;
  int start = from;
  while (start < end && channel.input[start] == ' ') ++start;
  char text[channel_buffer_size + 1];
  memcpy(text, channel.input + start, end - start);
  text[end - start] = '\0';
  return string2(text);
}

// Takes the line ending at k, and the line ends that follow it, out of the buffer.
void remove_line(client_channel& channel, int k) {
  int next = after_line(channel, k);
  channel.line_end_taken = next == channel.input_length;
  memmove(channel.input, channel.input + next, channel.input_length - next);
  channel.input_length -= next;
}

}  // namespace

int read_channel(client_channel& channel) {
  int room = channel_buffer_size - channel.input_length;
  if (room == 0) return 0;
  int from = channel.input_length;
  ssize_t got = read(channel.fd, channel.input + from, room);
  if (got > 0) {
    channel.input_length += static_cast<int>(got);
    // Line ends right behind those of the line taken last: one line end
    // with them, as in one read, wherever the reads cut them.
    if (channel.line_end_taken) {
      int ends = 0;
      while (from + ends < channel.input_length && line_end(channel.input[from + ends])) ++ends;
      memmove(channel.input + from, channel.input + from + ends, channel.input_length - from - ends);
      channel.input_length -= ends;
      channel.line_end_taken = channel.input_length == from;
    }
    return static_cast<int>(got);
  }
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
  // End of stream, or the peer reset the connection.
  return -1;
}

bool line_waiting(const client_channel& channel) {
  return channel.input_length == channel_buffer_size || line_end_in(channel) != -1;
}

line_result next_line(client_channel& channel, string2& line) {
  for (;;) {
    int k = line_end_in(channel);
    if (k == -1) {
      if (channel.input_length < channel_buffer_size && !channel.discarding) return line_result::none;
      // A full buffer without a line end: the line is too long. What it
      // holds goes, and so does the rest of the line as it comes.
      bool began = !channel.discarding;
      channel.discarding = 1;
      channel.input_length = 0;
      channel.line_end_taken = 0;
      return began ? line_result::too_long : line_result::none;
    }
    if (channel.discarding) {
      channel.discarding = 0;
      remove_line(channel, k);
      continue;
    }
    line = line_text(channel, k);
    remove_line(channel, k);
    return line_result::line;
  }
}

string2 peek_line(const client_channel& channel) {
  int k = line_end_in(channel);
  if (k == -1) return string2();
  if (!channel.discarding) return line_text(channel, k);
  // The rest of a line too long goes first, and next_line takes the line
  // after it.
  int from = after_line(channel, k);
  k = line_end_in(channel, from);
  if (k == -1) return string2();
  return line_text(channel, k, from);
}

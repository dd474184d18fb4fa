#pragma once
// The input side of a player's channel: bytes read from its socket into the
// channel's input buffer, and complete lines cut from it. A line ends at a
// line feed or a carriage return; several line ends in a row end one line,
// however the reads cut them: the lines taken do not hang on where a read
// ends; blanks around the line are dropped and a NUL
// byte ends its text. A line that does not fit the buffer (longer than
// longest_line before its line end) is reported once and passed over up to
// its end.

#include "game/game_records.h"
#include "string2.h"

// The longest line a channel takes: its buffer holds it with its line end.
inline constexpr int longest_line = channel_buffer_size - 1;

// Reads what the channel's socket has into the free room of its input
// buffer: the number of bytes read (0 when none was waiting or the buffer is
// full), or -1 when the connection is lost (end of stream or an error).
int read_channel(client_channel& channel);

enum class line_result {
  none,      // no complete line waits
  line,      // a line was taken
  too_long,  // a line longer than the buffer began; its rest is passed over
};

// Whether next_line has something to take: a line end in the buffer, or a
// full buffer.
bool line_waiting(const client_channel& channel);

// Takes the next complete line of the channel out of its buffer.
line_result next_line(client_channel& channel, string2& line);
// The text next_line would take as a line, left in the buffer (past the
// rest of a line too long that it passes over); empty when no complete line
// waits.
string2 peek_line(const client_channel& channel);

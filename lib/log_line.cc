#include "lib/log_line.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Whether standard error puts the time in front of each line itself.
bool standard_error_stamped = false;

// The time in front of a log line: asctime's form without the year, in the
// room given (at least stamp_room characters); its length.
constexpr size_t stamp_room = 32;
size_t stamp_now(char* room) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[32];
  asctime_r(&local, stamp);
  int length = snprintf(room, stamp_room, "%-19.19s :: ", stamp);
  return length > 0 ? static_cast<size_t>(length) : 0;
}

// A stream that writes to a descriptor and puts the time in front of every
// line that begins in what it writes.
struct stamping_stream {
  int fd;
  bool owned;  // released when the stream closes
  bool at_line_start = true;
};

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t done = write(fd, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

// The log is written while the process ends for want of memory (the
// message that says so goes out as standard error is flushed at exit), so
// writing it allocates nothing: what goes out is put together in room of
// its own and written whenever that fills.
ssize_t write_stamped(void* cookie, const char* data, size_t size) {
  stamping_stream& stream = *static_cast<stamping_stream*>(cookie);
  char prefix[stamp_room];
  size_t prefix_length = stamp_now(prefix);
  char out[8192];
  size_t used = 0;
  auto put = [&](const char* piece, size_t length) {
    while (length > 0) {
      if (used == sizeof out) {
        if (!write_all(stream.fd, out, used)) return false;
        used = 0;
      }
      size_t part = std::min(length, sizeof out - used);
      memcpy(out + used, piece, part);
      used += part;
      piece += part;
      length -= part;
    }
    return true;
  };
  for (size_t at = 0; at < size;) {
    if (stream.at_line_start && !put(prefix, prefix_length)) return -1;
    const char* end = static_cast<const char*>(memchr(data + at, '\n', size - at));
    size_t line_end = end == nullptr ? size : static_cast<size_t>(end - data) + 1;
    if (!put(data + at, line_end - at)) return -1;
    stream.at_line_start = end != nullptr;
    at = line_end;
  }
  return write_all(stream.fd, out, used) ? static_cast<ssize_t>(size) : -1;
}

int close_stamped(void* cookie) {
  stamping_stream* stream = static_cast<stamping_stream*>(cookie);
  if (stream->owned) delete stream;
  return 0;
}

FILE* open_stamping(stamping_stream* stream) {
  cookie_io_functions_t functions = {};
  functions.write = write_stamped;
  functions.close = close_stamped;
  return fopencookie(stream, "w", functions);
}

}  // namespace

FILE* open_stamping_stream(int fd) {
  stamping_stream* stream = new stamping_stream{fd, true};
  FILE* file = open_stamping(stream);
  if (file == nullptr) delete stream;
  return file;
}

void stamp_standard_error() {
  if (standard_error_stamped) return;
  // Standard error stays open until the program ends.
  static stamping_stream standard_error{STDERR_FILENO, false};
  FILE* stamped = open_stamping(&standard_error);
  if (stamped == nullptr) return;
  fflush(stderr);
  stderr = stamped;
  standard_error_stamped = true;
}

namespace {
log_gate current_gate = nullptr;
}  // namespace

void set_log_gate(log_gate gate) { current_gate = gate; }

void log_message(const char* text) {
  if (current_gate != nullptr && !current_gate(text)) return;
  log_message_ungated(text);
}

void log_message_ungated(const char* text) {
  char prefix[stamp_room] = "";
  if (!standard_error_stamped) stamp_now(prefix);
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\n') --length;
  const char* end = text + length;
  const char* line = text;
  do {
    const char* line_end = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (line_end == nullptr) line_end = end;
    fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line_end - line), line);
    line = line_end + 1;
  } while (line < end);
}

void log_text(const string2& text) { log_message(text.text); }

void log_text_ungated(const string2& text) { log_message_ungated(text.text); }

namespace {
own_line_hook current_own_line_hook = nullptr;
}  // namespace

void set_own_line_hook(own_line_hook hook) { current_own_line_hook = hook; }

void log_failure_message(const char* text) {
  if (current_own_line_hook != nullptr) current_own_line_hook(text);
  log_message_ungated(text);
}

void log_failure_text(const string2& text) { log_failure_message(text.text); }

string2 visible_text(const char* text) {
  size_t bytes_shown;
  return visible_text(text, SIZE_MAX, bytes_shown);
}

string2 visible_text(const char* text, size_t most_shown, size_t& bytes_shown) {
  string2 shown;
  size_t length = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    // A character is shown whole or not at all: a cut never leaves the
    // first bytes of a character without the rest.
    size_t bytes = character_length(p);
    char piece[4 * 4 + 1];
    size_t piece_length = 0;
    if (*p == '\\') {
      piece_length = static_cast<size_t>(snprintf(piece, sizeof piece, "\\\\"));
    } else if (shown_escaped(p, bytes)) {
      for (size_t k = 0; k < bytes; ++k) {
        piece_length += static_cast<size_t>(snprintf(piece + piece_length, 5, "\\x%02x", p[k]));
      }
    } else {
      memcpy(piece, p, bytes);
      piece_length = bytes;
      piece[piece_length] = '\0';
    }
    size_t piece_characters = character_count(piece);
    if (most_shown - length < piece_characters) break;
    shown += piece;
    length += piece_characters;
    p += bytes;
  }
  bytes_shown = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(text));
  return shown;
}

size_t character_length(const unsigned char* text) {
  auto within = [](unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; };
  unsigned char lead = text[0];
  // Each test stops at the first byte that does not continue the
  // character, so the text's end (a NUL) is never passed.
  if (within(lead, 0xc2, 0xdf)) return within(text[1], 0x80, 0xbf) ? 2 : 1;
  if (within(lead, 0xe0, 0xef)) {
    // Neither an overlong form nor a surrogate.
    unsigned char low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
    return within(text[1], low, high) && within(text[2], 0x80, 0xbf) ? 3 : 1;
  }
  if (within(lead, 0xf0, 0xf4)) {
    // Neither an overlong form nor past U+10FFFF.
    unsigned char low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
    return within(text[1], low, high) && within(text[2], 0x80, 0xbf) && within(text[3], 0x80, 0xbf) ? 4 : 1;
  }
  return 1;
}

size_t character_count(const char* text) {
  size_t count = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; p += character_length(p)) {
    ++count;
  }
  return count;
}

namespace {

// The controls of the text's direction: the marks, embeddings, overrides
// and isolates. Shown as themselves they turn around the text about them,
// so that a line reads as something it does not hold. With them the line
// and paragraph separators, which end a line where the log has none.
struct code_point_range {
  char32_t first, last;
};
constexpr code_point_range direction_controls[] = {
    {.first = 0x061c, .last = 0x061c},  // the Arabic letter mark
    {.first = 0x200e, .last = 0x200f},  // the left-to-right and right-to-left marks
    // The line and paragraph separators: a viewer that breaks the line at
    // them shows the rest as a log line of its own.
    {.first = 0x2028, .last = 0x2029},
    {.first = 0x202a, .last = 0x202e},  // the embeddings and overrides
    {.first = 0x2066, .last = 0x2069},  // the isolates
};

// The code point of a well-formed UTF-8 character of two or three bytes.
char32_t code_point(const unsigned char* character, size_t bytes) {
  if (bytes == 2) return (char32_t{character[0] & 0x1fu} << 6) | char32_t{character[1] & 0x3fu};
  return (char32_t{character[0] & 0x0fu} << 12) | (char32_t{character[1] & 0x3fu} << 6) |
         char32_t{character[2] & 0x3fu};
}

}  // namespace

bool shown_escaped(const unsigned char* character, size_t bytes) {
  unsigned char lead = character[0];
  if (bytes == 1) return lead < 0x20 || lead == 0x7f || lead >= 0x80;
  if (bytes != 2 && bytes != 3) return false;
  char32_t code = code_point(character, bytes);
  // U+0080 to U+009F, the C1 controls (an 8-bit CSI among them).
  if (code >= 0x80 && code <= 0x9f) return true;
  for (const code_point_range& range : direction_controls) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

void flush_log() { fflush(stderr); }

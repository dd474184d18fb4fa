#include "lib/log_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Whether standard error puts the time in front of each line itself.
bool standard_error_stamped = false;

// The time in front of a log line: asctime's form without the year.
std::string stamp_now() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[32];
  asctime_r(&local, stamp);
  char prefix[32];
  snprintf(prefix, sizeof prefix, "%-19.19s :: ", stamp);
  return prefix;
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

ssize_t write_stamped(void* cookie, const char* data, size_t size) {
  stamping_stream& stream = *static_cast<stamping_stream*>(cookie);
  std::string prefix = stamp_now();
  std::string out;
  out.reserve(size + size / 16 + prefix.size());
  for (size_t at = 0; at < size;) {
    if (stream.at_line_start) out += prefix;
    const char* end = static_cast<const char*>(memchr(data + at, '\n', size - at));
    size_t line_end = end == nullptr ? size : static_cast<size_t>(end - data) + 1;
    out.append(data + at, line_end - at);
    stream.at_line_start = end != nullptr;
    at = line_end;
  }
  return write_all(stream.fd, out.data(), out.size()) ? static_cast<ssize_t>(size) : -1;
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

void log_message(const char* text) {
  std::string prefix = standard_error_stamped ? std::string() : stamp_now();
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\n') --length;
  const char* end = text + length;
  const char* line = text;
  do {
    const char* line_end = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (line_end == nullptr) line_end = end;
    fprintf(stderr, "%s%.*s\n", prefix.c_str(), static_cast<int>(line_end - line), line);
    line = line_end + 1;
  } while (line < end);
}

void log_text(const string2& text) { log_message(text.text); }

string2 visible_text(const char* text) {
  string2 shown;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    if (*p == '\\') {
      shown += "\\\\";
    } else if (shown_escaped(*p)) {
      shown.append_form("\\x%02x", *p);
    } else {
      shown += static_cast<char>(*p);
    }
  }
  return shown;
}

void flush_log() { fflush(stderr); }

#include "lib/log_line.h"

#include <cstdio>
#include <cstring>
#include <ctime>

void log_message(const char* text) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char stamp[32];
  asctime_r(&local, stamp);
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\n') --length;
  const char* end = text + length;
  const char* line = text;
  do {
    const char* line_end = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (line_end == nullptr) line_end = end;
    fprintf(stderr, "%-19.19s :: %.*s\n", stamp, static_cast<int>(line_end - line), line);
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

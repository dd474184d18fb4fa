/*
 * Gathers the bytes of an ident answer into one line and splits that line into its fields. Both
 * take calls of the reader share one buffer, length and state, and once the state leaves
 * incomplete, later bytes change nothing. A complete line is ready for parse_ident_answer, which
 * works from colon to colon and fills the answer only for a USERID line.
 */
#include "server/ident_answer.h"

#include <cstring>

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The text from..to without the blanks around it.
string2 trimmed(const char* from, const char* to) {
  while (from < to && blank(*from)) ++from;
  while (to > from && blank(to[-1])) --to;
  string2 text;
  for (; from < to; ++from) text += *from;
  return text;
}

// A port number of one to five digits between blanks.
bool port_number(const char* from, const char* to) {
  string2 text = trimmed(from, to);
  size_t digits = strlen(text.text);
  if (digits == 0 || digits > 5) return false;
  return strspn(text.text, "0123456789") == digits;
}

// Gives back the end of the range when c is missing, so callers compare with that end instead of
// null.
const char* find(const char* from, const char* to, char c) {
  const void* at = memchr(from, c, static_cast<size_t>(to - from));
  return at != nullptr ? static_cast<const char*>(at) : to;
}

}  // namespace

bool parse_ident_answer(const char* line, size_t length, ident_answer& answer) {
  // Cleared first and filled only after the last check, so a refused or ERROR line leaves no field
  // of an earlier answer behind.
  answer = ident_answer();
  const char* end = line + length;
  const char* ports_end = find(line, end, ':');
  if (ports_end == end) return false;
  const char* comma = find(line, ports_end, ',');
  if (comma == ports_end || !port_number(line, comma) || !port_number(comma + 1, ports_end)) return false;

  const char* type_start = ports_end + 1;
  const char* type_end = find(type_start, end, ':');
  if (type_end == end) return false;
  string2 type = trimmed(type_start, type_end);
  if (strcmp(type.text, "ERROR") == 0) return true;
  if (strcmp(type.text, "USERID") != 0) return false;

  // The user is the rest of the line: it may hold colons itself.
  const char* system_start = type_end + 1;
  const char* system_end = find(system_start, end, ':');
  if (system_end == end) return false;
  // The charset is optional: "UNIX , US-ASCII" gives both fields, plain "UNIX" leaves the charset
  // empty.
  const char* charset_at = find(system_start, system_end, ',');
  answer.opsys = trimmed(system_start, charset_at);
  if (charset_at != system_end) answer.charset = trimmed(charset_at + 1, system_end);
  answer.user = trimmed(system_end + 1, end);
  answer.named = true;
  return true;
}

ident_answer_reader::state ident_answer_reader::take(const char* bytes, size_t count) {
  for (size_t i = 0; i < count && state_ == incomplete; ++i) {
    char c = bytes[i];
    if (c == '\n') {
      if (length_ > 0 && buffer_[length_ - 1] == '\r') --length_;
      buffer_[length_] = '\0';
      state_ = complete;
    } else if (c == '\0') {
      state_ = holds_nul;
    } else if (length_ + 1 >= static_cast<size_t>(ident_answer_limit)) {
      // The line end itself needs one byte of the limit.
      state_ = too_long;
    } else {
      // With the limit of 1000, at most 999 bytes are stored, a carriage return included, so the
      // closing NUL always has room.
      buffer_[length_++] = c;
    }
  }
  return state_;
}

ident_answer_reader::state ident_answer_reader::take_close() {
  if (state_ == incomplete && length_ > 0) {
    if (buffer_[length_ - 1] == '\r') --length_;
    buffer_[length_] = '\0';
    state_ = complete;
  }
  return state_;
}

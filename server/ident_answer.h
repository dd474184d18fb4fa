#pragma once
// A peer's ident answer, read and parsed here within a hard length: one
// line "<peer port> , <our port> : USERID : <os>[ , <charset>] : <user>" or
// "<ports> : ERROR : <reason>", ended by a line feed (a carriage return
// before it is dropped). Nothing is parsed before the line is complete,
// and a longer line, or one holding a NUL byte, is refused.

#include <cstddef>

#include "string2.h"

// The most bytes an answer line may have, its line end included. A user
// name has at most 512 bytes; the rest of a line is a few dozen.
inline constexpr int ident_answer_limit = 1000;

struct ident_answer {
  bool named = false;  // a USERID answer; false for ERROR
  string2 user, opsys, charset;
};

// Parses one complete answer line without its line end; false when it is no
// answer of either form.
bool parse_ident_answer(const char* line, size_t length, ident_answer& answer);

// Collects the bytes of an answer as they come.
class ident_answer_reader {
 public:
  enum state { incomplete, complete, too_long, holds_nul };

  // Takes the bytes that came; complete once a line end has come (what
  // follows it is ignored), too_long once the line runs past the limit,
  // holds_nul once it holds a NUL byte.
  state take(const char* bytes, size_t count);
  // The service closed the connection: a line it began counts as one that
  // ended there (complete); without a byte of one, nothing was said.
  state take_close();
  state current() const { return state_; }
  // The line without its line end, once complete.
  const char* line() const { return buffer_; }
  size_t line_length() const { return length_; }

 private:
  char buffer_[ident_answer_limit + 1] = {};
  size_t length_ = 0;
  state state_ = incomplete;
};

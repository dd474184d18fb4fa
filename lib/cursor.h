#pragma once
// The parse cursor: the address of a char pointer into a terminated text. Each
// operation reads at the character the cursor points at and leaves the cursor
// behind what it consumed, so calls chain over one line. The text belongs to
// the caller and is never changed. Input errors are reported through
// error_hook at level 1; nothing here prints on its own.
//
// Word buffers given as char arrays are bounded: a word or text that does not
// fit is reported as "word too long (%s)\n" with the rest of the input from
// the item on, and the buffer keeps what fits. Writing into a string2 has no
// such limit.

#include <cstddef>

#include "string2.h"

// Decimal digits at the cursor, value * 10 + digit. No sign and no blanks;
// a value beyond INT_MAX stays at INT_MAX. A first character that is no digit
// is reported as "digit expected (%s)\n" and the cursor does not move.
void read_number(char** cursor, int* result);
void read_number(char** cursor, int& result);

// Consumes one character (never the terminator). The empty text when it is
// the expected one, otherwise "'c' expected (instead of <rest>)" (a control
// character is shown as a backslash and its octal code).
string2 expect_char_message(char** cursor, char expected);
// The same; a message is reported as "%s\n".
void expect_char(char** cursor, char expected);

// Copies up to the stop character and consumes it; the end of the text first
// is reported as "%c expected". With stop NUL it copies the rest of the text.
void read_until_char(char** cursor, char* buffer, std::size_t size, char stop);
void read_until_char(char** cursor, string2& buffer, char stop);
template <std::size_t N>
void read_until_char(char** cursor, char (&buffer)[N], char stop) {
  read_until_char(cursor, buffer, N, stop);
}

// One word: up to the end of the text or a character of the separator set
// (NULL means "0", so the rest of the text). The digit '0' never separates. A
// backslash takes the next character literally; a text ending in a single
// backslash is reported as "any of %s expected". A set of exactly one
// character consumes the separator that ended the word; with a longer set it
// stays under the cursor.
void read_word(char** cursor, char* buffer, std::size_t size, const char* separators);
void read_word(char** cursor, string2& word, const char* separators);
template <std::size_t N>
void read_word(char** cursor, char (&buffer)[N], const char* separators) {
  read_word(cursor, buffer, N, separators);
}

// A word read as read_word reads it into a string2 (the same separators,
// escapes, cursor movement and reports), for looking it up: a word that
// fits the inner buffer stays there, a longer one moves into the string2,
// so that the common short code is read without building a text.
class word_buffer {
 public:
  static constexpr std::size_t inner_size = 64;

  word_buffer() { inner_[0] = '\0'; }
  word_buffer(const word_buffer&) = delete;
  word_buffer& operator=(const word_buffer&) = delete;

  // The whole word last read.
  const char* text() const { return long_word_.text[0] != '\0' ? long_word_.text : inner_; }

 private:
  friend string2 read_word_message(char** cursor, word_buffer& word, const char* separators);

// read_word into a string2 or a word_buffer that returns its report instead
// of making it: "" when the word was whole. For readers whose errors are
// messages about their input, not the end of the program.
string2 read_word_message(char** cursor, string2& word, const char* separators);
string2 read_word_message(char** cursor, word_buffer& word, const char* separators);
  char inner_[inner_size];
  string2 long_word_;  // empty unless the word did not fit inner_
};
void read_word(char** cursor, word_buffer& word, const char* separators);

// read_word into a string2 or a word_buffer that returns its report instead
// of making it: "" when the word was whole. For readers whose errors are
// messages about their input, not the end of the program.
string2 read_word_message(char** cursor, string2& word, const char* separators);
string2 read_word_message(char** cursor, word_buffer& word, const char* separators);

// The same, reading from the beginning of a text; where reading stopped is
// not told.
void read_until_char(string2 text, char* buffer, std::size_t size, char stop);
void read_until_char(string2 text, string2& buffer, char stop);
template <std::size_t N>
void read_until_char(string2 text, char (&buffer)[N], char stop) {
  read_until_char(text, buffer, N, stop);
}
void read_word(string2 text, char* buffer, std::size_t size, const char* separators);
void read_word(string2 text, string2& word, const char* separators);
template <std::size_t N>
void read_word(string2 text, char (&buffer)[N], const char* separators) {
  read_word(text, buffer, N, separators);
}

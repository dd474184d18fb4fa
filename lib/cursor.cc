#include "lib/cursor.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "lib/error_core.h"

namespace {

// Where the characters of one item go: a bounded char buffer, a string2, or
// a buffer that hands an item too long for it over to a string2. Characters
// for a string2 are gathered in a chunk and appended a chunk at a time.
class item_sink {
 public:
  item_sink(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}
  explicit item_sink(string2& text) : text_(&text) { text = string2(); }
  item_sink(char* buffer, std::size_t size, string2& long_item)
      : buffer_(buffer), size_(size), long_item_(&long_item) {
    if (long_item.text[0] != '\0') long_item = string2();
  }

  void add(char c) {
    if (text_ != nullptr) {
      if (chunk_length_ == sizeof chunk_ - 1) flush_chunk();
      chunk_[chunk_length_++] = c;
    } else if (length_ + 1 < size_) {
      buffer_[length_++] = c;
    } else if (long_item_ != nullptr) {
      // The buffer's characters start the string2's text.
      buffer_[length_] = '\0';
      *long_item_ = string2(buffer_);
      text_ = long_item_;
      add(c);
    } else {
      too_long_ = true;
    }
  }
  // Terminates the buffer; an item that did not fit is reported with the
  // input from where it started.
  void finish(const char* item_start) {
    if (text_ != nullptr) {
      flush_chunk();
      return;
    }
    if (size_ > 0) buffer_[length_] = '\0';
    if (too_long_) error_hook(1, "word too long (%s)\n", item_start);
  }

 private:
  void flush_chunk() {
    chunk_[chunk_length_] = '\0';
    *text_ += chunk_;
    chunk_length_ = 0;
  }

  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t length_ = 0;
  bool too_long_ = false;
  string2* text_ = nullptr;
  string2* long_item_ = nullptr;
  char chunk_[64];
  std::size_t chunk_length_ = 0;
};

void until_char(char** cursor, item_sink sink, char stop) {
  const char* start = *cursor;
  const char* p = start;
  while (*p != '\0' && *p != stop) sink.add(*p++);
  *cursor = const_cast<char*>(p);
  sink.finish(start);
  if (stop == '\0') return;
  if (*p == '\0') {
    error_hook(1, "%c expected", stop);
    return;
  }
  *cursor = const_cast<char*>(p + 1);
}

// The characters of a separator set, looked up by value while a word is
// read; the digit '0' never separates.
class separator_set {
 public:
  explicit separator_set(const char* separators) {
    for (const char* c = separators; *c != '\0'; ++c) {
      unsigned char code = static_cast<unsigned char>(*c);
      bits_[code / 64] |= std::uint64_t{1} << (code % 64);
    }
    bits_[0] &= ~(std::uint64_t{1} << '0');
  }
  bool has(char c) const {
    unsigned char code = static_cast<unsigned char>(c);
    return (bits_[code / 64] >> (code % 64) & 1) != 0;
  }

 private:
  std::uint64_t bits_[4] = {};
};

// The cursor's message for a text ending in a single backslash, "" when the
// word was whole.
string2 word(char** cursor, item_sink sink, const char* separators) {
  if (separators == nullptr) separators = "0";
  const separator_set stops(separators);
  const char* start = *cursor;
  const char* p = start;
  bool dangling_backslash = false;
  while (*p != '\0' && !stops.has(*p)) {
    if (*p == '\\') {
      if (p[1] == '\0') {
        ++p;
        dangling_backslash = true;
        break;
      }
      ++p;
    }
    sink.add(*p++);
  }
  if (separators[0] != '\0' && separators[1] == '\0' && *p != '\0') ++p;
  *cursor = const_cast<char*>(p);
  sink.finish(start);
  string2 message;
  if (dangling_backslash) message.form("any of %.200s expected", separators);
  return message;
}

void report(const string2& message) {
  if (message.text[0] != '\0') error_hook(1, "%s", message.text);
}

}  // namespace

void read_number(char** cursor, int* result) {
  *result = 0;
  const char* p = *cursor;
  if (*p < '0' || *p > '9') {
    error_hook(1, "digit expected (%s)\n", p);
    return;
  }
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) value = INT_MAX;  // no signed overflow on long digit strings
  }
  *result = static_cast<int>(value);
  *cursor = const_cast<char*>(p);
}

void read_number(char** cursor, int& result) { read_number(cursor, &result); }

string2 expect_char_message(char** cursor, char expected) {
  const char* p = *cursor;
  char found = *p;
  if (found != '\0') ++p;  // stepping over the terminator would leave the text
  *cursor = const_cast<char*>(p);
  string2 message;
  if (found == expected) return message;
  unsigned char code = static_cast<unsigned char>(expected);
  if (code > 31) {
    message.form("'%c'", expected);
  } else {
    message.form("\\%o", code);
  }
  message += " expected (instead of ";
  message += p;
  message += ')';
  return message;
}

void expect_char(char** cursor, char expected) {
  string2 message = expect_char_message(cursor, expected);
  if (message.text[0] != '\0') error_hook(1, "%s\n", message.text);
}

void read_until_char(char** cursor, char* buffer, std::size_t size, char stop) {
  until_char(cursor, item_sink(buffer, size), stop);
}

void read_until_char(char** cursor, string2& buffer, char stop) {
  until_char(cursor, item_sink(buffer), stop);
}

void read_word(char** cursor, char* buffer, std::size_t size, const char* separators) {
  report(word(cursor, item_sink(buffer, size), separators));
}

void read_word(char** cursor, string2& word_text, const char* separators) {
  report(word(cursor, item_sink(word_text), separators));
}

string2 read_word_message(char** cursor, string2& word_text, const char* separators) {
  return word(cursor, item_sink(word_text), separators);
}

void read_word(char** cursor, word_buffer& word_text, const char* separators) {
  report(read_word_message(cursor, word_text, separators));
}

string2 read_word_message(char** cursor, word_buffer& word_text, const char* separators) {
  return word(cursor, item_sink(word_text.inner_, sizeof word_text.inner_, word_text.long_word_), separators);
}

void read_until_char(string2 text, char* buffer, std::size_t size, char stop) {
  char* cursor = text.text;
  read_until_char(&cursor, buffer, size, stop);
}

void read_until_char(string2 text, string2& buffer, char stop) {
  char* cursor = text.text;
  read_until_char(&cursor, buffer, stop);
}

void read_word(string2 text, char* buffer, std::size_t size, const char* separators) {
  char* cursor = text.text;
  read_word(&cursor, buffer, size, separators);
}

void read_word(string2 text, string2& word_text, const char* separators) {
  char* cursor = text.text;
  read_word(&cursor, word_text, separators);
}

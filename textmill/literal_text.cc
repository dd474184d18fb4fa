#include "textmill/literal_text.h"

#include <cstring>

namespace {

constexpr const char simple_escapes[] = "'\"?\\abfnrtv";

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool is_octal(unsigned char c) { return c >= '0' && c <= '7'; }

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An escape as the compiler reads it from its backslash on: the bytes it
// takes, and whether the literal may hold it.
struct escape {
  size_t length;
  bool valid;
};

escape read_escape(const unsigned char *at) {
  unsigned char kind = at[1];
  if (kind != '\0' && strchr(simple_escapes, kind) != nullptr) return {2, true};
  if (is_octal(kind)) {
    size_t length = 1;
    unsigned value = 0;
    while (length <= 3 && is_octal(at[length])) value = value * 8 + (at[length++] - '0');
    return {length, value <= 0377};
  }
  if (kind == 'x') {
    // Every hexadecimal digit that follows belongs to the escape; past 0xff
    // the value only needs to be known too large.
    size_t length = 2;
    unsigned value = 0;
    for (int digit; (digit = hex_value(at[length])) >= 0; length++)
      if (value <= 0xff) value = value * 16 + static_cast<unsigned>(digit);
    return {length, length > 2 && value <= 0xff};
  }
  if (kind == 'u' || kind == 'U') {
    size_t end = kind == 'u' ? 6 : 10;
    size_t length = 2;
    unsigned long value = 0;
    for (int digit; length < end && (digit = hex_value(at[length])) >= 0; length++)
      value = value * 16 + static_cast<unsigned long>(digit);
    bool surrogate = value >= 0xd800 && value <= 0xdfff;
    return {length, length == end && value <= 0x10ffff && !surrogate};
  }
  // Any other character makes no escape; a character of several bytes is
  // shown whole in the message.
  size_t length = 2;
  if (kind >= 0x80)
    while (at[length] >= 0x80 && at[length] < 0xc0) length++;
  return {length, false};
}

string2 control_fault(unsigned char c) { return string2().form("control character 0x%02x in text", c); }

// Whether the question mark at text[i] is the second of a trigraph.
bool ends_trigraph_pair(const char *text, size_t i) {
  return i > 0 && text[i] == '?' && text[i - 1] == '?' && text[i + 1] != '\0' &&
         strchr("=/'()!<>-", text[i + 1]) != nullptr;
}

}  // namespace

size_t trigraph_escapes(const char *text) {
  size_t count = 0;
  for (size_t i = 0; text[i] != '\0'; i++)
    if (ends_trigraph_pair(text, i)) count++;
  return count;
}

// The second '?' of a pair is never part of an escape ('?' is no digit, and
// the character before it is '?', not a backslash), so "\?" in its place
// stands for the same byte.
void copy_breaking_trigraphs(char *out, const char *text) {
  for (size_t i = 0; text[i] != '\0'; i++) {
    if (ends_trigraph_pair(text, i)) *out++ = '\\';
    *out++ = text[i];
  }
}

string2 text_fault(const char *text) {
  const auto *c = reinterpret_cast<const unsigned char *>(text);
  while (*c != '\0') {
    if (is_control(*c)) return control_fault(*c);
    if (*c == '"') return "unescaped quote in text";
    if (*c != '\\') {
      c++;
      continue;
    }
    if (c[1] == '\0') return "backslash at end of text";
    if (is_control(c[1])) return control_fault(c[1]);
    escape found = read_escape(c);
    if (!found.valid)
      return string2("invalid escape ").append(reinterpret_cast<const char *>(c), static_cast<int>(found.length)) +
             " in text";
    c += found.length;
  }
  return "";
}

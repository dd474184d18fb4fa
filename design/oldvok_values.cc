/*
 * Parses the values behind the keys of a design line. The readers share one cursor, passed by
 * address: each takes its piece, moves the cursor behind it and answers with a message that is
 * empty on success, so a handler can chain them and stop at the first message. Digits are counted
 * before they are summed, which turns an overlong number into a range message instead of an
 * overflow. trim_design_line works earlier, on the whole line before its key is looked up.
 */
#include "design/oldvok_values.h"

#include <climits>
#include <cstring>

#include "design/fixed_text.h"
#include "lib/cursor.h"
#include "lib/thousandths.h"
#include "tables/location_table.h"

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void trim_design_line(char* line) {
  std::size_t length = strlen(line);
  while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
  // Only spaces go in front: a leading tab stays, and the line then matches no key.
  std::size_t start = 0;
  while (line[start] == ' ') ++start;
  // The + 1 moves the terminator along; the ranges overlap, hence memmove.
  if (start > 0) memmove(line, line + start, length - start + 1);
}

namespace {

// More digits than this can never be in range, and are not summed.
constexpr int most_digits = 9;

// The number as the file gives it, shortened when absurdly long.
string2 range_message(const char* start, const char* end, const string2& low,
                      const string2& high) {
  string2 message;
  int length = static_cast<int>(end - start);
  message.form("%.*s%s is out of range (%s to %s)", length > 40 ? 40 : length, start,
               length > 40 ? "..." : "", low.text, high.text);
  return message;
}

string2 whole(int value) {
  string2 text;
  text.form("%d", value);
  return text;
}

// Digits at the cursor: without one, the parse cursor's text as the
// message; *too_long for more than most_digits.
string2 read_digits(char** cursor, long* value, bool* too_long) {
  *value = 0;
  *too_long = false;
  if (!is_digit(**cursor)) {
    string2 message;
    message.form("digit expected (%.2000s)", *cursor);
    return message;
  }
  // Leading zeros count too. The cursor passes the surplus digits as well, so the caller can quote
  // the whole number.
  int digits = 0;
  for (; is_digit(**cursor); ++*cursor) {
    if (++digits > most_digits)
      *too_long = true;
    else
      *value = *value * 10 + (**cursor - '0');
  }
  return string2();
}

}  // namespace

// On a range error the cursor already stands behind the digits and the value stays 0.
string2 read_design_number(char** cursor, int* value, number_range range) {
  *value = 0;
  const char* start = *cursor;
  long number = 0;
  bool too_long = false;
  string2 message = read_digits(cursor, &number, &too_long);
  if (failed(message)) return message;
  if (too_long || number < range.low || number > range.high)
    return range_message(start, *cursor, whole(range.low), whole(range.high));
  *value = static_cast<int>(number);
  return message;
}

string2 expect_design_char(char** cursor, char c) { return expect_char_message(cursor, c); }

// Works on a copy of the cursor: the cursor and the value change only on success.
string2 read_thousandths(char** cursor, int* value, const char* allowed, number_range range) {
  const char* start = *cursor;
  const char* p = start;
  while (is_digit(*p)) ++p;
  const char* whole_end = p;
  bool whole_digits = p > start;
  // Six whole digits at most, since the thousandths take three more: 999999.999 becomes 999999999,
  // which fits an int.
  bool too_long = p - start > most_digits - 3;
  if (*p == '.') {
    ++p;
    const char* decimals = p;
    while (is_digit(*p)) ++p;
    if (p == decimals) return string2("digit expected");
    if (p - decimals > 3) return string2("too many digits...");
  } else if (!whole_digits) {
    return string2("digit expected");
  }
  bool at_end = *p == '\0';
  // A '0' in allowed stands for the end of the line. The end needs its own test because strchr
  // would find the terminator of any string.
  if (at_end ? strchr(allowed, '0') == nullptr : strchr(allowed, *p) == nullptr) {
    string2 message;
    message.form("expected: one of \"%.200s\" instead of \"%.1800s\"", allowed, p);
    return message;
  }
  // At most six whole digits and three decimals: the thousandths are exact
  // in an int, the same figure a conversion through a double gives.
  int thousandths = 0;
  if (!too_long) {
    for (const char* d = start; d < whole_end; ++d) thousandths = thousandths * 10 + (*d - '0');
    thousandths *= 1000;
    int place = 100;
    // "12.345" gives 12000 + 300 + 40 + 5. Without a point, whole_end + 1 lies beyond p and
    // nothing is added.
    for (const char* d = whole_end + 1; d < p; ++d, place /= 10) thousandths += (*d - '0') * place;
  }
  if (too_long || thousandths < range.low || thousandths > range.high)
    return range_message(start, p, format_thousandths(range.low, 0),
                         format_thousandths(range.high, 0));
  *value = thousandths;
  *cursor = const_cast<char*>(p);
  return string2();
}

// Slot n sets bit n - 1: "[1,3-4]" gives 1 + 4 + 8 = 13, and "[]" gives 0. After an error the mask
// may hold the slots read so far.
string2 read_hit_mask(char** cursor, int* mask) {
  *mask = 0;
  string2 message = expect_design_char(cursor, '[');
  if (message.text[0] != '\0') return message;
  if (**cursor == ']') {
    ++*cursor;
    return message;
  }
  for (;;) {
    long first = 0;
    bool too_long = false;
    message = read_digits(cursor, &first, &too_long);
    if (message.text[0] != '\0') return message;
    long last = first;
    if (**cursor == '-') {
      ++*cursor;
      message = read_digits(cursor, &last, &too_long);
      if (message.text[0] != '\0') return message;
    }
    char next = **cursor;
    // Keeps the shift below within 0 to 31; 1u lets slot 32 reach the top bit.
    bool bad_slots = too_long || first < 1 || last > 32 || last < first;
    if (bad_slots || (next != ',' && next != ']')) {
      message.form("syntax error: %.2000s", *cursor);
      return message;
    }
    for (long slot = first; slot <= last; ++slot) *mask |= static_cast<int>(1u << (slot - 1));
    ++*cursor;
    if (next == ']') return message;
  }
}

// Without a '[' the mask is left as it was, not cleared.
string2 read_optional_hit_mask(char** cursor, int* mask) {
  if (**cursor != '[') return string2();
  return read_hit_mask(cursor, mask);
}

namespace {
// 1 when an unescaped ')' follows; a backslash hides the character after it.
bool model_closed(const char* p) {
  // In "a\)b" the ')' is skipped, so the model counts as open.
  for (; *p != '\0'; ++p) {
    if (*p == '\\') {
      if (*++p == '\0') return false;
    } else if (*p == ')') {
      return true;
    }
  }
  return false;
}
}  // namespace

// The cursor must stand on the '(', which is skipped unchecked.
string2 read_model(char** cursor, string2& model) {
  ++*cursor;  // the '('
  const char* start = *cursor;
  if (!model_closed(start)) {
    string2 message;
    message.form("')' expected to close the model \"(%.2000s\"", start);
    return message;
  }
  return read_word_message(cursor, model, ")");
}

// Cuts the model to size - 1 characters and terminates it; size must not be 0. The array is
// written even when a message comes back.
string2 read_model(char** cursor, char* model, std::size_t size) {
  string2 text;
  string2 message = read_model(cursor, text);
  std::size_t length = strnlen(text.text, size - 1);
  memcpy(model, text.text, length);
  model[length] = '\0';
  return message;
}

string2 expect_end_of_line(char** cursor) {
  if (**cursor == '\0') return string2();
  return expect_char_message(cursor, '\0');
}

// Adds to the list without emptying it first.
string2 read_locations(char** cursor, location_list& where, const char* separators) {
  string2 message;
  location_code::read_list_into(message, cursor, separators, [&where](int location) { where.add(location); });
  return message;
}

#include "lib/ps_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The texts of the numbers spelled last, one slot per hash of the value's
// bits: a page repeats a few hundred distinct coordinates thousands of times
// (every mark of a row shares its y, every row of a column its x).
struct spelled_number {
  uint64_t bits = 0;
  char text[24] = {};  // NUL-padded; text[23] holds the length, 0 while empty
};
constexpr int spelled_slots = 1024;
thread_local spelled_number spelled_numbers[spelled_slots];

// Fixed notation with six decimals is "%f" digit for digit (the exact binary
// value rounded half to even), without a general printf.
int spell_any_number(double value, char *buffer) {
  char *end = std::to_chars(buffer, buffer + ps_number_size - 1, value, std::chars_format::fixed, 6).ptr;
  *end = '\0';
  return static_cast<int>(end - buffer);
}

// The same text for the numbers of a page, in integer arithmetic: a finite
// double is m * 2^e with an integer m below 2^53, so its count of
// millionths, m * 10^6 * 2^e, is an integer quotient and remainder of 128-bit
// integers, and the remainder against half the divisor rounds it exactly as
// printf does. Values whose count of millionths passes 2^64 (above about
// 1.8e13) take the general path.
int spell_number(double value, char *buffer) {
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  int biased = static_cast<int>(bits >> 52 & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;  // of a subnormal, whose mantissa has no hidden bit
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  unsigned __int128 millionths = static_cast<unsigned __int128>(mantissa) * 1000000;
  if (exponent >= 0) {
    if (exponent > 10) return spell_any_number(value, buffer);
    millionths <<= exponent;
  } else if (exponent <= -128) {
    // Below 2^-75: far less than half a millionth, never a tie.
    millionths = 0;
  } else {
    int shift = -exponent;
    unsigned __int128 one = 1;
    unsigned __int128 remainder = millionths & ((one << shift) - 1), half = one << (shift - 1);
    millionths >>= shift;
    if (remainder > half || (remainder == half && (millionths & 1) != 0)) ++millionths;
  }
  if (millionths >> 64 != 0) return spell_any_number(value, buffer);
  uint64_t count = static_cast<uint64_t>(millionths);
  char *at = buffer;
  if (bits >> 63 != 0) *at++ = '-';
  at = std::to_chars(at, buffer + ps_number_size, count / 1000000).ptr;
  *at++ = '.';
  uint32_t fraction = static_cast<uint32_t>(count % 1000000);
  for (int i = 6; i-- > 0; fraction /= 10) at[i] = static_cast<char>('0' + fraction % 10);
  at += 6;
  *at = '\0';
  return static_cast<int>(at - buffer);
}

// Spells a number the table did not have and keeps its text in the slot;
// out of line, so that a number found in the table costs only the lookup.
[[gnu::noinline]] int spell_and_keep(double value, char *buffer, spelled_number &slot, uint64_t bits) {
  int length = spell_number(value, buffer);
  // A text of 23 bytes or more does not fit the slot; it goes uncached.
  if (length < 23) {
    memcpy(slot.text, buffer, length);
    memset(slot.text + length, 0, sizeof slot.text - length);
    slot.text[23] = static_cast<char>(length);
    slot.bits = bits;
  }
  return length;
}

}  // namespace

int format_ps_number(double value, char *buffer) {
  if (!std::isfinite(value)) return snprintf(buffer, ps_number_size, "%f", value);
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  spelled_number &slot = spelled_numbers[(bits * 0x9e3779b97f4a7c15u) >> 54];
  if (slot.bits != bits || slot.text[23] == 0) return spell_and_keep(value, buffer, slot, bits);
  // The padding puts the terminator behind the text.
  memcpy(buffer, slot.text, sizeof slot.text);
  return slot.text[23];
}


ps_value::ps_value(const string2 &expression) { set_text(expression.text); }

ps_value::ps_value(const char *expression) { set_text(expression); }

ps_value::ps_value(std::string &&expression) { set_text(expression); }

ps_value::ps_value(std::string_view expression) { set_text(expression); }

void ps_value::set_text(std::string_view text) {
  if (text.empty() || text.size() >= short_size) {
    text_ = ps_shared_text(text, text.size());
    short_length_ = 0;
    return;
  }
  text_.reset();
  memcpy(short_, text.data(), text.size());
  short_[text.size()] = '\0';
  short_length_ = static_cast<unsigned char>(text.size());
}

std::string_view ps_value::spelled_view() const {
  spelled();
  if (text_) return text_.view();
  return std::string_view(short_, short_length_);
}

const char *ps_value::spelled() const {
  if (text_) return text_.c_str();
  if (short_length_ != 0) return short_;
  if (form_ == whole_number) {
    // An int's text, eleven characters at most, is written in place.
    char *end = std::to_chars(short_, short_ + short_size - 1, static_cast<int>(value)).ptr;
    *end = '\0';
    short_length_ = static_cast<unsigned char>(end - short_);
    return short_;
  }
  char number[ps_number_size];
  int length = format_ps_number(value, number);
  if (length >= short_size) {
    text_ = ps_shared_text(std::string_view(number, length), length);
    return text_.c_str();
  }
  memcpy(short_, number, length + 1);
  short_length_ = static_cast<unsigned char>(length);
  return short_;
}

bool ps_value::same_text(const ps_value &other) const { return view() == other.view(); }

// Folds when both sides are numbers; otherwise appends the right operand and
// the operator word, which is all postfix notation needs.
void ps_value::combine(const ps_value &right, char op, std::string_view word) {
  if (is_number && right.is_number) {
    switch (op) {
      case '+': value += right.value; break;
      case '-': value -= right.value; break;
      case '*': value *= right.value; break;
      default: value /= right.value; break;
    }
    form_ = fixed_number;
    short_length_ = 0;
    text_.reset();
    return;
  }
  std::string_view right_text = right.view();
  size_t word_length = word.size();
  if (!text_ || !text_.can_grow(1 + right_text.size() + word_length)) {
    std::string_view left_text = view();
    size_t length = left_text.size() + 1 + right_text.size() + word_length;
    if (length < short_size) {
      // Built aside: the left text may be the short text itself.
      char joined[short_size];
      char *out = joined;
      memcpy(out, left_text.data(), left_text.size());
      out += left_text.size();
      *out++ = ' ';
      memcpy(out, right_text.data(), right_text.size());
      out += right_text.size();
      memcpy(out, word.data(), word_length);
      set_text(std::string_view(joined, length));
      is_number = 0;
      return;
    }
    // Room to grow: a value that grows usually goes on growing.
    text_ = ps_shared_text(left_text, 2 * length + 32);
  }
  text_.append(" ");
  text_.append(right_text);
  text_.append(word);
  short_length_ = 0;
  is_number = 0;
}

ps_value &ps_value::operator+=(ps_value right) { combine(right, '+', " add"); return *this; }
ps_value &ps_value::operator-=(ps_value right) { combine(right, '-', " sub"); return *this; }
ps_value &ps_value::operator*=(ps_value right) { combine(right, '*', " mul"); return *this; }
ps_value &ps_value::operator/=(ps_value right) { combine(right, '/', " div"); return *this; }

// Two numbers make a new number at once: most arithmetic of a layout is on
// numbers, and the general path copies the operands' texts around.
ps_value operator+(ps_value left, const ps_value &right) {
  if (left.is_number && right.is_number) return ps_value(left.value + right.value);
  left.combine(right, '+', " add");
  return left;
}

ps_value operator-(ps_value left, const ps_value &right) {
  if (left.is_number && right.is_number) return ps_value(left.value - right.value);
  left.combine(right, '-', " sub");
  return left;
}

ps_value operator*(ps_value left, const ps_value &right) {
  if (left.is_number && right.is_number) return ps_value(left.value * right.value);
  left.combine(right, '*', " mul");
  return left;
}

ps_value operator/(ps_value left, const ps_value &right) {
  if (left.is_number && right.is_number) return ps_value(left.value / right.value);
  left.combine(right, '/', " div");
  return left;
}

namespace {

// The left value when it is strictly greater, as the printer's max does.
double larger(const ps_value &a, const ps_value &b) { return a.value > b.value ? a.value : b.value; }

}  // namespace

void append_ps_max(ps_line &out, const ps_value &a, const ps_value &b) {
  if (a.is_number && b.is_number) {
    append_ps_number(out, larger(a, b));
    return;
  }
  out += a.view();
  out += ' ';
  out += b.view();
  out += " max";
}

ps_value ps_max(const ps_value &a, const ps_value &b) {
  if (a.is_number && b.is_number) return ps_value(larger(a, b));
  ps_line joined;
  append_ps_max(joined, a, b);
  return ps_value(std::string(joined.view()));
}

ps_value ps_max(const ps_value &a, const ps_value &b, const ps_value &c) { return ps_max(ps_max(a, b), c); }

ps_color::ps_color(int rgb)
    : red((rgb >> 16) / 255.0), green(((rgb >> 8) & 255) / 255.0), blue((rgb & 255) / 255.0) {}

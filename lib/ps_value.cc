#include "lib/ps_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Values below this have at most 15 digits before the point: their scaled
// value fits 128 bits and their whole part 64.
constexpr double largest_fast = 1e15;

// "00" to "99": the digits go out two per division.
struct digit_pairs {
  char text[200];
  constexpr digit_pairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
  const char *of(unsigned pair) const { return text + 2 * pair; }
};
constexpr digit_pairs pairs;

}  // namespace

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

int spell_number(double value, char *buffer);

// Spells a number the table did not have and keeps its text in the slot;
// out of line, so that a number found in the table costs only the lookup.
[[gnu::noinline]] int spell_and_keep(double value, char *buffer, spelled_number &slot, uint64_t bits) {
  int length = spell_number(value, buffer);
  // The longest text below largest_fast is 23 bytes; it goes uncached.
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
  if (!std::isfinite(value) || std::fabs(value) >= largest_fast)
    return snprintf(buffer, ps_number_size, "%f", value);
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  spelled_number &slot = spelled_numbers[(bits * 0x9e3779b97f4a7c15u) >> 54];
  if (slot.bits != bits || slot.text[23] == 0) return spell_and_keep(value, buffer, slot, bits);
  // The padding puts the terminator behind the text.
  memcpy(buffer, slot.text, sizeof slot.text);
  return slot.text[23];
}

namespace {

int spell_number(double value, char *buffer) {
  char *out = buffer;
  if (std::signbit(value)) *out++ = '-';
  // value = mantissa * 2^exponent exactly; then value * 10^6 rounded half to
  // even in 128-bit integers.
  uint64_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  int biased_exponent = static_cast<int>(bits >> 52) & 0x7ff;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal
  if (biased_exponent != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased_exponent - 1075;
  }
  unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 1000000u;
  unsigned __int128 units = 0;
  if (exponent >= 0) {
    units = scaled << exponent;  // below 10^21: fits
  } else if (exponent > -128) {
    int shift = -exponent;
    units = scaled >> shift;
    unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  }
  // Most values fit 64 bits here, whose division is far cheaper.
  uint64_t whole;
  unsigned decimals;
  if ((units >> 64) == 0) {
    uint64_t small = static_cast<uint64_t>(units);
    whole = small / 1000000u;
    decimals = static_cast<unsigned>(small % 1000000u);
  } else {
    whole = static_cast<uint64_t>(units / 1000000u);
    decimals = static_cast<unsigned>(units % 1000000u);
  }
  // The whole part from its last digits backwards, at most 15 of them, so
  // that the 16 bytes from the first are always inside the array.
  char digits[32] = {};
  char *const digits_end = digits + 16;
  char *first = digits_end;
  while (whole >= 100) {
    first -= 2;
    memcpy(first, pairs.of(static_cast<unsigned>(whole % 100)), 2);
    whole /= 100;
  }
  if (whole >= 10) {
    first -= 2;
    memcpy(first, pairs.of(static_cast<unsigned>(whole)), 2);
  } else {
    *--first = static_cast<char>('0' + whole);
  }
  // One copy of 16 bytes takes every digit; the zeros it copies behind them
  // are written over or lie past the end.
  memcpy(out, first, 16);
  out += digits_end - first;
  *out++ = '.';
  memcpy(out, pairs.of(decimals / 10000), 2);
  memcpy(out + 2, pairs.of(decimals / 100 % 100), 2);
  memcpy(out + 4, pairs.of(decimals % 100), 2);
  out += 6;
  *out = '\0';
  return static_cast<int>(out - buffer);
}

}  // namespace

ps_value::ps_value(double d) : value(d), is_number(1) {}

ps_value::ps_value(int i) : value(i), is_number(1), form_(whole_number) {}

ps_value::ps_value(const string2 &expression) { set_text(expression.text); }

ps_value::ps_value(const char *expression) { set_text(expression); }

ps_value::ps_value(std::string &&expression) { set_text(expression); }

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

ps_value ps_value::operator=(const ps_value &other) {
  text_ = other.text_;
  memcpy(short_, other.short_, sizeof short_);
  short_length_ = other.short_length_;
  form_ = other.form_;
  value = other.value;
  is_number = other.is_number;
  return *this;
}

std::string_view ps_value::view() const {
  if (text_) return text_.view();
  if (short_length_ == 0) spelled();
  if (text_) return text_.view();
  return std::string_view(short_, short_length_);
}

const char *ps_value::spelled() const {
  if (text_) return text_.c_str();
  if (short_length_ != 0) return short_;
  char number[ps_number_size];
  int length;
  if (form_ == whole_number) {
    length = static_cast<int>(std::to_chars(number, number + sizeof number - 1, static_cast<int>(value)).ptr - number);
    number[length] = '\0';
  } else {
    length = format_ps_number(value, number);
  }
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

ps_value ps_value::operator+=(ps_value right) { combine(right, '+', " add"); return *this; }
ps_value ps_value::operator-=(ps_value right) { combine(right, '-', " sub"); return *this; }
ps_value ps_value::operator*=(ps_value right) { combine(right, '*', " mul"); return *this; }
ps_value ps_value::operator/=(ps_value right) { combine(right, '/', " div"); return *this; }

// Two numbers make a new number at once: most arithmetic of a layout is on
// numbers, and the general path copies the operands' texts around.
ps_value operator+(ps_value left, ps_value right) {
  if (left.is_number && right.is_number) return ps_value(left.value + right.value);
  left += right;
  return left;
}

ps_value operator-(ps_value left, ps_value right) {
  if (left.is_number && right.is_number) return ps_value(left.value - right.value);
  left -= right;
  return left;
}

ps_value operator*(ps_value left, ps_value right) {
  if (left.is_number && right.is_number) return ps_value(left.value * right.value);
  left *= right;
  return left;
}

ps_value operator/(ps_value left, ps_value right) {
  if (left.is_number && right.is_number) return ps_value(left.value / right.value);
  left /= right;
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

ps_value ps_max(ps_value a, ps_value b) {
  if (a.is_number && b.is_number) return ps_value(larger(a, b));
  ps_line joined;
  append_ps_max(joined, a, b);
  return ps_value(std::string(joined.view()));
}

ps_value ps_max(ps_value a, ps_value b, ps_value c) { return ps_max(ps_max(a, b), c); }

ps_color::ps_color(int rgb)
    : red((rgb >> 16) / 255.0), green(((rgb >> 8) & 255) / 255.0), blue((rgb & 255) / 255.0) {}

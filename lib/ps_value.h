#pragma once
// Numbers and symbolic PostScript expressions for page layout, and RGB colours.
//
// A ps_value is either a plain number or a postfix PostScript expression that
// the printer evaluates (typically one holding the printed width of a text).
// Arithmetic on two numbers is folded at once; as soon as one operand is an
// expression the result is the postfix text of the operation.

#include <string>
#include <string_view>

#include "string2.h"
#include "lib/ps_line.h"
#include "lib/ps_shared_text.h"

// A number in printf's "%f" form, byte for byte ("-" for a negative value
// and negative zero, six decimals, the exact binary value rounded half to
// even), without a general printf: numbers are most of a PostScript
// document. The buffer takes ps_number_size bytes; returns the length.
constexpr int ps_number_size = 352;
int format_ps_number(double value, char *buffer);
// The same text appended to out, spelled in place.
inline void append_ps_number(ps_line &out, double value) {
  char *at = out.room(ps_number_size);
  out.give_back(ps_number_size - format_ps_number(value, at));
}

class ps_value {
public:
  // Numbers are made in every step of a layout: inline.
  ps_value(double d) : value(d), is_number(1) {}
  ps_value(int i) : value(i), is_number(1), form_(whole_number) {}
  ps_value(const string2 &expression);
  ps_value(const char *expression);
  explicit ps_value(std::string &&expression);
  explicit ps_value(std::string_view expression);
  ps_value(const ps_value &other) = default;
  ps_value(ps_value &&other) = default;
  ps_value &operator=(const ps_value &other) = default;
  ps_value &operator=(ps_value &&other) = default;

  // The PostScript text of the value, exactly as it is written into the output.
  string2 text() const { return string2(spelled()); }
  const char *c_text() const { return spelled(); }
  // The same text with its length, for writers that copy it out.
  std::string_view view() const {
    if (text_) return text_.view();
    if (short_length_ == 0) return spelled_view();
    return std::string_view(short_, short_length_);
  }
  // Two values are the same expression when their texts agree byte for byte.
  bool same_text(const ps_value &other) const;

  // The right operand is a copy: it may be this value itself.
  ps_value &operator+=(ps_value right);
  ps_value &operator-=(ps_value right);
  ps_value &operator*=(ps_value right);
  ps_value &operator/=(ps_value right);

  double value = 0;  // meaningful only while is_number is set
  int is_number = 0;

private:
  // The left operand is a copy of its own, which becomes the result.
  friend ps_value operator+(ps_value left, const ps_value &right);
  friend ps_value operator-(ps_value left, const ps_value &right);
  friend ps_value operator*(ps_value left, const ps_value &right);
  friend ps_value operator/(ps_value left, const ps_value &right);

  // How a number is written: "%d" while it is the int it was made from,
  // "%f" once it came out of arithmetic or was made from a double.
  enum number_form : unsigned char { whole_number, fixed_number };

  void combine(const ps_value &right, char op, std::string_view word);
  // The text; a number's is printed on first use only, since most numbers
  // of a layout are intermediate results that are never written.
  const char *spelled() const;
  // view() of a number not yet spelled, out of line.
  std::string_view spelled_view() const;

  // Keeps a text of 1 to short_size - 1 bytes in short_, a longer or empty
  // one in text_.
  void set_text(std::string_view text);

  number_form form_ = fixed_number;
  // A short text: a number's once printed (length 0 before), or a short
  // expression's, such as the name of a cached width, which is copied far
  // more often than it is made. A number above 10^15 has its text in text_.
  static constexpr int short_size = 24;
  mutable unsigned char short_length_ = 0;
  mutable char short_[short_size] = "";
  // A longer expression's text, shared by the copies of the value: values
  // are passed by value, and expressions grow to hundreds of characters. A
  // text is never changed while it is shared; one that is not grows in place.
  mutable ps_shared_text text_;
};

ps_value operator+(ps_value left, const ps_value &right);
ps_value operator-(ps_value left, const ps_value &right);
ps_value operator*(ps_value left, const ps_value &right);
ps_value operator/(ps_value left, const ps_value &right);

// The larger of two values; for expressions this relies on the procedure
// `max` that every ps_writer defines in its prolog.
ps_value ps_max(const ps_value &a, const ps_value &b);
ps_value ps_max(const ps_value &a, const ps_value &b, const ps_value &c);
// The text of ps_max(a, b) appended to out, without making the value.
void append_ps_max(ps_line &out, const ps_value &a, const ps_value &b);

struct ps_color {
  double red = 0, green = 0, blue = 0;

  ps_color() = default;  // black
  ps_color(double r, double g, double b) : red(r), green(g), blue(b) {}
  explicit ps_color(double gray) : red(gray), green(gray), blue(gray) {}
  // 0xRRGGBB
  explicit ps_color(int rgb);

  static ps_color white() { return ps_color(1.0, 1.0, 1.0); }
  void set_gray(double gray) { red = green = blue = gray; }
};

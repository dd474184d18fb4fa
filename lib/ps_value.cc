#include "lib/ps_value.h"

#include <cstring>

ps_value::ps_value(double d) : value(d), is_number(1) { text_.form("%f", d); }

ps_value::ps_value(int i) : value(i), is_number(1) { text_.form("%d", i); }

ps_value::ps_value(const string2 &expression) : text_(expression) {}

ps_value::ps_value(const char *expression) : text_(expression) {}

ps_value ps_value::operator=(const ps_value &other) {
  text_ = other.text_;
  value = other.value;
  is_number = other.is_number;
  return *this;
}

const char *ps_value::c_text() const { return text_.text; }

bool ps_value::same_text(const ps_value &other) const {
  return strcmp(text_.text, other.text_.text) == 0;
}

// Folds when both sides are numbers; otherwise appends the right operand and
// the operator word, which is all postfix notation needs.
void ps_value::combine(const ps_value &right, char op, const char *word) {
  if (is_number && right.is_number) {
    switch (op) {
      case '+': value += right.value; break;
      case '-': value -= right.value; break;
      case '*': value *= right.value; break;
      default: value /= right.value; break;
    }
    text_.form("%f", value);
    return;
  }
  text_ += string2(" ");
  text_ += right.text_;
  text_ += string2(word);
  is_number = 0;
}

ps_value ps_value::operator+=(ps_value right) { combine(right, '+', " add"); return *this; }
ps_value ps_value::operator-=(ps_value right) { combine(right, '-', " sub"); return *this; }
ps_value ps_value::operator*=(ps_value right) { combine(right, '*', " mul"); return *this; }
ps_value ps_value::operator/=(ps_value right) { combine(right, '/', " div"); return *this; }

ps_value operator+(ps_value left, ps_value right) { left += right; return left; }
ps_value operator-(ps_value left, ps_value right) { left -= right; return left; }
ps_value operator*(ps_value left, ps_value right) { left *= right; return left; }
ps_value operator/(ps_value left, ps_value right) { left /= right; return left; }

ps_value ps_max(ps_value a, ps_value b) {
  if (a.is_number && b.is_number) return ps_value(a.value > b.value ? a.value : b.value);
  return ps_value(a.text() + string2(" ") + b.text() + string2(" max"));
}

ps_value ps_max(ps_value a, ps_value b, ps_value c) { return ps_max(ps_max(a, b), c); }

ps_color::ps_color(int rgb)
    : red((rgb >> 16) / 255.0), green(((rgb >> 8) & 255) / 255.0), blue((rgb & 255) / 255.0) {}

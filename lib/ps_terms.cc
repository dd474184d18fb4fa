#include "lib/ps_terms.h"

#include "lib/error_core.h"

ps_terms::term &ps_terms::next() {
  if (used_ == capacity) panic(__FILE_NAME__, __LINE__, NULL);
  return terms_[used_++];
}

const ps_terms::term &ps_terms::of(const ps_value &v) {
  term &t = next();
  t.kind = term::of_value;
  t.is_number = v.is_number;
  t.value = v.value;
  t.source = &v;
  return t;
}

const ps_terms::term &ps_terms::combine(const term &a, const term &b, char op, std::string_view word) {
  term &t = next();
  if (a.is_number && b.is_number) {
    t.kind = term::folded;
    t.is_number = 1;
    switch (op) {
      case '+': t.value = a.value + b.value; break;
      case '-': t.value = a.value - b.value; break;
      case '*': t.value = a.value * b.value; break;
      default: t.value = a.value / b.value; break;
    }
    return t;
  }
  t.kind = term::operation;
  t.is_number = 0;
  t.left = &a;
  t.right = &b;
  t.word = word.data();
  t.word_length = static_cast<int>(word.size());
  return t;
}

// As the value arithmetic v * 72 / 254 with the ints 72 and 254: a number
// folds in that order, an expression gets both operations.
const ps_terms::term &ps_terms::points(const ps_value &v) {
  term &t = next();
  t.is_number = v.is_number;
  if (v.is_number) {
    t.kind = term::folded;
    t.value = v.value * 72 / 254;
    return t;
  }
  t.kind = term::operation;
  t.left = &of(v);
  t.right = nullptr;
  static constexpr char to_points[] = " 72 mul 254 div";
  t.word = to_points;
  t.word_length = sizeof to_points - 1;
  return t;
}

void ps_terms::append(ps_line &out, const term &t) {
  switch (t.kind) {
    case term::of_value: out += t.source->view(); break;
    case term::folded: append_ps_number(out, t.value); break;
    case term::operation:
      append(out, *t.left);
      if (t.right != nullptr) {
        out += ' ';
        append(out, *t.right);
      }
      out.append(t.word, t.word_length);
      break;
  }
}

#pragma once
// The arithmetic of one writer operation, spelled straight into its line.
//
// ps_value arithmetic copies the texts of expressions into each new value;
// a writer operation only needs the texts of its results once, in its line.
// A term folds two numbers exactly as ps_value arithmetic does and leaves an
// expression as the two terms and the operator word, so appending a term
// writes the very text the ps_value of the same arithmetic would hold.

#include <string>
#include <string_view>

#include "lib/ps_line.h"
#include "lib/ps_value.h"

class ps_terms {
public:
  struct term {
    enum kind_t : unsigned char { of_value, folded, operation } kind;
    int is_number;
    double value;            // while is_number is set
    const ps_value *source;  // of_value
    const term *left;        // operation
    const term *right;       // none where the word holds the right operand
    const char *word;        // " add" or " sub"; " 72 mul 254 div" with no right
    int word_length;
  };

  ps_terms() = default;
  ps_terms(const ps_terms &) = delete;
  ps_terms &operator=(const ps_terms &) = delete;

  // The builders are inline: a writer operation makes a dozen terms.
  //
  // A number the caller folded itself, in the order the terms would.
  const term &number(double value) { return folded(value); }
  // The value itself; it must outlive the terms.
  const term &of(const ps_value &v) {
    term &t = next();
    t.kind = term::of_value;
    t.is_number = v.is_number;
    t.value = v.value;
    t.source = &v;
    return t;
  }
  const term &add(const term &a, const term &b) {
    if (a.is_number && b.is_number) return folded(a.value + b.value);
    return operation(a, b, " add");
  }
  const term &sub(const term &a, const term &b) {
    if (a.is_number && b.is_number) return folded(a.value - b.value);
    return operation(a, b, " sub");
  }
  // v * 72 / 254: tenths of a millimetre to points. As the value
  // arithmetic with the ints 72 and 254: a number folds in that order, an
  // expression gets both operations.
  const term &points(const ps_value &v) {
    if (v.is_number) return folded(v.value * 72 / 254);
    static constexpr char to_points[] = " 72 mul 254 div";
    const term &source = of(v);
    term &t = next();
    t.kind = term::operation;
    t.is_number = 0;
    t.left = &source;
    t.right = nullptr;
    t.word = to_points;
    t.word_length = sizeof to_points - 1;
    return t;
  }

  static void append(ps_line &out, const term &t);

private:
  const term &folded(double value) {
    term &t = next();
    t.kind = term::folded;
    t.is_number = 1;
    t.value = value;
    return t;
  }
  template <size_t n>
  const term &operation(const term &a, const term &b, const char (&word)[n]) {
    term &t = next();
    t.kind = term::operation;
    t.is_number = 0;
    t.left = &a;
    t.right = &b;
    t.word = word;
    t.word_length = n - 1;
    return t;
  }
  term &next() {
    if (used_ == capacity) overflow();
    return terms_[used_++];
  }
  [[noreturn]] static void overflow();

  // Enough for the longest operation of the writer; terms never move.
  static constexpr int capacity = 40;
  term terms_[capacity];
  int used_ = 0;
};

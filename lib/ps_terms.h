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

  // The value itself; it must outlive the terms.
  const term &of(const ps_value &v);
  const term &add(const term &a, const term &b) { return combine(a, b, '+', " add"); }
  const term &sub(const term &a, const term &b) { return combine(a, b, '-', " sub"); }
  // v * 72 / 254: tenths of a millimetre to points.
  const term &points(const ps_value &v);

  static void append(ps_line &out, const term &t);

private:
  const term &combine(const term &a, const term &b, char op, std::string_view word);
  term &next();

  // Enough for the longest operation of the writer; terms never move.
  static constexpr int capacity = 40;
  term terms_[capacity];
  int used_ = 0;
};

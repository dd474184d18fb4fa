/*
 * Writes a tree of terms as PostScript text in postfix order, operands before their operator, into
 * a ps_line.
 */
#include "lib/ps_terms.h"

#include "lib/error_core.h"

void ps_terms::overflow() { panic(__FILE_NAME__, __LINE__, NULL); }

namespace {

// A number or a value's text: most operands of an operation are one.
inline void append_leaf(ps_line &out, const ps_terms::term &t) {
  if (t.kind == ps_terms::term::of_value)
    out += t.source->view();
  else
    append_ps_number(out, t.value);
}

}  // namespace

// Recurses only into operands that are operations themselves; numbers and value texts are written
// directly.
void ps_terms::append(ps_line &out, const term &t) {
  if (t.kind != term::operation) return append_leaf(out, t);
  if (t.left->kind == term::operation)
    append(out, *t.left);
  else
    append_leaf(out, *t.left);
  // An operation with one operand has a null right. The space separates the operands only; word is
  // appended as it stands.
  if (t.right != nullptr) {
    out += ' ';
    if (t.right->kind == term::operation)
      append(out, *t.right);
    else
      append_leaf(out, *t.right);
  }
  out.append(t.word, t.word_length);
}

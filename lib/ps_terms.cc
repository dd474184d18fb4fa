#include "lib/ps_terms.h"

#include "lib/error_core.h"

void ps_terms::overflow() { panic(__FILE_NAME__, __LINE__, NULL); }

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

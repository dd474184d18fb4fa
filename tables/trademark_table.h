#pragma once
// Registered names of the game and titles of its books. Texts write them as a
// backslash and a keyword ("\kv Gazetteer"), so that each name lives in one
// place; replacement turns each backslash keyword into one marker byte that
// the printers later show in the form their output needs.

#include "string2.h"
#include "tables/table_list.h"

struct trademark_row {
  const char* keyword;  // lowercase letters, matched after a backslash
  int mark_kind;        // 0 game words, 1 book and product titles, 2 titles in title form
  int typeset_text;     // text id: capitals with hyphenation marks
  int plain_text;       // text id: plain form
};

extern const trademark_row trademark_table[trademark_count];

// Marker bytes are trademark_marker_base + row: all above ASCII and above the
// C1 control range, so no marker is a separator, a control or a format
// character in any text that passes through the system.
inline constexpr unsigned char trademark_marker_base = 0xb2;

namespace trademark_code {

// Each backslash keyword of text (the longest keyword that fits) becomes its
// row's marker byte; a backslash that ends the text stays. A backslash with
// no keyword after it is an internal error.
string2 replace(string2 text);

// replace, with each marker spelled in its row's plain form: for text
// that goes where no printer turns markers into names (standard error).
string2 plain(string2 text);

// The marker byte of a row.
unsigned char marker(int row);
// The row a byte marks, or -1 for a byte that is no marker.
int row_of_marker(unsigned char byte);

}  // namespace trademark_code

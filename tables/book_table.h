#pragma once
// The sources that rules, items and designs cite: rule books, item registers,
// periodicals and design archives. A book's row index is the book number of
// every source reference and of the rule table's page references; designs
// name a source by its key.

#include "string2.h"
#include "tables/code_table.h"
#include "tables/table_list.h"

struct book_row {
  const char* key;  // a catalogue number, or a short key of letters and digits
  int title;        // text id; may hold backslash trademark keywords
  int author;       // text id, 0 for none
  int publisher;    // text id, 0 for none
  int edition;      // 0 for most books
  int book_kind;    // 1: periodicals and design archives
};

extern const book_row book_table[book_count];

// Books the rule table cites.
enum book_index : int {
  book_core_rules = 0,
  book_compendium = 1,
  book_aerospace = 5,
  book_vehicles = 7,
};

namespace book_code {

string2 check(string2& result, int& index, char** cursor, const char* separators);
// The whole text is the key, read as the parse cursor reads it (a backslash
// escapes the next character); an unknown key is reported.
int find_string(const char* key);

}  // namespace book_code

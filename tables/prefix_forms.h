#pragma once
// prefix_forms: the counterparts of a code table's rows under each tech-base
// prefix, worked out once from the table.
//
// code_table::change_prefix scans the whole table for the wanted code on
// every call; a design's completion asks it for every component on every try.
// The answer depends only on the row and the letter, so it is kept here per
// row: for the blank letter (the bare form) and for every letter the table
// uses as a prefix. A letter no row carries as a prefix has no counterpart.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/code_table.h"

template <typename Row, typename Key = const char*>
class prefix_forms {
 public:
  explicit prefix_forms(const code_table<Row, Key>& table) {
    // Each key in lower case with the first row that holds it: a wanted form
    // is then one lookup, where the table's own scan would pass every row
    // for every row and letter.
    first_rows rows_by_key;
    rows_by_key.reserve(static_cast<std::size_t>(table.count()));
    std::string lowered;
    for (int i = 0; i < table.count(); ++i) {
      lowered.clear();
      append_lowered(lowered, table.key_of(i));
      rows_by_key.emplace(lowered, i);  // an earlier row with the key stays
    }
    letters_.push_back(forms_of(table, ' ', rows_by_key));
    for (int i = 0; i < table.count(); ++i) {
      const char* key = table.key_of(i);
      if (strip_tech_prefix(key) == key) continue;
      char letter = ascii_lower(key[0]);
      if (find(letter) == nullptr) letters_.push_back(forms_of(table, letter, rows_by_key));
    }
  }

  // As code_table::change_prefix: index moves to the row of the wanted form,
  // or stays without one.
  void change(int& index, char letter) const {
    const letter_forms* forms = find(letter);
    if (forms == nullptr) return;
    int counterpart = forms->rows[static_cast<std::size_t>(index)];
    if (counterpart >= 0) index = counterpart;
  }

 private:
  struct letter_forms {
    char letter;            // lower case; ' ' for the bare form
    std::vector<int> rows;  // per row, the index of its form with this letter, or -1
  };

  using first_rows = std::unordered_map<std::string, int>;

  static void append_lowered(std::string& text, const char* key) {
    for (; *key != '\0'; ++key) text += ascii_lower(*key);
  }

  // The row index_of_prefixed would find: the first whose key is, ignoring
  // case, the letter, '-' and the bare code (the bare code alone for a blank).
  static letter_forms forms_of(const code_table<Row, Key>& table, char letter, const first_rows& rows_by_key) {
    letter_forms forms{letter, std::vector<int>(static_cast<std::size_t>(table.count()), -1)};
    std::string wanted;
    for (int i = 0; i < table.count(); ++i) {
      wanted.clear();
      if (letter != ' ') {
        wanted += letter;
        wanted += '-';
      }
      append_lowered(wanted, strip_tech_prefix(table.key_of(i)));
      auto found = rows_by_key.find(wanted);
      if (found != rows_by_key.end()) forms.rows[static_cast<std::size_t>(i)] = found->second;
    }
    return forms;
  }

  const letter_forms* find(char letter) const {
    char wanted = ascii_lower(letter);
    for (const letter_forms& forms : letters_) {
      if (forms.letter == wanted) return &forms;
    }
    return nullptr;
  }

  std::vector<letter_forms> letters_;  // the blank letter first
};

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
#include <vector>

#include "tables/code_table.h"

template <typename Row, typename Key = const char*>
class prefix_forms {
 public:
  explicit prefix_forms(const code_table<Row, Key>& table) {
    letters_.push_back(forms_of(table, ' '));
    for (int i = 0; i < table.count(); ++i) {
      const char* key = table.key_of(i);
      if (strip_tech_prefix(key) == key) continue;
      char letter = ascii_lower(key[0]);
      if (find(letter) == nullptr) letters_.push_back(forms_of(table, letter));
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

  static letter_forms forms_of(const code_table<Row, Key>& table, char letter) {
    letter_forms forms{letter, std::vector<int>(static_cast<std::size_t>(table.count()), -1)};
    for (int i = 0; i < table.count(); ++i) {
      forms.rows[static_cast<std::size_t>(i)] = table.index_of_prefixed(letter, strip_tech_prefix(table.key_of(i)));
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

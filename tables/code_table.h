#pragma once
// code_table: the one lookup over a fixed array of table rows.
//
// Every table of the game's rule data names its rows by a short code (the key
// field); files, commands and designs refer to rows by that code, everything
// inside the programs by the row index (-1: no row). Lookups compare the whole
// key without regard to ASCII case and take the first equal row in table
// order: several tables hold the same key twice on purpose, so no index,
// sort or hash may change which row answers (code_index keeps that order for
// the large tables).
//
// A table instance is a constant descriptor. Its rows come from a function so
// that a table built at start-up (rows owning heap copies) can be made on
// first use and is complete whenever another static object asks. Such rows
// are never destroyed (a function-local static pointer to rows made with new,
// say), so objects that write their files at exit can still read them.

#include <cstddef>

#include "lib/cursor.h"
#include "string2.h"

// The ASCII case folding of the C locale, whatever locale the program runs in.
inline char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 1 when the two texts are equal without regard to ASCII case. Inline: every
// lookup calls it once per row it passes.
inline int equal_ignoring_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (ascii_lower(*a) != ascii_lower(*b)) return 0;
    if (*a == '\0') return 1;
  }
}

// 1 when key equals the code of letter, '-' and bare without regard to ASCII
// case; a blank letter stands for bare alone.
inline int equal_to_prefixed(const char* key, char letter, const char* bare) {
  if (letter != ' ') {
    if (key[0] == '\0' || ascii_lower(key[0]) != ascii_lower(letter) || key[1] != '-') return 0;
    key += 2;
  }
  return equal_ignoring_case(key, bare);
}

// 'Unknown <type word> "<code>"' and a line feed; an empty type word reads
// "type".
string2 unknown_code_message(const char* type_word, const char* code);
// Sends that message through error_hook at level 1 (as the argument of "%s",
// never as a format, so a '%' in the code prints as it stands).
void report_unknown_code(const char* type_word, const char* code);

// One word from the cursor as the parse cursor reads it (backslash escapes,
// the separator rules, NULL meaning the rest of the text). The word is held
// in a string2, so a code of any length is compared whole: an over-long code
// simply matches no row and gets the unknown-code message.
string2 read_code_word(char** cursor, const char* separators);
// The whole text read so.
string2 read_code_word(string2 text);

// The code behind a one-letter tech-base prefix ("c-erll" gives "erll"); a
// code shorter than two characters or without '-' second is returned itself.
// No copy is made.
const char* strip_tech_prefix(const char* code);

template <typename Row, typename Key = const char*>
class code_table {
 public:
  using rows_function = const Row* (*)();

  constexpr code_table(rows_function rows, int count, Key Row::*key, const char* type_word,
                       Key Row::*mechlist_key = nullptr)
      : rows_(rows), count_(count), key_(key), mechlist_key_(mechlist_key), type_word_(type_word) {}

  int count() const { return count_; }
  const char* type_word() const { return type_word_; }
  const Row& row(int index) const { return rows_()[index]; }
  const char* key_of(int index) const { return rows_()[index].*key_; }

  // The first row whose key equals code (ASCII case ignored), or -1.
  int index_of_code(const char* code) const {
    const Row* rows = rows_();
    for (int i = 0; i < count_; ++i) {
      if (equal_ignoring_case(rows[i].*key_, code)) return i;
    }
    return -1;
  }

  // Reads one word from the cursor and returns the index of its row. An
  // unknown word puts the cursor back and is reported through error_hook;
  // -1 should the hook return.
  int find(char** cursor, const char* separators) const {
    string2 message;
    int index;
    check(message, index, cursor, separators);
    if (index < 0) report_message(message);
    return index;
  }

  // find without the report: result "" and the index on a match, else the
  // message (the unknown-code message, or the parse cursor's for a code that
  // ends in a lone backslash), index -1 and the cursor where it was. Nothing
  // goes to error_hook.
  string2 check(string2& result, int& index, char** cursor, const char* separators) const {
    return check(result, index, cursor, separators, [this](const char* code) { return index_of_code(code); });
  }
  // The same with the rows found by lookup (code -> index, as index_of_code),
  // such as a code_index of the table.
  template <typename Lookup>
  string2 check(string2& result, int& index, char** cursor, const char* separators,
                const Lookup& lookup) const {
    char* start = *cursor;
    word_buffer word;
    // A code cut short by a lone backslash at the end is refused with the
    // cursor's text, as any other code that cannot be read.
    string2 unreadable = read_word_message(cursor, word, separators);
    bool whole = unreadable.text[0] == '\0';
    index = whole ? lookup(word.text()) : -1;
    if (index >= 0) {
      if (result.text[0] != '\0') result = string2();
    } else {
      *cursor = start;
      result = whole ? unknown_code_message(type_word_, word.text()) : unreadable;
    }
    return result;
  }

  // The whole text is the code (no cursor, no separators, no escapes).
  int find_string(string2 code) const {
    int index = index_of_code(code.text);
    if (index < 0) report_unknown_code(type_word_, code.text);
    return index;
  }

  // find_string on a text read as the parse cursor reads it: a backslash
  // escapes the next character.
  int find_escaped_string(string2 text) const { return find_string(read_code_word(text)); }

  string2 check_string(string2& result, int& index, string2 code) const {
    index = index_of_code(code.text);
    result = index >= 0 ? string2() : unknown_code_message(type_word_, code.text);
    return result;
  }

  // Moves index between the bare code and the form with prefix letter
  // (a blank asks for the bare form). Without a counterpart the index stays.
  void change_prefix(int& index, char letter) const {
    int found = index_of_prefixed(letter, strip_tech_prefix(key_of(index)));
    if (found >= 0) index = found;
  }

  // The first row whose key is bare with the prefix letter (see
  // equal_to_prefixed), or -1.
  int index_of_prefixed(char letter, const char* bare) const {
    const Row* rows = rows_();
    for (int i = 0; i < count_; ++i) {
      if (equal_to_prefixed(rows[i].*key_, letter, bare)) return i;
    }
    return -1;
  }

  // The first row whose mechlist code equals code, moved to its bare form
  // when that exists; -1 without a report. An empty code matches nothing,
  // though many rows have an empty mechlist code.
  int find_base_quiet(string2 code) const {
    if (code.text[0] == '\0' || mechlist_key_ == nullptr) return -1;
    const Row* rows = rows_();
    for (int i = 0; i < count_; ++i) {
      const char* mechlist = rows[i].*mechlist_key_;
      if (mechlist != nullptr && equal_ignoring_case(mechlist, code.text)) {
        int index = i;
        change_prefix(index, ' ');
        return index;
      }
    }
    return -1;
  }

  int find_base(string2 code) const {
    int index = find_base_quiet(code);
    if (index < 0) report_unknown_code(type_word_, code.text);
    return index;
  }

  string2 unknown_message(const char* code) const { return unknown_code_message(type_word_, code); }

 private:
  static void report_message(const string2& message);

  rows_function rows_;
  int count_;
  Key Row::*key_;
  Key Row::*mechlist_key_;
  const char* type_word_;
};

// Reports a message built by check through error_hook, as "%s".
void report_code_message(const char* message);

template <typename Row, typename Key>
void code_table<Row, Key>::report_message(const string2& message) {
  report_code_message(message.text);
}

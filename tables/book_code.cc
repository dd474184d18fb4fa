/*
 * Both lookups go through one constant descriptor of the book rows, so they match keys alike and
 * name the same type word in messages.
 */
#include "tables/book_table.h"

namespace {

const book_row* book_rows() { return book_table; }

constexpr code_table books(book_rows, book_count, &book_row::key, book_type_word);

}  // namespace

namespace book_code {

string2 check(string2& result, int& index, char** cursor, const char* separators) {
  return books.check(result, index, cursor, separators);
}

int find_string(const char* key) {
  return books.find_escaped_string(string2(key));
}

}  // namespace book_code

#pragma once
// Small helpers shared by the table tests.

#include <gtest/gtest.h>

#include <cstring>

#include "lib/error_core.h"
#include "string2.h"
#include "tables/location_table.h"

// Calls visit(word) for every word of a comma list.
template <typename Visit>
void each_word(const char* list, Visit visit) {
  string2 copy(list);
  char* cursor = copy.text;
  char word[256];
  while (next_word(&cursor, word) == 1) visit(word);
}

// The location with this code, -1 when there is none.
inline int location_of(const char* code) {
  for (int i = 0; i < location_count; ++i)
    if (strcmp(location_table[i].code, code) == 0) return i;
  return -1;
}

// The row index a table's cursor lookup gives for the whole code; the test
// fails when there is none.
inline int index_of(int (*find)(char**, const char*), const char* code) {
  string2 text(code);
  char* cursor = text.text;
  int index = find(&cursor, nullptr);
  EXPECT_GE(index, 0) << code;
  return index;
}

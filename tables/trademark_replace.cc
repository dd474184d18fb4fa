/*
 * Turns backslash keywords into single marker bytes and maps marker bytes back to table rows. At
 * each backslash replace tries every row and writes marker(row) for the best one. plain runs
 * replace first and then looks up each resulting byte with row_of_marker, so a marker byte already
 * present in its input is spelled out as well. marker and row_of_marker are inverses built on the
 * same base and must change together.
 */
#include <cstdio>
#include <cstring>

#include "lib/error_core.h"
#include "tables/trademark_table.h"
#include "texts/multi_language_text.h"

namespace trademark_code {

string2 replace(string2 text) {
  string2 out;
  const char* c = text.text;
  // The scan stops before the last character: a final backslash stays.
  while (c[0] != '\0' && c[1] != '\0') {
    if (*c != '\\') {
      out += *c++;
      continue;
    }
    int best = -1;
    size_t best_length = 0;
    for (int row = 0; row < trademark_count; ++row) {
      const char* keyword = trademark_table[row].keyword;
      size_t length = strlen(keyword);
      // The strict comparison makes the longest keyword win whatever the row order: after "\aeros"
      // the rows aer, aero and aeros all match and aeros is kept. Rows with an empty keyword could
      // never be chosen.
      if (length > best_length && strncmp(c + 1, keyword, length) == 0) {
        best = row;
        best_length = length;
      }
    }
    if (best < 0) {
      fprintf(stderr, "could not replace: %s\n", c);
      panic(__FILE_NAME__, __LINE__);
    }
    out += static_cast<char>(marker(best));
    c += 1 + best_length;
  }
  // At most one character is left here; after a keyword that ends the text, nothing is.
  out += string2(c);
  return out;
}

string2 plain(string2 text) {
  string2 marked = replace(text);
  string2 out;
  for (const char* c = marked.text; *c != '\0'; ++c) {
    int row = row_of_marker(static_cast<unsigned char>(*c));
    if (row < 0) {
      out += *c;
    } else {
      out += string2(text_of(trademark_table[row].plain_text));
    }
  }
  return out;
}

unsigned char marker(int row) {
  return static_cast<unsigned char>(trademark_marker_base + row);
}

int row_of_marker(unsigned char byte) {
  int row = byte - trademark_marker_base;
  return row >= 0 && row < trademark_count ? row : -1;
}

}  // namespace trademark_code

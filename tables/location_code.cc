// Lookups of the location table and the operations on display names.

#include <cstring>
#include <initializer_list>

#include "tables/location_table.h"
#include "texts/multi_language_text.h"

namespace {

// The code_table below takes its rows through a function, as the movement lookup does, so the
// table is wrapped here.
const location_row* location_rows() { return location_table; }

constexpr code_table locations(location_rows, location_count, &location_row::code, location_type_word);

// Length of word when name begins with it (ASCII case ignored) directly
// followed by a blank, else 0.
size_t side_word_length(const char* name, const char* word) {
  size_t length = strlen(word);
  // A name shorter than word differs at its terminator, so the loop returns before reading past
  // it; name[length] is then read only after a full match.
  for (size_t i = 0; i < length; ++i) {
    if (ascii_lower(name[i]) != ascii_lower(word[i])) return 0;
  }
  return name[length] == ' ' ? length : 0;
}

}  // namespace

namespace location_code {

int find(char** cursor, const char* separators) {
  return locations.find(cursor, separators);
}

string2 check(string2& result, int& index, char** cursor, const char* separators) {
  return locations.check(result, index, cursor, separators);
}

string2 check_string(string2& result, int& index, string2 code) {
  return locations.check_string(result, index, code);
}

int side(const location_row& row) {
  const char* name = text_of(row.text);
  if (side_word_length(name, text_of(e_location_side_left)) > 0) return -1;
  if (side_word_length(name, text_of(e_location_side_right)) > 0) return 1;
  return 0;
}

int mirror(const location_row& row) {
  int row_side = side(row);
  if (row_side == 0) return -1;
  const char* name = text_of(row.text);
  string2 mirrored(text_of(row_side < 0 ? e_location_side_right : e_location_side_left));
  // A nonzero side guarantees a blank in name, so strchr finds one. The tail keeps that blank:
  // "Left Front Leg" gives "Right" + " Front Leg".
  mirrored += string2(strchr(name, ' '));
  for (int i = 0; i < location_count; ++i) {
    // This comparison is case-sensitive, unlike the side word test, so both names must be spelled
    // alike after the side word.
    if (strcmp(text_of(location_table[i].text), mirrored.text) == 0) return i;
  }
  return -1;
}

const char* name_without_side(const location_row& row) {
  const char* name = text_of(row.text);
  for (int word : {e_location_side_left, e_location_side_right, e_location_side_center}) {
    size_t length = side_word_length(name, text_of(word));
    // The result points into the display name itself. "Center Torso" has length 6, so name + 7 is
    // "Torso".
    if (length > 0) return name + length + 1;
  }
  return name;
}

}  // namespace location_code

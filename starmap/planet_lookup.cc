/*
 * Resolves a word of the input to a row index by a linear scan from row 0.
 */
#include <strings.h>

#include "string2.h"
#include "lib/cursor.h"
#include "lib/error_core.h"
#include "starmap/planet_table.h"

int find_planet(char** cursor, const char* separators) {
  char* start = *cursor;
  string2 name;
  read_word(cursor, name, separators);
  for (int i = 0; i < planet_count; ++i) {
    if (strcasecmp(planet_table[i].name, name.text) == 0) return i;
  }
  *cursor = start;
  error_hook(1, "Unknown planet \"%s\"\n", name.text);
  // Reached only when the installed hook returns, as the recording one in the tests does.
  return -1;
}

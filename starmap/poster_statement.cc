#include "starmap/poster_statement.h"

#include "lib/cursor.h"
#include "lib/error_core.h"
#include "tables/group_table.h"

memarr<poster_statement> poster_statements;

namespace {

// A colour value is typed in percent.
double colour_channel(char** cursor) {
  int value = 0;
  read_number(cursor, &value);
  return value / 100.0;
}

void add_colour(poster_statement& statement, double red, double green, double blue) {
  statement.red.insert(-1) = red;
  statement.green.insert(-1) = green;
  statement.blue.insert(-1) = blue;
}

// "[" r "]" or "[" r "," g "," b "]", the "[" already consumed.
void read_colour(char** cursor, poster_statement& statement) {
  double red = colour_channel(cursor);
  double green = red, blue = red;
  if (**cursor == ',') {
    ++*cursor;
    green = colour_channel(cursor);
    // The character between green and blue is not looked at, but it is
    // never the end of the text: then the number reader reports it.
    if (**cursor) ++*cursor;
    blue = colour_channel(cursor);
  }
  add_colour(statement, red, green, blue);
  // The closing bracket is looked at: a colour that runs to the end of the
  // statement must not be read past.
  expect_char(cursor, ']');
}

void read_owners(char** cursor, poster_statement& statement) {
  do {
    ++*cursor;  // the ':' before the first owner, the ',' before every other
    if (**cursor == '\0' || **cursor == ':') return;
    // A ':' does not end the code: a planet list can follow only a colour.
    const int group = groups_code::find(cursor, ",[");
    if (group < 0) return;  // reported; only a hook that returns gets here
    statement.owners.insert(-1) = group;
    if (**cursor == '[') {
      ++*cursor;
      read_colour(cursor, statement);
    } else {
      add_colour(statement, group_table[group].red, group_table[group].green, group_table[group].blue);
    }
  } while (**cursor == ',');
}

}  // namespace

void read_poster_statement(const char* text, poster_statement& statement) {
  char* cursor = const_cast<char*>(text);  // the readers only move the pointer
  read_number(&cursor, &statement.year);
  if (*cursor == ',') {
    ++cursor;
    read_number(&cursor, &statement.month);
    if (*cursor == ',') {
      ++cursor;
      read_number(&cursor, &statement.day);
    }
  }
  if (statement.year <= 99) statement.year += 3000;
  if (*cursor == ':') read_owners(&cursor, statement);
  // Anything else left in the statement is ignored.
  if (*cursor == ':') statement.planets = string2(cursor + 1);
}

#pragma once

#include "memarr.h"
#include "string2.h"

// One statement of the command line: a date, the groups whose planets are
// coloured then (each with its colour) and the planets that must be on the map.
struct poster_statement {
  int year = 0;   // 3000 is added to a year of 99 or less
  int month = 0;  // 0 when not given
  int day = 0;    // 0 when not given
  memarr<int> owners;  // group table rows, in the order typed
  memarr<double> red, green, blue;  // one colour per owner, channels 0-1 (not clamped)
  string2 planets;  // comma list after the second colon; empty when none
};

// The statements of the command line, in their order.
extern memarr<poster_statement> poster_statements;

// The year of a statement without any: the map of 3025.
constexpr int default_poster_year = 3025;

// Reads one statement from the text. A statement that does not follow the
// grammar ends the program through the error hook (status 1).
void read_poster_statement(const char* text, poster_statement& statement);

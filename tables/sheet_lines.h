#pragma once
// The hit-table and punch or kick lines the record sheet prints in a
// walker's armour boxes. The design rows give them for the two-legged walker
// only (the game rolls on those); the other walker types show the lines of
// the locations they share with it, and their legs the lines of this table.

#include "tables/design_table.h"

// Lines of one leg location of some walker types: either its own texts or
// those of the two-legged walker's location it stands for.
struct sheet_line_row {
  const char* types;    // design type names the row serves
  int location;
  int stands_for;       // a location of the two-legged walker, or loc_any
  const char* lines[2];  // hit line and punch or kick line when stands_for is loc_any
};

inline constexpr int sheet_line_count = 8;
extern const sheet_line_row sheet_line_table[sheet_line_count];

struct sheet_lines {
  const char* const* lines = nullptr;
  int count = 0;
};

// The lines of a location of a design type: its own texts; for a location
// without them, those of the location it borrows from (the type's sharing
// pair), then those of this table, then the two-legged walker's for the
// same location. Vehicles and aircraft have none.
sheet_lines sheet_lines_of(const design_row& type, int location);

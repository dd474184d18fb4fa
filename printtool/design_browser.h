#pragma once
// The full-screen browser over the print tool's design database: one row per
// entry in name order, a detail window on request, and Enter to read the
// selected entry's design file again.

#include "design/design_config.h"
#include "design/vokbase.h"
#include "memarr.h"

class screen;

// Reads a design file for the database: the completed configurations of
// every design in it.
using design_loader = memarr<design_config> (*)(const char* path);

// Runs the browser on the terminal until the user leaves it with "q" or "x".
void browse_design_database(vokbase& database, design_loader load);

// The screen while the browser runs, else null.
extern screen* browser_screen;

// A row of the list: a terminated text of at most 259 characters.
constexpr int listing_row_width = 260;
struct listing_row {
  char text[listing_row_width];
};

// The rows the list shows, one per database entry.
class listing_rows {
 public:
  void append(const char* text);
  void clear() { rows.resize(0); }
  // Guarded like the array template: with its check bit set, an index at or
  // beyond the count is a fatal error.
  listing_row& operator[](int index);
  int count() const { return rows.count; }
  const char* block() const { return rows.count > 0 ? rows.items[0].text : nullptr; }

 private:
  valarr<listing_row> rows;
};

// The lines the detail window shows for one entry, in row order; a line
// whose condition fails is empty.
memarr<string2> entry_detail_lines(const vokbaseentry& entry);

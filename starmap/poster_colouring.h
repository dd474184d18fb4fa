#pragma once

#include "memarr.h"
#include "starmap/map_area.h"
#include "starmap/planet_table.h"
#include "starmap/poster_statement.h"

// What the statements make of one planet row.
struct planet_mark {
  int shown = 0;
  double red = 0, green = 0, blue = 0;  // the mixed colour
};

// The colour of planets drawn only because every planet is to be shown.
constexpr double uncoloured_gray = 0.6;

// Colours every placed row of the table from the statements (mixing the
// colours of all matching owners of all statements by averaging), marks it
// shown when it got a colour (or when show_other is set), and widens the area
// by the rows of interest. marks is refilled with one element per row.
void colour_planets(const planet* rows, int count, const memarr<poster_statement>& statements, int show_other,
                    valarr<planet_mark>& marks, map_area& area);

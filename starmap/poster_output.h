#pragma once

#include <cstdio>

#include "memarr.h"
#include "starmap/planet_table.h"
#include "starmap/poster_colouring.h"
#include "starmap/poster_options.h"

// Writes the poster as a PostScript document on A4 pages: the area (which
// must have passed map_area_problem) laid out over the pages of the options,
// with the shown planets in their colours and names and, unless switched off,
// the range circles of 200, 400 and 600 light years around the map centre.
void write_poster(FILE* out, const map_area& area, const poster_options& options, const planet* rows, int count,
                  const valarr<planet_mark>& marks);

#pragma once

#include "string2.h"
#include "starmap/map_area.h"

// Where the map lands on the pages. Lengths are tenths of a millimetre, map
// positions light years. Every page keeps a free border of page_border at
// each edge and neighbouring pages overlap by page_overlap.
constexpr double page_border = 100;
constexpr double page_overlap = 100;

struct poster_layout {
  double paper_across = 0, paper_down = 0;  // one page as it is laid out
  int pages_across = 1, pages_down = 1;
  double extent_across = 0, extent_down = 0;  // the drawing over all pages
  double scale = 0;         // tenths of a millimetre per light year
  double offset_x = 0;      // added to a planet's x before scaling
  double offset_y = 0;      // a planet's y is subtracted from it before scaling
  double label_size = 0;    // size of the planet names

  // The shift of page (i, j): its window starts i pages across and j down.
  double page_shift_x(int i) const;
  double page_shift_y(int j) const;
  // Where the map point (x, y) lands on page (i, j), from its top left corner.
  double page_x(double x, int i) const;
  double page_y(double y, int j) const;
};

// Why the area cannot be drawn (nothing in it, or a single point, which has
// no scale), or the empty text.
string2 map_area_problem(const map_area& area);

// Fits an area that has passed map_area_problem onto pages_across x
// pages_down pages of the given portrait paper size; landscape pages are laid
// out with their long side across.
poster_layout lay_out_poster(const map_area& area, double paper_width, double paper_height, int landscape,
                             int pages_across, int pages_down);

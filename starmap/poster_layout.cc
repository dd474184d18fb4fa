/*
 * Fits a map area onto a grid of bordered, overlapping pages. lay_out_poster derives one scale for
 * both directions and two offsets that centre the area; page_x and page_y apply these and add the
 * shift of the page. The area must first get the empty text from map_area_problem, because without
 * any extent the scale would come from a division by zero.
 */
#include "starmap/poster_layout.h"

#include <cmath>

// Each page shows its paper less both borders, less the strip it shares with
// the page before.
double poster_layout::page_shift_x(int i) const {
  // On paper 2100 across, pages step by 2100 - 200 - 100 = 1800, so page 1 is shifted by 100 -
  // 1800 = -1700.
  return page_border - i * (paper_across - 2 * page_border - page_overlap);
}

double poster_layout::page_shift_y(int j) const {
  return page_border - j * (paper_down - 2 * page_border - page_overlap);
}

double poster_layout::page_x(double x, int i) const { return (offset_x + x) * scale + page_shift_x(i); }

double poster_layout::page_y(double y, int j) const { return (offset_y - y) * scale + page_shift_y(j); }

string2 map_area_problem(const map_area& area) {
  if (area.is_empty()) return string2("no planet falls into the area of the map\n");
  if (area.largest_x == area.smallest_x && area.largest_y == area.smallest_y) {
    return string2("the area of the map has no size\n");
  }
  return string2();
}

poster_layout lay_out_poster(const map_area& area, double paper_width, double paper_height, int landscape,
                             int pages_across, int pages_down) {
  poster_layout layout;
  layout.paper_across = landscape ? paper_height : paper_width;
  layout.paper_down = landscape ? paper_width : paper_height;
  layout.pages_across = pages_across;
  layout.pages_down = pages_down;
  const int P = pages_across, Q = pages_down;
  const double W = layout.paper_across, H = layout.paper_down;

  // A shared strip is printed on two pages but counted once: two pages of 2100 give 1900 * 2 - 100
  // = 3700.
  const double G = (W - 2 * page_border) * P - (P - 1) * page_overlap;
  const double K = (H - 2 * page_border) * Q - (Q - 1) * page_overlap;
  const double dx = area.largest_x - area.smallest_x;
  const double dy = area.largest_y - area.smallest_y;
  // A line of planets has no extent in one direction: the other decides.
  double s;
  if (dx == 0) {
    s = K / dy;
  } else if (dy == 0) {
    s = G / dx;
  } else {
    s = std::fmin(G / dx, K / dy);
  }
  layout.extent_across = G;
  layout.extent_down = K;
  layout.scale = s;
  // G / s is the drawing's width in light years; half of what dx leaves of it becomes the left
  // margin.
  layout.offset_x = (G / s - dx) / 2 - area.smallest_x;
  layout.offset_y = (K / s - dy) / 2 + area.largest_y;
  layout.label_size = 20 * std::log(s);
  return layout;
}

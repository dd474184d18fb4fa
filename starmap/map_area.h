#pragma once

// The part of the star map that the poster must hold, in light years. It
// starts inverted, so the first planet put in sets all four sides.
struct map_area {
  double smallest_x = 9999, largest_x = -9999;
  double smallest_y = 9999, largest_y = -9999;

  void widen(double x, double y) {
    if (x < smallest_x) smallest_x = x;
    if (x > largest_x) largest_x = x;
    if (y < smallest_y) smallest_y = y;
    if (y > largest_y) largest_y = y;
  }
  bool is_empty() const { return smallest_x > largest_x; }
};

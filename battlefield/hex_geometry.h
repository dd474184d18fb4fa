#pragma once
// Hexes in the plane: the centre point of a hex and the distance in steps
// between two hexes. Hexsides are 10 long; odd columns lie half a hex
// further north than even ones.

#include "battlefield/hex_position.h"

class landscape;

struct hex_point {
  double x;
  double y;
};

// The plane centre of a hex: x = 15 * ax, y = 8.66025404 * (2 * ay + p), p
// being 1 for odd absolute columns ax (negative ones too).
hex_point hex_centre(const hex_position& hex, const landscape* land);
hex_point hex_centre(const absolute_position& position);

// The fewest steps from a to b, whatever maps lie between.
int hex_distance(const absolute_position& a, const absolute_position& b);

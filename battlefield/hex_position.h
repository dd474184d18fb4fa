#pragma once
// The two names of a hex: its place on one map of a landscape (hex_position,
// what players type and read: "0512,1") and its place on the grid all maps of
// a landscape share (absolute_position, y growing toward the north), and a
// unit's stand on either.

#include <string>

#include "string2.h"

class landscape;

// A hex on one map of a landscape.
struct hex_position {
  int column;
  int row;
  int map;

  hex_position() : column(0), row(0), map(0) {}
  hex_position(int column_, int row_, int map_) : column(column_), row(row_), map(map_) {}

  bool operator==(const hex_position&) const = default;

  // "%02d%02d,%d": column, row, map.
  string2 to_text() const;
  // The same appended to text, made without a format or a heap text of its
  // own: the reports of fire spreading name one hex a line, by the hundred
  // thousand.
  void append_text(std::string& text) const;
  // Moves to the neighbour in direction (0-5) when it lies on the landscape
  // (a single unplaced map without one) and answers true; otherwise the hex
  // stays as it was and the answer is false.
  bool step(int direction, const landscape* land);
};

// A hex on the landscape-wide grid. Odd columns lie half a hex further north
// than even ones.
struct absolute_position {
  int x = 0;
  int y = 0;

  absolute_position() = default;
  absolute_position(int x_, int y_) : x(x_), y(y_) {}

  bool operator==(const absolute_position&) const = default;

  // Moves to the neighbour in direction (0-5) and tells whether it lies on
  // the landscape; the position moves in either case.
  bool step(int direction, const landscape* land);
  // The hex text of the map position the landscape gives it.
  string2 to_text(const landscape* land) const;
};

// Where and how a unit stands. Eight ints in this order; a design's
// configuration ends with one, and the game server fills it when it places
// the unit.
struct unit_placement {
  hex_position position;
  int facing = 0;         // direction 0-5
  int torso_twist = 0;    // -1 left, 0 none, 1 right
  int turret_facing = -1; // direction 0-5, -1 = no turret
  int prone = 0;          // a prone unit is never twisted
  int start_facing = 0;   // facing when the current movement began

  // "0512,1 (heading to 0511,1)", then " torso twisted left|right",
  // " turret pointing to <hex>" and " (prone)" as they apply.
  string2 to_text(const landscape* land) const;
};

// A unit_placement with its hex on the landscape-wide grid: what the
// geometry works with.
struct absolute_placement {
  int x = 0;
  int y = 0;
  int facing = 0;
  int torso_twist = 0;
  int turret_facing = -1;
  int prone = 0;
  int start_facing = 0;

  absolute_position position() const { return {x, y}; }
  string2 to_text(const landscape* land) const;
};

absolute_placement to_absolute(const unit_placement& placement, const landscape* land);
unit_placement to_unit_placement(const absolute_placement& placement, const landscape* land);

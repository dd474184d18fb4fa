#pragma once

// A hex on one map of a landscape: the form players type and read ("0512,1").
struct hex_position {
  int column;
  int row;
  int map;

  hex_position() : column(0), row(0), map(0) {}
  hex_position(int column_, int row_, int map_) : column(column_), row(row_), map(map_) {}

  bool operator==(const hex_position&) const = default;
};

// Where and how a unit stands. Eight ints in this order; a design's
// configuration ends with one, and the game server fills it when it places
// the unit.
struct unit_placement {
  hex_position position;
  int facing = 0;         // direction 0-5
  int torso_twist = 0;    // -1 left, 0 none, 1 right
  int turret_facing = -1; // direction 0-5, -1 = no turret
  int prone = 0;
  int start_facing = 0;   // facing when the current movement began
};

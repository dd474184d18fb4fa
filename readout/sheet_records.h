#pragma once
// The records a design keeps from the preparation passes of its record
// sheet: where the armour diagram's location boxes and transfer arrows stand,
// where each ammunition bin sits in the ammunition block, and which rows of
// the weapons inventory a page shows.

#include "lib/ps_value.h"

// One location box of the armour diagram; x and y are its top-left corner
// relative to the diagram's inner origin, bottom the bottom of its row.
struct armor_box {
  ps_value x = ps_value(0);
  ps_value y = ps_value(0);
  ps_value bottom = ps_value(0);
  int points = 0;     // armour or structure points for the group's kind
  int location = 0;   // location number
  int lost = 0;       // points already lost of that kind
};

// Directions of a transfer arrow (the arrow kinds of ps_writer::fill_shape).
enum armor_link_direction : int {
  link_up = 1,
  link_down = 2,
  link_right = 3,
  link_left = 4,
};

// A light arrow inside a box pointing to the box that damage transfers to.
struct armor_link {
  ps_value x = ps_value(0);
  ps_value y = ps_value(0);
  int direction = link_up;
};

// Where one ammunition bin sits within the ammunition block.
struct ammo_line {
  int x = 0;  // always 0: the bins stand in one column
  int y = 0;
};

// The items of a block (ammunition bins) that one page shows: [first, end).
struct sheet_part {
  int first = 0;
  int end = 0;
};

// The rows of the weapons inventory that one page shows: [first_row,
// end_row), whose text lines start at line first_line of the whole table.
struct weapon_table_part {
  int first_row = 0;
  int end_row = 0;
  int first_line = 0;
  int lines = 0;
};

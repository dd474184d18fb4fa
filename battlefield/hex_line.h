#pragma once
// The hexes a straight line between two hex centres crosses, in order from
// the start hex to the end hex: every hex through whose inside the line
// runs, none that it only touches at a corner. Where the line runs exactly
// along the side shared by two hexes, both are kept as alternatives of one
// group; which of them counts is for the reader of the line to decide. A
// line traced from its other end gives the same groups in reverse order,
// each group's alternatives in the same order.

#include "battlefield/hex_position.h"
#include "memarr.h"

class landscape;

// 1 for n > 0, -1 for n < 0, 0 for 0.
constexpr int sign_of(int n) { return (n > 0) - (n < 0); }

// The hexes the line passes through at one place: one hex, or two
// alternatives, the one south or west of the side they share first. They are
// kept in the group itself, so that a line of any length is one block.
struct group_hexes {
  absolute_position items[2];
  int count = 0;

  absolute_position& operator[](int index) { return items[index]; }
  const absolute_position& operator[](int index) const { return items[index]; }
  // Appends a hex (index -1); a third is a caller's error.
  absolute_position& insert(int index);
  // The index of the hex, -1 when the group does not hold it.
  int index_of(const absolute_position& hex) const;
};

struct hex_group {
  group_hexes hexes;
};

class hex_line {
 public:
  explicit hex_line(const ::landscape* land = nullptr) : landscape(land) {}

  // Traces the line between the centres of the two hexes (the rest of the
  // placements is only copied) and answers the number of groups. The first
  // group is the start hex alone, the last the end hex alone.
  int trace(const unit_placement& start, const unit_placement& end);
  // The same toward a hex, as fire at a hex needs it.
  int trace(const unit_placement& start, const hex_position& end);

  valarr<hex_group> groups;
  absolute_placement from;
  absolute_placement to;
  // Where positions are converted; without one, on a single unplaced map.
  const ::landscape* landscape;
};

#pragma once
// The hexes a straight line between two hex centres crosses, in order from
// the start hex to the end hex. Where the line runs exactly along the side
// shared by two hexes, both are kept as alternatives of one group; which of
// them counts is for the reader of the line to decide.

#include "battlefield/hex_position.h"
#include "memarr.h"

class landscape;

// 1 for n > 0, -1 for n < 0, 0 for 0.
constexpr int sign_of(int n) { return (n > 0) - (n < 0); }

// The hexes the line passes through at one place: one hex, or two
// alternatives in the order they were found.
struct hex_group {
  memarr<absolute_position> hexes;
  // Set when the group lost a hex to an earlier group while it was merged;
  // such a group gives its hexes up to later groups without resistance.
  int reduced = 0;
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

  memarr<hex_group> groups;
  absolute_placement from;
  absolute_placement to;
  // Where positions are converted; without one, on a single unplaced map.
  const ::landscape* landscape;
};

// The candidate hexes of one sample point: at most two, the hex across a
// hexside the point lies on first and the point's own hex last.
struct point_hexes {
  absolute_position hexes[2];
  int count = 0;
  int reduced = 0;

  void take(const absolute_position& hex);
  void take_out(int index);  // the last entry takes its place
};

// The candidates of a sample point of a line with the given slope. Exposed
// for the tests of the geometry.
point_hexes hexes_at_point(double x, double y, double slope);

// Merges one point's candidates into the groups of a line.
void merge_candidates(memarr<hex_group>& groups, point_hexes& candidate);

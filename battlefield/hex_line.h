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

// The groups of the line between two hex centres one at a time, from the
// first hex to the last, as trace gives them, without keeping them: a reader
// that knows a stretch of the line cannot matter to it passes over it in
// one step, whatever its length.
class line_tracer {
 public:
  line_tracer(const absolute_position& from, const absolute_position& to);

  // Whether a group is left to give.
  bool more() const { return has_next_; }
  // Gives the next group; false past the last.
  bool next(hex_group& group);
  // Whether the group that next gives is the last.
  bool next_is_last() const { return has_next_ && !stretch_left_; }
  // Where along the line (0 at the first hex's centre, 1 at the last's) the
  // group that next gives starts.
  double place() const { return next_place_; }
  // Drops the group that next gives and every later one that lies wholly
  // before the place (a fraction of the way, below 1), when the place lies
  // beyond the group next given: next then gives the group that holds the
  // line at that place. A place nearer than that changes nothing.
  void skip_to(double place);

 private:
  // Places along the segment are counted in ticks: the segment is the
  // product of the three families' counts of lines long (each count taken
  // as 1 where it is 0), so that every line of every family lies on a whole
  // tick and lines of several families through one place on the same one.
  using ticks = __int128;
  struct family {
    long long start;
    long long change;
    long long passed;  // the lines of the family crossed so far
    long long lines;   // |change|
    ticks step;        // between two lines of the family
    ticks next;        // of the next line ahead; none_ahead when none is

    long long floor_after() const;
  };
  static constexpr ticks none_ahead = static_cast<ticks>(1) << 126;
  // The lattice point of a hex's centre.
  struct centre_point {
    long long k;
    long long m;
    bool operator==(const centre_point&) const = default;
  };
  void aim(family& f);
  hex_group stretch() const;
  centre_point centre() const;
  bool pass_nearest();  // false when no line is left ahead
  void gather_next();
  double current_place() const;

  family families_[3];
  long long dk_;
  long long dm_;
  bool along_a_line_;  // the segment runs along lattice lines of a family
  hex_group next_;
  double next_place_ = 0;
  bool has_next_ = false;
  bool stretch_left_ = true;  // the stretch of the current place is not yet given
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

  // Sets from and to as trace does, and no group: for a reader that walks
  // the line itself (line_tracer).
  void set_ends(const unit_placement& start, const unit_placement& end);

  valarr<hex_group> groups;
  absolute_placement from;
  absolute_placement to;
  // Where positions are converted; without one, on a single unplaced map.
  const ::landscape* landscape;
};

#include "battlefield/hex_line.h"

#include "battlefield/landscape.h"
#include "lib/error_core.h"

namespace {

// The plane is cut into equilateral triangles by three families of lattice
// lines; every hexside and every long diagonal of a hex lies on one of them.
// In lattice coordinates (k, m) a point lies at plane x = 5k + 10m,
// y = 8.66025404 k: the rows are k = n, the lines rising to the right
// m = n, those falling to the right k + m = n. Hex centres are the lattice
// points with 2m + k a multiple of 3; every other lattice point is a hex
// corner. A segment between two centres has integer ends in these
// coordinates, so where it crosses which line is exact rational arithmetic:
// a line is traced the same hexes from either end, and a hex that the
// segment only touches at a corner is never taken in.

struct lattice_point {
  long long k;
  long long m;
};

lattice_point lattice_of(const absolute_position& hex) {
  long long k = 2LL * hex.y + (hex.x & 1);
  return {k, (3LL * hex.x - k) / 2};  // exact: 3x and x & 1 have one parity
}

int modulo_3(long long n) { return static_cast<int>(((n % 3) + 3) % 3); }

// The hex whose centre is lattice point (k, m).
absolute_position hex_at_lattice(long long k, long long m) {
  int x = static_cast<int>((2 * m + k) / 3);
  return {x, static_cast<int>((k - (x & 1)) / 2)};
}

// Row r and rising column m span a rhombus cut by its falling diagonal into
// a lower-left triangle (r, m), (r, m + 1), (r + 1, m) and an upper-right
// one (r, m + 1), (r + 1, m), (r + 1, m + 1). Each has exactly one corner
// that is a hex centre, and lies in that hex.
absolute_position hex_of_triangle(long long r, long long m, bool upper_right) {
  // 2m + k is 2m + r + 2 at (r, m + 1), 2m + r + 1 at (r + 1, m) and 2m + r
  // (modulo 3) at the third corner.
  switch (modulo_3(2 * m + r)) {
    case 1:
      return hex_at_lattice(r, m + 1);
    case 2:
      return hex_at_lattice(r + 1, m);
    default:
      return upper_right ? hex_at_lattice(r + 1, m + 1) : hex_at_lattice(r, m);
  }
}

// A place along the segment: the fraction numerator / denominator of its
// length, denominator > 0.
struct fraction {
  long long numerator;
  long long denominator;
};

bool before(const fraction& a, const fraction& b) {
  return a.numerator * b.denominator < b.numerator * a.denominator;
}

bool same_place(const fraction& a, const fraction& b) {
  return a.numerator * b.denominator == b.numerator * a.denominator;
}

long long magnitude(long long n) { return n < 0 ? -n : n; }

// One family of lattice lines as the segment crosses it: a coordinate that
// runs from start to start + change passes an integer at each multiple of
// 1 / |change| of the segment's length, ends excluded.
struct line_family {
  long long start;
  long long change;
  long long passed = 0;  // the lines crossed so far

  bool ahead() const { return passed + 1 < magnitude(change); }
  fraction next() const { return {passed + 1, magnitude(change)}; }
  // The integer at or below the coordinate on the stretch after the lines
  // passed: the coordinate itself where it does not change.
  long long floor_after() const {
    if (change > 0) return start + passed;
    if (change < 0) return start - 1 - passed;
    return start;
  }
};

void take(hex_group& group, const absolute_position& hex) {
  if (group.hexes.index_of(hex) == -1) group.hexes.insert(-1) = hex;
}

// The hexes of a stretch of the segment between two places where it
// crosses lattice lines, on which r, m and s are the integers at or below k,
// m and k + m. A segment running along a lattice line takes the hexes on
// both of its sides, the side of the smaller coordinate first (across a long
// diagonal both are one hex); any other stretch lies inside one triangle,
// the upper-right one where k + m is above its rhombus's falling diagonal.
hex_group hexes_of_stretch(long long r, long long m, long long s, long long dk, long long dm) {
  hex_group group;
  if (dk == 0) {  // on the row k = r
    take(group, hex_of_triangle(r - 1, m, true));
    take(group, hex_of_triangle(r, m, false));
  } else if (dm == 0) {  // on the rising line m = m
    take(group, hex_of_triangle(r, m - 1, true));
    take(group, hex_of_triangle(r, m, false));
  } else if (dk + dm == 0) {  // on the falling line k + m = r + m + 1
    take(group, hex_of_triangle(r, m, false));
    take(group, hex_of_triangle(r, m, true));
  } else {
    take(group, hex_of_triangle(r, m, s == r + m + 1));
  }
  return group;
}

bool same_hexes(const hex_group& a, const hex_group& b) {
  if (a.hexes.count != b.hexes.count) return false;
  for (int i = 0; i < a.hexes.count; ++i) {
    if (!(a.hexes[i] == b.hexes[i])) return false;
  }
  return true;
}

}  // namespace

int hex_line::trace(const unit_placement& start, const unit_placement& end) {
  from = to_absolute(start, landscape);
  to = to_absolute(end, landscape);
  groups.clear();
  lattice_point a = lattice_of(from.position()), b = lattice_of(to.position());
  long long dk = b.k - a.k, dm = b.m - a.m;
  if (dk == 0 && dm == 0) {
    groups.insert(-1).hexes.insert(-1) = from.position();
    return groups.count;
  }

  // A stretch lies between two places where the segment crosses lattice
  // lines: one more than the lines crossed, at most the three changes
  // together. The families are crossed in order along the segment and
  // merged as they are walked, so nothing but the groups is stored.
  groups.reserve(static_cast<int>(magnitude(dk) + magnitude(dm) + magnitude(dk + dm)));
  line_family families[3] = {{a.k, dk}, {a.m, dm}, {a.k + a.m, dk + dm}};
  for (;;) {
    hex_group stretch =
        hexes_of_stretch(families[0].floor_after(), families[1].floor_after(), families[2].floor_after(), dk, dm);
    if (groups.count == 0 || !same_hexes(groups.last(), stretch)) groups.insert(-1) = stretch;
    // The next place: the nearest line ahead; lines of several families
    // through one place are passed together.
    const line_family* nearest = nullptr;
    for (const line_family& family : families) {
      if (family.ahead() && (nearest == nullptr || before(family.next(), nearest->next()))) nearest = &family;
    }
    if (nearest == nullptr) break;
    fraction place = nearest->next();
    for (line_family& family : families) {
      if (family.ahead() && same_place(family.next(), place)) ++family.passed;
    }
  }
  return groups.count;
}

int hex_line::trace(const unit_placement& start, const hex_position& end) {
  unit_placement target;
  target.position = end;
  return trace(start, target);
}

absolute_position& group_hexes::insert(int index) {
  if (index != -1 || count == 2) panic(__FILE__, __LINE__);
  return items[count++];
}

int group_hexes::index_of(const absolute_position& hex) const {
  for (int i = 0; i < count; ++i) {
    if (items[i] == hex) return i;
  }
  return -1;
}

#include "battlefield/hex_line.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "battlefield/landscape.h"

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

long long floor_div(long long a, long long b) {  // b > 0
  long long q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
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
  long long corners[3][2] = {{r, m + 1}, {r + 1, m}, {r, m}};
  if (upper_right) corners[2][0] = r + 1, corners[2][1] = m + 1;
  for (const auto& corner : corners) {
    if (modulo_3(2 * corner[1] + corner[0]) == 0) return hex_at_lattice(corner[0], corner[1]);
  }
  return {};  // unreachable: three consecutive values of 2m + k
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

// Where a coordinate that runs from start to start + change along the
// segment passes an integer, ends excluded.
void add_crossings(std::vector<fraction>& places, long long start, long long change) {
  if (change == 0) return;
  long long step = change > 0 ? 1 : -1;
  for (long long n = start + step; n != start + change; n += step) {
    places.push_back(change > 0 ? fraction{n - start, change} : fraction{start - n, -change});
  }
}

void take(hex_group& group, const absolute_position& hex) {
  if (group.hexes.index_of(hex) == -1) group.hexes.insert(-1) = hex;
}

// The hexes of the stretch of the segment around point (k, m) = (kn, mn) /
// q. A segment running along a lattice line takes the hexes on both of its
// sides, the side of the smaller coordinate first (across a long diagonal
// both are one hex); any other stretch lies inside one triangle.
hex_group hexes_of_stretch(long long kn, long long mn, long long q, long long dk, long long dm) {
  hex_group group;
  long long r = floor_div(kn, q), m = floor_div(mn, q);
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
    take(group, hex_of_triangle(r, m, kn + mn > (r + m + 1) * q));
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

  // Each family of lines is crossed in order along the segment: the three
  // runs are merged, not sorted.
  std::vector<fraction> places{{0, 1}};
  for (auto [start, change] : {std::pair{a.k, dk}, std::pair{a.m, dm}, std::pair{a.k + a.m, dk + dm}}) {
    size_t merged = places.size();
    add_crossings(places, start, change);
    std::inplace_merge(places.begin(), places.begin() + static_cast<long>(merged), places.end(), before);
  }
  places.push_back({1, 1});
  places.erase(std::unique(places.begin(), places.end(), same_place), places.end());

  for (size_t i = 0; i + 1 < places.size(); ++i) {
    // The middle of the stretch between two crossings, as (kn, mn) / q.
    const fraction &p = places[i], &n = places[i + 1];
    long long q = 2 * p.denominator * n.denominator;
    long long t = p.numerator * n.denominator + n.numerator * p.denominator;
    hex_group stretch = hexes_of_stretch(a.k * q + t * dk, a.m * q + t * dm, q, dk, dm);
    if (groups.count > 0 && same_hexes(groups.last(), stretch)) continue;
    groups.insert(-1) = stretch;
  }
  return groups.count;
}

int hex_line::trace(const unit_placement& start, const hex_position& end) {
  unit_placement target;
  target.position = end;
  return trace(start, target);
}

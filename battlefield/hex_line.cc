#include "battlefield/hex_line.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"

namespace {

// The plane is cut into equilateral triangles of side 10 by three families
// of lattice lines: the rows y = row_height * k and the skew lines
// x -/+ y / skew_slope = hexside * m. Lattice point (k, m) lies at
// x = row_height * k / skew_slope + hexside * m, y = row_height * k; it is a
// hex centre when 2m + k is a multiple of 3, else a hex corner. These values
// are the ones the game has always drawn its lines with.
constexpr double hexside = 10.0;
constexpr double row_height = 8.66025404;
constexpr double skew_slope = 1.732050808;
constexpr double tolerance = 1e-05;
constexpr double vertical_slope = 999999.0;

int floor_of(double value) { return static_cast<int>(std::floor(value)); }

int modulo_3(int n) { return ((n % 3) + 3) % 3; }

bool is_centre(int k, int m) { return modulo_3(2 * m + k) == 0; }

// The hex whose centre is lattice point (k, m).
absolute_position hex_at_lattice(int k, int m) {
  int x = (2 * m + k) / 3;  // exact: 2m + k is a multiple of 3
  return {x, (k - (x & 1)) / 2};
}

// Lattice row r and skew column m span a rhombus cut by its diagonal into a
// lower-left triangle (r, m), (r, m + 1), (r + 1, m) and an upper-right one
// (r, m + 1), (r + 1, m), (r + 1, m + 1). Each triangle has exactly one
// corner that is a hex centre and lies in that hex.
absolute_position hex_of_triangle(int r, int m, bool upper_right) {
  int corners[3][2] = {{r, m + 1}, {r + 1, m}, {r, m}};
  if (upper_right) corners[2][0] = r + 1, corners[2][1] = m + 1;
  for (const auto& corner : corners) {
    if (is_centre(corner[0], corner[1])) return hex_at_lattice(corner[0], corner[1]);
  }
  return {};  // unreachable: three consecutive values of 2m + k
}

// The lattice line a point lies on within the tolerance, for one family.
struct line_hit {
  bool on_line = false;
  int line = 0;
  bool own_side_is_upper = false;  // the point's own floor puts it above/right
};

// Rows, and the two skew families: the coordinate that is an integer on the
// family's lines, and the distance measure the tolerance applies to.
line_hit row_line(double y) {
  int r = floor_of(y / row_height);
  if (std::fabs(row_height * r - y) < tolerance) return {true, r, true};
  if (std::fabs(row_height * (r + 1) - y) < tolerance) return {true, r + 1, false};
  return {};
}

line_hit rising_line(double x, double y) {
  double q = y / skew_slope;
  int j = floor_of((x - q) / hexside);
  if (std::fabs(q + hexside * j - x) < tolerance) return {true, j, true};
  if (std::fabs(q + hexside * (j + 1) - x) < tolerance) return {true, j + 1, false};
  return {};
}

line_hit falling_line(double x, double y) {
  double q = -y / skew_slope;
  int j = floor_of((y / skew_slope + x) / hexside);
  if (std::fabs(q + hexside * j - x) < tolerance) return {true, j, true};
  if (std::fabs(q + hexside * (j + 1) - x) < tolerance) return {true, j + 1, false};
  return {};
}

enum class family { rows, rising, falling };

// A point on a hexside line takes the hexes on both sides of it; where the
// line is a hex's long diagonal both sides are that hex. Mirroring the point
// across the line would lose a side for a point lying exactly on it, and a
// point on a hex corner would mirror into a third hex: a point at a corner
// takes nothing (its neighbouring samples take the hexes on either side).
void take_both_sides(point_hexes& candidate, family kind, const line_hit& hit, double x, double y) {
  int L = hit.line;
  int k_first, m_first, k_second, m_second;  // the lattice edge the point lies on
  absolute_position lower, upper;            // the hexes below/left and above/right of it
  if (kind == family::rows) {
    int m0 = floor_of((x - row_height * L / skew_slope) / hexside);
    k_first = k_second = L;
    m_first = m0;
    m_second = m0 + 1;
    upper = hex_of_triangle(L, m0, false);
    lower = hex_of_triangle(L - 1, m0, true);
  } else {
    int k0 = floor_of(y / row_height);
    k_first = k0;
    k_second = k0 + 1;
    if (kind == family::rising) {
      m_first = m_second = L;
      upper = hex_of_triangle(k0, L, false);
      lower = hex_of_triangle(k0, L - 1, true);
    } else {
      m_first = L - k0;
      m_second = L - k0 - 1;
      upper = hex_of_triangle(k0, L - k0 - 1, true);
      lower = hex_of_triangle(k0, L - k0 - 1, false);
    }
  }
  for (auto [k, m] : {std::pair{k_first, m_first}, std::pair{k_second, m_second}}) {
    double px = row_height * k / skew_slope + hexside * m, py = row_height * k;
    if (std::fabs(px - x) < tolerance && std::fabs(py - y) < tolerance && !is_centre(k, m)) return;
  }
  // The hex across the line first, the point's own side last.
  candidate.take(hit.own_side_is_upper ? lower : upper);
  candidate.take(hit.own_side_is_upper ? upper : lower);
}

}  // namespace

void point_hexes::take(const absolute_position& hex) {
  for (int i = 0; i < count; ++i) {
    if (hexes[i] == hex) return;
  }
  hexes[count++] = hex;
}

void point_hexes::take_out(int index) {
  hexes[index] = hexes[count - 1];
  --count;
}

point_hexes hexes_at_point(double x, double y, double slope) {
  point_hexes candidate;
  struct {
    family kind;
    bool parallel;
  } families[] = {
      {family::rising, std::fabs(skew_slope - slope) < tolerance},
      {family::falling, std::fabs(slope + skew_slope) < tolerance},
      {family::rows, std::fabs(slope) < tolerance},
  };
  for (const auto& f : families) {
    if (!f.parallel) continue;
    line_hit hit = f.kind == family::rows      ? row_line(y)
                   : f.kind == family::rising ? rising_line(x, y)
                                              : falling_line(x, y);
    if (hit.on_line) {
      take_both_sides(candidate, f.kind, hit, x, y);
      return candidate;
    }
  }

  int r = floor_of(y / row_height);
  int m = floor_of((x - y / skew_slope) / hexside);
  double xu = row_height * (r + 1) / skew_slope + hexside * m, yu = row_height * (r + 1);
  double xl = row_height * r / skew_slope + hexside * (m + 1);
  bool lower_left, upper_right;
  if (x <= xu) {
    lower_left = true, upper_right = false;
  } else if (x >= xl) {
    lower_left = false, upper_right = true;
  } else {
    double v = yu - skew_slope * (x - xu);
    lower_left = y <= v;
    upper_right = y >= v;
  }
  if (lower_left) candidate.take(hex_of_triangle(r, m, false));
  if (upper_right) candidate.take(hex_of_triangle(r, m, true));
  return candidate;
}

namespace {

bool same_hexes(const memarr<absolute_position>& a, const point_hexes& b) {
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (!(a[i] == b.hexes[i])) return false;
  }
  return true;
}

// Removes the entry at index; the last entry takes its place.
void take_out(memarr<absolute_position>& hexes, int index) {
  if (index != hexes.count - 1) hexes[index] = hexes.last();
  hexes.remove(hexes.count - 1);
}

}  // namespace

void merge_candidates(memarr<hex_group>& groups, point_hexes& candidate) {
  // Any equal group stops the merge; along a line it is nearly always one
  // of the last.
  for (int g = groups.count - 1; g >= 0; --g) {
    if (same_hexes(groups[g].hexes, candidate)) return;
  }
  int initial = candidate.count;
  int i = 0;
  while (i < candidate.count) {
    absolute_position hex = candidate.hexes[i];
    bool lost = false;
    for (int g = 0; g < groups.count && !lost;) {
      hex_group& group = groups[g];
      int at = group.hexes.index_of(hex);
      if (at < 0) {
        ++g;
        continue;
      }
      if (initial == 1 && group.hexes.count == 1) return;  // already a group of its own
      if (initial == 1 || group.reduced) {
        take_out(group.hexes, at);
      } else {
        candidate.reduced = 1;
        candidate.take_out(i);
        lost = true;
      }
      if (group.hexes.count == 0) {
        groups.remove(g);
      } else {
        ++g;
      }
    }
    // A hex taken out of the candidate leaves another one at its place.
    if (!lost) ++i;
  }
  if (candidate.count == 0) return;
  hex_group& added = groups.insert(-1);
  for (int k = 0; k < candidate.count; ++k) added.hexes.insert(-1) = candidate.hexes[k];
  added.reduced = candidate.reduced;
}

int hex_line::trace(const unit_placement& start, const unit_placement& end) {
  from = to_absolute(start, landscape);
  to = to_absolute(end, landscape);
  hex_point p1 = hex_centre(from.position()), p2 = hex_centre(to.position());
  double dx = p2.x - p1.x, dy = p2.y - p1.y;
  double slope = dx == 0 ? vertical_slope : dy / dx;
  int samples = static_cast<int>(10.0 * std::sqrt(dx * dx + dy * dy));

  groups.clear();
  double x = p1.x, y = p1.y;
  point_hexes first = hexes_at_point(x, y, slope);
  merge_candidates(groups, first);
  if (samples > 0) {
    // The step is added to the running point, so the samples carry its
    // rounding along the line.
    double step_x = dx / samples, step_y = dy / samples;
    for (int i = 0; i < samples; ++i) {
      x += step_x;
      y += step_y;
      point_hexes candidate = hexes_at_point(x, y, slope);
      merge_candidates(groups, candidate);
    }
  }
  return groups.count;
}

int hex_line::trace(const unit_placement& start, const hex_position& end) {
  unit_placement target;
  target.position = end;
  return trace(start, target);
}

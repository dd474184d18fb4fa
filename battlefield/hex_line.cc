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
lattice_point centre_of_triangle(long long r, long long m, bool upper_right) {
  // 2m + k is 2m + r + 2 at (r, m + 1), 2m + r + 1 at (r + 1, m) and 2m + r
  // (modulo 3) at the third corner.
  switch (modulo_3(2 * m + r)) {
    case 1:
      return {r, m + 1};
    case 2:
      return {r + 1, m};
    default:
      return upper_right ? lattice_point{r + 1, m + 1} : lattice_point{r, m};
  }
}

absolute_position hex_of_triangle(long long r, long long m, bool upper_right) {
  lattice_point centre = centre_of_triangle(r, m, upper_right);
  return hex_at_lattice(centre.k, centre.m);
}

long long magnitude(long long n) { return n < 0 ? -n : n; }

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

// Each family of lattice lines as the segment crosses it: a coordinate that
// runs from start to start + change passes an integer at each multiple of
// 1 / |change| of the segment's length, ends excluded. The families are
// crossed in order along the segment and merged as they are walked, so
// nothing but the group to give next is stored.
line_tracer::line_tracer(const absolute_position& from, const absolute_position& to) {
  lattice_point a = lattice_of(from), b = lattice_of(to);
  dk_ = b.k - a.k;
  dm_ = b.m - a.m;
  along_a_line_ = dk_ == 0 || dm_ == 0 || dk_ + dm_ == 0;
  families_[0] = {a.k, dk_, 0, magnitude(dk_), 0, 0};
  families_[1] = {a.m, dm_, 0, magnitude(dm_), 0, 0};
  families_[2] = {a.k + a.m, dk_ + dm_, 0, magnitude(dk_ + dm_), 0, 0};
  ticks length = 1;
  for (const family& f : families_) length *= f.lines > 0 ? f.lines : 1;
  for (family& f : families_) {
    f.step = f.lines > 0 ? length / f.lines : 0;
    aim(f);
  }
  if (dk_ == 0 && dm_ == 0) {
    next_.hexes.insert(-1) = from;
    has_next_ = true;
    stretch_left_ = false;
    return;
  }
  gather_next();
}

void line_tracer::aim(family& f) { f.next = f.passed + 1 < f.lines ? (f.passed + 1) * f.step : none_ahead; }

// The integer at or below the coordinate on the stretch after the lines
// passed: the coordinate itself where it does not change.
long long line_tracer::family::floor_after() const {
  if (change > 0) return start + passed;
  if (change < 0) return start - 1 - passed;
  return start;
}

hex_group line_tracer::stretch() const {
  return hexes_of_stretch(families_[0].floor_after(), families_[1].floor_after(), families_[2].floor_after(), dk_,
                          dm_);
}

// A segment along no lattice line crosses a triangle at every stretch: the
// lattice point of the centre of the hex the current one lies in, which
// names the hex as well as the hex itself. Both coordinates are kept
// whole, for a line anywhere in the range of positions.
line_tracer::centre_point line_tracer::centre() const {
  long long r = families_[0].floor_after(), m = families_[1].floor_after();
  lattice_point centre = centre_of_triangle(r, m, families_[2].floor_after() == r + m + 1);
  return {centre.k, centre.m};
}

// The next place is the nearest line ahead; lines of several families
// through one place are passed together.
bool line_tracer::pass_nearest() {
  ticks nearest = families_[0].next;
  if (families_[1].next < nearest) nearest = families_[1].next;
  if (families_[2].next < nearest) nearest = families_[2].next;
  if (nearest == none_ahead) return false;
  for (family& f : families_) {
    if (f.next == nearest) {
      ++f.passed;
      f.next = f.passed + 1 < f.lines ? f.next + f.step : none_ahead;
    }
  }
  return true;
}

// A group is the stretch of the current place and every following stretch
// with the same hexes.
void line_tracer::gather_next() {
  has_next_ = stretch_left_;
  if (!stretch_left_) return;
  next_place_ = current_place();
  if (!along_a_line_) {
    // One hex a group, compared by its centre: the hex itself is taken once.
    centre_point first = centre();
    next_.hexes.items[0] = hex_at_lattice(first.k, first.m);
    next_.hexes.count = 1;
    for (;;) {
      if (!pass_nearest()) {
        stretch_left_ = false;
        return;
      }
      if (!(centre() == first)) return;
    }
  }
  next_ = stretch();
  for (;;) {
    if (!pass_nearest()) {
      stretch_left_ = false;
      return;
    }
    if (!same_hexes(stretch(), next_)) return;
  }
}

bool line_tracer::next(hex_group& group) {
  if (!has_next_) return false;
  group = next_;
  gather_next();
  return true;
}

// The last line passed, as the fraction of the way of its family: the same
// for every family that passed a line there.
double line_tracer::current_place() const {
  const family* last = nullptr;
  for (const family& f : families_) {
    if (f.lines > 0 && f.passed > 0 && (last == nullptr || f.passed * f.step > last->passed * last->step)) last = &f;
  }
  return last == nullptr ? 0 : static_cast<double>(last->passed) / static_cast<double>(last->lines);
}

// The place is taken on the lines of the family that has most, and every
// family passes the lines at or before it, so that the families stay at one
// place as walking there would leave them.
void line_tracer::skip_to(double place) {
  family* finest = &families_[0];
  for (family& f : families_) {
    if (f.lines > finest->lines) finest = &f;
  }
  long long lines = finest->lines;
  long long at = static_cast<long long>(place * static_cast<double>(lines));
  if (at > lines - 1) at = lines - 1;
  bool ahead = false;
  for (family& f : families_) {
    long long passed = f.lines > 0 ? at * f.lines / lines : 0;
    if (passed > f.lines - 1) passed = f.lines - 1;
    if (passed > f.passed) {
      f.passed = passed;
      aim(f);
      ahead = true;
    }
  }
  if (!ahead) return;  // the place is not beyond the groups given
  stretch_left_ = true;
  gather_next();
}

void hex_line::set_ends(const unit_placement& start, const unit_placement& end) {
  from = to_absolute(start, landscape);
  to = to_absolute(end, landscape);
  groups.clear();
}

int hex_line::trace(const unit_placement& start, const unit_placement& end) {
  set_ends(start, end);
  absolute_position a = from.position(), b = to.position();
  // At most one group for each line crossed, and one more.
  lattice_point la = lattice_of(a), lb = lattice_of(b);
  long long dk = lb.k - la.k, dm = lb.m - la.m;
  groups.reserve(static_cast<int>(magnitude(dk) + magnitude(dm) + magnitude(dk + dm) + 1));
  line_tracer tracer(a, b);
  hex_group group;
  while (tracer.next(group)) groups.insert(-1) = group;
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

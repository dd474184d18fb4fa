#include "battlefield/hex_geometry.h"

#include <cstdlib>

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"

hex_point hex_centre(const absolute_position& position) {
  return {15.0 * position.x, 8.66025404 * (2 * position.y + (is_odd(position.x) ? 1 : 0))};
}

hex_point hex_centre(const hex_position& hex, const landscape* land) { return hex_centre(to_absolute(hex, land)); }

namespace {

// Axial coordinates: q along the columns, r along the south-east diagonal;
// the third axis is q + r. x + (x & 1) is even for every x, so the halving
// is exact for negative columns too.
struct axial {
  int q;
  int r;
};

axial axial_of(const absolute_position& p) { return {p.x, -p.y - (p.x + (p.x & 1)) / 2}; }

}  // namespace

int hex_distance(const absolute_position& a, const absolute_position& b) {
  axial u = axial_of(a), v = axial_of(b);
  int dq = std::abs(u.q - v.q);
  int dr = std::abs(u.r - v.r);
  int ds = std::abs((u.q + u.r) - (v.q + v.r));
  int most = dq > dr ? dq : dr;
  return most > ds ? most : ds;
}

#include <algorithm>
#include <climits>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"
#include "battlefield/map_grid.h"

namespace {

// The depth-first search for one way length, with what it learns about the
// hexes kept across lengths: their levels and whether they lie on the
// landscape, looked up once per hex. Hexes are kept in a box around the
// start that no way of the longest length can leave.
class way_search {
 public:
  way_search(const landscape& land, absolute_position start, absolute_position target, int max_steps,
             int max_level)
      : land_(land), target_(target), max_level_(max_level) {
    // The box: max_steps around the start, cut to the placed maps.
    int x_first = INT_MAX, x_last = INT_MIN, y_first = INT_MAX, y_last = INT_MIN;
    for (int i = 0; i < land.placements.count; ++i) {
      absolute_position origin = land.placements[i].offset;
      x_first = std::min(x_first, origin.x);
      x_last = std::max(x_last, origin.x + map_columns - 1);
      y_first = std::min(y_first, origin.y);
      y_last = std::max(y_last, origin.y + map_rows - 1);
    }
    x_first_ = std::max(x_first, start.x - max_steps);
    y_first_ = std::max(y_first, start.y - max_steps);
    width_ = std::min(x_last, start.x + max_steps) - x_first_ + 1;
    height_ = std::min(y_last, start.y + max_steps) - y_first_ + 1;
    if (width_ < 0) width_ = 0;
    if (height_ < 0) height_ = 0;
    cells_.assign(static_cast<std::size_t>(width_) * height_, cell{});
  }

  // A fresh search of at most steps steps; true when a way was found, which
  // way() then holds from the start to the target.
  bool run(absolute_position start, int steps) {
    for (cell& c : cells_) c.steps_searched = -1;
    way_.clear();
    if (!search(start, steps)) return false;
    std::reverse(way_.begin(), way_.end());
    return true;
  }
  const std::vector<absolute_position>& way() const { return way_; }

 private:
  struct cell {
    int level = INT_MIN;       // INT_MIN: not looked up yet
    signed char on_land = -1;  // -1: not looked up yet
    int steps_searched = -1;   // the most steps left a failed search had here
  };

  cell* at(const absolute_position& p) {
    int i = p.x - x_first_, j = p.y - y_first_;
    if (i < 0 || i >= width_ || j < 0 || j >= height_) return nullptr;
    return &cells_[static_cast<std::size_t>(i) * height_ + j];
  }

  bool on_landscape(const absolute_position& p) {
    cell* c = at(p);
    if (c == nullptr) return false;
    if (c->on_land < 0) c->on_land = land_.covers(p) ? 1 : 0;
    return c->on_land != 0;
  }

  int level_of(const absolute_position& p, cell& c) {
    if (c.level == INT_MIN) {
      ground_row ground;
      land_.hex_content(p, ground, c.level);
    }
    return c.level;
  }

  // The way from p with steps left, appended backwards to way_.
  bool search(const absolute_position& p, int steps) {
    if (p == target_) {
      way_.push_back(p);
      return true;
    }
    cell& here = *at(p);
    if (steps == 0 || level_of(p, here) > max_level_) return false;
    if (here.steps_searched >= steps) return false;
    here.steps_searched = -1;
    for (int d = 0; d < mapdir_count; ++d) {
      absolute_position next(p.x + map_directions[d].column_offset, p.y + row_offset(d, p.x));
      if (on_landscape(next) && search(next, steps - 1)) {
        way_.push_back(p);
        return true;
      }
    }
    here.steps_searched = steps;
    return false;
  }

  const landscape& land_;
  absolute_position target_;
  int max_level_;
  int x_first_ = 0, y_first_ = 0, width_ = 0, height_ = 0;
  std::vector<cell> cells_;
  std::vector<absolute_position> way_;
};

}  // namespace

memarr<hex_position> landscape::find_way(const hex_position& from, const hex_position& to, int max_steps,
                                         int max_level) const {
  memarr<hex_position> result;
  absolute_position start = absolute_of(from), target = absolute_of(to);
  way_search search(*this, start, target, max_steps, max_level);
  for (int steps = ::hex_distance(start, target); steps <= max_steps; ++steps) {
    if (!search.run(start, steps)) continue;
    for (const absolute_position& p : search.way()) result.insert(-1) = map_position_of(p);
    break;
  }
  return result;
}

#include "battlefield/covered_columns.h"

#include <algorithm>

#include "battlefield/map_grid.h"

covered_columns::covered_columns(const landscape& land, const placement_cover& cover)
    : land_(land), by_x_(cover.by_x()) {
  if (!by_x_.empty()) enter_column_from(land.placements[by_x_[0]].offset.x);
}

void covered_columns::next() {
  if (at_end()) return;
  ++walked_;
  if (++row_ < column_ys_.size()) return;
  enter_column_from(x_ + 1);
}

// A sheet reaches the columns offset.x to offset.x + map_columns - 1 and the
// rows offset.y to offset.y + map_rows - 1, the right way up or upside down.
void covered_columns::enter_column_from(int x) {
  column_ys_.clear();
  row_ = 0;
  const std::size_t count = by_x_.size();
  auto offset_x = [&](std::size_t i) { return land_.placements[by_x_[i]].offset.x; };
  while (true) {
    while (first_ < count && offset_x(first_) + map_columns - 1 < x) ++first_;
    if (first_ == count) return;
    // No sheet reaches x: the walk goes on at the next sheet past the gap.
    if (offset_x(first_) > x) x = offset_x(first_);
    last_ = std::max(last_, first_);
    while (last_ < count && offset_x(last_) <= x) ++last_;
    for (std::size_t i = first_; i < last_; ++i) {
      const map_placement& placement = land_.placements[by_x_[i]];
      for (int y = placement.offset.y; y < placement.offset.y + map_rows; ++y) {
        if (placement.covers({x, y})) column_ys_.push_back(y);
      }
    }
    if (!column_ys_.empty()) break;
    ++x;
  }
  std::sort(column_ys_.begin(), column_ys_.end());
  column_ys_.erase(std::unique(column_ys_.begin(), column_ys_.end()), column_ys_.end());
  x_ = x;
}

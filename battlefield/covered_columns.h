#pragma once
// The covered positions of a landscape in the display feed's order (by x,
// then by y, each once), walked a column at a time: the walk reads the
// placements ordered by their x from the landscape's cover, which many
// walks share, and holds only the covered rows of its column, never a list
// of the landscape's hexes. A walk costs what one column holds, however
// many maps are placed.

#include <cstddef>
#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/landscape.h"
#include "battlefield/placement_cover.h"

class covered_columns {
 public:
  // At the first covered position; past the end at once when no map is
  // placed. The cover is the landscape's; it must outlive the walk.
  covered_columns(const landscape& land, const placement_cover& cover);

  bool at_end() const { return column_ys_.empty(); }
  absolute_position position() const { return {x_, column_ys_[row_]}; }
  // The number of positions walked past so far.
  std::size_t walked() const { return walked_; }
  void next();

 private:
  // Moves to the first column from x on that a sheet reaches; the walk
  // ends where none does.
  void enter_column_from(int x);

  const landscape& land_;
  const std::vector<int>& by_x_;  // placement indices ordered by their offset's x
  std::size_t first_ = 0;  // by_x_[first_, last_) reach the column
  std::size_t last_ = 0;
  int x_ = 0;
  std::vector<int> column_ys_;  // the column's covered rows, ascending
  std::size_t row_ = 0;
  std::size_t walked_ = 0;
};

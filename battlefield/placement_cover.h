#pragma once
// Which placed maps cover each hex of a landscape, found by walking every
// placement's own hexes once: the work of the texts that describe the whole
// landscape grows with the area of its maps, not with the box around them
// times the number of maps.

#include <unordered_map>
#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/landscape.h"

class placement_cover {
 public:
  explicit placement_cover(const landscape& land);

  // Every covered position once, x-major: by x, then by y.
  const std::vector<absolute_position>& positions() const { return covered; }
  // The placements (indices in placement order) covering position, as
  // [first, last) in the list of indices; first == last when none does.
  struct range {
    const int* first;
    const int* last;
  };
  range covering(const absolute_position& position) const;

  // The map position of a covered position, as landscape::map_position_of
  // gives it: through the covering placement with the highest number.
  hex_position map_position_of(const absolute_position& position) const;
  // The level of a position: that of the last covering placement in
  // placement order, 0 for a position that no map covers.
  int level_of(const absolute_position& position) const;

 private:
  const landscape& land;
  std::vector<absolute_position> covered;
  std::vector<int> placement_indices;  // grouped by position, as covered
  std::unordered_map<long long, int> group_of;  // position -> index into covered
  std::vector<int> group_starts;                // covered.size() + 1 entries
};

// The key of a position in hashed indexes.
inline long long position_key(const absolute_position& position) {
  return (static_cast<long long>(position.x) << 32) ^ static_cast<unsigned>(position.y);
}

// Ground row (road bits in spare) and level that one covering placement
// gives a position; its road bits are those on its own side of the border.
void placement_content(const map_placement& placement, const absolute_position& at, ground_row& ground_out,
                       int& level_out, int& road_bits);

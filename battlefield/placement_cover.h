#pragma once
// Which placed maps cover each hex of a landscape, and which lie next to it,
// found through blocks of a map sheet's size: each placement is entered in
// the few blocks its sheet (and the ring around it) reaches, so the index
// grows with the number of placements, not with their area, and a question
// about one hex looks only at the placements of its block.

#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"

// Where a placed sheet lies: all that the question whether it covers a
// position asks of it. The cover keeps these side by side for every
// placement, where each placement's own record is far larger and
// allocated apart.
struct sheet_place {
  absolute_position offset;
  int number = 0;
  int flags = 0;

  // As map_placement::map_position_of.
  hex_position map_position_of(const absolute_position& position) const {
    hex_position hex(position.x - offset.x, map_rows - 1 - (position.y - offset.y), number);
    return (flags & placement_upside_down) != 0 ? turned_upside_down(hex) : hex;
  }
};

// Indices of placements by the sheet-sized block of the grid they reach,
// in placement order within each block.
class placement_blocks {
 public:
  struct range {
    const int* first;
    const int* last;
  };
  // Enters placement index in every block that the box (both corners
  // inclusive) reaches. Every entry is made before the first find.
  void add(int index, const absolute_position& low, const absolute_position& high);
  void build();
  // The placements entered in the position's block.
  range find(const absolute_position& position) const;

 private:
  struct entry {
    long long block;
    int index;
  };
  // The placements of one block: indices_[first, last). A block's group is
  // found in an open-addressed table at most half full, most often at the
  // first place looked at: one look at memory, where a hash map's node
  // and bucket would be two or three far apart.
  struct group {
    long long block = 0;
    int first = -1;  // -1: a free place
    int last = -1;
  };
  std::vector<entry> entries_;  // until built
  std::vector<group> groups_;   // a power of two of them
  std::vector<int> indices_;    // grouped by block
  // The block asked for last and its group (nullptr: none), so that the
  // neighbours of one hex are found without a hash for each.
  mutable long long last_block_ = 0;
  mutable const group* last_group_ = nullptr;
  mutable bool asked_ = false;
  size_t place_of(long long block) const;
};

class placement_cover {
 public:
  // Built from the placements as they are; it is not told of a map added
  // later.
  explicit placement_cover(const landscape& land);

  // Every covered position once, x-major: by x, then by y. Found by a walk
  // over every placement's own hexes when first asked for.
  const std::vector<absolute_position>& positions() const;
  // The placements (indices in placement order) covering position, as
  // [first, last); first == last when none does. The range holds until the
  // next question to this cover.
  using range = placement_blocks::range;
  range covering(const absolute_position& position) const;
  // The index of the placement with the highest number (the first of equal
  // numbers) that the position lies next to, when no placement covers it;
  // -1 for a covered position and for one neither on nor next to any map.
  int next_to(const absolute_position& position) const;

  // The sheet that names a position in map coordinates: the covering
  // placement with the highest number (the first of equal numbers), else
  // the one it lies next to; nullptr for a position neither on nor next to
  // any map.
  const sheet_place* sheet_naming(const absolute_position& position) const;
  // The map position of a position on or next to a map, as
  // landscape::map_position_of gives it.
  hex_position map_position_of(const absolute_position& position) const;
  // The level of a position: that of the last covering placement in
  // placement order, 0 for a position that no map covers.
  int level_of(const absolute_position& position) const;

  // The placement indices ordered by their offset's x (placement order
  // among equal x): the order in which a walk by columns meets them.
  const std::vector<int>& by_x() const { return by_x_; }

 private:
  const landscape& land;
  std::vector<sheet_place> places_;  // one for each placement, in placement order
  placement_blocks sheets_;  // by the blocks each sheet reaches
  placement_blocks rings_;   // by the blocks each sheet's ring reaches
  std::vector<int> by_x_;
  mutable std::vector<int> found_;
  mutable std::vector<absolute_position> covered_;
  mutable bool covered_walked_ = false;
};

// The key of a position in hashed indexes.
inline long long position_key(const absolute_position& position) {
  return (static_cast<long long>(position.x) << 32) ^ static_cast<unsigned>(position.y);
}

// Ground row (road bits in spare) and level that one covering placement
// gives a position; its road bits are those on its own side of the border.
void placement_content(const map_placement& placement, const absolute_position& at, ground_row& ground_out,
                       int& level_out, int& road_bits);

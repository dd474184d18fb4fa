#include "battlefield/sight_tiles.h"

#include <algorithm>
#include <unordered_map>

#include "battlefield/map.h"
#include "battlefield/map_grid.h"
#include "lib/error_core.h"

void sight_bounds::fold(const hex_sight& sight) {
  top = std::max(top, sight.top);
  level = std::max(level, sight.level);
  for (int i = 0; i < sight.layers.count; ++i) {
    layer_low = std::min(layer_low, sight.layers[i].low);
    layer_high = std::max(layer_high, sight.layers[i].high);
  }
}

void sight_bounds::fold(const sight_bounds& other) {
  top = std::max(top, other.top);
  level = std::max(level, other.level);
  layer_low = std::min(layer_low, other.layer_low);
  layer_high = std::max(layer_high, other.layer_high);
}

bool sight_bounds::pass(int line_level, bool open, bool underwater, int water_level) const {
  int above = line_level + 1;
  if (open && (top > line_level || (layer_low <= above && above <= layer_high))) return false;
  return !underwater || level <= water_level;
}

namespace {

constexpr int tile_mask = (1 << sight_tiles::tile_shift) - 1;

// The hexes of one map sheet, before any change, by the fine tiles they
// fall in when the sheet is placed with its offset at (x, y) within the
// first coarse tile it reaches (0 <= x, y < 16): the sheet's positions lie
// at most 32 positions right of and above that tile's corner.
struct sheet_in_tiles {
  static constexpr int side = (32 >> sight_tiles::fine_shift) + 1;
  sight_bounds part[side][side];  // [y][x]
};

// What a placed sheet's tiles depend on: its map, which way up it lies and
// where its offset lies within a coarse tile. A board of one sheet laid out
// in rows takes a handful of them however many sheets it holds.
struct sheet_alignment {
  const resource* map;
  int flags;
  int x;
  int y;

  bool operator==(const sheet_alignment& other) const {
    return map == other.map && flags == other.flags && x == other.x && y == other.y;
  }
};

struct alignment_hash {
  size_t operator()(const sheet_alignment& a) const {
    return std::hash<const resource*>()(a.map) ^ (static_cast<size_t>(a.flags) << 10 | static_cast<size_t>(a.x) << 5 |
                                                  static_cast<size_t>(a.y));
  }
};

// The sight of every hex of a sheet before any change, by its column and
// row on the sheet.
using sheet_sights = std::vector<sight_bounds>;

sheet_sights sights_of(const map& sheet) {
  sheet_sights sights(static_cast<size_t>(map_columns * map_rows));
  for (int column = 0; column < map_columns; ++column) {
    for (int row = 0; row < map_rows; ++row) {
      if (!on_map(column, row)) continue;
      ground_row ground;
      int level;
      sheet.content(column, row, ground, level);
      sights[static_cast<size_t>(column * map_rows + row)].fold(ground_sight(ground, level));
    }
  }
  return sights;
}

sheet_in_tiles tiles_of(const map_placement& placement, const sheet_sights& sights, int x, int y) {
  sheet_in_tiles tiles;
  map_placement aligned = placement;
  aligned.offset = {x, y};
  for (int column = 0; column < map_columns; ++column) {
    for (int row = 0; row < map_rows; ++row) {
      if (!on_map(column, row)) continue;
      absolute_position at = aligned.absolute_of(hex_position(column, row, placement.number));
      int tx = at.x >> sight_tiles::fine_shift, ty = at.y >> sight_tiles::fine_shift;
      if (tx < 0 || ty < 0 || tx >= sheet_in_tiles::side || ty >= sheet_in_tiles::side) panic(__FILE__, __LINE__);
      tiles.part[ty][tx].fold(sights[static_cast<size_t>(column * map_rows + row)]);
    }
  }
  return tiles;
}

}  // namespace

void tile_grid::cover(int x_first, int y_first, int x_last, int y_last, int shift, const sight_bounds& open_ground) {
  shift_ = shift;
  first_x_ = x_first >> shift;
  first_y_ = y_first >> shift;
  across_ = (x_last >> shift) - first_x_ + 1;
  down_ = (y_last >> shift) - first_y_ + 1;
  // Positions that no map covers are open ground, in the gaps between the
  // sheets and around them alike.
  maps_.assign(static_cast<size_t>(across_) * static_cast<size_t>(down_), open_ground);
  outside_maps_ = open_ground;
}

long long tile_grid::index(int tx, int ty) const {
  int x = tx - first_x_, y = ty - first_y_;
  if (x < 0 || y < 0 || x >= across_ || y >= down_) return -1;
  return static_cast<long long>(y) * across_ + x;
}

const sight_bounds& tile_grid::tile(int tx, int ty) const {
  long long at = index(tx, ty);
  return at < 0 ? outside_ : tiles_[static_cast<size_t>(at)];
}

void tile_grid::follow(const landscape& land) {
  tiles_ = maps_;
  outside_ = outside_maps_;
  for (int i = 0; i < land.changes.count; ++i) {
    absolute_position position = land.changes[i].position();
    long long at = index(position.x >> shift_, position.y >> shift_);
    (at < 0 ? outside_ : tiles_[static_cast<size_t>(at)]).fold(land.sight_layers(position));
  }
}

sight_tiles::sight_tiles(const landscape& land) {
  sight_bounds open_ground;
  open_ground.fold(ground_sight(ground_table[0], 0));
  int x_first = 0, y_first = 0, x_last = -1, y_last = -1;
  if (land.placements.count > 0) {
    x_first = INT_MAX, y_first = INT_MAX, x_last = INT_MIN, y_last = INT_MIN;
    for (int i = 0; i < land.placements.count; ++i) {
      const absolute_position& offset = land.placements[i].offset;
      x_first = std::min(x_first, offset.x);
      y_first = std::min(y_first, offset.y);
      x_last = std::max(x_last, offset.x + map_columns - 1);
      y_last = std::max(y_last, offset.y + map_rows - 1);
    }
  }
  coarse_.cover(x_first, y_first, x_last, y_last, tile_shift, open_ground);
  fine_.cover(x_first, y_first, x_last, y_last, fine_shift, open_ground);
  // Each hex of a placed sheet goes into the tiles it falls in, whole
  // sheets into none: a hill or a wood on one hex leaves the rest of the
  // sheet's tiles as open as they are. The overlap two sheets share is
  // folded from both, which is never less than the hex holds.
  std::unordered_map<const resource*, sheet_sights> of_sheet;
  std::unordered_map<sheet_alignment, sheet_in_tiles, alignment_hash> of_alignment;
  constexpr int steps = tile_shift - fine_shift;
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    const absolute_position& offset = placement.offset;
    sheet_alignment alignment{placement.map, placement.flags & placement_upside_down, offset.x & tile_mask,
                              offset.y & tile_mask};
    auto aligned = of_alignment.find(alignment);
    if (aligned == of_alignment.end()) {
      auto found = of_sheet.find(placement.map);
      if (found == of_sheet.end()) found = of_sheet.emplace(placement.map, sights_of(placement.loaded())).first;
      aligned = of_alignment.emplace(alignment, tiles_of(placement, found->second, alignment.x, alignment.y)).first;
    }
    // The fine tile of the corner of the sheet's first coarse tile.
    int fx_first = (offset.x >> tile_shift) * (1 << steps), fy_first = (offset.y >> tile_shift) * (1 << steps);
    for (int y = 0; y < sheet_in_tiles::side; ++y) {
      for (int x = 0; x < sheet_in_tiles::side; ++x) {
        const sight_bounds& part = aligned->second.part[y][x];
        if (part.top == INT_MIN) continue;  // no hex of the sheet in this tile
        int fx = fx_first + x, fy = fy_first + y;
        long long fine = fine_.index(fx, fy), coarse = coarse_.index(fx >> steps, fy >> steps);
        if (fine < 0 || coarse < 0) panic(__FILE__, __LINE__);
        fine_.placed(fine).fold(part);
        coarse_.placed(coarse).fold(part);
      }
    }
  }
}

void sight_tiles::follow(const landscape& land) {
  state_ = land.change_state();
  change_count_ = land.changes.count;
  coarse_.follow(land);
  fine_.follow(land);
}

bool sight_tiles::pass(const absolute_position& low, const absolute_position& high, int line_level, bool open,
                       bool underwater, int water_level) const {
  for (int ty = low.y >> tile_shift; ty <= high.y >> tile_shift; ++ty) {
    for (int tx = low.x >> tile_shift; tx <= high.x >> tile_shift; ++tx) {
      if (coarse_.tile(tx, ty).pass(line_level, open, underwater, water_level)) continue;
      // Within a coarse tile that does not pass, the fine tiles the box
      // reaches.
      int fx_last = std::min(high.x, (tx + 1) * (1 << tile_shift) - 1) >> fine_shift;
      int fy_last = std::min(high.y, (ty + 1) * (1 << tile_shift) - 1) >> fine_shift;
      for (int fy = std::max(low.y, ty * (1 << tile_shift)) >> fine_shift; fy <= fy_last; ++fy) {
        for (int fx = std::max(low.x, tx * (1 << tile_shift)) >> fine_shift; fx <= fx_last; ++fx) {
          if (!fine_.tile(fx, fy).pass(line_level, open, underwater, water_level)) return false;
        }
      }
    }
  }
  return true;
}

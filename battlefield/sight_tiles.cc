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

int floor_tile(int position) { return position >> sight_tiles::tile_shift; }

constexpr int tile_mask = (1 << sight_tiles::tile_shift) - 1;

// The hexes of one map sheet, before any change, by the tiles they fall in
// when the sheet is placed with its offset at (x, y) within the first tile
// it reaches (0 <= x, y < 16): a sheet of 17 columns reaches at most two
// tiles across, one of 18 rows at most three down.
struct sheet_in_tiles {
  static constexpr int across = 2;
  static constexpr int down = 3;
  sight_bounds part[down][across];
};

// What a placed sheet's tiles depend on: its map, which way up it lies and
// where its offset lies within a tile. A board of one sheet laid out in
// rows takes a handful of them however many sheets it holds.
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
      int tx = floor_tile(at.x), ty = floor_tile(at.y);
      if (tx < 0 || ty < 0 || tx >= sheet_in_tiles::across || ty >= sheet_in_tiles::down) panic(__FILE__, __LINE__);
      tiles.part[ty][tx].fold(sights[static_cast<size_t>(column * map_rows + row)]);
    }
  }
  return tiles;
}

}  // namespace

sight_tiles::sight_tiles(const landscape& land) {
  // Positions that no map covers are open ground, in the gaps between the
  // sheets and around them alike.
  outside_maps_.fold(ground_sight(ground_table[0], 0));
  if (land.placements.count > 0) {
    int x_first = INT_MAX, y_first = INT_MAX, x_last = INT_MIN, y_last = INT_MIN;
    for (int i = 0; i < land.placements.count; ++i) {
      const absolute_position& offset = land.placements[i].offset;
      x_first = std::min(x_first, offset.x);
      y_first = std::min(y_first, offset.y);
      x_last = std::max(x_last, offset.x + map_columns - 1);
      y_last = std::max(y_last, offset.y + map_rows - 1);
    }
    first_x_ = floor_tile(x_first);
    first_y_ = floor_tile(y_first);
    across_ = floor_tile(x_last) - first_x_ + 1;
    down_ = floor_tile(y_last) - first_y_ + 1;
    maps_.assign(static_cast<size_t>(across_) * static_cast<size_t>(down_), outside_maps_);
    // Each hex of a placed sheet goes into the tile it falls in, whole
    // sheets into none: a hill or a wood on one hex leaves the rest of the
    // sheet's tiles as open as they are. The overlap two sheets share is
    // folded from both, which is never less than the hex holds.
    std::unordered_map<const resource*, sheet_sights> of_sheet;
    std::unordered_map<sheet_alignment, sheet_in_tiles, alignment_hash> of_alignment;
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
      int tx_first = floor_tile(offset.x) - first_x_, ty_first = floor_tile(offset.y) - first_y_;
      for (int ty = 0; ty < sheet_in_tiles::down; ++ty) {
        for (int tx = 0; tx < sheet_in_tiles::across; ++tx) {
          const sight_bounds& part = aligned->second.part[ty][tx];
          if (part.top == INT_MIN) continue;  // no hex of the sheet in this tile
          maps_[static_cast<size_t>(ty_first + ty) * static_cast<size_t>(across_) + static_cast<size_t>(tx_first + tx)]
              .fold(part);
        }
      }
    }
  }
}

void sight_tiles::follow(const landscape& land) {
  state_ = land.change_state();
  change_count_ = land.changes.count;
  tiles_ = maps_;
  outside_ = outside_maps_;
  for (int i = 0; i < land.changes.count; ++i) {
    absolute_position at = land.changes[i].position();
    tile_of(at).fold(land.sight_layers(at));
  }
}

const sight_bounds& sight_tiles::tile(int tx, int ty) const {
  int x = tx - first_x_, y = ty - first_y_;
  if (x < 0 || y < 0 || x >= across_ || y >= down_) return outside_;
  return tiles_[static_cast<size_t>(y) * static_cast<size_t>(across_) + static_cast<size_t>(x)];
}

sight_bounds& sight_tiles::tile_of(const absolute_position& position) {
  int x = floor_tile(position.x) - first_x_, y = floor_tile(position.y) - first_y_;
  if (x < 0 || y < 0 || x >= across_ || y >= down_) return outside_;
  return tiles_[static_cast<size_t>(y) * static_cast<size_t>(across_) + static_cast<size_t>(x)];
}

bool sight_tiles::pass(const absolute_position& low, const absolute_position& high, int line_level, bool open,
                       bool underwater, int water_level) const {
  for (int ty = floor_tile(low.y); ty <= floor_tile(high.y); ++ty) {
    for (int tx = floor_tile(low.x); tx <= floor_tile(high.x); ++tx) {
      if (!tile(tx, ty).pass(line_level, open, underwater, water_level)) return false;
    }
  }
  return true;
}

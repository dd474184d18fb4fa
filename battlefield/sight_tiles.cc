#include "battlefield/sight_tiles.h"

#include <algorithm>
#include <unordered_map>

#include "battlefield/map.h"
#include "battlefield/map_grid.h"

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

// Every hex of one map sheet, before any change.
sight_bounds sheet_bounds(const map& sheet) {
  sight_bounds bounds;
  for (int column = 0; column < map_columns; ++column) {
    for (int row = 0; row < map_rows; ++row) {
      if (!on_map(column, row)) continue;
      ground_row ground;
      int level;
      sheet.content(column, row, ground, level);
      bounds.fold(ground_sight(ground, level));
    }
  }
  return bounds;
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
    std::unordered_map<const resource*, sight_bounds> of_sheet;
    for (int i = 0; i < land.placements.count; ++i) {
      const map_placement& placement = land.placements[i];
      auto found = of_sheet.find(placement.map);
      if (found == of_sheet.end()) found = of_sheet.emplace(placement.map, sheet_bounds(placement.loaded())).first;
      const absolute_position& offset = placement.offset;
      for (int ty = floor_tile(offset.y); ty <= floor_tile(offset.y + map_rows - 1); ++ty) {
        for (int tx = floor_tile(offset.x); tx <= floor_tile(offset.x + map_columns - 1); ++tx) {
          maps_[static_cast<size_t>(ty - first_y_) * static_cast<size_t>(across_) + static_cast<size_t>(tx - first_x_)]
              .fold(found->second);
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

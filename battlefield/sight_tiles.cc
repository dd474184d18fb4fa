#include "battlefield/sight_tiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// The sight of open ground, which bounds most hexes of most sheets.
sight_bounds open_ground_bounds() {
  sight_bounds bounds;
  bounds.fold(ground_sight(ground_table[0], 0));
  return bounds;
}

// Whether a hex of these bounds could change a walk that a hex of open
// ground changes nothing of: sight_bounds::pass asks for less of bounds
// that are nowhere higher and hold no layer beyond open ground's.
bool beyond(const sight_bounds& bounds, const sight_bounds& open_ground) {
  bool layers = bounds.layer_low <= bounds.layer_high;
  return bounds.top > open_ground.top || bounds.level > open_ground.level ||
         (layers && (bounds.layer_low < open_ground.layer_low || bounds.layer_high > open_ground.layer_high));
}

bool fits_16(int value) { return value > INT16_MIN && value < INT16_MAX; }

// The bounds of a hex at x, y within its tile, false when they do not fit.
bool to_tile_hex(const sight_bounds& bounds, int x, int y, sight_tiles::tile_hex& hex) {
  bool layers = bounds.layer_low <= bounds.layer_high;
  if (!fits_16(bounds.top) || !fits_16(bounds.level)) return false;
  if (layers && (!fits_16(bounds.layer_low) || !fits_16(bounds.layer_high))) return false;
  hex.x = static_cast<uint8_t>(x);
  hex.y = static_cast<uint8_t>(y);
  hex.top = static_cast<int16_t>(bounds.top);
  hex.level = static_cast<int16_t>(bounds.level);
  hex.layer_low = static_cast<int16_t>(layers ? bounds.layer_low : INT16_MAX);
  hex.layer_high = static_cast<int16_t>(layers ? bounds.layer_high : INT16_MIN);
  return true;
}

sight_bounds bounds_of(const sight_tiles::tile_hex& hex) {
  sight_bounds bounds;
  bounds.top = hex.top;
  bounds.level = hex.level;
  if (hex.layer_low <= hex.layer_high) {
    bounds.layer_low = hex.layer_low;
    bounds.layer_high = hex.layer_high;
  }
  return bounds;
}

// Turns the counts of hexes of each tile in first[i + 1] into where each
// tile's hexes begin; a tile of too many is dense and keeps none. Answers
// where the next hex of each tile goes.
std::vector<uint32_t> lay_out(sight_tiles::tile_hexes& gathered, size_t tiles) {
  uint32_t sum = 0;
  for (size_t i = 0; i < tiles; ++i) {
    uint32_t count = gathered.first[i + 1];
    if (count > static_cast<uint32_t>(sight_tiles::most_hexes_of_a_tile)) gathered.dense[i] = 1;
    gathered.first[i] = sum;
    if (!gathered.dense[i]) sum += count;
  }
  gathered.first[tiles] = sum;
  gathered.hexes.assign(sum, sight_tiles::tile_hex{});
  return std::vector<uint32_t>(gathered.first.begin(), gathered.first.end() - 1);
}

// Places a hex of a tile that is not dense where the next of that tile goes.
void place(sight_tiles::tile_hexes& gathered, std::vector<uint32_t>& next, size_t tile,
           const sight_tiles::tile_hex& hex) {
  if (gathered.dense[tile]) return;
  // The rounds disagree on the tile's hexes: the next tile's would be written over.
  if (next[tile] >= gathered.first[tile + 1]) panic(__FILE__, __LINE__);
  gathered.hexes[next[tile]++] = hex;
}

// Gathers the hexes of each of the tiles in two rounds of each_hex(visit),
// which calls visit(tile, hex) for every hex, with a null hex for one that
// does not fit: the first counts, the second places.
template <typename each_fn>
void gather(sight_tiles::tile_hexes& gathered, size_t tiles, each_fn each_hex) {
  gathered.first.assign(tiles + 1, 0);
  gathered.dense.assign(tiles, 0);
  each_hex([&](size_t tile, const sight_tiles::tile_hex* hex) {
    if (hex == nullptr) gathered.dense[tile] = 1;
    ++gathered.first[tile + 1];
  });
  std::vector<uint32_t> next = lay_out(gathered, tiles);
  each_hex([&](size_t tile, const sight_tiles::tile_hex* hex) {
    if (hex != nullptr) place(gathered, next, tile, *hex);
  });
}

// The hexes of one map sheet beyond open ground, before any change, by the
// tiles they fall in when the sheet is placed with its offset at (x, y)
// within the first tile it reaches (0 <= x, y < 16): a sheet of 17 columns
// reaches at most two tiles across, one of 18 rows at most three down.
struct sheet_in_tiles {
  static constexpr int across = 2;
  static constexpr int down = 3;
  sight_bounds part[down][across];
  // The hexes of each part that open ground does not bound (kept only when
  // asked for), how many of them fit a tile_hex, and whether one does not.
  std::vector<sight_tiles::tile_hex> hexes[down][across];
  uint32_t count[down][across] = {};
  bool unfit[down][across] = {};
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

// The hexes of a sheet that put more in the way of sight than open ground,
// before any change, with their sight: the sheet's other hexes fold nothing
// into the bounds of tiles that hold open ground from the start.
struct sheet_hex {
  int column;
  int row;
  sight_bounds sight;
};
using sheet_sights = std::vector<sheet_hex>;

sheet_sights sights_of(const map& sheet) {
  sight_bounds open_ground = open_ground_bounds();
  sheet_sights sights;
  // A sheet holds few pairs of ground and level, and a hex's sight before
  // any change is theirs alone: each pair's sight is found once.
  struct pair_sight {
    int ground;
    int level;
    sight_bounds sight;
    bool beyond;
  };
  std::vector<pair_sight> pairs;
  for (int column = 0; column < map_columns; ++column) {
    for (int row = 0; row < map_rows; ++row) {
      if (!on_map(column, row)) continue;
      int ground = sheet.ground[column][row], level = sheet.level[column][row];
      auto known = std::find_if(pairs.begin(), pairs.end(),
                                [&](const pair_sight& p) { return p.ground == ground && p.level == level; });
      if (known == pairs.end()) {
        ground_row row_of_ground;
        sheet.content(column, row, row_of_ground, level);  // panics on a hex never set
        sight_bounds sight;
        sight.fold(ground_sight(row_of_ground, level));
        known = pairs.insert(pairs.end(), {ground, level, sight, beyond(sight, open_ground)});
      }
      if (known->beyond) sights.push_back({column, row, known->sight});
    }
  }
  return sights;
}

sheet_in_tiles tiles_of(const map_placement& placement, const sheet_sights& sights, int x, int y, bool keep_hexes) {
  sheet_in_tiles tiles;
  map_placement aligned = placement;
  aligned.offset = {x, y};
  for (const sheet_hex& own : sights) {
    absolute_position at = aligned.absolute_of(hex_position(own.column, own.row, placement.number));
    int tx = floor_tile(at.x), ty = floor_tile(at.y);
    if (tx < 0 || ty < 0 || tx >= sheet_in_tiles::across || ty >= sheet_in_tiles::down) panic(__FILE__, __LINE__);
    tiles.part[ty][tx].fold(own.sight);
    sight_tiles::tile_hex hex;
    if (to_tile_hex(own.sight, at.x & tile_mask, at.y & tile_mask, hex)) {
      ++tiles.count[ty][tx];
      if (keep_hexes) tiles.hexes[ty][tx].push_back(hex);
    } else {
      tiles.unfit[ty][tx] = true;
    }
  }
  return tiles;
}

// The placements taken map by map, each with its sheet's parts in the
// tiles: the sights of one map and the parts of its few alignments are held
// at a time, never every map's, however many distinct maps a landscape
// places.
class sheets_by_map {
 public:
  explicit sheets_by_map(const landscape& land) : land_(land), order_(static_cast<size_t>(land.placements.count)) {
    for (int i = 0; i < land.placements.count; ++i) order_[static_cast<size_t>(i)] = i;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      return std::less<const resource*>()(land.placements[a].map, land.placements[b].map);
    });
  }

  // Calls visit(i, parts) for each placement i that wanted(i) holds of,
  // map by map; the parts hold their hexes when keep_hexes, else only
  // their counts.
  template <typename wanted_fn, typename visit_fn>
  void each(bool keep_hexes, wanted_fn wanted, visit_fn visit) {
    for (size_t begin = 0, end = 0; begin < order_.size(); begin = end) {
      const resource* map = land_.placements[order_[begin]].map;
      for (end = begin; end < order_.size() && land_.placements[order_[end]].map == map;) ++end;
      sheet_sights sights;
      bool sights_found = false;
      std::unordered_map<sheet_alignment, sheet_in_tiles, alignment_hash> of_alignment;
      size_t held = 0;
      for (size_t k = begin; k < end; ++k) {
        int i = order_[k];
        if (!wanted(i)) continue;
        const map_placement& placement = land_.placements[i];
        sheet_alignment alignment{placement.map, placement.flags & placement_upside_down,
                                  placement.offset.x & tile_mask, placement.offset.y & tile_mask};
        auto aligned = of_alignment.find(alignment);
        if (aligned == of_alignment.end()) {
          if (!sights_found) {
            sights = sights_of(placement.loaded());
            sights_found = true;
            held += sights.capacity() * sizeof(sheet_hex);
          }
          aligned = of_alignment.emplace(alignment, tiles_of(placement, sights, alignment.x, alignment.y, keep_hexes))
                        .first;
          held += sizeof(sheet_alignment) + sizeof(sheet_in_tiles);
          for (const auto& row : aligned->second.hexes) {
            for (const auto& hexes : row) held += hexes.capacity() * sizeof(sight_tiles::tile_hex);
          }
          most_held_ = std::max(most_held_, held);
        }
        visit(i, aligned->second);
      }
    }
  }

  // The most bytes of sights and parts held at once so far.
  size_t most_held() const { return most_held_; }

 private:
  const landscape& land_;
  std::vector<int> order_;
  size_t most_held_ = 0;
};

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
    // Each hex of a placed sheet that puts more in the way than open ground
    // goes into the tile it falls in, whole sheets into none: a hill or a
    // wood on one hex leaves the rest of the sheet's tiles as open as they
    // are. The overlap two sheets share is folded from both, which is never
    // less than the hex holds. The sheets are taken map by map in two
    // rounds: the first folds their parts and counts each tile's hexes, the
    // second places the hexes of the tiles that keep them, from the
    // placements that reach one.
    sheets_by_map sheets(land);
    size_t tiles = maps_.size();
    map_hexes_.first.assign(tiles + 1, 0);
    map_hexes_.dense.assign(tiles, 0);
    // The tile of part tx, ty of placement i, or -1 beyond the tiles.
    auto tile_of_part = [&](int i, int tx, int ty) -> long {
      const absolute_position& offset = land.placements[i].offset;
      int x = floor_tile(offset.x) - first_x_ + tx, y = floor_tile(offset.y) - first_y_ + ty;
      if (x >= across_ || y >= down_) return -1;
      return static_cast<long>(y) * across_ + x;
    };
    sheets.each(false, [](int) { return true; }, [&](int i, const sheet_in_tiles& parts) {
      for (int ty = 0; ty < sheet_in_tiles::down; ++ty) {
        for (int tx = 0; tx < sheet_in_tiles::across; ++tx) {
          const sight_bounds& part = parts.part[ty][tx];
          if (part.top == INT_MIN) continue;  // no hex of the sheet in this tile
          size_t tile = static_cast<size_t>(tile_of_part(i, tx, ty));
          maps_[tile].fold(part);
          if (parts.unfit[ty][tx]) map_hexes_.dense[tile] = 1;
          map_hexes_.first[tile + 1] += parts.count[ty][tx];
        }
      }
    });
    std::vector<uint32_t> next = lay_out(map_hexes_, tiles);
    auto reaches_kept = [&](int i) {
      for (int ty = 0; ty < sheet_in_tiles::down; ++ty) {
        for (int tx = 0; tx < sheet_in_tiles::across; ++tx) {
          long tile = tile_of_part(i, tx, ty);
          if (tile >= 0 && map_hexes_.first[static_cast<size_t>(tile) + 1] > map_hexes_.first[static_cast<size_t>(tile)]) {
            return true;
          }
        }
      }
      return false;
    };
    sheets.each(true, reaches_kept, [&](int i, const sheet_in_tiles& parts) {
      for (int ty = 0; ty < sheet_in_tiles::down; ++ty) {
        for (int tx = 0; tx < sheet_in_tiles::across; ++tx) {
          for (const tile_hex& hex : parts.hexes[ty][tx]) {
            place(map_hexes_, next, static_cast<size_t>(tile_of_part(i, tx, ty)), hex);
          }
        }
      }
    });
    for (size_t tile = 0; tile < tiles; ++tile) {
      if (next[tile] != map_hexes_.first[tile + 1]) panic(__FILE__, __LINE__);  // a tile's hexes left out
    }
    most_sheet_bytes_ = sheets.most_held();
  } else {
    gather(map_hexes_, 0, [](auto) {});
  }
}

void sight_tiles::follow(const landscape& land) {
  state_ = land.change_state();
  change_count_ = land.changes.count;
  tiles_ = maps_;
  outside_ = outside_maps_;
  changed_outside_.clear();
  sight_bounds open_ground = open_ground_bounds();
  // The changed positions that could change a walk, by tile.
  struct changed {
    size_t tile;
    bool fits;
    tile_hex hex;
  };
  std::vector<changed> inside;
  for (int i = 0; i < land.changes.count; ++i) {
    absolute_position at = land.changes[i].position();
    sight_bounds bounds;
    bounds.fold(land.sight_layers(at));
    tile_of(at).fold(bounds);
    if (!beyond(bounds, open_ground)) continue;
    int x = floor_tile(at.x) - first_x_, y = floor_tile(at.y) - first_y_;
    if (x < 0 || y < 0 || x >= across_ || y >= down_) {
      changed_outside_.push_back({at, bounds});
      continue;
    }
    changed c{static_cast<size_t>(y) * static_cast<size_t>(across_) + static_cast<size_t>(x), false, {}};
    c.fits = to_tile_hex(bounds, at.x & tile_mask, at.y & tile_mask, c.hex);
    inside.push_back(c);
  }
  gather(changed_hexes_, tiles_.size(), [&](auto visit) {
    for (const changed& c : inside) visit(c.tile, c.fits ? &c.hex : nullptr);
  });
}

sight_bounds& sight_tiles::tile_of(const absolute_position& position) {
  int x = floor_tile(position.x) - first_x_, y = floor_tile(position.y) - first_y_;
  if (x < 0 || y < 0 || x >= across_ || y >= down_) return outside_;
  return tiles_[static_cast<size_t>(y) * static_cast<size_t>(across_) + static_cast<size_t>(x)];
}

namespace {

// A hex centre in the plane.
struct plane_point {
  double x;
  double y;
};

plane_point centre_of(int x, int y) { return {15.0 * x, 8.66025404 * (2.0 * y + (x & 1))}; }

// A hex's corners lie 10 from its centre: a line that passes farther from
// the centre misses the hex. Half a unit more keeps rounding on the safe side.
constexpr double reach = 10.5;

}  // namespace

sight_block sight_tiles::first_block(const absolute_position& from, const absolute_position& to, double start,
                                     double stop, int line_level, bool open, bool underwater, int water_level) const {
  // Where open ground could change the walk, every hex could.
  if (!outside_maps_.pass(line_level, open, underwater, water_level)) return {start, stop};
  plane_point a = centre_of(from.x, from.y), b = centre_of(to.x, to.y);
  double dx = b.x - a.x, dy = b.y - a.y;
  double length_2 = dx * dx + dy * dy, length = std::sqrt(length_2);
  sight_block first{stop, stop};
  // A stretch of the line (places) near a hex that could change the walk.
  auto near = [&](double begin, double end) {
    if (end < start || begin > stop) return;
    begin = std::max(begin, start);
    if (begin < first.begin) first = {begin, end};
  };
  // The hex at x, y when the line passes within reach of it: most hexes of
  // a tile it passes lie beyond, and are not looked at any closer.
  double reach_length = reach * length;
  auto within_reach = [&](int x, int y) {
    plane_point p = centre_of(x, y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) < reach_length;
  };
  auto hex_at = [&](int x, int y) {
    plane_point p = centre_of(x, y);
    double px = p.x - a.x, py = p.y - a.y;
    double across = std::fabs(px * dy - py * dx) / length;
    if (across >= reach) return;
    double along = (px * dx + py * dy) / length_2, half = std::sqrt(reach * reach - across * across) / length;
    near(along - half, along + half);
  };
  // A dense tile: where the line passes within reach of its hexes' centres.
  auto tile_at = [&](int tx, int ty) {
    double low[2] = {15.0 * (tx << tile_shift) - reach, 8.66025404 * 2.0 * (ty << tile_shift) - reach};
    double high[2] = {15.0 * ((tx << tile_shift) + tile_mask) + reach,
                      8.66025404 * (2.0 * ((ty << tile_shift) + tile_mask) + 1) + reach};
    double origin[2] = {a.x, a.y}, way[2] = {dx, dy};
    double begin = -1e300, end = 1e300;
    for (int i = 0; i < 2; ++i) {
      if (way[i] == 0) {
        if (origin[i] < low[i] || origin[i] > high[i]) return;
        continue;
      }
      double t1 = (low[i] - origin[i]) / way[i], t2 = (high[i] - origin[i]) / way[i];
      begin = std::max(begin, std::min(t1, t2));
      end = std::min(end, std::max(t1, t2));
    }
    if (begin <= end) near(begin, end);
  };
  auto look_at = [&](const tile_hexes& hexes, size_t index, int tx, int ty) {
    if (hexes.dense[index]) {
      tile_at(tx, ty);
      return;
    }
    for (uint32_t i = hexes.first[index]; i < hexes.first[index + 1]; ++i) {
      const tile_hex& hex = hexes.hexes[i];
      int x = (tx << tile_shift) + hex.x, y = (ty << tile_shift) + hex.y;
      if (!within_reach(x, y) || bounds_of(hex).pass(line_level, open, underwater, water_level)) continue;
      hex_at(x, y);
    }
  };

  bool outside_looked = false;
  auto tile_of_corridor = [&](int tx, int ty) {
    int x = tx - first_x_, y = ty - first_y_;
    if (x < 0 || y < 0 || x >= across_ || y >= down_) {
      if (outside_looked || outside_.pass(line_level, open, underwater, water_level)) return;
      outside_looked = true;
      for (const outside_hex& hex : changed_outside_) {
        if (!hex.bounds.pass(line_level, open, underwater, water_level)) hex_at(hex.at.x, hex.at.y);
      }
      return;
    }
    size_t index = static_cast<size_t>(y) * static_cast<size_t>(across_) + static_cast<size_t>(x);
    if (tiles_[index].pass(line_level, open, underwater, water_level)) return;
    look_at(map_hexes_, index, tx, ty);
    look_at(changed_hexes_, index, tx, ty);
  };
  // The tiles of every hex whose centre lies within reach of the line
  // between the places low and high: for each row of tiles, those across
  // which the line passes while within reach of the row's centres (a unit
  // more on either side, and a column, for rounding).
  constexpr double margin = reach + 1;
  auto corridor = [&](double low, double high) {
    double y_first = a.y + dy * low, y_last = a.y + dy * high;
    int ty_low = floor_tile(static_cast<int>(std::floor((std::min(y_first, y_last) - margin) / 17.3205081)) - 1);
    int ty_high = floor_tile(static_cast<int>(std::ceil((std::max(y_first, y_last) + margin) / 17.3205081)) + 1);
    for (int ty = ty_low; ty <= ty_high; ++ty) {
      double band_low = 17.3205081 * (ty << tile_shift) - margin;
      double band_high = 8.66025404 * (2.0 * ((ty << tile_shift) + tile_mask) + 1) + margin;
      double t_low = low, t_high = high;
      if (dy != 0) {
        double u1 = (band_low - a.y) / dy, u2 = (band_high - a.y) / dy;
        t_low = std::max(low, std::min(u1, u2));
        t_high = std::min(high, std::max(u1, u2));
        if (t_low > t_high) continue;
      } else if (a.y < band_low || a.y > band_high) {
        continue;
      }
      double x_first = a.x + dx * t_low, x_last = a.x + dx * t_high;
      int tx_low = floor_tile(static_cast<int>(std::floor((std::min(x_first, x_last) - margin) / 15.0)) - 1);
      int tx_high = floor_tile(static_cast<int>(std::ceil((std::max(x_first, x_last) + margin) / 15.0)) + 1);
      for (int tx = tx_low; tx <= tx_high; ++tx) tile_of_corridor(tx, ty);
    }
  };
  // A piece of the stretch at a time, from its start: once a hex is found
  // that the line meets within the pieces looked at, none further on can
  // be met before it.
  double piece = 16 * 17.3205081 / length;
  for (double low = start;;) {
    double high = std::min(stop, low + piece);
    corridor(low, high);
    if (first.begin <= high || high >= stop) break;
    low = high;
  }
  return first;
}

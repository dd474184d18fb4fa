#pragma once
// The most that any hex of a tile of 16 x 16 positions can put in the way of
// sight, for each tile of a landscape, and the hexes of each tile that put
// more in the way than open ground: a line of sight that stays open passes
// at once up to the first such hex it comes near that could close it, add
// woods or smoke to it, or end its way under water. The bounds are those
// of the hexes of every placed sheet that fall in the tile (not of the
// whole sheet: one hill leaves the tiles beside it open), of open ground,
// and of the sight of every position the game has changed; they follow the
// landscape's changes. They are built from each placement's hexes, through
// the few ways a sheet can lie within the tiles, at the first question (the
// server asks as it sets the game up), one map's sheets at a time.
// A tile of more than most_hexes_of_a_tile such hexes keeps none of them and
// is looked at as a whole: what is kept stays within 32 hexes of 10 bytes a
// tile (16 MB over the tiles of a landscape's whole span).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battlefield/landscape.h"

// What the sights folded into it reach at most.
struct sight_bounds {
  int top = INT_MIN;         // highest top (terrain or water surface)
  int level = INT_MIN;       // highest floor
  int layer_low = INT_MAX;   // lowest level any blocking layer holds
  int layer_high = INT_MIN;  // highest

  void fold(const hex_sight& sight);
  void fold(const sight_bounds& other);
  // Whether no hex within these bounds changes a walk at line_level (the
  // line's level between the ends): while the line is open, none rises
  // above it and no layer holds the level above it; while a way under
  // water is left, no floor lies above water_level.
  bool pass(int line_level, bool open, bool underwater, int water_level) const;
};

// The sight of a hex of the ground and level given, before any change.
hex_sight ground_sight(const ground_row& ground, int level);

// A stretch of a line of sight, in places along the line (0 at the first
// hex's centre, 1 at the last's), where a hex lies that could change a walk.
struct sight_block {
  double begin;  // no hex the line meets before it can
  double end;    // past it the hex (or the tile) found first no longer can
};

class sight_tiles {
 public:
  static constexpr int tile_shift = 4;  // 16 positions a side

  explicit sight_tiles(const landscape& land);
  sight_tiles(const sight_tiles&) = delete;
  sight_tiles& operator=(const sight_tiles&) = delete;

  // Whether the bounds follow this state of the changes (the landscape's
  // change state and the length of its change list).
  bool holds(long long state, int change_count) const { return state == state_ && change_count == change_count_; }
  // Folds the sight of every changed position into the maps' bounds.
  void follow(const landscape& land);
  // Where, between the places start and stop of the line between the hex
  // centres from and to, the line first meets a hex that could change a
  // walk at line_level (as sight_bounds::pass): {stop, stop} when none.
  sight_block first_block(const absolute_position& from, const absolute_position& to, double start, double stop,
                          int line_level, bool open, bool underwater, int water_level) const;

  // A hex within a tile and the bounds of its sight.
  struct tile_hex {
    uint8_t x;
    uint8_t y;
    int16_t top;
    int16_t level;
    int16_t layer_low;
    int16_t layer_high;
  };
  // The hexes of each tile whose sight could change a walk that open ground
  // changes nothing of; a tile of too many is dense, its hexes not kept.
  struct tile_hexes {
    std::vector<uint32_t> first;  // tile i's hexes: [first[i], first[i + 1])
    std::vector<tile_hex> hexes;
    std::vector<uint8_t> dense;
  };
  // A tile holding more such hexes is looked at as a whole.
  static constexpr int most_hexes_of_a_tile = 32;

  // The most bytes that the sheets' sights and parts, held while the tiles
  // were built, took at once: those of one map at a time.
  size_t most_sheet_bytes() const { return most_sheet_bytes_; }

 private:
  sight_bounds& tile_of(const absolute_position& position);

  int first_x_ = 0;  // in tiles
  int first_y_ = 0;
  int across_ = 0;
  int down_ = 0;
  std::vector<sight_bounds> maps_;  // the maps and open ground
  std::vector<sight_bounds> tiles_; // with the changes
  sight_bounds outside_;            // beyond the tiles: open ground, and changes there
  sight_bounds outside_maps_;
  tile_hexes map_hexes_;      // of the maps, before any change
  tile_hexes changed_hexes_;  // the positions the game has changed
  struct outside_hex {
    absolute_position at;
    sight_bounds bounds;
  };
  std::vector<outside_hex> changed_outside_;
  size_t most_sheet_bytes_ = 0;
  long long state_ = -1;
  int change_count_ = -1;
};

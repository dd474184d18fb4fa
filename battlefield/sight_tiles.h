#pragma once
// The most that any hex of a tile of 16 x 16 positions can put in the way of
// sight, for each tile of a landscape: a line of sight that stays open
// passes at once over a stretch whose tiles can neither close it, nor add
// woods or smoke to it, nor end its way under water. The bounds are those
// of the hexes of every placed sheet that fall in the tile (not of the
// whole sheet: one hill leaves the tiles beside it open), of open ground,
// and of the sight of every position the game has changed; they follow the
// landscape's changes. They are built from each placement's hexes, through
// the few ways a sheet can lie within the tiles, at the first question.

#include <climits>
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
  // Whether every position of the box (corners inclusive) passes.
  bool pass(const absolute_position& low, const absolute_position& high, int line_level, bool open, bool underwater,
            int water_level) const;

 private:
  const sight_bounds& tile(int tx, int ty) const;
  sight_bounds& tile_of(const absolute_position& position);

  int first_x_ = 0;  // in tiles
  int first_y_ = 0;
  int across_ = 0;
  int down_ = 0;
  std::vector<sight_bounds> maps_;  // the maps and open ground
  std::vector<sight_bounds> tiles_; // with the changes
  sight_bounds outside_;            // beyond the tiles: open ground, and changes there
  sight_bounds outside_maps_;
  long long state_ = -1;
  int change_count_ = -1;
};

#pragma once
// The sight of the positions a landscape was asked about, kept for the next
// question while its changes stay as they are: the lines of sight between
// many units cross the same hexes again and again, and each position is
// looked up once. A position names one of the distinct sights kept, of
// which a landscape has few (its grounds, levels and smoke heights).

#include <deque>
#include <unordered_map>

#include "battlefield/hex_lookup.h"
#include "battlefield/landscape.h"

class sight_memo {
 public:
  sight_memo() : of_position_(-1) {}
  sight_memo(const sight_memo&) = delete;
  sight_memo& operator=(const sight_memo&) = delete;

  // Whether the sights kept are those of this state of the changes (the
  // landscape's change state and the length of its change list).
  bool holds(long long state, int change_count) const { return state == state_ && change_count == change_count_; }
  // Forgets every sight, for the state given.
  void restart(long long state, int change_count);
  // The sight kept for the position, nullptr when it was not looked up.
  const hex_sight* find(const absolute_position& position) const;
  // Keeps the sight looked up for the position. The answer, like find's,
  // stays valid until the next restart.
  const hex_sight& keep(const absolute_position& position, const hex_sight& sight);
  // The record a look-up fills before keep, whose room is reused.
  hex_sight& scratch() { return scratch_; }

  // The blocks of positions kept at most: past them the positions are
  // forgotten (their sights are kept), so that lines wandering over a vast
  // landscape hold a few megabytes.
  static constexpr int most_blocks = 4096;

 private:
  int index_of(const hex_sight& sight);

  long long state_ = -1;
  int change_count_ = -1;
  tiled_table<int> of_position_;  // index in distinct_, -1 for a position not looked up
  std::deque<hex_sight> distinct_;  // never moves a sight while it grows
  std::unordered_multimap<size_t, int> of_hash_;
  hex_sight scratch_;
};

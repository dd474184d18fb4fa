#pragma once
// What a landscape knows of each hex, kept in indexes so that a question
// about one hex costs the same on a landscape of one map as on one of a
// hundred, with or without fire and smoke on every hex: the placements that
// cover a position, the placement a position in the ring around the maps
// lies next to, and the changes at a position.

#include <unordered_map>
#include <vector>

#include "battlefield/hex_position.h"
#include "battlefield/placement_cover.h"
#include "memarr.h"

class landscape;
struct landscape_change;

// Values by position, in blocks of a map sheet's size: a position's block
// is found by its tile, and the last block found is kept, so that the
// positions along a line are found without a hash for each.
template <class T>
class tiled_table {
 public:
  explicit tiled_table(T empty) : empty_(empty) {}
  tiled_table(const tiled_table&) = delete;
  tiled_table& operator=(const tiled_table&) = delete;

  // The value of the position; the empty value when none was set.
  const T& at(const absolute_position& position) const {
    place where(position);
    if (where.key != last_key_ || last_ == nullptr) {
      auto found = blocks_.find(where.key);
      if (found == blocks_.end()) return empty_;
      last_key_ = where.key;
      last_ = &found->second;
    }
    return (*last_)[where.cell];
  }
  // The value of the position to set.
  T& slot(const absolute_position& position) {
    place where(position);
    std::vector<T>& block = blocks_[where.key];
    if (block.empty()) block.assign(static_cast<size_t>(tile_columns) * tile_rows, empty_);
    return block[where.cell];
  }
  void clear() {
    blocks_.clear();
    last_ = nullptr;
  }
  // The blocks that hold set values.
  size_t blocks() const { return blocks_.size(); }

 private:
  static constexpr int tile_columns = 17, tile_rows = 18;
  static int tile_of(int value, int size) { return value >= 0 ? value / size : -((size - 1 - value) / size); }
  // A position's tile and its cell in the tile's block.
  struct place {
    long long key;
    size_t cell;
    explicit place(const absolute_position& position) {
      int tile_x = tile_of(position.x, tile_columns), tile_y = tile_of(position.y, tile_rows);
      key = position_key({tile_x, tile_y});
      cell = static_cast<size_t>(position.x - tile_x * tile_columns) * tile_rows +
             static_cast<size_t>(position.y - tile_y * tile_rows);
    }
  };

  T empty_;
  std::unordered_map<long long, std::vector<T>> blocks_;
  mutable long long last_key_ = 0;
  mutable const std::vector<T>* last_ = nullptr;
};

// The placements by the positions they cover and lie next to. Built from
// the placements as they are; a landscape builds it anew when a map is added.
class placement_lookup {
 public:
  explicit placement_lookup(const landscape& land) : cover_(land) {}

  // The placements covering the position, in placement order; the range
  // holds until the next question.
  placement_cover::range covering(const absolute_position& position) const { return cover_.covering(position); }
  // The index in placements of the placement with the highest number that
  // the position lies next to, when no placement covers it; -1 for a
  // covered position and for one neither on nor next to any map.
  int next_to(const absolute_position& position) const { return cover_.next_to(position); }
  const placement_cover& cover() const { return cover_; }

 private:
  placement_cover cover_;
};

// One change at a position, as the change list holds it.
struct position_change {
  int kind;
  int value;
};

// The changes of each position, in the order of the landscape's change
// list. The landscape's operations keep it in step with the list; a list
// whose length differs from the one indexed (a caller emptied or filled it
// itself) is indexed afresh on the next question.
class change_lookup {
 public:
  change_lookup() : list_of_(-1) {}

  // Positions looked up in every index of this kind so far: the work of
  // whatever asks the landscape about hexes, however that code is written.
  static inline long long lookups = 0;

  // The changes at the position, nullptr when it has none.
  const std::vector<position_change>* at(const absolute_position& position) const {
    ++lookups;
    int list = list_of_.at(position);
    return list >= 0 && !lists_[static_cast<size_t>(list)].empty() ? &lists_[static_cast<size_t>(list)] : nullptr;
  }
  // The value of the first change of the kind at the position, or nullptr.
  const int* first_value(const absolute_position& position, int kind) const;

  // Indexes the list anew when its length is not the one indexed.
  void follow(const memarr<landscape_change>& changes);
  // The list's operations, each done to the list as well.
  void appended(const landscape_change& change);
  void value_set(const absolute_position& position, int kind, int value);
  void first_removed(const absolute_position& position, int kind);

 private:
  tiled_table<int> list_of_;  // index in lists_, -1 for none
  std::vector<std::vector<position_change>> lists_;
  int indexed_count_ = -1;
};

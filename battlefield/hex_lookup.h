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

// Where a position lies in tiles of tile_columns x tile_rows positions: its
// tile, the tile's key and the position's cell in the tile's block.
template <int tile_columns, int tile_rows>
struct tile_place {
  int tile_x, tile_y;
  long long key;
  size_t cell;
  explicit tile_place(const absolute_position& position)
      : tile_x(tile_of(position.x, tile_columns)), tile_y(tile_of(position.y, tile_rows)) {
    key = position_key({tile_x, tile_y});
    cell = static_cast<size_t>(position.x - tile_x * tile_columns) * tile_rows +
           static_cast<size_t>(position.y - tile_y * tile_rows);
  }
  static int tile_of(int value, int size) { return value >= 0 ? value / size : -((size - 1 - value) / size); }
};

// Values by position, in blocks of tile_columns x tile_rows positions (a map
// sheet's size unless asked otherwise): a position's block is found by its
// tile, and the last few blocks found are kept, so that the positions along
// a line, or around one hex, are found without a hash for each.
template <class T, int tile_columns = 17, int tile_rows = 18>
class tiled_table {
 public:
  explicit tiled_table(T empty) : empty_(empty) {}
  tiled_table(const tiled_table&) = delete;
  tiled_table& operator=(const tiled_table&) = delete;

  // The value of the position; the empty value when none was set.
  const T& at(const absolute_position& position) const {
    place where(position);
    kept& recent = recent_[where.recent];
    if (!recent.known || where.key != recent.key) {
      auto found = blocks_.find(where.key);
      // The block is this table's own; slot may write through the same pointer.
      recent = {where.key, found == blocks_.end() ? nullptr : const_cast<std::vector<T>*>(&found->second), true};
    }
    return recent.block != nullptr ? (*recent.block)[where.cell] : empty_;
  }
  // The value of the position to set.
  T& slot(const absolute_position& position) {
    place where(position);
    kept& recent = recent_[where.recent];
    if (!recent.known || where.key != recent.key || recent.block == nullptr) {
      // The blocks are the map's nodes: they stay where they are while it grows.
      std::vector<T>& block = blocks_[where.key];
      if (block.empty()) block.assign(static_cast<size_t>(tile_columns) * tile_rows, empty_);
      recent = {where.key, &block, true};
    }
    return (*recent.block)[where.cell];
  }
  void clear() {
    blocks_.clear();
    for (kept& recent : recent_) recent = {};
  }
  // The blocks that hold set values.
  size_t blocks() const { return blocks_.size(); }

 private:
  // A position's tile, its cell in the tile's block and its place among
  // the blocks kept.
  struct place : tile_place<tile_columns, tile_rows> {
    int recent;
    explicit place(const absolute_position& position)
        : tile_place<tile_columns, tile_rows>(position), recent((this->tile_x & 1) * 2 + (this->tile_y & 1)) {}
  };
  // A block asked for lately, or that there is none for its tile: the
  // four tiles around a corner each keep one. Only slot makes a block, and
  // it keeps what it made in the same place.
  struct kept {
    long long key = 0;
    std::vector<T>* block = nullptr;
    bool known = false;
  };

  T empty_;
  std::unordered_map<long long, std::vector<T>> blocks_;
  mutable kept recent_[4];
};

// Values by position in small tiles kept side by side in one array, found
// through a table of the tiles open at one probe: for indexes of thousands
// of scattered tiles, where each look at a node of a hash map of its own
// would be a look at memory far away. A value's reference holds until the
// next slot of a new tile.
template <class T, int tile_columns, int tile_rows>
class flat_tiled_table {
 public:
  explicit flat_tiled_table(T empty) : empty_(empty) {}
  flat_tiled_table(const flat_tiled_table&) = delete;
  flat_tiled_table& operator=(const flat_tiled_table&) = delete;

  const T& at(const absolute_position& position) const {
    place where(position);
    int block = find(where.key);
    return block < 0 ? empty_ : cells_[static_cast<size_t>(block) * tile_size + where.cell];
  }
  T& slot(const absolute_position& position) {
    place where(position);
    int block = find(where.key);
    if (block < 0) block = add(where.key);
    return cells_[static_cast<size_t>(block) * tile_size + where.cell];
  }
  void clear() {
    tiles_.clear();
    cells_.clear();
    used_ = 0;
    last_block_ = -1;
  }
  size_t blocks() const { return used_; }

 private:
  static constexpr size_t tile_size = static_cast<size_t>(tile_columns) * tile_rows;
  using place = tile_place<tile_columns, tile_rows>;
  static size_t spread(long long key) {
    unsigned long long mixed = static_cast<unsigned long long>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(mixed ^ (mixed >> 29));
  }
  // The block of the tile, -1 when it has none. The block found last is
  // kept: the questions about one hex and its neighbours mostly fall in
  // one tile, and are answered without a probe of the table.
  int find(long long key) const {
    if (last_block_ >= 0 && key == last_key_) return last_block_;
    if (tiles_.empty()) return -1;
    size_t mask = tiles_.size() - 1;
    for (size_t at = spread(key) & mask;; at = (at + 1) & mask) {
      const open_tile& tile = tiles_[at];
      if (tile.block < 0) return -1;
      if (tile.key == key) {
        last_key_ = key;
        last_block_ = tile.block;
        return last_block_;
      }
    }
  }
  int add(long long key) {
    // At most half the table is used, so that a probe ends soon.
    if (2 * (used_ + 1) > tiles_.size()) grow();
    int block = static_cast<int>(used_++);
    enter(key, block);
    cells_.resize(cells_.size() + tile_size, empty_);
    return block;
  }
  void enter(long long key, int block) {
    size_t mask = tiles_.size() - 1;
    size_t at = spread(key) & mask;
    while (tiles_[at].block >= 0) at = (at + 1) & mask;
    tiles_[at] = {key, block};
  }
  void grow() {
    std::vector<open_tile> tiles = std::move(tiles_);
    tiles_.assign(tiles.empty() ? 64 : 2 * tiles.size(), open_tile());
    for (const open_tile& tile : tiles) {
      if (tile.block >= 0) enter(tile.key, tile.block);
    }
  }

  // A tile's key and its block side by side: a probe is one look at memory.
  struct open_tile {
    long long key = 0;
    int block = -1;  // -1: a free place
  };
  T empty_;
  std::vector<open_tile> tiles_;  // a power of two of them, or none
  std::vector<T> cells_;          // the blocks side by side
  size_t used_ = 0;
  mutable long long last_key_ = 0;
  mutable int last_block_ = -1;  // -1: none kept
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

// The changes kept for one position, linked in the order of the change
// list: a chain through one pool, so that a position's first change costs
// no allocation of its own.
struct change_link {
  position_change change;
  int next;  // index in the pool, -1 after the last
};

// The changes of one position, to walk in list order; empty when it has none.
class position_changes {
 public:
  class iterator {
   public:
    iterator(const std::vector<change_link>* pool, int at) : pool_(pool), at_(at) {}
    const position_change& operator*() const { return (*pool_)[static_cast<size_t>(at_)].change; }
    const position_change* operator->() const { return &**this; }
    iterator& operator++() {
      at_ = (*pool_)[static_cast<size_t>(at_)].next;
      return *this;
    }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const std::vector<change_link>* pool_;
    int at_;
  };

  position_changes() = default;
  position_changes(const std::vector<change_link>* pool, int first) : pool_(pool), first_(first) {}
  bool empty() const { return first_ < 0; }
  // The number of changes: a walk over them.
  size_t size() const {
    size_t count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
  }
  iterator begin() const { return {pool_, first_}; }
  iterator end() const { return {pool_, -1}; }

 private:
  const std::vector<change_link>* pool_ = nullptr;
  int first_ = -1;
};

// The changes of each position, in the order of the landscape's change
// list. The landscape's operations keep it in step with the list; a list
// whose length differs from the one indexed (a caller emptied or filled it
// itself) is indexed afresh on the next question. The positions are kept
// in tiles of 6 x 6: fires and smoke scattered one or a few to a sheet over
// thousands of sheets take a small tile each, not a sheet's worth.
class change_lookup {
 public:
  change_lookup() : first_of_(-1) {}

  // Positions looked up in every index of this kind so far: the work of
  // whatever asks the landscape about hexes, however that code is written.
  static inline long long lookups = 0;

  // The changes at the position; empty when it has none.
  position_changes at(const absolute_position& position) const {
    ++lookups;
    return {&pool_, first_of_.at(position)};
  }
  // The value of the first change of the kind at the position, or nullptr.
  const int* first_value(const absolute_position& position, int kind) const;
  // The changes of fire and of smoke indexed (fire and smoke on one
  // position count twice).
  long long fire_and_smoke() const { return fire_and_smoke_; }

  // Indexes the list anew when its length is not the one indexed.
  void follow(const memarr<landscape_change>& changes);
  // The list's operations, each done to the list as well.
  void appended(const landscape_change& change);
  void value_set(const absolute_position& position, int kind, int value);
  void first_removed(const absolute_position& position, int kind);

 private:
  flat_tiled_table<int, 6, 6> first_of_;  // first link in pool_, -1 for none
  std::vector<change_link> pool_;
  int free_ = -1;                    // the first link removed and not reused, -1 for none
  int indexed_count_ = -1;
  long long fire_and_smoke_ = 0;
};

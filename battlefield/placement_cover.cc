/*
 * Finds which placed sheets hold or border a position without trying every placement. The
 * constructor enters each sheet in one block index and the sheet with its ring in another, then
 * builds both; a question looks up its position's block and tests just the placements entered
 * there. The naming, map position and level questions rest on those two lookups. Questions are
 * const but write to shared buffers and remembered lookups, so two threads must not ask one cover
 * at once.
 */
#include "battlefield/placement_cover.h"

#include <algorithm>

#include "battlefield/map.h"
#include "battlefield/map_grid.h"

namespace {

// Rounds down for negative values too, where plain division would put positions on both sides of
// zero into block 0. With size 10, -1 and -10 give -1, and -11 gives -2.
int floor_div(int value, int size) { return value >= 0 ? value / size : -((size - 1 - value) / size); }

// Whether the sheet holds the position; whether its ring does without it.
bool on_sheet(const sheet_place& place, const absolute_position& position) {
  hex_position hex = place.map_position_of(position);
  return on_map(hex.column, hex.row);
}

bool near_sheet(const sheet_place& place, const absolute_position& position) {
  hex_position hex = place.map_position_of(position);
  return near_map(hex.column, hex.row) && !on_map(hex.column, hex.row);
}

// The block of a position: the grid cut into pieces of a sheet's size.
absolute_position block_of(const absolute_position& position) {
  return {floor_div(position.x, map_columns), floor_div(position.y, map_rows)};
}

}  // namespace

// A sheet's box reaches at most two blocks each way. A ring's box is two positions wider, so with
// its sheet exactly on a block it reaches three each way, nine entries in all.
void placement_blocks::add(int index, const absolute_position& low, const absolute_position& high) {
  absolute_position from = block_of(low), to = block_of(high);
  for (int x = from.x; x <= to.x; ++x) {
    for (int y = from.y; y <= to.y; ++y) entries_.push_back({position_key({x, y}), index});
  }
}

void placement_blocks::build() {
  std::sort(entries_.begin(), entries_.end(), [](const entry& a, const entry& b) {
    // Brings each block's entries together and keeps them in placement order, which level_of and
    // the choice among equal numbers depend on.
    return a.block != b.block ? a.block < b.block : a.index < b.index;
  });
  size_t blocks = 0;
  for (size_t i = 0; i < entries_.size(); ++i) blocks += i == 0 || entries_[i].block != entries_[i - 1].block;
  // A power of two lets place_of wrap with a mask, and twice the blocks leaves free places for its
  // search to stop at: 8 blocks keep 16 places, 9 blocks take 32.
  size_t size = 16;
  while (size < 2 * blocks) size *= 2;
  groups_.assign(size, group());
  indices_.reserve(entries_.size());
  group* current = nullptr;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i == 0 || entries_[i].block != entries_[i - 1].block) {
      // Each block comes up once here, so place_of returns a free place. The group starts empty
      // and grows by one with each index.
      current = &groups_[place_of(entries_[i].block)];
      *current = {entries_[i].block, static_cast<int>(indices_.size()), static_cast<int>(indices_.size())};
    }
    indices_.push_back(entries_[i].index);
    ++current->last;
  }
  entries_.clear();
  entries_.shrink_to_fit();
}

// The place of the block's group in the table, or the free place where it
// would go.
size_t placement_blocks::place_of(long long block) const {
  // The low 32 bits of the key hold only y, and so the low bits of the product depend on y alone.
  // Without folding the high bits down, blocks differing just in x would all start at the same
  // place.
  unsigned long long mixed = static_cast<unsigned long long>(block) * 0x9E3779B97F4A7C15ull;
  size_t mask = groups_.size() - 1;
  size_t at = static_cast<size_t>(mixed ^ (mixed >> 29)) & mask;
  while (groups_[at].first >= 0 && groups_[at].block != block) at = (at + 1) & mask;
  return at;
}

placement_blocks::range placement_blocks::find(const absolute_position& position) const {
  long long block = position_key(block_of(position));
  // Key 0 is a real block, the one at the origin, so last_block_ alone cannot tell that nothing
  // was asked yet.
  if (!asked_ || block != last_block_) {
    asked_ = true;
    last_block_ = block;
    // A block without placements is remembered as well, and asking for it again costs no search.
    last_group_ = nullptr;
    // Before build the table has no places, and the mask in place_of would wrap around to the
    // largest size_t.
    if (!groups_.empty()) {
      const group& found = groups_[place_of(block)];
      if (found.first >= 0) last_group_ = &found;
    }
  }
  if (last_group_ == nullptr) return {nullptr, nullptr};
  const int* indices = indices_.data();
  return {indices + last_group_->first, indices + last_group_->last};
}

// A sheet's hexes lie within map_columns x map_rows positions from its
// offset, the right way up or upside down, and its ring one position
// beyond them on each side.
placement_cover::placement_cover(const landscape& whole) : land(whole) {
  places_.reserve(static_cast<std::size_t>(land.placements.count));
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    places_.push_back({placement.offset, placement.number, placement.flags});
    const absolute_position& offset = placement.offset;
    sheets_.add(i, offset, {offset.x + map_columns - 1, offset.y + map_rows - 1});
    // This box takes in the sheet itself too; near_sheet later turns away the positions that lie
    // on it.
    rings_.add(i, {offset.x - 1, offset.y - 1}, {offset.x + map_columns, offset.y + map_rows});
  }
  sheets_.build();
  rings_.build();
  by_x_.reserve(static_cast<std::size_t>(land.placements.count));
  for (int i = 0; i < land.placements.count; ++i) by_x_.push_back(i);
  std::stable_sort(by_x_.begin(), by_x_.end(),
                   [&](int a, int b) { return land.placements[a].offset.x < land.placements[b].offset.x; });
}

const std::vector<absolute_position>& placement_cover::positions() const {
  // A flag rather than a test for an empty list, so that a landscape without placements is not
  // walked again.
  if (covered_walked_) return covered_;
  covered_walked_ = true;
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    for (int column = 0; column < map_columns; ++column) {
      for (int row = 0; row < map_rows; ++row) {
        if (on_map(column, row)) covered_.push_back(placement.absolute_of({column, row, placement.number}));
      }
    }
    note_placement_visits(map_columns * map_rows);
  }
  std::sort(covered_.begin(), covered_.end(), [](const absolute_position& a, const absolute_position& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  // Overlapping sheets give the same position more than once; unique drops only neighbouring
  // equals, so the sort has to come first.
  covered_.erase(std::unique(covered_.begin(), covered_.end()), covered_.end());
  covered_.shrink_to_fit();
  return covered_;
}

// Each placement a question tries counts as a look at it, as the work of
// whatever asks about hexes.
placement_cover::range placement_cover::covering(const absolute_position& position) const {
  // The returned range points into found_, which is why the next call ends its life.
  found_.clear();
  range block = sheets_.find(position);
  note_placement_visits(block.last - block.first);
  for (const int* i = block.first; i != block.last; ++i) {
    if (on_sheet(places_[static_cast<std::size_t>(*i)], position)) found_.push_back(*i);
  }
  return {found_.data(), found_.data() + found_.size()};
}

int placement_cover::next_to(const absolute_position& position) const {
  range block = sheets_.find(position);
  for (const int* i = block.first; i != block.last; ++i) {
    // Counted one at a time because the loop may stop early; the ring loop below runs to its end
    // and is counted at once.
    note_placement_visits(1);
    if (on_sheet(places_[static_cast<std::size_t>(*i)], position)) return -1;
  }
  int best = -1;
  block = rings_.find(position);
  note_placement_visits(block.last - block.first);
  for (const int* i = block.first; i != block.last; ++i) {
    const sheet_place& place = places_[static_cast<std::size_t>(*i)];
    if (!near_sheet(place, position)) continue;
    // Strictly greater keeps the first of equal numbers: for 3, 7, 7 the second placement wins.
    if (best == -1 || place.number > places_[static_cast<std::size_t>(best)].number) best = *i;
  }
  return best;
}

const sheet_place* placement_cover::sheet_naming(const absolute_position& position) const {
  range on = covering(position);
  // The highest number; the first of equal numbers.
  const sheet_place* best = nullptr;
  for (const int* i = on.first; i != on.last; ++i) {
    const sheet_place& place = places_[static_cast<std::size_t>(*i)];
    if (best == nullptr || place.number > best->number) best = &place;
  }
  if (best != nullptr) return best;
  // Reached only when no sheet covers the position, so the -1 that next_to gives for covered
  // positions cannot arise here.
  int near = next_to(position);
  return near != -1 ? &places_[static_cast<std::size_t>(near)] : nullptr;
}

hex_position placement_cover::map_position_of(const absolute_position& position) const {
  const sheet_place* naming = sheet_naming(position);
  return naming != nullptr ? naming->map_position_of(position) : land.map_position_of(position);
}

int placement_cover::level_of(const absolute_position& position) const {
  range on = covering(position);
  if (on.first == on.last) return 0;
  // The range rises in placement order, so its last entry is the latest placement covering the
  // position.
  const map_placement& last = land.placements[on.last[-1]];
  hex_position on_sheet = last.map_position_of(position);
  ground_row ground;
  int level = 0;
  last.loaded().content(on_sheet.column, on_sheet.row, ground, level);
  return level;
}

void placement_content(const map_placement& placement, const absolute_position& at, ground_row& ground_out,
                       int& level_out, int& road_bits) {
  hex_position on_sheet = placement.map_position_of(at);
  placement.loaded().content(on_sheet.column, on_sheet.row, ground_out, level_out);
  int roads = ground_out.spare;
  int quarters = hex_quarters(on_sheet.column, on_sheet.row);
  // Roads and quarters are turned together, so that the mask below compares bits of the same
  // orientation.
  if (placement.upside_down()) {
    roads = turned_roads(roads);
    quarters = turned_quarters(quarters);
  }
  // Bits are added to those already there, letting calls for several covering placements collect
  // their roads; the caller sets road_bits to 0 before the first.
  road_bits |= roads & roads_in_quarters(quarters);
}

#include "battlefield/hex_lookup.h"

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"

placement_lookup::placement_lookup(const landscape& land) : cover_(land) {
  // The ring of each sheet, walked once: a ring position that no sheet
  // covers belongs to the highest-numbered sheet it lies next to.
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    for (int column = -1; column <= map_columns; ++column) {
      for (int row = -1; row <= map_rows; ++row) {
        if (!near_map(column, row) || on_map(column, row)) continue;
        absolute_position at = placement.absolute_of({column, row, placement.number});
        placement_cover::range on = cover_.covering(at);
        if (on.first != on.last) continue;
        auto [entry, added] = next_to_.try_emplace(position_key(at), i);
        if (!added && placement.number > land.placements[entry->second].number) entry->second = i;
      }
    }
    note_placement_visits((map_columns + 2) * (map_rows + 2));
  }
}

int placement_lookup::next_to(const absolute_position& position) const {
  auto found = next_to_.find(position_key(position));
  return found != next_to_.end() ? found->second : -1;
}

const std::vector<position_change>* change_lookup::at(const absolute_position& position) const {
  auto found = by_position_.find(position_key(position));
  return found != by_position_.end() ? &found->second : nullptr;
}

const int* change_lookup::first_value(const absolute_position& position, int kind) const {
  const std::vector<position_change>* here = at(position);
  if (here == nullptr) return nullptr;
  note_change_visits(static_cast<long long>(here->size()));
  for (const position_change& change : *here) {
    if (change.kind == kind) return &change.value;
  }
  return nullptr;
}

void change_lookup::follow(const memarr<landscape_change>& changes) {
  if (indexed_count_ == changes.count) return;
  by_position_.clear();
  indexed_count_ = 0;
  for (int i = 0; i < changes.count; ++i) appended(changes[i]);
  note_change_visits(changes.count);
}

void change_lookup::appended(const landscape_change& change) {
  by_position_[position_key(change.position())].push_back({change.kind, change.value});
  ++indexed_count_;
}

void change_lookup::value_set(const absolute_position& position, int kind, int value) {
  auto found = by_position_.find(position_key(position));
  if (found == by_position_.end()) return;
  for (position_change& change : found->second) {
    if (change.kind == kind) {
      change.value = value;
      return;
    }
  }
}

void change_lookup::first_removed(const absolute_position& position, int kind) {
  auto found = by_position_.find(position_key(position));
  if (found == by_position_.end()) return;
  std::vector<position_change>& here = found->second;
  for (auto change = here.begin(); change != here.end(); ++change) {
    if (change->kind != kind) continue;
    here.erase(change);
    --indexed_count_;
    if (here.empty()) by_position_.erase(found);
    return;
  }
}

#include "battlefield/hex_lookup.h"

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"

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
  list_of_.clear();
  lists_.clear();
  indexed_count_ = 0;
  for (int i = 0; i < changes.count; ++i) appended(changes[i]);
  note_change_visits(changes.count);
}

void change_lookup::appended(const landscape_change& change) {
  int& list = list_of_.slot(change.position());
  if (list < 0) {
    list = static_cast<int>(lists_.size());
    lists_.emplace_back();
  }
  lists_[static_cast<size_t>(list)].push_back({change.kind, change.value});
  ++indexed_count_;
}

void change_lookup::value_set(const absolute_position& position, int kind, int value) {
  int list = list_of_.at(position);
  if (list < 0) return;
  for (position_change& change : lists_[static_cast<size_t>(list)]) {
    if (change.kind == kind) {
      change.value = value;
      return;
    }
  }
}

void change_lookup::first_removed(const absolute_position& position, int kind) {
  int list = list_of_.at(position);
  if (list < 0) return;
  std::vector<position_change>& here = lists_[static_cast<size_t>(list)];
  for (auto change = here.begin(); change != here.end(); ++change) {
    if (change->kind != kind) continue;
    here.erase(change);
    --indexed_count_;
    return;
  }
}

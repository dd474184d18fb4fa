/*
 * Keeps the changes of each position as a chain of links in one pool, with the chain's first link
 * found through a tiled table. New links join at the end, so lookups, edits and removals all meet
 * the earliest change of a kind first. Removed links form a free list through their own next field
 * and are reused before the pool grows.
 */
#include "battlefield/hex_lookup.h"

#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"

const int* change_lookup::first_value(const absolute_position& position, int kind) const {
  position_changes here = at(position);
  long long looked = 0;
  for (const position_change& change : here) {
    ++looked;
    if (change.kind == kind) {
      note_change_visits(looked);
      // Points into the pool, so it may not outlive the next append or rebuild.
      return &change.value;
    }
  }
  note_change_visits(looked);
  return nullptr;
}

void change_lookup::follow(const memarr<landscape_change>& changes) {
  // The count starts at -1, so even an empty list is indexed once.
  if (indexed_count_ == changes.count) return;
  first_of_.clear();
  pool_.clear();
  free_ = -1;
  indexed_count_ = 0;
  fire_and_smoke_ = 0;
  for (int i = 0; i < changes.count; ++i) appended(changes[i]);
  note_change_visits(changes.count);
}

void change_lookup::appended(const landscape_change& change) {
  int link;
  if (free_ >= 0) {
    link = free_;
    free_ = pool_[static_cast<size_t>(link)].next;
    pool_[static_cast<size_t>(link)] = {{change.kind, change.value}, -1};
  } else {
    link = static_cast<int>(pool_.size());
    pool_.push_back({{change.kind, change.value}, -1});
  }
  // This walk holds pointers into the pool, so it must follow push_back, which may move the links.
  int* next = &first_of_.slot(change.position());
  while (*next >= 0) next = &pool_[static_cast<size_t>(*next)].next;
  *next = link;
  ++indexed_count_;
  if (change.kind == change_fire || change.kind == change_smoke) ++fire_and_smoke_;
}

void change_lookup::value_set(const absolute_position& position, int kind, int value) {
  for (int link = first_of_.at(position); link >= 0; link = pool_[static_cast<size_t>(link)].next) {
    change_link& here = pool_[static_cast<size_t>(link)];
    if (here.change.kind == kind) {
      here.change.value = value;
      return;
    }
  }
}

void change_lookup::first_removed(const absolute_position& position, int kind) {
  // For a position without changes, slot could open a needless tile.
  if (first_of_.at(position) < 0) return;
  int* next = &first_of_.slot(position);
  while (*next >= 0) {
    int link = *next;
    change_link& here = pool_[static_cast<size_t>(link)];
    if (here.change.kind == kind) {
      *next = here.next;
      // Removing 2 from chain 0, 2, 5 leaves 0, 5 and makes 2 the next link reused.
      here.next = free_;
      free_ = link;
      --indexed_count_;
      if (kind == change_fire || kind == change_smoke) --fire_and_smoke_;
      return;
    }
    next = &here.next;
  }
}

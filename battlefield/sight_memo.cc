/*
 * Stores each distinct sight once and lets positions refer to it by index. Keeping a sight finds
 * or adds it through its hash, then writes its index at the position; finding turns that index
 * back into a pointer. The position table and the hash map both hold indexes into the deque, so
 * all three are emptied together.
 */
#include "battlefield/sight_memo.h"

namespace {

size_t mixed(size_t hash, size_t value) { return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2)); }

size_t hash_of(const hex_sight& sight) {
  size_t hash = mixed(static_cast<size_t>(sight.level), static_cast<size_t>(sight.top));
  for (int i = 0; i < sight.layers.count; ++i) {
    const sight_layer& layer = sight.layers[i];
    hash = mixed(hash, static_cast<size_t>(layer.low));
    hash = mixed(hash, static_cast<size_t>(layer.high));
    hash = mixed(hash, static_cast<size_t>(layer.value));
    // Hashes the address, as same_sight compares it: equal sights must hash alike, or index_of
    // would store them twice.
    hash = mixed(hash, reinterpret_cast<size_t>(layer.name));
  }
  return hash;
}

// Layer names are fixed texts: the same name is the same pointer.
bool same_sight(const hex_sight& a, const hex_sight& b) {
  if (a.level != b.level || a.top != b.top || a.layers.count != b.layers.count) return false;
  for (int i = 0; i < a.layers.count; ++i) {
    const sight_layer &x = a.layers[i], &y = b.layers[i];
    if (x.low != y.low || x.high != y.high || x.value != y.value || x.name != y.name) return false;
  }
  return true;
}

}  // namespace

void sight_memo::restart(long long state, int change_count) {
  state_ = state;
  change_count_ = change_count;
  of_position_.clear();
  distinct_.clear();
  of_hash_.clear();
}

const hex_sight* sight_memo::find(const absolute_position& position) const {
  int index = of_position_.at(position);
  return index >= 0 ? &distinct_[static_cast<size_t>(index)] : nullptr;
}

const hex_sight& sight_memo::keep(const absolute_position& position, const hex_sight& sight) {
  int index = index_of(sight);
  // Clearing comes before the write, so the new position survives it; index still holds, as
  // distinct_ is untouched.
  if (of_position_.blocks() >= static_cast<size_t>(most_blocks)) of_position_.clear();
  of_position_.slot(position) = index;
  return distinct_[static_cast<size_t>(index)];
}

int sight_memo::index_of(const hex_sight& sight) {
  size_t hash = hash_of(sight);
  auto same = of_hash_.equal_range(hash);
  for (auto i = same.first; i != same.second; ++i) {
    // Different sights can share a hash, so only a full comparison settles a match.
    if (same_sight(distinct_[static_cast<size_t>(i->second)], sight)) return i->second;
  }
  // Taken before the push: with three sights kept, the new one gets 3.
  int index = static_cast<int>(distinct_.size());
  distinct_.push_back(sight);
  of_hash_.emplace(hash, index);
  return index;
}

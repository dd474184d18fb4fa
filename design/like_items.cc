#include "design/like_items.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "design/design_config.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

// The indexes 0..count-1 grouped by key_of(index), each group in list order.
template <class Key, class KeyOf>
std::vector<std::vector<int>> groups_by(int count, KeyOf key_of) {
  std::map<Key, int> group_of;
  std::vector<std::vector<int>> groups;
  for (int i = 0; i < count; ++i) {
    auto [entry, added] = group_of.try_emplace(key_of(i), static_cast<int>(groups.size()));
    if (added) groups.emplace_back();
    groups[entry->second].push_back(i);
  }
  return groups;
}

template <class Set>
void number_in_order(const std::vector<int>& group, Set set) {
  if (group.size() < 2) return;
  int number = 0;
  for (int index : group) set(index, ++number);
}

// The weapons of one name, in list order. A weapon whose place overlaps
// another's numbers every weapon of the group that overlaps it, 1, 2, ...
// in list order, and a weapon keeps the number of the last such numbering
// that reaches it. Overlapping is not transitive, so the numberings differ
// from weapon to weapon; but the last one to reach a weapon is that of the
// last sharing weapon in one of its locations. So only those weapons, at
// most one a location, need to number the group, in list order.
void number_same_place(memarr<weapon_item>& weapons, const std::vector<int>& group) {
  const int size = static_cast<int>(group.size());
  std::vector<std::uint32_t> places(size);
  int holders[location_count] = {};
  for (int k = 0; k < size; ++k) {
    places[k] = location_bits(weapons[group[k]].where);
    for (int location = 0; location < location_count; ++location) holders[location] += (places[k] >> location) & 1;
  }
  std::uint32_t shared_places = 0;
  for (int location = 0; location < location_count; ++location) {
    if (holders[location] >= 2) shared_places |= std::uint32_t{1} << location;
  }
  int last_sharer[location_count];
  std::fill(last_sharer, last_sharer + location_count, -1);
  for (int k = 0; k < size; ++k) {
    if ((places[k] & shared_places) == 0) continue;
    for (int location = 0; location < location_count; ++location) {
      if ((places[k] >> location) & 1) last_sharer[location] = k;
    }
  }
  std::vector<int> numbering(last_sharer, last_sharer + location_count);
  std::sort(numbering.begin(), numbering.end());
  numbering.erase(std::unique(numbering.begin(), numbering.end()), numbering.end());
  for (int sharer : numbering) {
    if (sharer < 0) continue;
    int number = 0;
    for (int k = 0; k < size; ++k) {
      if (places[k] & places[sharer]) weapons[group[k]].same_place_number = ++number;
    }
  }
}

}  // namespace

void number_like_items(design_config& config) {
  memarr<weapon_item>& weapons = config.weapons;
  auto weapon_name = [&](int w) { return std::string_view(text_of(weapon_rows()[weapons[w].code].texts[1])); };
  for (const std::vector<int>& group : groups_by<std::string_view>(weapons.count, weapon_name)) {
    number_same_place(weapons, group);
  }
  for (const std::vector<int>& group : groups_by<int>(weapons.count, [&](int w) { return weapons[w].code; })) {
    number_in_order(group, [&](int w, int number) { weapons[w].code_number = number; });
  }
  memarr<ammo_item>& ammunition = config.ammunition;
  auto bin_key = [&](int a) {
    return std::pair<int, std::string_view>(ammunition[a].bin.location,
                                            text_of(ammo_rows()[ammunition[a].code].texts[1]));
  };
  for (const std::vector<int>& group : groups_by<std::pair<int, std::string_view>>(ammunition.count, bin_key)) {
    number_in_order(group, [&](int a, int number) { ammunition[a].number = number; });
  }
}

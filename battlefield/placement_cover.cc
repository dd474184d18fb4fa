#include "battlefield/placement_cover.h"

#include <algorithm>

#include "battlefield/map.h"
#include "battlefield/map_grid.h"

namespace {

struct covered_hex {
  absolute_position at;
  int placement;
};

}  // namespace

placement_cover::placement_cover(const landscape& whole) : land(whole) {
  std::vector<covered_hex> hexes;
  for (int i = 0; i < land.placements.count; ++i) {
    const map_placement& placement = land.placements[i];
    for (int column = 0; column < map_columns; ++column) {
      for (int row = 0; row < map_rows; ++row) {
        if (on_map(column, row)) hexes.push_back({placement.absolute_of({column, row, placement.number}), i});
      }
    }
    note_placement_visits(map_columns * map_rows);
  }
  std::sort(hexes.begin(), hexes.end(), [](const covered_hex& a, const covered_hex& b) {
    if (a.at.x != b.at.x) return a.at.x < b.at.x;
    if (a.at.y != b.at.y) return a.at.y < b.at.y;
    return a.placement < b.placement;
  });
  for (const covered_hex& hex : hexes) {
    if (covered.empty() || !(covered.back() == hex.at)) {
      group_of[position_key(hex.at)] = static_cast<int>(covered.size());
      group_starts.push_back(static_cast<int>(placement_indices.size()));
      covered.push_back(hex.at);
    }
    placement_indices.push_back(hex.placement);
  }
  group_starts.push_back(static_cast<int>(placement_indices.size()));
}

placement_cover::range placement_cover::covering(const absolute_position& position) const {
  auto found = group_of.find(position_key(position));
  if (found == group_of.end()) return {nullptr, nullptr};
  const int* indices = placement_indices.data();
  return {indices + group_starts[found->second], indices + group_starts[found->second + 1]};
}

hex_position placement_cover::map_position_of(const absolute_position& position) const {
  range on = covering(position);
  if (on.first == on.last) return land.map_position_of(position);
  const map_placement* best = nullptr;
  for (const int* i = on.first; i != on.last; ++i) {
    const map_placement& placement = land.placements[*i];
    if (best == nullptr || placement.number > best->number) best = &placement;
  }
  return best->map_position_of(position);
}

int placement_cover::level_of(const absolute_position& position) const {
  range on = covering(position);
  if (on.first == on.last) return 0;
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
  if (placement.upside_down()) {
    roads = turned_roads(roads);
    quarters = turned_quarters(quarters);
  }
  road_bits |= roads & roads_in_quarters(quarters);
}

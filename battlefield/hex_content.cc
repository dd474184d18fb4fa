#include "battlefield/hex_geometry.h"
#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/map_directions.h"
#include "battlefield/map_grid.h"
#include "battlefield/placement_cover.h"
#include "lib/log_line.h"

namespace {

long long changes_looked_at = 0;

}  // namespace

long long change_visits() { return changes_looked_at; }

void note_change_visits(long long count) { changes_looked_at += count; }

void landscape::hex_content(const hex_position& hex, ground_row& ground_out, int& level_out) const {
  const map_placement* own = placement_numbered(hex.map);
  absolute_position at = own != nullptr ? own->absolute_of(hex) : absolute_position();
  // Every map the hex lies on adds the roads on its own side of the border;
  // the last of them in placement order gives ground and level.
  bool covered = false, near = false;
  int road_bits = 0;
  for (int i = 0; own != nullptr && i < placements.count; ++i) {
    const map_placement& placement = placements[i];
    if (placement.covers(at)) {
      placement_content(placement, at, ground_out, level_out, road_bits);
      covered = true;
    } else if (placement.is_near(at)) {
      near = true;
    }
  }
  if (!covered) {
    if (!near) {
      log_text(string2().form("Illegal Landscape Content Request: %02d%02d,%d", hex.column, hex.row, hex.map));
    }
    ground_out = ground_table[0];
    level_out = 0;
  }
  for (int i = 0; own != nullptr && i < changes.count; ++i) {
    ++changes_looked_at;
    if (changes[i].kind == change_ground && changes[i].position() == at) {
      ground_out = ground_table[changes[i].value];
      break;
    }
  }
  ground_out.spare = road_bits;
}

void landscape::hex_content(const absolute_position& position, ground_row& ground_out, int& level_out) const {
  hex_content(map_position_of(position), ground_out, level_out);
}

hex_sight landscape::sight_layers(const hex_position& hex) const {
  hex_sight sight;
  ground_row ground;
  hex_content(hex, ground, sight.level);
  sight.top = sight.level + ground.water_depth;
  if (ground.sight_value != 0) {
    sight.layers.insert(-1) = {sight.top, sight.top + ground.sight_height, ground.sight_value, ground.name};
  }
  if (has_map(hex.map)) {
    absolute_position at = absolute_of(hex);
    for (int i = 0; i < changes.count; ++i) {
      if (changes[i].kind == change_smoke && changes[i].position() == at) {
        sight.layers.insert(-1) = {sight.top, sight.top + changes[i].value, 2, "smoke"};
      }
    }
  }
  // Earlier layers win: a later one loses the levels an earlier one holds.
  memarr<sight_layer>& layers = sight.layers;
  for (int i = 0; i < layers.count; ++i) {
    for (int j = i + 1; j < layers.count;) {
      const sight_layer& first = layers[i];
      sight_layer& later = layers[j];
      if (first.low <= later.low && later.low <= first.high) later.low = first.high + 1;
      if (first.low <= later.high && later.high <= first.high) later.high = first.low - 1;
      if (later.high < later.low) {
        layers.remove(j);
      } else {
        ++j;
      }
    }
  }
  return sight;
}

hex_sight landscape::sight_layers(const absolute_position& position) const {
  return sight_layers(map_position_of(position));
}

bool landscape::same_hex(const hex_position& a, const hex_position& b) const {
  return absolute_of(a) == absolute_of(b);
}

int landscape::direction_between(const hex_position& from, const hex_position& to) const {
  return ::direction_between(absolute_of(from), absolute_of(to));
}

int landscape::hex_distance(const hex_position& a, const hex_position& b) const {
  return ::hex_distance(absolute_of(a), absolute_of(b));
}

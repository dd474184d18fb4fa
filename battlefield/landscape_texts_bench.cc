// The texts that describe a whole landscape, on a battlefield far larger
// than the bundled one: 100 maps of open ground corner to corner (each
// with its 0000 on the 1617 of the one before, so the box around them is
// 100 times the area of the maps) and 24,000 burning hexes. Prints the
// time of one display feed and one landinfo layout, and how many times each
// looked at a placement and at a change per line or character written.

#include <chrono>
#include <cstdio>
#include <cstring>

#include "battlefield/landscape.h"
#include "battlefield/map.h"
#include "battlefield/map_grid.h"

namespace {

constexpr int map_count = 100;
constexpr int fire_count = 24000;

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  map plain;
  plain.name = "map plain";
  plain.apply_command(map_command());  // default ground: normal
  plain.finish();

  landscape land;
  // Placing logs a few lines per map on standard error; the figures go to
  // standard output.
  for (int number = 1; number <= map_count; ++number) {
    map_placement placement;
    placement.map_name = "plain";
    placement.number = number;
    placement.map = &plain;
    if (number > 1) {
      placement.own_hex = {0, 0, number};
      placement.other_hex = {16, 17, number - 1};
    }
    land.add_map(placement);
  }
  // Every hex of every map, the corners shared with the map before once.
  for (int number = 1; number <= map_count && land.changes.count < fire_count; ++number) {
    for (int column = 0; column < map_columns && land.changes.count < fire_count; ++column) {
      for (int row = 0; row < map_rows && land.changes.count < fire_count; ++row) {
        if (!on_map(column, row) || (number > 1 && column == 0 && row == 0)) continue;
        absolute_position at = land.absolute_of({column, row, number});
        land.changes.insert(-1) = {change_fire, 0, at.x, at.y};
      }
    }
  }

  long long placements = placement_visits(), changes = change_visits();
  auto start = std::chrono::steady_clock::now();
  memarr<string2> feed = land.feed_text();
  double feed_time = milliseconds_since(start);
  long long feed_bytes = 0;
  for (int i = 0; i < feed.count; ++i) feed_bytes += static_cast<long long>(strlen(feed[i].text)) + 1;
  printf("feed_100_maps_24000_fires: %.1f ms\n", feed_time);
  printf("feed_lines: %d lines\n", feed.count);
  printf("feed_bytes: %lld bytes\n", feed_bytes);
  printf("feed_placement_visits_per_line: %.2f visits\n",
         static_cast<double>(placement_visits() - placements) / feed.count);
  printf("feed_change_visits_per_line: %.2f visits\n", static_cast<double>(change_visits() - changes) / feed.count);

  start = std::chrono::steady_clock::now();
  string2 changes_answer = land.changes_text();
  printf("changes_text_100_maps_24000_fires: %.1f ms\n", milliseconds_since(start));
  printf("changes_text_characters: %zu characters\n", strlen(changes_answer.text));

  placements = placement_visits();
  start = std::chrono::steady_clock::now();
  string2 layout = land.layout_text();
  double layout_time = milliseconds_since(start);
  long long characters = static_cast<long long>(strlen(layout.text));
  printf("layout_100_maps: %.1f ms\n", layout_time);
  printf("layout_characters: %lld characters\n", characters);
  printf("layout_placement_visits_per_character: %.4f visits\n",
         static_cast<double>(placement_visits() - placements) / characters);
  return 0;
}

#pragma once
// Test support: the display feed's hex lines found the plain way, from the
// sorted list of every covered position and a table of every change; the
// order and content that the feed made a column at a time must keep.

#include <map>
#include <string>
#include <utility>

#include "battlefield/ground_table.h"
#include "battlefield/landscape.h"
#include "battlefield/placement_cover.h"

// Each hex's line with its line end.
inline std::string feed_by_sorted_positions(const landscape& land) {
  struct said {
    int burning = 0;
    int smoke = 0;
    int ground = -1;
  };
  std::map<std::pair<int, int>, said> changed;
  for (int i = 0; i < land.changes.count; ++i) {
    const landscape_change& change = land.changes[i];
    said& here = changed[{change.x, change.y}];
    if (change.kind == change_fire) here.burning = 1;
    if (change.kind == change_smoke) here.smoke = change.value;
    if (change.kind == change_ground && here.ground == -1) here.ground = change.value;
  }
  placement_cover cover(land);
  std::string text;
  for (const absolute_position& at : cover.positions()) {
    said here;
    auto found = changed.find({at.x, at.y});
    if (found != changed.end()) here = found->second;
    ground_row ground;
    int level = 0, road_bits = 0;
    placement_cover::range on = cover.covering(at);
    for (const int* i = on.first; i != on.last; ++i) placement_content(land.placements[*i], at, ground, level, road_bits);
    if (here.ground != -1) ground = ground_table[here.ground];
    text += std::to_string(at.x) + "," + std::to_string(at.y) + " " + cover.map_position_of(at).to_text().text + " " +
            ground.code + " " + std::to_string(level);
    for (int d = 0; d < 6; ++d) {
      absolute_position neighbour = at;
      neighbour.step(d, nullptr);
      int flag = (cover.level_of(neighbour) < level ? 1 : 0) + ((road_bits & (1 << d)) ? 2 : 0);
      text += ' ' + std::to_string(flag);
    }
    text += ' ' + std::to_string(here.burning) + " " + std::to_string(here.smoke) + "\n";
  }
  return text;
}

// The lines of feed_text, each with its line end.
inline std::string joined_feed(const landscape& land) {
  memarr<string2> lines = land.feed_text();
  std::string text;
  for (int i = 0; i < lines.count; ++i) text += std::string(lines[i].text) + "\n";
  return text;
}

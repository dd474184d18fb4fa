#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "battlefield/covered_columns.h"
#include "battlefield/hex_lookup.h"
#include "battlefield/landscape.h"
#include "battlefield/map_grid.h"
#include "battlefield/placement_cover.h"

// Each covered hex is visited once, in the walk's order, with the maps
// that cover it and the changes at it found in indexes: the work grows with
// the lines written.
memarr<string2> landscape::feed_text() const {
  placement_cover cover(*this);
  memarr<string2> lines;
  std::string line;
  for (covered_columns walk(*this, cover); !walk.at_end(); walk.next()) {
    line.clear();
    append_feed_line(cover, walk.position(), line);
    lines.insert(-1) = line.c_str();
  }
  return lines;
}

void landscape::append_feed_line(const placement_cover& cover, const absolute_position& at, std::string& text) const {
  // What the changes say of the position: fire, the smoke level, and the
  // ground of the first conversion (-1 when none).
  int burning = 0, smoke = 0, converted = -1;
  long long looked = 0;
  for (const position_change& change : change_index().at(at)) {
    ++looked;
    if (change.kind == change_fire) burning = 1;
    if (change.kind == change_smoke) smoke = change.value;
    if (change.kind == change_ground && converted == -1) converted = change.value;
  }
  note_change_visits(looked);
  hex_position hex = cover.map_position_of(at);
  ground_row ground;
  int level = 0, road_bits = 0;
  placement_cover::range on = cover.covering(at);
  for (const int* i = on.first; i != on.last; ++i) placement_content(placements[*i], at, ground, level, road_bits);
  if (converted != -1) ground = ground_table[converted];
  char number[64];
  snprintf(number, sizeof number, "%d,%d ", at.x, at.y);
  text += number;
  text += hex.to_text().text;
  snprintf(number, sizeof number, " %s %d", ground.code, level);
  text += number;
  for (int d = 0; d < 6; ++d) {
    // Only the neighbour's coordinates are wanted here; one beyond the
    // edge of the landscape lies in the ring around a map and reads as
    // normal ground at level 0.
    absolute_position neighbour = at;
    neighbour.step(d, nullptr);
    int flag = (cover.level_of(neighbour) < level ? 1 : 0) + ((road_bits & (1 << d)) ? 2 : 0);
    snprintf(number, sizeof number, " %d", flag);
    text += number;
  }
  snprintf(number, sizeof number, " %d %d", burning, smoke);
  text += number;
}

long long landscape::covered_count() const {
  if (!covered_count_.built) {
    std::shared_ptr<const placement_cover> cover = shared_cover();
    covered_columns walk(*this, *cover);
    while (!walk.at_end()) walk.next();
    covered_count_.built = std::make_shared<long long>(static_cast<long long>(walk.walked()));
  }
  return *covered_count_.built;
}

string2 landscape::describe_hex(const hex_position& hex) const {
  ground_row ground;
  int level;
  hex_content(hex, ground, level);
  string2 text = string2("Hex ") + hex.to_text() + " is \"" + ground.code;
  text.append_form("\" terrain of level %d.", level);
  position_changes here = has_map(hex.map) ? change_index().at(absolute_of(hex)) : position_changes();
  for (const position_change& change : here) {
    if (change.kind == change_fire) text += " It is currently burning.";
    if (change.kind == change_smoke) text.append_form(" It contains level %d smoke.", change.value);
  }
  text += "\n";
  return text;
}


string2 landscape::changes_text(long long most_characters) const {
  // The changes of each kind and value, in change order, found in one walk:
  // the text is written once, each position appended where it ends.
  std::vector<int> fires;
  std::map<int, std::vector<int>> smoke_by_level;
  std::vector<std::vector<int>> by_ground(ground_count);
  for (int i = 0; i < changes.count; ++i) {
    const landscape_change& change = changes[i];
    if (change.kind == change_fire) fires.push_back(i);
    if (change.kind == change_smoke && change.value >= 0) smoke_by_level[change.value].push_back(i);
    if (change.kind == change_ground && change.value >= 0 && change.value < ground_count) by_ground[change.value].push_back(i);
  }
  std::string text;
  auto too_long = [&] { return most_characters >= 0 && static_cast<long long>(text.size()) > most_characters; };
  // One line: the heading, " <hex>" for each change, the line end. False
  // once the text is longer than allowed.
  auto add_line = [&](const std::string& heading, const std::vector<int>& indices) {
    if (indices.empty()) return true;
    text += heading;
    for (int i : indices) {
      text += ' ';
      text += changes[i].position().to_text(this).text;
      if (too_long()) return false;
    }
    text += '\n';
    return !too_long();
  };
  if (!add_line("Burning hexes:", fires)) return string2();
  for (const auto& [level, indices] : smoke_by_level) {
    if (!add_line("Hexes with level " + std::to_string(level) + " smoke:", indices)) return string2();
  }
  for (int row = 0; row < ground_count; ++row) {
    // The heading ends in a blank and every position begins with one.
    if (!add_line(std::string("Hexes converted to \"") + ground_table[row].name + "\": ", by_ground[row])) return string2();
  }
  if (text.empty()) text = "The Landscape is identical to the original maps.\n";
  if (too_long()) return string2();
  return string2(text.c_str());
}

namespace {

// The character of a map in the layout: '0' plus its number, up to the last
// printable character; a number that has none of its own shows as '*'.
char map_character(int number) {
  return number >= 0 && number <= '~' - '0' ? static_cast<char>('0' + number) : '*';
}

// The smallest box holding the covered positions.
struct layout_box {
  int x_first = 0;
  int x_last = -1;
  int y_first = 0;
  int y_last = -1;

  long long width() const { return static_cast<long long>(x_last) - x_first + 1; }
  long long height() const { return static_cast<long long>(y_last) - y_first + 1; }
  // Each row and its line feed.
  long long text_length() const { return height() * (width() + 1); }
  // Grown to hold the position.
  void take(const absolute_position& at) {
    if (x_last < x_first) {
      *this = {at.x, at.x, at.y, at.y};
      return;
    }
    x_first = std::min(x_first, at.x);
    x_last = std::max(x_last, at.x);
    y_first = std::min(y_first, at.y);
    y_last = std::max(y_last, at.y);
  }
};

layout_box box_of(const std::vector<absolute_position>& covered) {
  layout_box used;
  for (const absolute_position& at : covered) used.take(at);
  return used;
}

// Found from each placement's own hexes as they are walked, without
// gathering the covered positions: a landscape finds the size of its
// layout when it is loaded, and a list of every covered hex of many maps
// would hold far more than their placements.
layout_box box_of(const memarr<map_placement>& placements) {
  layout_box used;
  for (int i = 0; i < placements.count; ++i) {
    const map_placement& placement = placements[i];
    for (int column = 0; column < map_columns; ++column) {
      for (int row = 0; row < map_rows; ++row) {
        if (on_map(column, row)) used.take(placement.absolute_of({column, row, placement.number}));
      }
    }
    note_placement_visits(map_columns * map_rows);
  }
  return used;
}

}  // namespace

long long landscape::layout_length() const {
  if (!layout_length_.built) {
    layout_length_.built = std::make_shared<long long>(box_of(placements).text_length());
  }
  return *layout_length_.built;
}

// The picture is laid out blank and each covered hex is written into its
// place: the work grows with the picture, not with its box times the maps.
string2 landscape::layout_text() const {
  placement_cover cover(*this);
  layout_box used = box_of(cover.positions());
  if (used.x_last < used.x_first) return string2();
  const long long row_length = used.width() + 1;
  std::string picture(static_cast<size_t>(used.text_length()), ' ');
  for (long long row = 0; row < used.height(); ++row) picture[row * row_length + row_length - 1] = '\n';
  for (const absolute_position& at : cover.positions()) {
    long long row = used.y_last - at.y;  // the north at the top
    picture[row * row_length + (at.x - used.x_first)] = map_character(cover.map_position_of(at).map);
  }
  return picture.c_str();
}

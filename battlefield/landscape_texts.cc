#include "battlefield/landscape.h"

memarr<string2> landscape::feed_text() const {
  memarr<string2> lines;
  box all = placement_box();
  for (int x = all.x_first; x <= all.x_last; ++x) {
    for (int y = all.y_first; y <= all.y_last; ++y) {
      absolute_position at(x, y);
      if (!covers(at)) continue;
      int burning = 0, smoke = 0;
      for (int i = 0; i < changes.count; ++i) {
        if (!(changes[i].position() == at)) continue;
        if (changes[i].kind == change_fire) burning = 1;
        if (changes[i].kind == change_smoke) smoke = changes[i].value;
      }
      hex_position hex = map_position_of(at);
      ground_row ground;
      int level;
      hex_content(hex, ground, level);
      string2& line = lines.insert(-1);
      line.form("%d,%d ", x, y);
      line += hex.to_text();
      line.append_form(" %s %d", ground.code, level);
      for (int d = 0; d < 6; ++d) {
        // A neighbour beyond the edge of the landscape lies in the ring
        // around a map and reads as normal ground at level 0.
        absolute_position neighbour = at;
        neighbour.step(d, this);
        ground_row beside;
        int beside_level;
        hex_content(neighbour, beside, beside_level);
        int flag = (beside_level < level ? 1 : 0) + ((ground.spare & (1 << d)) ? 2 : 0);
        line.append_form(" %d", flag);
      }
      line.append_form(" %d %d", burning, smoke);
    }
  }
  return lines;
}

string2 landscape::describe_hex(const hex_position& hex) const {
  ground_row ground;
  int level;
  hex_content(hex, ground, level);
  string2 text = string2("Hex ") + hex.to_text() + " is \"" + ground.code;
  text.append_form("\" terrain of level %d.", level);
  if (has_map(hex.map)) {
    absolute_position at = absolute_of(hex);
    for (int i = 0; i < changes.count; ++i) {
      if (!(changes[i].position() == at)) continue;
      if (changes[i].kind == change_fire) text += " It is currently burning.";
      if (changes[i].kind == change_smoke) text.append_form(" It contains level %d smoke.", changes[i].value);
    }
  }
  text += "\n";
  return text;
}

namespace {

constexpr int any_value = -1;

// " <hex>" for each change of the kind (with the value, unless any_value), in
// change order.
string2 change_positions(const landscape& land, int kind, int value) {
  string2 positions;
  for (int i = 0; i < land.changes.count; ++i) {
    const landscape_change& change = land.changes[i];
    if (change.kind != kind || (value != any_value && change.value != value)) continue;
    positions += string2(" ") + change.position().to_text(&land);
  }
  return positions;
}

}  // namespace

string2 landscape::changes_text() const {
  string2 text;
  string2 fires = change_positions(*this, change_fire, any_value);
  if (fires.at(0) != '\0') text += string2("Burning hexes:") + fires + "\n";
  int highest_smoke = -1;
  for (int i = 0; i < changes.count; ++i) {
    if (changes[i].kind == change_smoke && changes[i].value > highest_smoke) highest_smoke = changes[i].value;
  }
  for (int smoke_level = 0; smoke_level <= highest_smoke; ++smoke_level) {
    string2 positions = change_positions(*this, change_smoke, smoke_level);
    if (positions.at(0) == '\0') continue;
    text.append_form("Hexes with level %d smoke:", smoke_level);
    text += positions + "\n";
  }
  for (int row = 0; row < ground_count; ++row) {
    string2 positions = change_positions(*this, change_ground, row);
    if (positions.at(0) == '\0') continue;
    // The literal ends in a blank and every position begins with one.
    text += string2("Hexes converted to \"") + ground_table[row].name + "\": " + positions + "\n";
  }
  if (text.at(0) == '\0') text = "The Landscape is identical to the original maps.\n";
  return text;
}

string2 landscape::layout_text() const {
  box all = placement_box();
  box used = {0, -1, 0, -1};
  bool any = false;
  for (int x = all.x_first; x <= all.x_last; ++x) {
    for (int y = all.y_first; y <= all.y_last; ++y) {
      if (!covers({x, y})) continue;
      if (!any || x < used.x_first) used.x_first = x;
      if (!any || x > used.x_last) used.x_last = x;
      if (!any || y < used.y_first) used.y_first = y;
      if (!any || y > used.y_last) used.y_last = y;
      any = true;
    }
  }
  string2 text;
  for (int y = used.y_last; any && y >= used.y_first; --y) {
    for (int x = used.x_first; x <= used.x_last; ++x) {
      absolute_position at(x, y);
      text += covers(at) ? static_cast<char>('0' + map_position_of(at).map) : ' ';
    }
    text += "\n";
  }
  return text;
}

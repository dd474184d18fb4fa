#include "battlefield/landscape.h"

#include <cstring>

#include "battlefield/map.h"
#include "battlefield/map_grid.h"
#include "lib/error_core.h"
#include "lib/log_line.h"

const ::map& map_placement::loaded() const {
  if (map == nullptr) panic(__FILE__, __LINE__);
  return *static_cast<const ::map*>(map);
}

absolute_position map_placement::absolute_of(const hex_position& hex) const {
  hex_position on_sheet = upside_down() ? turned_upside_down(hex) : hex;
  return {on_sheet.column + offset.x, map_rows - 1 - on_sheet.row + offset.y};
}

hex_position map_placement::map_position_of(const absolute_position& position) const {
  hex_position hex(position.x - offset.x, map_rows - 1 - (position.y - offset.y), number);
  return upside_down() ? turned_upside_down(hex) : hex;
}

bool map_placement::covers(const absolute_position& position) const {
  hex_position hex = map_position_of(position);
  return on_map(hex.column, hex.row);
}

bool map_placement::is_near(const absolute_position& position) const {
  hex_position hex = map_position_of(position);
  return near_map(hex.column, hex.row) && !on_map(hex.column, hex.row);
}

void change_lines::append(const change_lines& other) {
  message += other.message;
  feed += other.feed;
}

const sight_layer* hex_sight::layer_at(int at) const {
  for (int i = 0; i < layers.count; ++i) {
    if (layers[i].low <= at && at <= layers[i].high) return &layers[i];
  }
  return nullptr;
}

const map_placement* landscape::placement_numbered(int number) const {
  for (int i = 0; i < placements.count; ++i) {
    if (placements[i].number == number) return &placements[i];
  }
  return nullptr;
}

namespace {

// The start-up line of a map placed on the landscape; the name is the
// resource file's, built by concatenation so its length is no limit.
void log_added(const map_placement& added) {
  log_text(string2("added : >") + added.map_name + string2().form("< at %d/%d", added.offset.x, added.offset.y));
}

}  // namespace

void landscape::add_map(const map_placement& placement) {
  if (placements.count == 0) {
    map_placement& added = placements.insert(-1);
    added = placement;
    added.offset = {0, 0};
    log_added(added);
    return;
  }
  if (const map_placement* same = placement_numbered(placement.number)) {
    report_parse_message(placement.where, "double use of map number", true);
    report_parse_message(same->where, "first used here", true);
    return;
  }
  if (placement.other_hex.map == -1) {
    report_parse_message(placement.where, "relative position to other map needed.", true);
    return;
  }
  const map_placement* other = placement_numbered(placement.other_hex.map);
  if (other == nullptr) {
    report_parse_message(placement.where, "reference to undefined map number", true);
    return;
  }
  // The reference hex of the new map goes exactly onto the named hex of the
  // other one, wherever that one lies.
  absolute_position target = other->absolute_of(placement.other_hex);
  map_placement& added = placements.insert(-1);
  added = placement;
  added.offset = {0, 0};
  absolute_position own = added.absolute_of(placement.own_hex);
  log_text(string2().form("own: %d %d -> %d %d", placement.own_hex.column, placement.own_hex.row, own.x, own.y));
  log_text(string2().form("other: %d %d -> %d %d", placement.other_hex.column, placement.other_hex.row, target.x,
                          target.y));
  added.offset = {target.x - own.x, target.y - own.y};
  log_added(added);
}

void landscape::add_hex_statement(const hex_statement& statement) {
  if (changes.count != 0) panic(__FILE__, __LINE__);
  for (int i = 0; i < hex_statements.count; ++i) {
    if (hex_statements[i].kind == statement.kind && hex_statements[i].hex == statement.hex) {
      hex_statements[i] = statement;
      return;
    }
  }
  hex_statements.insert(-1) = statement;
}

void landscape::finish() {
  for (int i = 0; i < placements.count; ++i) {
    needed_resource& entry = needed.insert(-1);
    entry.name = string2("map ") + placements[i].map_name;
    entry.slot = &placements[i].map;
  }
  for (int i = 0; i < hex_statements.count; ++i) {
    const hex_statement& statement = hex_statements[i];
    string2 message;
    if (!has_map(statement.hex.map)) {
      message.form("reference to undefined map #%d", statement.hex.map);
      report_parse_message(statement.where, message, true);
      continue;
    }
    // A change off its map could never be named by a map position again.
    if (!contains_hex(statement.hex)) {
      message = string2("hex ") + statement.hex.to_text() + " lies outside its map";
      report_parse_message(statement.where, message, true);
      continue;
    }
    absolute_position at = absolute_of(statement.hex);
    changes.insert(-1) = {statement.kind, statement.level, at.x, at.y};
  }
  hex_statements.clear();
  check_when_loaded = 1;
}

landscape::box landscape::placement_box() const {
  box all = {0, -1, 0, -1};
  for (int i = 0; i < placements.count; ++i) {
    absolute_position origin = placements[i].offset;
    if (i == 0 || origin.x < all.x_first) all.x_first = origin.x;
    if (i == 0 || origin.x + map_columns - 1 > all.x_last) all.x_last = origin.x + map_columns - 1;
    if (i == 0 || origin.y < all.y_first) all.y_first = origin.y;
    if (i == 0 || origin.y + map_rows - 1 > all.y_last) all.y_last = origin.y + map_rows - 1;
  }
  return all;
}

string2 landscape::check(output_settings*) {
  string2 problems;
  box all = placement_box();
  for (int x = all.x_first; x <= all.x_last; ++x) {
    for (int y = all.y_first; y <= all.y_last; ++y) {
      absolute_position at(x, y);
      int covering[3];
      int count = 0;
      for (int i = 0; i < placements.count && count < 3; ++i) {
        if (placements[i].covers(at)) covering[count++] = i;
      }
      if (count > 2) {
        problems.append_form("hex %d/%d lies on more than two maps\n", x, y);
      } else if (count == 2) {
        const map_placement& first = placements[covering[0]];
        const map_placement& second = placements[covering[1]];
        hex_position a = first.map_position_of(at), b = second.map_position_of(at);
        ground_row ground_a, ground_b;
        int level_a, level_b;
        first.loaded().content(a.column, a.row, ground_a, level_a);
        second.loaded().content(b.column, b.row, ground_b, level_b);
        if (level_a != level_b || strcmp(ground_a.code, ground_b.code) != 0) {
          problems.append_form("maps %d and %d differ at hex %d/%d\n", first.number, second.number, x, y);
        }
      }
    }
  }
  return problems;
}

void landscape::write(FILE*) { panic(__FILE__, __LINE__); }

bool landscape::has_map(int number) const { return placement_numbered(number) != nullptr; }

bool landscape::contains_hex(const hex_position& hex) const {
  return has_map(hex.map) && on_map(hex.column, hex.row);
}

absolute_position landscape::absolute_of(const hex_position& hex) const {
  const map_placement* placement = placement_numbered(hex.map);
  if (placement == nullptr) panic(__FILE__, __LINE__);
  return placement->absolute_of(hex);
}

namespace {

// Of the placements that pass the test, the one with the highest number
// (the first of equal numbers); nullptr when none passes.
const map_placement* highest_numbered(const memarr<map_placement>& placements, const absolute_position& position,
                                      bool (map_placement::*test)(const absolute_position&) const) {
  const map_placement* best = nullptr;
  for (int i = 0; i < placements.count; ++i) {
    if ((placements[i].*test)(position) && (best == nullptr || placements[i].number > best->number)) {
      best = &placements[i];
    }
  }
  return best;
}

}  // namespace

hex_position landscape::map_position_of(const absolute_position& position) const {
  const map_placement* best = highest_numbered(placements, position, &map_placement::covers);
  if (best == nullptr) best = highest_numbered(placements, position, &map_placement::is_near);
  if (best == nullptr) {
    fprintf(stderr, "error: can't convert %2d/%2d to map coordinates (not on any map)\n", position.x, position.y);
    panic(__FILE__, __LINE__);
  }
  return best->map_position_of(position);
}

bool landscape::covers(const absolute_position& position) const {
  for (int i = 0; i < placements.count; ++i) {
    if (placements[i].covers(position)) return true;
  }
  return false;
}

absolute_position to_absolute(const hex_position& hex, const landscape* land) {
  return land != nullptr ? land->absolute_of(hex) : unplaced_absolute(hex.column, hex.row);
}

hex_position to_map_position(const absolute_position& position, const landscape* land) {
  return land != nullptr ? land->map_position_of(position) : unplaced_map_position(position);
}

bool is_on_landscape(const absolute_position& position, const landscape* land) {
  if (land != nullptr) return land->covers(position);
  hex_position hex = unplaced_map_position(position);
  return on_map(hex.column, hex.row);
}

#include "battlefield/landscape.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battlefield/hex_geometry.h"
#include "battlefield/hex_lookup.h"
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
  return sheet_place{offset, number, flags}.map_position_of(position);
}

namespace {

long long visits = 0;

}  // namespace

long long placement_visits() { return visits + looked_at_list<map_placement>::looks; }

long long hex_statement_visits() { return looked_at_list<hex_statement>::looks; }

void note_placement_visits(long long count) { visits += count; }

bool map_placement::covers(const absolute_position& position) const {
  ++visits;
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
  auto found = placement_of_number.find(number);
  return found != placement_of_number.end() ? &placements[found->second] : nullptr;
}

namespace {

// The start-up line of a map placed on the landscape; the name is the
// resource file's, built by concatenation so its length is no limit.
void log_added(const map_placement& added) {
  log_text(string2("added : >") + added.map_name + string2().form("< at %d/%d", added.offset.x, added.offset.y));
}

}  // namespace

void landscape::add_map(const map_placement& placement) {
  placement_index_.built.reset();
  sight_memo_.built.reset();
  layout_length_.built.reset();
  if (placements_refused) return;
  if (placements.count >= most_map_placements) {
    report_parse_message(placement.where, string2().form("more than %d maps in a landscape", most_map_placements),
                         true);
    placements_refused = true;
    return;
  }
  if (placements.count == 0) {
    placement_of_number[placement.number] = placements.count;
    map_placement& added = placements.insert(-1);
    added = placement;
    added.offset = {0, 0};
    placed_box_ = {0, map_columns - 1, 0, map_rows - 1};
    if (logs_placements) log_added(added);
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
  absolute_position own = placement.absolute_of(placement.own_hex);
  own = {own.x - placement.offset.x, own.y - placement.offset.y};
  absolute_position offset = {target.x - own.x, target.y - own.y};
  if (!within_span(offset, placement.where)) return;
  placement_of_number[placement.number] = placements.count;
  map_placement& added = placements.insert(-1);
  added = placement;
  added.offset = offset;
  if (!logs_placements) return;
  log_text(string2().form("own: %d %d -> %d %d", placement.own_hex.column, placement.own_hex.row, own.x, own.y));
  log_text(string2().form("other: %d %d -> %d %d", placement.other_hex.column, placement.other_hex.row, target.x,
                          target.y));
  log_added(added);
}

bool landscape::within_span(const absolute_position& offset, const parse_position& where) {
  box grown = {std::min(placed_box_.x_first, offset.x), std::max(placed_box_.x_last, offset.x + map_columns - 1),
               std::min(placed_box_.y_first, offset.y), std::max(placed_box_.y_last, offset.y + map_rows - 1)};
  // Told apart so that the message names what the map would pass.
  const char* passed = nullptr;
  if (static_cast<long long>(grown.x_last) - grown.x_first > most_landscape_span) passed = "columns";
  else if (static_cast<long long>(grown.y_last) - grown.y_first > most_landscape_span) passed = "rows";
  if (passed != nullptr) {
    report_parse_message(where, string2().form("the landscape would span more than %d %s", most_landscape_span, passed),
                         true);
    placements_refused = true;
    return false;
  }
  placed_box_ = grown;
  return true;
}

size_t landscape::statement_key_hash::operator()(const statement_key& key) const {
  size_t hash = std::hash<int>()(key.kind);
  for (int part : {key.column, key.row, key.map}) hash = hash * 1000003 ^ std::hash<int>()(part);
  return hash;
}

int& landscape::statement_index(const hex_statement& statement) {
  const hex_position& hex = statement.hex;
  return statement_of_key.try_emplace(statement_key{statement.kind, hex.column, hex.row, hex.map}, -1).first->second;
}

size_t landscape::statement_index_bytes() const {
  // An empty table has no buckets of its own. A node holds the entry, the
  // link to the next and the entry's hash.
  if (statement_of_key.empty()) return 0;
  const size_t node = sizeof(std::pair<const statement_key, int>) + sizeof(void*) + sizeof(size_t);
  return statement_of_key.size() * node + statement_of_key.bucket_count() * sizeof(void*);
}

bool landscape::refuses_smoke_level(int kind, int level, const parse_position& where) {
  if (kind != change_smoke || (level >= lowest_smoke_level && level <= highest_smoke_level)) return false;
  report_parse_message(where,
                       string2().form("smoke level %d lies outside %d to %d", level, lowest_smoke_level,
                                      highest_smoke_level),
                       true);
  return true;
}

void landscape::add_hex_statement(const hex_statement& statement) {
  if (changes.count != 0) panic(__FILE__, __LINE__);
  if (statements_refused) return;
  if (refuses_smoke_level(statement.kind, statement.level, statement.where)) return;
  hex_statement named = statement;
  named.statement = statements_named++;
  add_named_hex(named);
}

// The statement's level is its hexes' level: it is refused once, at the
// first hex, however many the statement names.
void landscape::add_hex_statements(memarr<hex_statement>& hexes, int kind, int level) {
  if (changes.count != 0) panic(__FILE__, __LINE__);
  if (statements_refused || hexes.count == 0) return;
  if (refuses_smoke_level(kind, level, hexes[0].where)) return;
  const int number = statements_named++;
  for (int i = 0; i < hexes.count && !statements_refused; ++i) {
    hex_statement& named = hexes[i];
    named.kind = kind;
    named.level = level;
    named.statement = number;
    add_named_hex(named);
  }
}

void landscape::add_named_hex(const hex_statement& statement) {
  int& index = statement_index(statement);
  hex_statement read = statement;
  read.sequence = statements_read++;
  if (index >= 0) {
    hex_statements[index] = read;
    return;
  }
  if (hex_statements.count >= most_hex_statements) {
    report_parse_message(
        statement.where,
        string2().form("more than %d fire and smoke hexes in a landscape", most_hex_statements), true);
    statements_refused = true;
    return;
  }
  index = hex_statements.count;
  hex_statements.insert(-1) = read;
}

void landscape::finish() {
  for (int i = 0; i < placements.count; ++i) {
    needed_resource& entry = needed.insert(-1);
    entry.name = string2("map ") + placements[i].map_name;
    entry.slot = &placements[i].map;
  }
  // The statements' own index is done with: the changes are indexed by
  // position as they are made.
  decltype(statement_of_key)().swap(statement_of_key);
  // What is wrong with the hexes of one statement is reported at the first
  // of them, in the order the statements were read: a statement's hexes
  // come one after another in this order, as it named them (a later
  // statement on a hex takes it out of the run).
  std::vector<int> in_order(static_cast<size_t>(hex_statements.count));
  for (int i = 0; i < hex_statements.count; ++i) in_order[static_cast<size_t>(i)] = i;
  std::sort(in_order.begin(), in_order.end(),
            [this](int a, int b) { return hex_statements[a].sequence < hex_statements[b].sequence; });
  std::vector<char> sound(static_cast<size_t>(hex_statements.count), 0);
  int undefined_reported = -1, outside_reported = -1;
  for (int i : in_order) {
    const hex_statement& statement = hex_statements[i];
    string2 message;
    if (!has_map(statement.hex.map)) {
      // Named by its first map not placed, whatever others it names.
      if (statement.statement == undefined_reported) continue;
      undefined_reported = statement.statement;
      message.form("reference to undefined map #%d", statement.hex.map);
      report_parse_message(statement.where, message, true);
      continue;
    }
    // A change off its map could never be named by a map position again.
    if (!contains_hex(statement.hex)) {
      if (statement.statement == outside_reported) continue;
      outside_reported = statement.statement;
      message = string2("hex ") + statement.hex.to_text() + " lies outside its map";
      report_parse_message(statement.where, message, true);
      continue;
    }
    sound[static_cast<size_t>(i)] = 1;
  }
  // Each hex takes its place in the changes where it was first named: a
  // statement that names a hex again replaced the earlier one in its place,
  // and a hex two sheets share, named under each sheet's name, is one
  // change where the first of its names stands. The turn end spreads the
  // fires in this order.
  for (int i = 0; i < hex_statements.count; ++i) {
    const hex_statement& statement = hex_statements[i];
    if (sound[static_cast<size_t>(i)]) set_change(statement.kind, statement.level, absolute_of(statement.hex));
  }
  // Its value is the one of the statement read last, under whichever name.
  for (int i : in_order) {
    const hex_statement& statement = hex_statements[i];
    if (sound[static_cast<size_t>(i)]) set_change(statement.kind, statement.level, absolute_of(statement.hex));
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

namespace {

// The grid cut into tiles of a map's size: a map covers the tile of its
// origin and at most the three east and north of it.
struct tile {
  int x;
  int y;

  bool operator<(const tile& other) const { return x != other.x ? x < other.x : y < other.y; }
  bool operator==(const tile& other) const { return x == other.x && y == other.y; }
};

int floor_div(int value, int size) { return value >= 0 ? value / size : -((size - 1 - value) / size); }

tile tile_of(const absolute_position& origin) {
  return {floor_div(origin.x, map_columns), floor_div(origin.y, map_rows)};
}

// A placement by the tile of its origin.
struct tiled_placement {
  tile where;
  int index;

  bool operator<(const tiled_placement& other) const {
    return where == other.where ? index < other.index : where < other.where;
  }
};

// The maps covering one hex, the first two in placement order.
struct hex_cover {
  int count = 0;
  int first = 0;
  int second = 0;
};

// A hex that is on more than two maps, or on two that differ there.
struct check_problem {
  int x;
  int y;
  bool on_more_than_two;
  int first_number;
  int second_number;

  // Column by column from the west, and from the south within a column.
  bool operator<(const check_problem& other) const { return x != other.x ? x < other.x : y < other.y; }

  string2 text() const {
    if (on_more_than_two) return string2().form("hex %d/%d lies on more than two maps\n", x, y);
    return string2().form("maps %d and %d differ at hex %d/%d\n", first_number, second_number, x, y);
  }
};

// The first problems in report order, as many as a parse reports errors:
// thousands of maps laid on each other would make a problem of every hex
// of them. Kept as a heap whose top is the last one kept.
class first_problems {
 public:
  void add(const check_problem& problem) {
    if (full()) {
      if (!(problem < kept_.front())) return;
      std::pop_heap(kept_.begin(), kept_.end());
      kept_.pop_back();
    }
    kept_.push_back(problem);
    std::push_heap(kept_.begin(), kept_.end());
  }

  // No problem at column x or east of it would be kept.
  bool full_before(int x) const { return full() && kept_.front().x < x; }

  string2 text() {
    std::sort_heap(kept_.begin(), kept_.end());
    // Joined where appending does not measure what is already there.
    std::string joined;
    for (const check_problem& problem : kept_) joined += problem.text().text;
    return joined.c_str();
  }

 private:
  bool full() const { return static_cast<int>(kept_.size()) >= most_parse_errors; }

  std::vector<check_problem> kept_;
};

}  // namespace

// Each tile that a map reaches is checked on its own, with only the maps
// that reach it, so the work grows with the area of the maps, not with the
// box around them.
string2 landscape::check(output_settings*) {
  // Every position and every text of the game lies on some map.
  if (placements.count == 0) return "the landscape places no map\n";
  std::vector<tiled_placement> by_origin;
  std::vector<tile> tiles;
  for (int i = 0; i < placements.count; ++i) {
    tile origin = tile_of(placements[i].offset);
    by_origin.push_back({origin, i});
    for (int dx = 0; dx <= 1; ++dx) {
      for (int dy = 0; dy <= 1; ++dy) tiles.push_back({origin.x + dx, origin.y + dy});
    }
  }
  std::sort(by_origin.begin(), by_origin.end());
  std::sort(tiles.begin(), tiles.end());
  tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());

  first_problems problems;
  std::vector<int> reaching;
  for (const tile& t : tiles) {
    // Tiles come column by column: those further east add nothing.
    if (problems.full_before(t.x * map_columns)) break;
    reaching.clear();
    for (int dx = -1; dx <= 0; ++dx) {
      for (int dy = -1; dy <= 0; ++dy) {
        tiled_placement first = {{t.x + dx, t.y + dy}, 0};
        for (auto at = std::lower_bound(by_origin.begin(), by_origin.end(), first);
             at != by_origin.end() && at->where == first.where; ++at) {
          reaching.push_back(at->index);
        }
      }
    }
    // Placement order decides which two maps a hex compares.
    std::sort(reaching.begin(), reaching.end());
    const int x_first = t.x * map_columns, y_first = t.y * map_rows;
    hex_cover cover_of[map_columns][map_rows];
    for (int i : reaching) {
      const map_placement& placement = placements[i];
      int x_from = std::max(x_first, placement.offset.x);
      int x_to = std::min(x_first + map_columns, placement.offset.x + map_columns);
      int y_from = std::max(y_first, placement.offset.y);
      int y_to = std::min(y_first + map_rows, placement.offset.y + map_rows);
      for (int x = x_from; x < x_to; ++x) {
        for (int y = y_from; y < y_to; ++y) {
          if (!placement.covers(absolute_position(x, y))) continue;
          hex_cover& cover = cover_of[x - x_first][y - y_first];
          if (cover.count == 0) cover.first = i;
          if (cover.count == 1) cover.second = i;
          ++cover.count;
        }
      }
    }
    for (int x = x_first; x < x_first + map_columns; ++x) {
      for (int y = y_first; y < y_first + map_rows; ++y) {
        const hex_cover& cover = cover_of[x - x_first][y - y_first];
        absolute_position at(x, y);
        if (cover.count > 2) {
          problems.add({x, y, true, 0, 0});
        } else if (cover.count == 2) {
          const map_placement& first = placements[cover.first];
          const map_placement& second = placements[cover.second];
          hex_position a = first.map_position_of(at), b = second.map_position_of(at);
          ground_row ground_a, ground_b;
          int level_a, level_b;
          first.loaded().content(a.column, a.row, ground_a, level_a);
          second.loaded().content(b.column, b.row, ground_b, level_b);
          if (level_a != level_b || strcmp(ground_a.code, ground_b.code) != 0) {
            problems.add({x, y, false, first.number, second.number});
          }
        }
      }
    }
  }
  string2 text = problems.text();
  // A sound landscape is played on: its indexes and the size of its layout
  // are found now, not while a player waits for the first answer that asks
  // about a hex or the layout.
  if (text.text[0] == '\0') {
    placement_index();
    change_index();
    layout_length();
    covered_count();
  }
  return text;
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

hex_position landscape::map_position_of(const absolute_position& position) const {
  const sheet_place* naming = placement_index().cover().sheet_naming(position);
  if (naming == nullptr) {
    log_failure_text(
        string2().form("error: can't convert %2d/%2d to map coordinates (not on any map)", position.x, position.y));
    panic(__FILE__, __LINE__);
  }
  return naming->map_position_of(position);
}

hex_position landscape::nearest_map_position(const absolute_position& position) const {
  const placement_lookup& index = placement_index();
  placement_cover::range on = index.covering(position);
  if (on.first != on.last || index.next_to(position) != -1) return map_position_of(position);
  const map_placement* nearest = nullptr;
  int least = 0;
  for (int i = 0; i < placements.count; ++i) {
    const map_placement& placement = placements[i];
    int distance = ::hex_distance(position, placement.absolute_of({map_columns / 2, map_rows / 2, placement.number}));
    if (nearest == nullptr || distance < least || (distance == least && placement.number > nearest->number)) {
      nearest = &placement;
      least = distance;
    }
  }
  if (nearest == nullptr) panic(__FILE__, __LINE__);
  return nearest->map_position_of(position);
}

bool landscape::covers(const absolute_position& position) const {
  placement_cover::range on = placement_index().covering(position);
  return on.first != on.last;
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

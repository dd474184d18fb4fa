#include "battlefield/map.h"

#include <cstring>
#include <vector>

#include "battlefield/map_directions.h"
#include "lib/error_core.h"

// Where a statement stood, its file named by its place in the reading's
// list of files: a map's thousands of entries all come from one or a few
// files, and a copy of the file name in each would cost an allocation.
struct statement_spot {
  int first_line;
  int first_column;
  int last_line;
  int last_column;
  int file;
};

struct map::reading {
  statement_spot ground_at[map_columns][map_rows];
  statement_spot level_at[map_columns][map_rows];
  statement_spot road_at[map_columns][map_rows][mapdir_count];
  bool level_set[map_columns][map_rows];
  int road_set[map_columns][map_rows];  // bit d: road bit d set by a statement
  statement_spot default_at;
  std::vector<string2> files;

  // The room of the map read last, kept for the next: a fresh block of this
  // size for every map of a large file costs more in the allocator's search
  // than the reading itself.
  static reading* spare;

  static reading* take() {
    if (spare == nullptr) return new reading();
    reading* taken = spare;
    spare = nullptr;
    memset(taken->ground_at, 0, sizeof taken->ground_at);
    memset(taken->level_at, 0, sizeof taken->level_at);
    memset(taken->road_at, 0, sizeof taken->road_at);
    memset(taken->level_set, 0, sizeof taken->level_set);
    memset(taken->road_set, 0, sizeof taken->road_set);
    taken->default_at = statement_spot{};
    taken->files.clear();
    return taken;
  }

  static void give_back(reading* done) {
    if (spare == nullptr) {
      spare = done;
    } else {
      delete done;
    }
  }

  statement_spot spot_of(const parse_position& where) {
    int file = static_cast<int>(files.size()) - 1;
    while (file >= 0 && strcmp(files[file].text, where.file_name.text) != 0) --file;
    if (file < 0) {
      file = static_cast<int>(files.size());
      files.push_back(where.file_name);
    }
    return {where.first_line, where.first_column, where.last_line, where.last_column, file};
  }

  parse_position position_of(const statement_spot& spot) const {
    parse_position where;
    where.first_line = spot.first_line;
    where.first_column = spot.first_column;
    where.last_line = spot.last_line;
    where.last_column = spot.last_column;
    where.file_name = files[spot.file];
    return where;
  }
};

map::reading* map::reading::spare = nullptr;

map::map() : bookkeeping(reading::take()) {
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 0; r < map_rows; ++r) {
      ground[c][r] = -1;
      level[c][r] = 0;
      roads[c][r] = 0;
    }
  }
}

map::map(const map& other) : resource(other), bookkeeping(nullptr) { *this = other; }

map& map::operator=(const map& other) {
  if (this == &other) return *this;
  resource::operator=(other);
  finished = other.finished;
  memcpy(ground, other.ground, sizeof ground);
  memcpy(level, other.level, sizeof level);
  memcpy(roads, other.roads, sizeof roads);
  default_ground = other.default_ground;
  delete bookkeeping;
  bookkeeping = other.bookkeeping != nullptr ? new reading(*other.bookkeeping) : nullptr;
  return *this;
}

map::~map() {
  if (bookkeeping != nullptr) reading::give_back(bookkeeping);
}

string2 map::block_name() const {
  if (strncmp(name.text, "map ", 4) == 0) return string2(name.text + 4);
  return name;
}

void map::content(int column, int row, ground_row& ground_out, int& level_out) const {
  if (!in_map_grid(column, row) || ground[column][row] < 0) panic(__FILE__, __LINE__);
  ground_out = ground_table[ground[column][row]];
  ground_out.spare = roads[column][row];
  level_out = level[column][row];
}

bool map::refuse_outside(const map_command& command, int column, int row) {
  if (in_map_grid(column, row)) return false;
  string2 message;
  message.form("hex %02d%02d lies outside the map", column, row);
  report_parse_message(command.where, message, true);
  return true;
}

void map::apply_command(const map_command& command) {
  if (finished) panic(__FILE__, __LINE__);
  switch (command.kind) {
    case map_default_ground:
      apply_default_ground(command);
      return;
    case map_ground:
    case map_level:
      // The scanner reads any two-digit column and row; both corners are
      // checked before anything is set.
      if (refuse_outside(command, command.from_column, command.from_row)) return;
      if (refuse_outside(command, command.to_column, command.to_row)) return;
      if (command.kind == map_level && (command.value < lowest_map_level || command.value > highest_map_level)) {
        report_parse_message(command.where,
                             string2().form("level %d lies outside %d to %d", command.value, lowest_map_level,
                                            highest_map_level),
                             true);
        return;
      }
      for (int c = command.from_column; c <= command.to_column; ++c) {
        for (int r = command.from_row; r <= command.to_row; ++r) {
          if (command.kind == map_ground) {
            apply_ground(command, c, r);
          } else {
            apply_level(command, c, r);
          }
        }
      }
      return;
    case map_road:
      if (refuse_outside(command, command.from_column, command.from_row)) return;
      if (refuse_outside(command, command.to_column, command.to_row)) return;
      apply_road(command);
      return;
    case map_road_part: {
      if (refuse_outside(command, command.from_column, command.from_row)) return;
      if (command.value < 0 || command.value >= mapdir_count) panic(__FILE__, __LINE__);
      memarr<parse_position> reported;
      set_road_bit(command, command.from_column, command.from_row, command.value, reported);
      return;
    }
    default:
      panic(__FILE__, __LINE__);
  }
}

namespace {

// A value that an earlier statement has set, given again: the warnings,
// and whether the new value replaces the current one. first() gives where
// the earlier statement stood; it is looked up only for a warning shown,
// as a range may give every hex of a map again.
template <typename first_position>
bool replaces_definition(const map_command& command, const char* warning, int current, first_position first) {
  bool replaces = command.value != current;
  if (parse_warning_shown()) {
    report_parse_message(command.where, warning, false);
    report_parse_message(first(), replaces ? "ignoring first definition here" : "first definition here", false);
  }
  return replaces;
}

}  // namespace

void map::apply_default_ground(const map_command& command) {
  if (command.value < 0 || command.value >= ground_count) panic(__FILE__, __LINE__);
  if (default_ground == -1 ||
      replaces_definition(command, "second default content", default_ground,
                          [this] { return bookkeeping->position_of(bookkeeping->default_at); })) {
    default_ground = command.value;
    bookkeeping->default_at = bookkeeping->spot_of(command.where);
  }
}

// A ground row and the road bits of a hex each fit the byte a map keeps.
static_assert(ground_count <= 127 && mapdir_count <= 8);

void map::apply_ground(const map_command& command, int column, int row) {
  if (command.value < 0 || command.value >= ground_count) panic(__FILE__, __LINE__);
  statement_spot& first = bookkeeping->ground_at[column][row];
  if (ground[column][row] == -1 ||
      replaces_definition(command, "second field content", ground[column][row],
                          [&] { return bookkeeping->position_of(first); })) {
    ground[column][row] = command.value;
    first = bookkeeping->spot_of(command.where);
  }
}

void map::apply_level(const map_command& command, int column, int row) {
  statement_spot& first = bookkeeping->level_at[column][row];
  if (!bookkeeping->level_set[column][row]) {
    level[column][row] = command.value;
    first = bookkeeping->spot_of(command.where);
    bookkeeping->level_set[column][row] = true;
    return;
  }
  // The first statement stays the one later ones are reported against.
  if (replaces_definition(command, "second field level", level[column][row],
                          [&] { return bookkeeping->position_of(first); })) {
    level[column][row] = command.value;
  }
}

void map::apply_road(const map_command& command) {
  absolute_position from = unplaced_absolute(command.from_column, command.from_row);
  absolute_position to = unplaced_absolute(command.to_column, command.to_row);
  if (from == to) {
    report_parse_message(command.where, "a road needs two different points in a straight line", true);
    return;
  }
  // Six probes walk out of the start hex side by side; the first to land on
  // the end hex tells the direction of the road.
  absolute_position probes[mapdir_count];
  bool alive[mapdir_count];
  for (int d = 0; d < mapdir_count; ++d) {
    probes[d] = from;
    alive[d] = true;
  }
  int direction = -1;
  for (bool any = true; any && direction == -1;) {
    any = false;
    for (int d = 0; d < mapdir_count && direction == -1; ++d) {
      if (!alive[d]) continue;
      alive[d] = probes[d].step(d, nullptr);
      if (!alive[d]) continue;
      any = true;
      if (probes[d] == to) direction = d;
    }
  }
  if (direction == -1) {
    report_parse_message(command.where, "the two hexes do not lay in a straight line.", true);
    return;
  }
  memarr<parse_position> reported;
  absolute_position at = from;
  while (!(at == to)) {
    hex_position leaving = unplaced_map_position(at);
    set_road_bit(command, leaving.column, leaving.row, direction, reported);
    if (!at.step(direction, nullptr)) panic(__FILE__, __LINE__);
    hex_position entering = unplaced_map_position(at);
    set_road_bit(command, entering.column, entering.row, opposite_direction(direction), reported);
  }
}

void map::set_road_bit(const map_command& command, int column, int row, int direction,
                       memarr<parse_position>& reported) {
  int bit = 1 << direction;
  roads[column][row] |= bit;
  if (!(bookkeeping->road_set[column][row] & bit)) {
    bookkeeping->road_set[column][row] |= bit;
    bookkeeping->road_at[column][row][direction] = bookkeeping->spot_of(command.where);
    return;
  }
  // Each earlier statement is named once per road, however many hexes the
  // two share.
  parse_position earlier = bookkeeping->position_of(bookkeeping->road_at[column][row][direction]);
  if (reported.index_of(earlier) != -1) return;
  reported.insert(-1) = earlier;
  report_parse_message(command.where, "overlaps other road", false);
  report_parse_message(earlier, "first definition here", false);
}

void map::finish() {
  int unset_column = -1, unset_row = -1;
  for (int c = 0; c < map_columns; ++c) {
    for (int r = 0; r < map_rows; ++r) {
      if (ground[c][r] != -1) continue;
      if (default_ground != -1) {
        ground[c][r] = default_ground;
      } else if (on_map(c, r)) {
        if (unset_column == -1) unset_column = c, unset_row = r;
        // Refused below; normal ground keeps every later query in the table.
        ground[c][r] = 0;
      }
    }
  }
  if (unset_column != -1) {
    // The block has been read to its end: the report names the place the
    // reader stands at.
    parse_position here;
    here.first_line = here.last_line = parse_line;
    here.first_column = here.last_column = parse_column;
    here.file_name = parse_file_name;
    string2 message;
    message.form("hex %02d%02d has no ground and there is no default ground", unset_column, unset_row);
    report_parse_message(here, message, true);
  }
  finished = 1;
  reading::give_back(bookkeeping);
  bookkeeping = nullptr;
  read_only = 1;
}

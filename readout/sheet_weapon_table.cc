// The record sheet's weapons inventory: one row per way a weapon can fire
// (weapon, mode and ammunition), with only the columns and spans that some
// row fills. The preparation enumerates the rows and makes their cells; the
// drawing pass writes the rows of one page from those.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "readout/sheet_state.h"
#include "tables/ammo_table.h"
#include "tables/direction_table.h"
#include "tables/location_table.h"
#include "tables/weapon_table.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int cell_size = 25;
constexpr int line_pitch = 35;
constexpr int column_gap = 15;
constexpr int span_shift = 6;
constexpr int location_column = 0;
constexpr int weapon_column = 1;
constexpr int direction_column = 3;
constexpr int direction_mark_text = 4;  // the record-sheet mark of a mount
constexpr int cell_buffer_size = 4096;

// One row of the inventory: a weapon mode with one ammunition row, or none.
struct inventory_row {
  int weapon;
  int mode;
  int ammo;  // ammunition row, -1 none
};

bool needs_ammo(const weapon_mode& mode) { return mode.damage_count == 0; }

// The ammunition rows a weapon fires: its own load, or every row of the
// configuration's bins that feeds its code, each once.
valarr<int> ammo_types(const design_config& config, const weapon_item& weapon) {
  valarr<int> types;
  const weapon_row& row = weapon_rows()[weapon.code];
  if (row.weapon_flags & weapon_single_shot) {
    if (weapon.ammo >= 0) types.insert(-1) = weapon.ammo;
    return types;
  }
  for (int i = 0; i < config.ammunition.count; ++i) {
    int ammo = config.ammunition[i].code;
    if (!word_in_list(row.code, ammo_rows()[ammo].feeds)) continue;
    bool known = false;
    for (int t = 0; t < types.count; ++t) known = known || types[t] == ammo;
    if (!known) types.insert(-1) = ammo;
  }
  return types;
}

// Calls visit(row) for every inventory row of one weapon, in sheet order.
template <typename Visit>
void for_each_weapon_row(const design_config& config, int w, Visit visit) {
  const weapon_item& weapon = config.weapons[w];
  const weapon_row& row = weapon_rows()[weapon.code];
  valarr<int> types = ammo_types(config, weapon);
  if (row.mode_count == 0) {
    std::fprintf(stderr, "%s\n", row.code);
    panic(__FILE__, __LINE__);
  }
  for (int m = 0; m < row.mode_count; ++m) {
    if (needs_ammo(row.modes[m])) {
      if (types.count == 0) {
        string2 message;
        int own = -1;
        ammo_code::check_string(message, own, string2(row.code));
        if (own >= 0) types.insert(-1) = own;
      }
      for (int t = 0; t < types.count; ++t) visit(inventory_row{w, m, types[t]});
    } else {
      if (types.count != 0) {
        std::fprintf(stderr, "weapon: %s %d %d\n", row.code, types.count, row.modes[m].damage_count);
        panic(__FILE__, __LINE__);
      }
      visit(inventory_row{w, m, -1});
    }
  }
}

// The ammunition modes whose texts share one row: every mode of its
// ammunition, or the one pass without ammunition.
int ammo_mode_count(const inventory_row& row) { return row.ammo < 0 ? 1 : ammo_rows()[row.ammo].mode_count; }

bool cell_empty(const string2& text) {
  for (const char* c = text.text; *c != '\0'; ++c)
    if (*c != '\n') return false;
  return true;
}

// Calls line(i, text) for each line i of a cell that holds text. A cell of
// one line (nearly all) is passed as it is; a line of several is copied
// out to be terminated.
template <typename Line>
int for_each_cell_line(const string2& text, Line line) {
  const char* start = text.text;
  const char* end = std::strchr(start, '\n');
  if (end == nullptr) {
    if (*start != '\0') line(0, start);
    return 1;
  }
  char part[cell_buffer_size];
  int count = 0;
  for (;; ++count) {
    size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (length == 0) {
      // an empty line leaves its row free
    } else if (end == nullptr) {
      line(count, start);  // the last line ends where the text does
    } else if (length < sizeof part) {
      std::memcpy(part, start, length);
      part[length] = '\0';
      line(count, part);
    } else {
      string2 long_line;
      long_line.append(start, static_cast<int>(length));
      line(count, long_line.text);
    }
    if (end == nullptr) return count + 1;
    start = end + 1;
    end = std::strchr(start, '\n');
  }
}

void measure_cell(const string2& text, ps_value& width, int& lines) {
  int count = for_each_cell_line(text, [&](int, const char* part) {
    width = sheet_writer->cached_max(width, sheet_writer->cached_string_width(cell_size, part));
  });
  if (count > lines) lines = count;
}

// The tops of the lines of one inventory row, shared by its cells: line i
// stands at top + i * pitch, made when a cell first reaches that line.
class row_lines {
 public:
  explicit row_lines(const ps_value& top) : top_(top) {}
  const ps_value& operator[](int i) {
    while (static_cast<int>(tops_.size()) <= i)
      tops_.push_back(top_ + ps_value(static_cast<int>(tops_.size()) * line_pitch));
    return tops_[i];
  }

 private:
  const ps_value& top_;
  std::vector<ps_value> tops_;
};

void write_cell(const string2& text, int size, const ps_value& x, row_lines& tops) {
  for_each_cell_line(text, [&](int i, const char* part) { sheet_writer->text_centered(part, size, x, tops[i]); });
}

string2 direction_text(int direction) {
  return string2(text_of(direction_table[direction].texts[direction_mark_text]));
}

ps_value left_edge(int column) { return weapon_column_position[column] - weapon_column_width[column] / ps_value(2); }
ps_value right_edge(int column) { return weapon_column_position[column] + weapon_column_width[column] / ps_value(2); }

// What sheet_columns gives one column of one way of firing, its item codes
// printed by `printer` (the design's choice, which depends on all its items
// and so is made once per table); -1 lines for the location and direction
// columns, whose texts come from the weapon itself.
int column_text(const design_config& config, code_printer printer, string2& buffer, int column, int code,
                int weapon_mode, int ammo_row, int ammo_mode) {
  char text[cell_buffer_size];
  text[0] = '\0';  // the location and direction columns write nothing
  int lines = weapon_code::sheet_columns(&weapon_rows()[code], text, weapon_mode, config.tonnage,
                                         ammo_row < 0 ? nullptr : &ammo_rows()[ammo_row], ammo_row < 0 ? 0 : ammo_mode,
                                         column, printer);
  buffer = text;
  return lines;
}

// The text of one cell from its column text: the weapon's locations and
// mount mark in their columns, and its name with its twin number.
int cell_text(const weapon_item& item, string2& buffer, int column, int lines) {
  if (lines == -1) {
    buffer = string2();
    if (column == location_column) {
      for (int i = 0; i < item.where.count(); ++i) {
        bool seen = false;
        for (int j = 0; j < i; ++j) seen = seen || item.where[j] == item.where[i];
        if (seen) continue;
        if (buffer.text[0] != '\0') buffer += '/';
        buffer += to_upper(location_table[item.where[i]].code);
      }
    } else if (column == direction_column) {
      buffer = direction_text(item.direction);
    } else {
      std::fprintf(stderr, "tab %d\n", column);
      panic(__FILE__, __LINE__);
    }
  }
  // The weapon's name takes the number that tells it from its twins.
  if (column == weapon_column && item.same_place_number != 0) {
    const char* end = std::strchr(buffer.text, '\n');
    int at = end != nullptr ? static_cast<int>(end - buffer.text) : static_cast<int>(std::strlen(buffer.text));
    string2 suffix;
    suffix.form(",#%d", item.same_place_number);
    buffer = buffer.substr(0, at) + suffix + buffer.substr(at);
  }
  if (buffer.text[0] == '\0') return 0;
  int count = 1;
  for (const char* c = buffer.text; *c != '\0'; ++c) count += *c == '\n';
  return count;
}

// The column texts of one way of firing: weapon row, mode, ammunition row
// and mode. Twin weapons fire the same ways, so the preparation of a table
// asks sheet_all_columns once for each.
struct firing_texts {
  int code = 0;
  int mode = 0;
  int ammo = 0;
  int ammo_mode = 0;
  string2 texts[sheet_column_count];
  int lines[sheet_column_count] = {};
};

// The ways of firing of the table being prepared: the first `used` of the
// list. The texts depend on the design's tonnage and code printer, so each
// table starts the list anew; the entries stay allocated for the next
// table, which writes every field of those it takes.
class firing_list {
 public:
  void restart() { used_ = 0; }

  const firing_texts& of(const design_config& config, code_printer printer, int code, int mode, int ammo,
                         int ammo_mode) {
    for (int i = 0; i < used_; ++i) {
      const firing_texts& f = entries_[i];
      if (f.code == code && f.mode == mode && f.ammo == ammo && f.ammo_mode == ammo_mode) return f;
    }
    firing_texts& f = used_ < entries_.count ? entries_[used_] : entries_.insert(-1);
    ++used_;
    f.code = code;
    f.mode = mode;
    f.ammo = ammo;
    f.ammo_mode = ammo_mode;
    weapon_code::sheet_all_columns(&weapon_rows()[code], f.texts, f.lines, mode, config.tonnage,
                                   ammo < 0 ? nullptr : &ammo_rows()[ammo], ammo < 0 ? 0 : ammo_mode, printer);
    return f;
  }

 private:
  memarr<firing_texts> entries_;
  int used_ = 0;
};

firing_list table_firings;

}  // namespace

int mech_design::weapon_cell_text(string2& buffer, int column, int weapon, int weapon_mode, int ammo_row,
                                  int ammo_mode) const {
  const weapon_item& item = config.weapons[weapon];
  int lines = column_text(config, code_printer_for(config.collect_tech_flags()), buffer, column, item.code,
                          weapon_mode, ammo_row, ammo_mode);
  return cell_text(item, buffer, column, lines);
}

void mech_design::prepare_weapon_table() {
  for (int c = 0; c < sheet_column_count; ++c) {
    weapon_column_used[c] = 0;
    weapon_column_position[c] = 0;
    weapon_column_width[c] = sheet_writer->cached_string_width(cell_size, sheet_weapon_headers[c]);
  }
  for (int& used : weapon_span_used) used = 0;
  weapon_span_count = 0;
  weapon_span_columns.resize(0);
  weapon_groups.clear();
  weapon_cells.clear();
  weapon_table_rows.resize(0);

  code_printer printer = code_printer_for(config.collect_tech_flags());
  table_firings.restart();
  int row_lines = 0;
  int expected_group = 1;
  bool group_open = false;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_item& weapon = config.weapons[w];
    if (group_open && weapon.sheet_order != expected_group) {
      weapon_groups.last().last_line = row_lines - 1;
      group_open = false;
      ++expected_group;
    }
    if (!group_open && weapon.sheet_order == expected_group) {
      weapon_group& group = weapon_groups.insert(-1);
      group.first_line = row_lines;
      group.direction = weapon.direction;
      group_open = true;
    }
    for_each_weapon_row(config, w, [&](const inventory_row& row) {
      int lines = 0, first_cell = weapon_cells.count;
      for (int am = 0; am < ammo_mode_count(row); ++am) {
        const firing_texts& firing = table_firings.of(config, printer, weapon.code, row.mode, row.ammo, am);
        for (int c = 0; c < sheet_column_count; ++c) {
          string2& text = weapon_cells.insert(-1);
          text = firing.texts[c];
          cell_text(weapon, text, c, firing.lines[c]);
          if (cell_empty(text)) continue;
          weapon_column_used[c] = 1;
          measure_cell(text, weapon_column_width[c], lines);
        }
      }
      row_lines += lines;
      weapon_table_rows.insert(-1) = weapon_table_row{w, first_cell, weapon_cells.count - first_cell, lines};
    });
  }
  if (group_open) weapon_groups.last().last_line = row_lines - 1;

  ps_value running = 30;
  for (int c = 0; c < sheet_column_count; ++c) {
    if (!weapon_column_used[c]) continue;
    weapon_column_position[c] = running + weapon_column_width[c] / ps_value(2);
    running = running + weapon_column_width[c] + ps_value(column_gap);
  }
  // A used span sets its columns and every later one a little apart.
  for (int s = 0; s < 2; ++s) {
    int first = -1;
    for (int c = sheet_spanning_headers[s].first_column; c <= sheet_spanning_headers[s].last_column && first < 0; ++c)
      if (weapon_column_used[c]) first = c;
    if (first < 0) continue;
    weapon_span_used[s] = 1;
    weapon_span_columns.insert(-1) = first;
    ++weapon_span_count;
    for (int c = first; c < sheet_column_count; ++c)
      if (weapon_column_used[c]) weapon_column_position[c] = weapon_column_position[c] + ps_value(span_shift);
  }
  weapon_table_width =
      running - ps_value(column_gap) + ps_value(10 + 20 + 20 + span_shift * weapon_span_count);
}

int weapon_part_height(int lines) { return (lines + 1 + (weapon_span_count > 0 ? 1 : 0)) * line_pitch + 150; }

valarr<weapon_table_part> split_weapon_table(const std::vector<double>& rooms, double page_room) {
  std::vector<int> heights;
  for (int r = 0; r < weapon_table_rows.count; ++r) heights.push_back(weapon_table_rows[r].lines * line_pitch);
  valarr<sheet_part> pages = split_into_pages(heights, weapon_part_height(0), 0, rooms, page_room);
  valarr<weapon_table_part> parts;
  int line = 0;
  for (int p = 0; p < pages.count; ++p) {
    weapon_table_part& part = parts.insert(-1);
    part.first_row = pages[p].first;
    part.end_row = pages[p].end;
    part.first_line = line;
    for (int r = part.first_row; r < part.end_row; ++r) part.lines += weapon_table_rows[r].lines;
    line += part.lines;
  }
  return parts;
}

void mech_design::draw_weapon_table(ps_value x, ps_value y, const weapon_table_part& part) {
  sheet_writer->set_color(ps_color());
  ps_value height = weapon_part_height(part.lines);
  draw_block_frame(x, y, weapon_table_width, height, "Weapons Inventory");
  ps_value t = y + ps_value(sheet_first_line);

  if (weapon_span_count > 0) {
    int used = 0;
    for (int s = 0; s < 2; ++s) {
      if (!weapon_span_used[s]) continue;
      int first = weapon_span_columns[used++], last = first;
      for (int c = first; c <= sheet_spanning_headers[s].last_column; ++c)
        if (weapon_column_used[c]) last = c;
      sheet_writer->text_centered(sheet_spanning_headers[s].title, cell_size,
                                  x + (left_edge(first) + right_edge(last)) / ps_value(2), t);
    }
    t = t + ps_value(line_pitch);
    for (int i = 0; i < weapon_span_columns.count; ++i)
      sheet_writer->vertical_line(x + left_edge(weapon_span_columns[i]) - ps_value(1 + 10),
                                  y + ps_value(sheet_first_line), y + height - ps_value(40), 1);
  }
  // Every text of a column stands at the same x.
  std::vector<ps_value> column_x(sheet_column_count, ps_value(0));
  for (int c = 0; c < sheet_column_count; ++c)
    if (weapon_column_used[c]) column_x[c] = x + weapon_column_position[c];
  for (int c = 0; c < sheet_column_count; ++c)
    if (weapon_column_used[c]) sheet_writer->text_centered(sheet_weapon_headers[c], cell_size, column_x[c], t);
  sheet_writer->horizontal_line(x + ps_value(30), x + weapon_table_width - ps_value(50), t + ps_value(line_pitch), 1);
  t = t + ps_value(45);

  if (weapon_column_used[direction_column] && weapon_groups.count > 0) {
    sheet_writer->set_color(ps_color(0.8));
    for (int g = 0; g < weapon_groups.count; ++g) {
      // The part of the run on this page.
      const weapon_group& group = weapon_groups[g];
      int first = std::max(group.first_line, part.first_line) - part.first_line;
      int last = std::min(group.last_line, part.first_line + part.lines - 1) - part.first_line;
      if (first > last) continue;
      string2 mark = direction_text(group.direction);
      ps_value half = sheet_writer->cached_string_width(cell_size, mark.text) / ps_value(2);
      const ps_value& centre = column_x[direction_column];
      sheet_writer->fill_rectangle(centre - half, t + ps_value(line_pitch * first), centre + half,
                                   t + ps_value(line_pitch * last + 25));
    }
    sheet_writer->set_color(ps_color());
  }

  // The page's rows with the cells the preparation made for them.
  for (int r = part.first_row; r < part.end_row; ++r) {
    const weapon_table_row& row = weapon_table_rows[r];
    bool destroyed = config.weapons[row.weapon].where.hits != 0;
    row_lines tops(t);
    for (int i = 0; i < row.cell_count; ++i) {
      int c = i % sheet_column_count;
      const string2& text = weapon_cells[row.first_cell + i];
      if (!weapon_column_used[c] || cell_empty(text)) continue;
      write_cell(text, cell_size, column_x[c], tops);
    }
    // The row's height in lines, as its preparation measured the same cells.
    for (int line = 0; line < row.lines; ++line) {
      if (destroyed)
        sheet_writer->horizontal_line(x + ps_value(30), x + weapon_table_width - ps_value(50), t + ps_value(17), 1);
      t = t + ps_value(line_pitch);
    }
  }
}

// The record sheet's missile hits table: the rows of the cluster hits table
// for the salvo sizes the unit's weapons can fire.

#include <charconv>
#include <vector>

#include "design/mech_design.h"
#include "readout/sheet_state.h"
#include "tables/weapon_table.h"

namespace {

constexpr int missile_size = 20;
constexpr int missile_columns = 12;  // the salvo size and the rolls 2 to 12
constexpr int salvo_column = cluster_hits_columns - 1;  // the roll of 12 hits the whole salvo
// The cluster rule reads a salvo of 8 from the row of 15, halving it.
constexpr int halved_salvo = 8;
constexpr int halved_from = 15;
// A missile weapon may lose up to this many missiles of a salvo.
constexpr int salvo_losses = 12;

int salvo_of_row(int row) { return cluster_hits_table[row][salvo_column]; }

int row_of_salvo(int salvo) {
  for (int row = 0; row < cluster_hits_rows; ++row)
    if (salvo_of_row(row) == salvo) return row;
  return -1;
}

// The row the cluster rule uses for a salvo: its own, the row of 15 for 8,
// else the nearest; so no salvo a design gives can miss the table.
int cluster_rule_row(int salvo) {
  int row = row_of_salvo(salvo);
  if (row < 0 && salvo == halved_salvo) row = row_of_salvo(halved_from);
  if (row < 0) row = row_of_salvo(nearest_cluster_salvo(salvo));
  return row;
}

void add_once(valarr<int>& sizes, int size) {
  for (int i = 0; i < sizes.count; ++i)
    if (sizes[i] == size) return;
  sizes.insert(-1) = size;
}

// The number a cell shows: the salvo size or the hits of a roll; for the
// header row (row -1) the roll, and no number (-1) for its "#".
int cell_number(int column, int row) {
  if (row < 0) return column == 0 ? -1 : column + 1;
  return column == 0 ? salvo_of_row(row) : cluster_hits_table[row][column - 1];
}

const char* cell_text(int number, char (&digits)[16]) {
  if (number < 0) return "#";
  *std::to_chars(digits, digits + sizeof digits - 1, number).ptr = '\0';
  return digits;
}

// The printed widths of the cells' texts, each asked of the writer once: the
// table repeats a few small numbers in every column.
class cell_widths {
 public:
  ps_value of(int number) {
    int slot = number + 1;  // "#" in slot 0
    if (slot < 0 || slot >= slots) return measured(number);
    if (!known_[slot]) {
      widths_[slot] = measured(number);
      known_[slot] = true;
    }
    return widths_[slot];
  }

 private:
  static constexpr int slots = 64;
  static ps_value measured(int number) {
    char digits[16];
    return sheet_writer->cached_string_width(missile_size, cell_text(number, digits));
  }
  std::vector<ps_value> widths_ = std::vector<ps_value>(slots, ps_value(0));
  bool known_[slots] = {};
};

}  // namespace

int nearest_cluster_salvo(int n) {
  int lower = -1, upper = -1;
  for (int row = 0; row < cluster_hits_rows; ++row) {
    int salvo = salvo_of_row(row);
    if (salvo == n) return n;
    if (salvo < n && (lower < 0 || salvo > lower)) lower = salvo;
    if (salvo > n && (upper < 0 || salvo < upper)) upper = salvo;
  }
  if (upper < 0) return lower;
  if (lower < 0) return upper;
  return n - lower <= upper - n ? lower : upper;
}

void mech_design::measure_missile_table() {
  missile_table_width = 80;
  missile_table_inner_width = 80;
  missile_table_height = 410;
  missile_column_width = 0;
  missile_row_count = 0;
  for (int& used : missile_rows_used) used = 0;

  valarr<int> sizes;
  for (int w = 0; w < config.weapons.count; ++w) {
    const weapon_row& row = weapon_rows()[config.weapons[w].code];
    for (int m = 0; m < row.mode_count; ++m) {
      int salvo = row.modes[m].missiles;
      if (salvo == 0) continue;
      add_once(sizes, salvo);
      if (row.weapon_class != weapon_class_missile) continue;
      for (int k = salvo; k >= salvo - salvo_losses && k > 0; --k) add_once(sizes, nearest_cluster_salvo(k));
    }
  }
  for (int i = 0; i < sizes.count; ++i) {
    int row = cluster_rule_row(sizes[i]);
    if (!missile_rows_used[row]) ++missile_row_count;
    missile_rows_used[row] = 1;
  }

  cell_widths widths;
  for (int column = 0; column < missile_columns; ++column) {
    missile_column_width = sheet_writer->cached_max(missile_column_width, widths.of(cell_number(column, -1)));
    for (int row = 0; row < cluster_hits_rows; ++row) {
      if (!missile_rows_used[row]) continue;
      missile_column_width = sheet_writer->cached_max(missile_column_width, widths.of(cell_number(column, row)));
    }
  }
  missile_table_inner_width = ps_value(80) + ps_value(missile_columns) * missile_column_width;
  missile_table_height = (missile_row_count + 2) * sheet_table_pitch + sheet_frame_extra;
  missile_table_width =
      ps_value(80) + ps_value(missile_columns) *
                         (missile_column_width + sheet_writer->cached_string_width(missile_size, " "));
}

void mech_design::draw_missile_table(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, missile_table_width, missile_table_height, "Missile Hits Table");
  ps_value gap = (missile_table_width - missile_table_inner_width) / ps_value(missile_columns);
  // The salvo column stands one extra gap apart from the roll columns.
  ps_value centre = missile_column_width / ps_value(2);
  ps_value left = x + ps_value(sheet_text_indent);
  for (int column = 0; column < missile_columns; ++column) {
    if (column == 1) centre = centre + missile_column_width + ps_value(2) * gap;
    if (column > 1) centre = centre + missile_column_width + gap;
    ps_value text_x = left + centre;
    char digits[16];
    sheet_writer->text_centered(cell_text(cell_number(column, -1), digits), missile_size, text_x,
                                y + ps_value(sheet_first_line));
    int offset = 2 * sheet_table_pitch;
    for (int row = 0; row < cluster_hits_rows; ++row) {
      if (!missile_rows_used[row]) continue;
      sheet_writer->text_centered(cell_text(cell_number(column, row), digits), missile_size, text_x,
                                  y + ps_value(sheet_first_line + offset));
      offset += sheet_table_pitch;
    }
  }
  sheet_writer->horizontal_line(x + ps_value(sheet_text_indent), x + missile_table_width - ps_value(50),
                                y + ps_value(sheet_first_line + sheet_table_pitch + 15), 1);
}

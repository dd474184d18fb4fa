// The record sheet's ammunition block: every bin with its name, location and
// one circle per shot; used shots are filled, a destroyed bin struck through.

#include <cstring>

#include "design/mech_design.h"
#include "readout/sheet_state.h"
#include "tables/ammo_table.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int bin_width = 162;
constexpr int text_size = 25;
constexpr int line_height = 35;
constexpr int shots_per_row = 10;
constexpr int shot_radius = 6;
constexpr int shot_pitch = 16;
constexpr int bin_gap = 20;

// A bin given by its shots holds those; otherwise its share of a ton.
int bin_shots(const ammo_item& item) {
  if (item.shots != 0 || item.partial_ton == 0) return item.shots;
  return ammo_rows()[item.code].shots_per_ton / item.partial_ton;
}

const char* ammo_name(const ammo_item& item) { return text_of(ammo_rows()[item.code].texts[1]); }

bool two_line_name(const ammo_item& item) { return std::strchr(ammo_name(item), '\n') != nullptr; }

int name_height(const ammo_item& item) { return two_line_name(item) ? 2 * line_height : line_height; }

// Height of the shot circles of r rows: 13 a row, 3 between rows and 5
// more after every fifth row.
int marks_height(int rows) { return rows * 13 + 3 * (rows - 1) + 5 * ((rows - 1) / 5); }

void draw_ammo_marks(int shots, int used, ps_value x, ps_value y) {
  int rows = rows_for(shots, shots_per_row);
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < shots_per_row; ++j) {
      int k = shots_per_row * i + j;
      if (k >= shots) break;
      ps_value centre_x = x + ps_value(shot_radius + shot_pitch * j + 5 * (j / 5));
      ps_value centre_y = y + ps_value(shot_radius + shot_pitch * i + 5 * (i / 5));
      if (k < used)
        sheet_writer->fill_circle(centre_x, centre_y, shot_radius);
      else
        sheet_writer->circle(centre_x, centre_y, shot_radius, 1);
    }
  }
}

}  // namespace

void mech_design::prepare_ammo_block() {
  ammo_lines.clear();
  ammo_block_width = 0;
  ammo_block_height = 0;
  if (config.ammunition.count == 0) return;
  int offset = 0;
  for (int i = 0; i < config.ammunition.count; ++i) {
    const ammo_item& item = config.ammunition[i];
    if (i > 0) offset += bin_gap;
    ammo_lines.insert(-1).y = offset;
    offset += name_height(item) + marks_height(rows_for(bin_shots(item), shots_per_row));
  }
  ammo_block_width = bin_width + 80;
  ammo_block_height = offset + sheet_frame_extra;
}

void mech_design::draw_ammo_block(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, ammo_block_width, ammo_block_height, "Ammo");
  for (int i = 0; i < config.ammunition.count; ++i) {
    const ammo_item& item = config.ammunition[i];
    ps_value top = y + ps_value(sheet_first_line + ammo_lines[i].y);
    ps_value left = x + ps_value(sheet_text_indent + ammo_lines[i].x);
    const char* name = ammo_name(item);
    const char* second = std::strchr(name, '\n');
    string2 label = second != nullptr ? string2(name).substr(0, second - name) : string2(name);
    label.append_form(" (%s", to_upper(location_table[item.bin.location].code).text);
    if (item.number != 0) label.append_form(",#%d", item.number);
    label += ")";
    sheet_writer->text(label.text, text_size, left, top);
    if (second != nullptr) sheet_writer->text(second + 1, text_size, left, top + ps_value(line_height));
    int shots = bin_shots(item);
    draw_ammo_marks(shots, item.shots_used, left, top + ps_value(name_height(item)));
    if (item.bin.hits != 0) {
      ps_value bottom = top + ps_value(name_height(item) + marks_height(rows_for(shots, shots_per_row)));
      sheet_writer->line(left, bottom, x + ps_value(ammo_block_width - 50), top, 0.2);
    }
  }
}

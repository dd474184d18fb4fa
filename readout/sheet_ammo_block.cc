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

// Every label takes two lines, each written small enough to fit the block.
constexpr int label_height = 2 * line_height;

struct label_lines {
  string2 first, second;
};

// The bin's name on the first line, its location ("(LT)", "(RT,#2)" with a
// link number) on the second; a name of two lines keeps its own break and
// the location follows its second line.
label_lines bin_label(const ammo_item& item) {
  const char* name = ammo_name(item);
  string2 location;
  location.form("(%s", to_upper(location_table[item.bin.location].code).text);
  if (item.number != 0) location.append_form(",#%d", item.number);
  location += ")";
  if (const char* second = std::strchr(name, '\n'))
    return {string2(name).substr(0, second - name), string2(second + 1) + " " + location};
  return {string2(name), location};
}

// Height of the shot circles of r rows: 13 a row, 3 between rows and 5
// more after every fifth row.
int marks_height(int rows) { return rows * 13 + 3 * (rows - 1) + 5 * ((rows - 1) / 5); }

void draw_ammo_marks(int shots, int used, ps_value x, ps_value y) {
  int rows = rows_for(shots, shots_per_row);
  for (int i = 0; i < rows; ++i) {
    ps_value centre_y = y + ps_value(shot_radius + shot_pitch * i + 5 * (i / 5));
    for (int j = 0; j < shots_per_row; ++j) {
      int k = shots_per_row * i + j;
      if (k >= shots) break;
      ps_value centre_x = x + ps_value(shot_radius + shot_pitch * j + 5 * (j / 5));
      if (k < used)
        sheet_writer->fill_circle(centre_x, centre_y, shot_radius);
      else
        sheet_writer->circle(centre_x, centre_y, shot_radius, 1);
    }
  }
}

// Where bin i ends within the block: the gap before the next bin, or the
// frame's foot after the last.
int bin_bottom(const memarr<ammo_line>& lines, int block_height, int i) {
  return i + 1 < lines.count ? lines[i + 1].y - bin_gap : block_height - sheet_frame_extra;
}

}  // namespace

valarr<sheet_part> split_ammo_block(const memarr<ammo_line>& lines, int block_height,
                                    const std::vector<double>& rooms, double page_room) {
  std::vector<int> heights;
  for (int i = 0; i < lines.count; ++i) heights.push_back(bin_bottom(lines, block_height, i) - lines[i].y);
  return split_into_pages(heights, sheet_frame_extra, bin_gap, rooms, page_room);
}

int ammo_part_height(const memarr<ammo_line>& lines, int block_height, const sheet_part& part) {
  if (part.end == part.first) return 0;
  return bin_bottom(lines, block_height, part.end - 1) - lines[part.first].y + sheet_frame_extra;
}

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
    offset += label_height + marks_height(rows_for(bin_shots(item), shots_per_row));
  }
  ammo_block_width = bin_width + 80;
  ammo_block_height = offset + sheet_frame_extra;
}

void mech_design::draw_ammo_block(ps_value x, ps_value y, const sheet_part& part) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, ammo_block_width, ammo_part_height(ammo_lines, ammo_block_height, part), "Ammo");
  for (int i = part.first; i < part.end; ++i) {
    const ammo_item& item = config.ammunition[i];
    ps_value top = y + ps_value(sheet_first_line + ammo_lines[i].y - ammo_lines[part.first].y);
    ps_value left = x + ps_value(sheet_text_indent + ammo_lines[i].x);
    label_lines label = bin_label(item);
    int room = ammo_block_width - 2 * sheet_text_indent;
    sheet_writer->text(label.first.text, fitted_size(label.first.text, text_size, room), left, top);
    sheet_writer->text(label.second.text, fitted_size(label.second.text, text_size, room), left,
                       top + ps_value(line_height));
    int shots = bin_shots(item);
    draw_ammo_marks(shots, item.shots_used, left, top + ps_value(label_height));
    if (item.bin.hits != 0) {
      ps_value bottom = top + ps_value(label_height + marks_height(rows_for(shots, shots_per_row)));
      sheet_writer->line(left, bottom, x + ps_value(ammo_block_width - 50), top, 0.2);
    }
  }
}

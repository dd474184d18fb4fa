// The record sheet driver: the print state, the block frame, and the page
// layout that places every block after the preparation passes measured them.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "design/mech_design.h"
#include "readout/sheet_state.h"
#include "tables/location_table.h"

ps_writer* sheet_writer = nullptr;
ps_value armor_label_height = ps_value(0);
memarr<crit_cell> crit_cell_list;
ps_value crit_name_width = ps_value(0);
ps_value heat_sink_block_width = ps_value(0);
int crit_max_hits = 0;
int heat_sink_rows = 0;
int heat_sinks_per_row = 0;
int crit_column_count = 0;
valarr<int> crit_entry_tops[crit_column_limit];
valarr<int> crit_column_entries[crit_column_limit];
ps_value unit_data_width = ps_value(0);
ps_value pilot_data_width = ps_value(0);
ps_value missile_table_width = ps_value(0);
ps_value missile_table_height = ps_value(0);
ps_value missile_table_inner_width = ps_value(0);
ps_value missile_column_width = ps_value(0);
int missile_rows_used[cluster_hits_rows] = {};
int missile_row_count = 0;
ps_value heat_level_width = ps_value(0);
ps_value heat_effect_width = ps_value(0);
ps_value heat_scale_width = ps_value(0);
int heat_scale_lines = 0;
memarr<heat_line> heat_scale_texts;
ps_value weapon_column_position[sheet_column_count] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
ps_value weapon_column_width[sheet_column_count] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int weapon_column_used[sheet_column_count] = {};
int weapon_span_used[2] = {};
int weapon_span_count = 0;
ps_value weapon_table_width = ps_value(0);
memarr<weapon_group> weapon_groups;
valarr<int> weapon_span_columns;
memarr<string2> weapon_cells;
valarr<weapon_table_row> weapon_table_rows;
double armor_diagram_depth = 0;

void draw_block_frame(ps_value x, ps_value y, ps_value width, ps_value height, const char* title) {
  sheet_writer->titled_box(x, y, x + width - ps_value(sheet_shadow), y + height - ps_value(sheet_shadow),
                           sheet_frame_line, sheet_shadow, sheet_shadow, ps_color(sheet_shadow_gray), title,
                           sheet_title_size, sheet_title_pad);
}

namespace {

// The fitted sizes of the texts the sheet has written so far: a sheet
// repeats many slot names ("Heat Sink", "Endo Steel"). Each size is an
// expression of names of the sheet's writer, so the table lasts one sheet.
struct fitted_text {
  int size;
  int room;
  ps_value fitted;
};

// Hashes a text as a std::string_view, so that a lookup copies nothing.
struct text_hash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

std::unordered_map<std::string, fitted_text, text_hash, std::equal_to<>> fitted_texts;

}  // namespace

void forget_fitted_sizes() { fitted_texts.clear(); }

// A text is kept with the first size and room it is fitted to; the same text
// at another size or in another room (a slot named as an ammunition bin) is
// worked out each time.
ps_value fitted_size(const char* text, int size, int room) {
  auto known = fitted_texts.find(std::string_view(text));
  if (known != fitted_texts.end() && known->second.size == size && known->second.room == room)
    return known->second.fitted;
  ps_value fitted = ps_value(size) * ps_value(room) /
                    sheet_writer->cached_max(sheet_writer->cached_string_width(size, text), room);
  if (known == fitted_texts.end()) fitted_texts.emplace(text, fitted_text{size, room, fitted});
  return fitted;
}

void mech_design::print_record_sheet(FILE* stream) {
  sheet_writer = new ps_writer(stream, ps_media::a4);
  forget_fitted_sizes();
  // Nothing else writes to the stream until the sheet is done.
  sheet_writer->hold_output();

  prepare_weapon_table();
  prepare_crit_table();
  layout_armor_diagram();
  measure_heat_scale();
  measure_unit_data();
  measure_pilot_data();
  prepare_ammo_block();
  measure_missile_table();

  sheet_writer->set_line_width(0.1);
  draw_title(0, 0);
  draw_armor_diagram(0, sheet_top);
  ps_value below_diagram = armor_diagram_height + ps_value(sheet_top + sheet_gap);
  draw_crit_table(0, below_diagram);

  ps_value left_width = sheet_writer->cached_max(sheet_left_width, sheet_crit_width);
  // Every block of the right column gets the width of the widest.
  ps_value right_width = sheet_writer->cached_max(unit_data_width, pilot_data_width, heat_scale_width);
  if (missile_row_count != 0) right_width = sheet_writer->cached_max(right_width, missile_table_width);
  unit_data_width = right_width;
  pilot_data_width = right_width;
  heat_scale_width = right_width;
  missile_table_width = right_width;

  ps_value x = left_width + ps_value(sheet_gap);
  int unit_y = sheet_top;
  draw_unit_data(x, unit_y);
  int pilot_y = unit_y + unit_data_rows(config) * sheet_text_pitch + sheet_frame_extra + sheet_gap;
  draw_pilot_data(x, pilot_y);
  int heat_y = pilot_y + pilot_data_rows(config) * sheet_text_pitch + sheet_frame_extra + sheet_gap;
  draw_heat_scale(x, heat_y);
  if (missile_row_count != 0)
    draw_missile_table(x, heat_y + heat_scale_lines * sheet_table_pitch + sheet_frame_extra + sheet_gap);

  // The ammunition block stands beside the critical hit table; the weapons
  // inventory starts below whichever of the two reaches further down. What
  // does not fit goes on to the next pages, below their title: bins at the
  // block's place, weapon rows below them.
  double bottom = sheet_page_bottom(), page_room = bottom - sheet_top;
  valarr<sheet_part> bins;
  if (config.ammunition.count > 0)
    bins = split_ammo_block(ammo_lines, ammo_block_height, {bottom - (sheet_top + armor_diagram_depth + sheet_gap)},
                            page_room);
  auto bins_height = [&](int page) {
    return page < bins.count ? ammo_part_height(ammo_lines, ammo_block_height, bins[page]) : 0;
  };
  int beside_crit_table = std::max(crit_table_height, bins_height(0));
  std::vector<double> rooms = {bottom - (sheet_top + armor_diagram_depth + beside_crit_table + sheet_weapon_gap)};
  for (int p = 1; p < bins.count; ++p) rooms.push_back(page_room - (bins_height(p) + sheet_weapon_gap));
  valarr<weapon_table_part> rows = split_weapon_table(rooms, page_room);
  // Only a table without rows has a part without rows to show.
  auto rows_shown = [&](int page) {
    return page < rows.count && (rows[page].end_row > rows[page].first_row || weapon_table_rows.count == 0);
  };
  ps_value bins_x = ps_value(sheet_left_width) - ps_value(ammo_block_width);
  if (rows_shown(0))
    draw_weapon_table(0, ps_value(sheet_top) + armor_diagram_height + ps_value(beside_crit_table + sheet_weapon_gap),
                      rows[0]);
  if (bins_height(0) > 0) draw_ammo_block(bins_x, below_diagram, bins[0]);
  sheet_writer->show_page();
  for (int p = 1; p < std::max(bins.count, rows.count); ++p) {
    draw_title(0, 0);
    int top = sheet_top;
    if (bins_height(p) > 0) {
      draw_ammo_block(bins_x, top, bins[p]);
      top += bins_height(p) + sheet_weapon_gap;
    }
    if (rows_shown(p)) draw_weapon_table(0, top, rows[p]);
    sheet_writer->show_page();
  }

  delete sheet_writer;
  sheet_writer = nullptr;
  forget_fitted_sizes();
}

// The writer's page and margin are in points.
double sheet_page_bottom() {
  return (sheet_writer->page_height.value - 2 * sheet_writer->margin_y.value) * 254 / 72;
}

double sheet_page_right() { return (sheet_writer->page_width.value - sheet_writer->margin_x.value) * 254 / 72; }

int sheet_location(const string2& code) {
  string2 word = code;
  char* cursor = word.text;
  return location_code::find(&cursor, "");
}

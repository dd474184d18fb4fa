// The record sheet's title and its unit data ("Mech Data") and pilot data
// ("Warrior Data") blocks at the top of the right column.

#include "design/mech_design.h"
#include "readout/sheet_state.h"

namespace {

constexpr char sheet_title[] = "Warstrider Record Sheet";
constexpr int title_size = 70;
constexpr int title_shadow = 4;
constexpr int data_size = 25;
constexpr int unit_value_x = 180;
constexpr int unit_name_indent = 150;  // where the type name's measure starts
constexpr int pilot_value_x = 220;
constexpr int mark_box = 13;    // room of the circle before each hit mark
constexpr int mark_count = 6;   // 3, 5, 7, 9, 11 and dead

// The hit marks as drawn (" 3" .. " 11", " Dead") or as measured, with two
// trailing blanks after the numbers.
string2 hit_mark(int i, bool measured) {
  if (i == mark_count - 1) return string2(" Dead");
  string2 mark;
  mark.form(measured ? " %d  " : " %d", 2 * i + 3);
  return mark;
}

// A row of a data block: its label and value at the block's two columns.
void data_row(const char* label, const char* value, const ps_value& label_x, const ps_value& value_x,
              const ps_value& y, const ps_value& value_size = data_size) {
  sheet_writer->text(label, data_size, label_x, y);
  if (value != nullptr) sheet_writer->text(value, value_size, value_x, y);
}

// The room of the unit's names in the unit data block, the widest the block
// may be, at the right column's place, within the paper: a longer name is
// written smaller.
int unit_name_room() {
  return static_cast<int>(sheet_page_right() - (sheet_left_width + sheet_gap)) - 60 - 20 - unit_name_indent;
}

string2 number_text(int value) {
  string2 text;
  text.form("%d", value);
  return text;
}

}  // namespace

int unit_data_rows(const design_config& config) {
  return 5 + (config.names.name[0] != '\0') + (config.jump != 0);
}

int pilot_data_rows(const design_config& config) {
  return (config.pilot_name[0] != '\0' ? 3 : 2) + (config.piloting != -1 ? 2 : 0);
}

void mech_design::draw_title(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color(sheet_shadow_gray));
  sheet_writer->text(sheet_title, title_size, x + ps_value(title_shadow), y + ps_value(title_shadow));
  sheet_writer->set_color(ps_color());
  sheet_writer->text(sheet_title, title_size, x, y);
}

void mech_design::measure_unit_data() {
  ps_value widest = sheet_writer->cached_max(
      sheet_writer->cached_string_width(sheet_title_size, "Mech Data"),
      sheet_writer->cached_string_width(data_size, "Movement Points:"),
      ps_value(unit_name_indent) +
          sheet_writer->cached_string_width(fitted_size(config.names.full_name, data_size, unit_name_room()),
                                            config.names.full_name));
  unit_data_width = ps_value(60) + widest + ps_value(20);
}

void mech_design::draw_unit_data(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  int rows = unit_data_rows(config);
  draw_block_frame(x, y, unit_data_width, rows * sheet_text_pitch + sheet_frame_extra, "Mech Data");
  int line = 0;
  ps_value label_x = x + ps_value(sheet_text_indent), value_x = x + ps_value(unit_value_x);
  auto row = [&](const char* label, const char* value, const ps_value& size = data_size) {
    data_row(label, value, label_x, value_x, y + ps_value(sheet_first_line + line * sheet_text_pitch), size);
    ++line;
  };
  if (config.names.name[0] != '\0')
    row("name:", config.names.name, fitted_size(config.names.name, data_size, unit_name_room()));
  row("Type:", config.names.full_name, fitted_size(config.names.full_name, data_size, unit_name_room()));
  row("Tonnage:", number_text(config.tonnage / 1000).text);
  row("Movement Points:", nullptr);
  row("  Walking:", number_text(config.walk).text);
  row("  Running:", number_text(config.run).text);
  if (config.jump != 0) row("  Jumping:", number_text(config.jump).text);
}

void mech_design::measure_pilot_data() {
  ps_value width = ps_value(80);
  for (int i = 0; i < mark_count; ++i)
    width = width + ps_value(mark_box) + sheet_writer->cached_string_width(data_size, hit_mark(i, true).text);
  pilot_data_width = width;
}

void mech_design::draw_pilot_data(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, pilot_data_width, pilot_data_rows(config) * sheet_text_pitch + sheet_frame_extra,
                   "Warrior Data");
  ps_value row_y = y + ps_value(sheet_first_line);
  ps_value label_x = x + ps_value(sheet_text_indent), value_x = x + ps_value(pilot_value_x);
  auto row = [&](const char* label, const char* value) {
    data_row(label, value, label_x, value_x, row_y);
    row_y = row_y + ps_value(sheet_text_pitch);
  };
  if (config.pilot_name[0] != '\0') row("Name:", config.pilot_name);
  if (config.piloting != -1) {
    row("Piloting skill:", number_text(config.piloting).text);
    row("Gunnery skill:", number_text(config.gunnery).text);
  }
  row("Hits Taken / Conscious Roll:", nullptr);

  // The six marks spread evenly over the inner width.
  string2 marks[mark_count];
  ps_value widths[mark_count] = {0, 0, 0, 0, 0, 0};
  ps_value free = pilot_data_width - ps_value(80);
  for (int i = 0; i < mark_count; ++i) {
    marks[i] = hit_mark(i, false);
    widths[i] = sheet_writer->cached_string_width(data_size, marks[i].text);
    free = free - ps_value(mark_box) - widths[i];
  }
  ps_value gap = free / ps_value(mark_count - 1);
  ps_value running = label_x;
  for (int i = 0; i < mark_count; ++i) {
    sheet_writer->circle(running + ps_value(4), row_y + ps_value(19), 6, 1);
    running = running + ps_value(mark_box);
    sheet_writer->text(marks[i].text, data_size, running, row_y);
    running = running + widths[i] + gap;
  }
}

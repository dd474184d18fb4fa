// The record sheet's critical hit table: the critical slots of every
// location in the columns the design type gives, the summary of the critical
// systems with a box per hit they can take, and the heat sinks.

#include <cstring>
#include <vector>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "lib/error_core.h"
#include "lib/numbers.h"
#include "readout/sheet_state.h"
#include "tables/actuator_tables.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"
#include "tables/engine_table.h"
#include "tables/location_table.h"
#include "texts/multi_language_text.h"

namespace {

// Turns a design's critical slots, critical systems and heat sinks into columns of entries, in two
// passes. prepare_crit_table measures: it sizes the two boxes, gets the columns from crit_columns,
// and stores the entry codes, their tops and the table height in the design. draw_crit_table then
// reads those members and sends each entry to the method that draws its kind. The prepare pass
// must therefore come first, with the same sheet's writer, since the stored text widths belong to
// that writer. Heights are plain integers while text widths are ps_values, so the vertical layout
// can be computed here.
constexpr char systems_entry[] = "crit";
constexpr char heat_sinks_entry[] = "hs";
constexpr int text_size = 25;
constexpr int entry_gap = 30;
constexpr int middle_column_drop = 60;  // room for the frame's title band
// The pitch is the column width of 345 plus a gap of 30.
constexpr int column_pitch = 375;
constexpr int column_width = 345;
constexpr int slot_pitch = 40;
constexpr int half_gap = 15;  // between the two halves of twelve slots
constexpr int slots_per_half = 6;
constexpr int hit_pitch = 17;
constexpr int hit_radius = 8;
constexpr int sink_pitch = 21;
constexpr int sink_row_pitch = 20;
constexpr int gyro_hits_allowed = 2;

int slot_count(const design_config& config, int location) { return config.slots[location].entries.count; }

// The entry of a column's entry code: a location number or one of the two
// boxes.
int entry_of(const string2& entry) {
  // The two box codes are tested before the text is taken for a location code. Boxes and locations
  // share one int from here on, so code that reads an entry must rule out both boxes before using
  // it as a location index.
  if (std::strcmp(entry.text, systems_entry) == 0) return crit_systems_box;
  if (std::strcmp(entry.text, heat_sinks_entry) == 0) return crit_heat_sinks_box;
  return sheet_location(entry);
}

// These heights must agree with what the draw methods use. Twelve slots give 2 * 15 + 12 * 40 + 25
// = 535, which is 15 more than the drawn slots need, because a gap is also counted after the
// second half. The box heights depend on crit_cell_list and heat_sink_rows, so both boxes must be
// prepared before this is called.
int entry_height(const design_config& config, int entry) {
  if (entry == crit_systems_box) return crit_cell_list.count * 40 + 20;
  if (entry == crit_heat_sinks_box) return heat_sink_rows * sink_row_pitch + 52;
  int s = slot_count(config, entry);
  return (s / slots_per_half) * half_gap + s * slot_pitch + 25;
}

// An odd count has one middle column and an even count has two: of 5 columns only column 2 is
// lowered, of 4 columns both 1 and 2.
int column_start(int column, int count) {
  bool middle = column == count / 2 || (count % 2 == 0 && column == count / 2 - 1);
  return middle ? middle_column_drop : 0;
}

// Valid only after prepare_crit_systems has set the name width and the largest hit count. The 40
// covers the indent of 20 before the names and as much again; four hits add 15 + 4 * 17 + 12 = 95.
ps_value systems_block_width() {
  return ps_value(40) + crit_name_width + ps_value(15 + crit_max_hits * hit_pitch + 12);
}

// Used both to measure the box and to draw its heading, so the measured width fits the text that
// is printed.
string2 heat_sink_label(const design_config& config) {
  string2 label(text_of(heatsinks_table[config.heat_sink_type].texts[1]));
  label.append_form(" (%d)", config.heat_sinks);
  return label;
}

// The slot text without its fill markers, and the fill they ask for.
const char* slot_fill(const char* text, double& gray) {
  // Each marker is two characters long and its second one selects the gray, hence the step of 2.
  // With several markers the last recognised one wins; with none the fill stays 0.9.
  gray = 0.9;
  const char* plain = slot_text(text);
  for (const char* mark = text; mark < plain; mark += 2) {
    if (mark[1] == 'l') gray = 0.95;
    if (mark[1] == 'w') gray = 1.0;
  }
  return plain;
}

// The label is compared as well as the reference, so neighbouring slots that print different texts
// keep separate boxes.
bool same_component(const slot_entry& a, const slot_entry& b) {
  return a.ref.kind == b.ref.kind && a.ref.index == b.ref.index && std::strcmp(a.label, b.label) == 0;
}

}  // namespace

// Uses the layout's own column lists if there are any; otherwise it turns the rows of the first
// diagram block into columns. Rows "-,h,-" and "la,ct,ra" give the columns la; h, ct, crit, hs;
// and ra.
memarr<memarr<string2>> crit_columns(const sheet_layout& layout) {
  memarr<memarr<string2>> columns;
  const critical_table_layout& given = layout.critical_table;
  if (given.given > 0) {
    for (int j = 0; j < given.given; ++j) columns.insert(-1) = string2(given.columns[j]).split(',', 0);
    return columns;
  }
  const diagram_block& group = layout.blocks[0];
  int width = 0;
  memarr<memarr<string2>> rows;
  for (int r = 0; r < group.row_count; ++r) {
    rows.insert(-1) = string2(group.rows[r]).split(',', 0);
    if (rows[r].count > width) width = rows[r].count;
  }
  // The members that hold the entries and tops have a fixed number of columns, so a wider diagram
  // stops here.
  if (width > crit_column_limit) panic(__FILE__, __LINE__);
  for (int j = 0; j < width; ++j) {
    memarr<string2>& entries = columns.insert(-1);
    for (int r = 0; r < rows.count; ++r)
      if (j < rows[r].count && std::strcmp(rows[r][j].text, "-") != 0) entries.insert(-1) = rows[r][j];
    // The two boxes go below the locations of the middle column. With an even width this is the
    // right one of the two middle columns, as 4 / 2 = 2.
    if (j == width / 2) {
      entries.insert(-1) = string2(systems_entry);
      entries.insert(-1) = string2(heat_sinks_entry);
    }
  }
  return columns;
}

// Stretches the gaps so that the column's last entry ends at tallest. Heights of 100, 100 and 100
// with start 60 and tallest 500 leave 500 - 60 - 60 - 300 = 80 spare, so each gap grows by 40 and
// the tops are 60, 230 and 400. A remainder of the division stays below the last entry.
valarr<int> spread_entry_tops(const valarr<int>& heights, int start, int tallest) {
  int entries = heights.count;
  int spare = tallest - entry_gap * (entries - 1) - start;
  for (int i = 0; i < entries; ++i) spare -= heights[i];
  // A lone entry has no gap to spread the spare height over.
  int extra = entries > 1 ? spare / (entries - 1) : 0;
  valarr<int> tops;
  int top = start;
  for (int i = 0; i < entries; ++i) {
    tops.insert(-1) = top;
    top += heights[i] + entry_gap + extra;
  }
  return tops;
}

void mech_design::prepare_crit_systems() {
  crit_cell_list.clear();
  for (int e = 0; e < config.engines.count; ++e) {
    const placed_component& engine = config.engines[e];
    const engine_row& row = engine_table[engine.type];
    for (int k = 0; k < row.critical_count; ++k) {
      crit_cell& cell = crit_cell_list.insert(-1);
      cell.name = row.criticals[k].name;
      cell.hits_allowed = row.criticals[k].hits_allowed;
      // The hit list may be shorter than the engine's list of criticals; entries beyond its end
      // count as not hit.
      cell.hits_taken = k < engine.entry_hits.count ? engine.entry_hits[k] : 0;
    }
  }
  crit_cell& gyro = crit_cell_list.insert(-1);
  gyro.name = "Gyro Hits";
  gyro.hits_allowed = gyro_hits_allowed;
  gyro.hits_taken = count_bits(config.gyro_hits);

  // A cockpit entry counts the hit cockpit slots whose system it names.
  const cockpit_row& cockpit = cockpit_table[config.cockpit.type];
  for (int k = 0; k < cockpit.critical_count; ++k) {
    crit_cell& cell = crit_cell_list.insert(-1);
    cell.name = cockpit.criticals[k].name;
    cell.hits_allowed = cockpit.criticals[k].hits_allowed;
    for (int s = 0; s < cockpit.slot_system_count; ++s) {
      // Bit s of the hits mask stands for cockpit slot s. A hit slot adds to every cockpit entry
      // whose systems list contains its code, so one hit can show in more than one entry.
      if ((config.cockpit.where.hits >> s & 1) &&
          word_in_list(system_table[cockpit.slot_systems[s].system].code, cockpit.criticals[k].systems))
        ++cell.hits_taken;
    }
  }

  crit_name_width = 0;
  crit_max_hits = 0;
  for (int i = 0; i < crit_cell_list.count; ++i) {
    crit_name_width = sheet_writer->cached_max(crit_name_width,
                                               sheet_writer->cached_string_width(text_size, crit_cell_list[i].name.text));
    // The largest number allowed, not taken, sets the box width and the number of mark columns, so
    // every row finds its marks within the box.
    if (crit_cell_list[i].hits_allowed > crit_max_hits) crit_max_hits = crit_cell_list[i].hits_allowed;
  }
}

void mech_design::prepare_heat_sinks() {
  int n = config.heat_sinks;
  const char* name = text_of(heatsinks_table[config.heat_sink_type].texts[1]);
  // Ten to a row needs both at most 20 sinks and a name shorter than 11 characters; a longer name
  // gets the wider rows of 15.
  heat_sinks_per_row = n < 21 && std::strlen(name) < 11 ? 10 : 15;
  heat_sink_rows = rows_for(n, heat_sinks_per_row);
  // The second width is that of a full row of circles: 10 + 210 - 9 = 211 for ten and 15 + 315 - 9
  // = 321 for fifteen, where the first term is the extra 5 for each group of five.
  heat_sink_block_width =
      ps_value(40) + sheet_writer->cached_max(sheet_writer->cached_string_width(text_size, heat_sink_label(config).text),
                                              heat_sinks_per_row / 5 * 5 + heat_sinks_per_row * sink_pitch - 9);
}

void mech_design::prepare_crit_table() {
  // Both boxes are prepared before the columns, because entry_height needs their row counts.
  prepare_heat_sinks();
  prepare_crit_systems();
  memarr<memarr<string2>> columns = crit_columns(design_table[config.design_type].layout);
  crit_column_count = columns.count;
  // All columns are emptied, not just those in use now, so that nothing remains from an earlier
  // layout with more columns.
  for (valarr<int>& tops : crit_entry_tops) tops.resize(0);
  for (valarr<int>& entries : crit_column_entries) entries.resize(0);
  if (crit_column_count == 0) {
    // An empty table is a frame just tall enough for its title band.
    crit_table_height = middle_column_drop + 80;
    return;
  }

  valarr<int> heights[crit_column_limit];
  int tallest = 0;
  for (int j = 0; j < crit_column_count; ++j) {
    const memarr<string2>& entries = columns[j];
    int height = column_start(j, crit_column_count);
    for (int i = 0; i < entries.count; ++i) {
      int entry = crit_column_entries[j].insert(-1) = entry_of(entries[i]);
      heights[j].insert(-1) = entry_height(config, entry);
      // This sum uses the same start, heights and gaps as spread_entry_tops, so the spare height
      // there cannot be negative.
      height += heights[j][i] + (i > 0 ? entry_gap : 0);
    }
    if (height > tallest) tallest = height;
  }
  // The drawing starts its entries 30 below the frame's top, which leaves 50 of the 80 below the
  // tallest column.
  crit_table_height = tallest + 80;

  // A second loop is needed because the gaps depend on the tallest column, known only once all
  // columns are measured.
  for (int j = 0; j < crit_column_count; ++j)
    crit_entry_tops[j] = spread_entry_tops(heights[j], column_start(j, crit_column_count), tallest);
}

void mech_design::draw_crit_table(ps_value x, ps_value y) {
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, sheet_crit_width, crit_table_height, "Critical Hit Table");
  for (int j = 0; j < crit_column_count; ++j) {
    const valarr<int>& entries = crit_column_entries[j];
    ps_value left = x + ps_value(30 + column_pitch * j);
    for (int i = 0; i < entries.count; ++i) {
      ps_value top = y + ps_value(30 + crit_entry_tops[j][i]);
      if (entries[i] == crit_systems_box) {
        // A box is centred in its column by half the difference of the widths. The heat sink box
        // with 15 to a row is at least 361 wide, so its offset is -8 or less and it reaches into
        // the gaps beside the column.
        draw_crit_systems(left + (ps_value(column_width) - systems_block_width()) / ps_value(2), top);
      } else if (entries[i] == crit_heat_sinks_box) {
        draw_heat_sinks(left + (ps_value(column_width) - heat_sink_block_width) / ps_value(2), top);
      } else {
        draw_location_slots(location_table[entries[i]].text, left, top, config.slots[entries[i]]);
      }
    }
  }
}

void mech_design::draw_location_slots(int name_text, ps_value x, ps_value y, const location_slots& slots) {
  sheet_writer->text_centered(text_of(name_text), text_size, x + ps_value(187), y);
  static const char* const slot_numbers[slots_per_half] = {"1.", "2.", "3.", "4.", "5.", "6."};
  ps_value label_x = x + ps_value(25), right_x = x + ps_value(column_width);
  int s = slots.entries.count;
  for (int i = 0; i < s; ++i) {
    const slot_entry& slot = slots.entries[i];
    // Slot 6, the first of the second half, starts at 35 + 240 + 15 = 290, and its number begins
    // again at "1.".
    ps_value top = y + ps_value(35 + slot_pitch * i + half_gap * (i / slots_per_half));
    double gray;
    const char* text = slot_fill(slot.label, gray);
    // Few slot names hold math marks; the others print as they are.
    string2 unmarked;
    // The copy is declared outside the condition because text points into it until the slot is
    // printed.
    if (std::strchr(text, '$') != nullptr) {
      unmarked = without_math_marks(text);
      text = unmarked.text;
    }
    int join = 0;
    // A fill of 30 plus 10 reaches the next slot's top, so slots of one component look like one
    // box. After the sixth slot it must also cross the half gap: 30 + 25 = 55, the distance from
    // slot 5 to slot 6.
    if (i + 1 < s && same_component(slot, slots.entries[i + 1]))
      join = i % slots_per_half == slots_per_half - 1 ? 10 + half_gap : 10;
    sheet_writer->set_color(ps_color(gray));
    sheet_writer->fill_rectangle(label_x, top, right_x, top + ps_value(30 + join));
    sheet_writer->set_color(ps_color());
    sheet_writer->text(slot_numbers[i % slots_per_half], text_size, x, top);
    sheet_writer->text(text, fitted_size(text, text_size, column_width - 25), label_x, top);
    // Single slots are struck through only while the location is intact; a lost location gets one
    // line across all its slots instead.
    if (slots.intact != 0 && slot.ref.value != 0)
      sheet_writer->line(x + ps_value(0.1), top + ps_value(30), x + ps_value(344.9), top, 0.2);
  }
  // Here (s - 1) / 6 counts only the gaps between slots, so the line ends at the last slot's foot:
  // 25 + 480 + 15 = 520 for twelve slots.
  if (slots.intact == 0)
    sheet_writer->line(x + ps_value(0.1), y, x + ps_value(344.9),
                       y + ps_value(25 + slot_pitch * s + half_gap * ((s - 1) / slots_per_half)), 0.2);
}

void mech_design::draw_crit_systems(ps_value x, ps_value y) {
  sheet_writer->box_outline(x, y, x + systems_block_width(), y + ps_value(crit_cell_list.count * 40 + 20), 1);
  ps_value name_x = x + ps_value(20), marks_x = name_x + crit_name_width;
  // The marks of every system stand in the same columns.
  std::vector<ps_value> mark_x;
  for (int h = 0; h < crit_max_hits; ++h) mark_x.push_back(marks_x + ps_value(15 + hit_radius + hit_pitch * h));
  for (int i = 0; i < crit_cell_list.count; ++i) {
    const crit_cell& cell = crit_cell_list[i];
    ps_value top = y + ps_value(10 + 40 * i);
    sheet_writer->text(cell.name.text, text_size, name_x, top);
    ps_value centre_y = top + ps_value(17);
    // Hits beyond the number allowed are not shown, as the loop ends at the last allowed mark.
    for (int h = 0; h < cell.hits_allowed; ++h) {
      if (h < cell.hits_taken)
        sheet_writer->fill_circle(mark_x[h], centre_y, hit_radius);
      else
        sheet_writer->circle(mark_x[h], centre_y, hit_radius, 1);
    }
  }
}

void mech_design::draw_heat_sinks(ps_value x, ps_value y) {
  int n = config.heat_sinks, per_row = heat_sinks_per_row, rows = heat_sink_rows;
  sheet_writer->box_outline(x, y, x + heat_sink_block_width, y + ps_value(rows * sink_row_pitch + 52), 1);
  sheet_writer->text_centered(heat_sink_label(config).text, text_size, x + heat_sink_block_width / ps_value(2),
                              y + ps_value(10));
  int destroyed = 0;
  // Only the number of hit sinks matters here: that many circles are filled from the first one on,
  // whichever sinks were hit.
  for (int i = 0; i < config.heat_sink_locations.count; ++i) destroyed += config.heat_sink_locations[i].hits != 0;
  int missing = rows * per_row - n;
  // With 13 sinks in rows of 10, 7 are missing, so the last row moves right by (7 * 21 + 5) / 2 =
  // 76. A full last row has no shift.
  double last_row_shift = (missing * sink_pitch + (missing / 5) * 5) / 2.0;  // centres a short last row
  // The columns of the rows above the last, made at the first of them.
  std::vector<ps_value> full_row_x;
  for (int r = 0; r < rows; ++r) {
    ps_value centre_y = y + ps_value(10 + 25 + 10 + hit_radius + sink_row_pitch * r);
    for (int c = 0; c < per_row; ++c) {
      int i = r * per_row + c;
      if (i >= n) break;
      bool last_row = r == rows - 1;
      double shift = last_row ? last_row_shift : 0;
      // True only during the first full row, when the list grows by one with each column; later
      // full rows reuse the stored positions.
      if (!last_row && c == static_cast<int>(full_row_x.size()))
        full_row_x.push_back(x + ps_value(shift + 20 + hit_radius + sink_pitch * c + 5 * (c / 5)));
      ps_value centre_x = last_row ? x + ps_value(shift + 20 + hit_radius + sink_pitch * c + 5 * (c / 5))
                                   : full_row_x[c];
      if (i < destroyed)
        sheet_writer->fill_circle(centre_x, centre_y, hit_radius);
      else
        sheet_writer->circle(centre_x, centre_y, hit_radius, 1);
    }
  }
}

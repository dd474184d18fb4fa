// The record sheet's armour diagram: one box per location and group (front
// armour, internal structure, rear armour) with its hit-table lines and one
// mark per point, and light arrows to the box that damage transfers to.

#include <algorithm>
#include <cstring>

#include "design/mech_design.h"
#include "lib/error_core.h"
#include "readout/sheet_state.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/sheet_lines.h"
#include "texts/multi_language_text.h"

namespace {

constexpr int cell_width = 231;  // a box and the gap to the next
constexpr int box_width = 211;
constexpr int row_gap = 20;
constexpr int marks_per_row = 15;
constexpr double mark_radius = 4.8;
constexpr double mark_pitch = 13.6;
constexpr double mark_row_height = 10.6;  // plus 3 between mark rows
constexpr int mark_group_gap = 5;         // after every fifth mark
constexpr int line_pitch = 20;
constexpr int line_size = 15;
constexpr int name_size = 25;
constexpr int label_size = 30;
constexpr int side_left = 1;
constexpr int side_right = 0;
constexpr double right_column_x = 743.0;
constexpr double band_gray = 0.9;
constexpr int arrow_size = 20;

enum group_kind : int { front_armor = 0, rear_armor = 1, internal_structure = 2 };

const design_row& design_type_of(const design_config& config) { return design_table[config.design_type]; }

// A record-sheet text line "label:a/b/c" split at its ':' and two '/'.
struct table_line {
  string2 label;  // with ": " appended
  string2 a, b, c;
};

bool split_table_line(const char* line, table_line& out) {
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr) return false;
  const char* first = std::strchr(colon + 1, '/');
  if (first == nullptr) return false;
  const char* second = std::strchr(first + 1, '/');
  if (second == nullptr) return false;
  out.label.append(line, static_cast<int>(colon - line));
  out.label += ": ";
  out.a.append(colon + 1, static_cast<int>(first - colon - 1));
  out.b.append(first + 1, static_cast<int>(second - first - 1));
  out.c = second + 1;
  return true;
}

constexpr int diagram_gap = -1;

// The locations of a row of the diagram tables ("la,h,ra", "-" a gap),
// diagram_gap for a gap. The tables are constant, so each row is looked up
// once per run and known by its text's address from then on. A memarr
// keeps each element in place as it grows, so the list returned stays valid.
struct diagram_row {
  const char* text = nullptr;
  valarr<int> locations;
};

const valarr<int>& locations_of_row(const char* text) {
  static memarr<diagram_row> known;
  for (int i = 0; i < known.count; ++i)
    if (known[i].text == text) return known[i].locations;
  diagram_row& row = known.insert(-1);
  row.text = text;
  memarr<string2> codes = string2(text).split(',', 0);
  for (int i = 0; i < codes.count; ++i)
    row.locations.insert(-1) = std::strcmp(codes[i].text, "-") == 0 ? diagram_gap : sheet_location(codes[i]);
  return row.locations;
}

// One cell of a diagram row: its location (any for a gap) and its box.
struct diagram_cell {
  int location = loc_any;
  int box = -1;
};

// The lines of one location's boxes as the sheet writes them. The front
// armour, structure and rear armour boxes of a location show the same lines
// (one array of the sheet-line tables), so their texts are split and their
// column widths measured at the first box only; the widths are names of the
// current sheet's writer and so are kept for one sheet.
struct box_lines {
  const char* const* lines = nullptr;
  int count = 0;
  memarr<table_line> parsed;
  valarr<int> invalid;  // indexes of lines without their three columns
  ps_value label_width = ps_value(0);
  // The columns' offsets from the label's end: the middle of the first, the
  // middle of the room up to the box's right edge; and the third's
  // half-width, which its centre stands before that edge.
  ps_value a_offset = ps_value(0);
  ps_value b_offset = ps_value(0);
  ps_value c_half = ps_value(0);
};

memarr<box_lines> sheet_box_lines;

// The lines of a box, split and measured when the sheet first shows them.
const box_lines& lines_of_box(const char* const* lines, int line_count) {
  for (int i = 0; i < sheet_box_lines.count; ++i) {
    const box_lines& known = sheet_box_lines[i];
    if (known.lines == lines && known.count == line_count) return known;
  }
  box_lines& table = sheet_box_lines.insert(-1);
  table.lines = lines;
  table.count = line_count;
  ps_value a_width = 0, c_width = 0;
  for (int i = 0; i < line_count; ++i) {
    table_line& line = table.parsed.insert(-1);
    if (!split_table_line(lines[i], line)) table.invalid.insert(-1) = i;
    table.label_width =
        sheet_writer->cached_max(table.label_width, sheet_writer->cached_string_width(line_size, line.label.text));
    a_width = sheet_writer->cached_max(a_width, sheet_writer->cached_string_width(line_size, line.a.text));
    c_width = sheet_writer->cached_max(c_width, sheet_writer->cached_string_width(line_size, line.c.text));
  }
  table.a_offset = a_width / ps_value(2);
  table.b_offset = (ps_value(box_width) - table.label_width) / ps_value(2);
  table.c_half = c_width / ps_value(2);
  return table;
}

}  // namespace

void mech_design::layout_armor_diagram() {
  armor_boxes.clear();
  armor_links.clear();
  sheet_box_lines.clear();
  ps_value left_height = 20, right_height = 20;
  armor_label_height = 0;
  const sheet_layout& layout = design_type_of(config).layout;
  bool left_used = false, right_used = false;
  for (const diagram_block& group : layout.blocks) {
    if (group.row_count == 0) continue;
    left_used = left_used || group.side == side_left;
    right_used = right_used || group.side == side_right;
  }
  bool first_left = true, first_right = true;
  for (const diagram_block& group : layout.blocks) {
    if (group.row_count == 0) continue;
    if (group.side == side_left) {
      layout_armor_group(20, left_height, group);
      // Room for the label band of the group below.
      if (left_used && right_used && first_left) left_height = left_height + ps_value(90);
      first_left = false;
    } else if (group.side == side_right) {
      layout_armor_group(right_column_x, right_height, group);
      if (left_used && right_used && first_right) {
        armor_label_height = right_height + ps_value(20);
        right_height = right_height + ps_value(90);
      }
      first_right = false;
    } else {
      panic(__FILE__, __LINE__);
    }
  }
  armor_diagram_height = sheet_writer->cached_max(right_height, left_height) + ps_value(120);
  // The boxes' heights are numbers (marks and lines), so the program knows
  // the printer's maximum too.
  armor_diagram_depth = std::max(right_height.value, left_height.value) + 120;
}

void mech_design::layout_armor_group(ps_value x, ps_value& y, const diagram_block& group) {
  int points_column, lost_column;
  switch (group.kind) {
    case front_armor: points_column = armor_front_points; lost_column = armor_front_damage; break;
    case rear_armor: points_column = armor_rear_points; lost_column = armor_rear_damage; break;
    case internal_structure: points_column = armor_structure_points; lost_column = armor_structure_damage; break;
    default: panic(__FILE__, __LINE__);
  }
  const design_row& type = design_type_of(config);
  int first_box = armor_boxes.count;
  memarr<memarr<diagram_cell>> grid;
  for (int r = 0; r < group.row_count; ++r) {
    memarr<diagram_cell>& cells = grid.insert(-1);
    const valarr<int>& locations = locations_of_row(group.rows[r]);
    ps_value running = x;
    int most_points = 0, most_lines = 0;
    int row_first_box = armor_boxes.count;
    for (int i = 0; i < locations.count; ++i) {
      diagram_cell& cell = cells.insert(-1);
      if (locations[i] != diagram_gap) {
        cell.location = locations[i];
        cell.box = armor_boxes.count;
        armor_box& box = armor_boxes.insert(-1);
        box.x = running;
        box.y = y;
        box.location = cell.location;
        box.points = config.armor.table[cell.location][points_column];
        box.lost = config.armor.table[cell.location][lost_column];
        if (box.points > most_points) most_points = box.points;
        int lines = sheet_lines_of(type, cell.location).count;
        if (lines > most_lines) most_lines = lines;
      }
      running = running + ps_value(cell_width);
    }
    int mark_rows = rows_for(most_points, marks_per_row);
    y = y + ps_value(mark_rows * mark_row_height + (most_lines * line_pitch + 33) + 3 * (mark_rows - 1));
    for (int b = row_first_box; b < armor_boxes.count; ++b) armor_boxes[b].bottom = y;
    y = y + ps_value(row_gap);
  }
  y = y - ps_value(row_gap);

  // Arrows towards the neighbouring box that takes the transferred damage.
  auto neighbour = [&](int r, int i) -> const diagram_cell* {
    if (r < 0 || r >= grid.count || i < 0 || i >= grid[r].count) return nullptr;
    return grid[r][i].location == loc_any ? nullptr : &grid[r][i];
  };
  for (int r = 0; r < grid.count; ++r) {
    for (int i = 0; i < grid[r].count; ++i) {
      const diagram_cell& cell = grid[r][i];
      if (cell.location == loc_any) continue;
      int transfer = type.locations[cell.location].transfer;
      const armor_box& box = armor_boxes[cell.box];
      struct {
        const diagram_cell* cell;
        int direction;
      } sides[4] = {{neighbour(r - 1, i), link_up},
                    {neighbour(r + 1, i), link_down},
                    {neighbour(r, i - 1), link_left},
                    {neighbour(r, i + 1), link_right}};
      for (const auto& side : sides) {
        if (side.cell == nullptr || side.cell->location != transfer) continue;
        const armor_box& other = armor_boxes[find_armor_box(transfer, first_box)];
        armor_link& link = armor_links.insert(-1);
        link.direction = side.direction;
        switch (side.direction) {
          case link_up: link.x = box.x + ps_value(box_width / 2.0); link.y = other.bottom + ps_value(30); break;
          case link_down: link.x = box.x + ps_value(box_width / 2.0); link.y = other.y - ps_value(30); break;
          case link_left:
            link.x = box.x - ps_value(row_gap) + ps_value(30);
            link.y = (box.y + box.bottom) / ps_value(2);
            break;
          default:
            link.x = box.x + ps_value(box_width + row_gap - 30);
            link.y = (box.y + box.bottom) / ps_value(2);
            break;
        }
      }
    }
  }
}

int mech_design::find_armor_box(int location, int start) const {
  for (int i = start; i < armor_boxes.count; ++i)
    if (armor_boxes[i].location == location) return i;
  panic(__FILE__, __LINE__);
}

void mech_design::draw_armor_diagram(ps_value x, ps_value y) {
  const design_row& type = design_type_of(config);
  sheet_writer->set_color(ps_color(band_gray));
  sheet_writer->fill_rectangle(x + ps_value(10), y + ps_value(10), x + ps_value(723), y + ps_value(70));
  sheet_writer->fill_rectangle(x + ps_value(733), y + ps_value(10), x + ps_value(1436), y + ps_value(70));
  sheet_writer->set_color(ps_color());
  draw_block_frame(x, y, 1466, armor_diagram_height, "Armor Diagram");
  sheet_writer->text("Front Armor", label_size, x + ps_value(30), y + ps_value(30));
  sheet_writer->text_right("Internal Structure", label_size, x + ps_value(1416), y + ps_value(30));

  ps_value inner_x = x + ps_value(10), inner_y = y + ps_value(70);
  sheet_writer->set_color(ps_color(band_gray));
  for (int i = 0; i < armor_links.count; ++i)
    sheet_writer->fill_shape(inner_x + armor_links[i].x, inner_y + armor_links[i].y, armor_links[i].direction,
                             arrow_size);
  sheet_writer->set_color(ps_color());

  for (int i = 0; i < armor_boxes.count; ++i) {
    const armor_box& box = armor_boxes[i];
    sheet_lines lines = sheet_lines_of(type, box.location);
    draw_location_box(location_table[box.location].text, lines.lines, lines.count, box.points,
                      box.lost, inner_x + box.x, inner_y + box.y, config.slots[box.location].intact,
                      inner_y + box.bottom);
  }

  sheet_writer->vertical_line(x + ps_value(728), y + ps_value(70), y + armor_diagram_height - ps_value(30), 10);
  sheet_writer->set_color(ps_color(band_gray));
  sheet_writer->fill_rectangle(x + ps_value(733), y + ps_value(80) + armor_label_height, x + ps_value(1436),
                               y + ps_value(120) + armor_label_height);
  sheet_writer->set_color(ps_color());
  sheet_writer->text_right("Rear Armor", label_size, x + ps_value(1416), y + ps_value(80) + armor_label_height);
  sheet_writer->horizontal_line(x + ps_value(728), x + ps_value(1446), y + ps_value(75) + armor_label_height, 10);

  // Location "any" holds the points still to be spread, not armour of the unit.
  int front = 0, rear = 0;
  for (int location = 0; location < location_count; ++location) {
    if (location == loc_any) continue;
    front += config.armor.table[location][armor_front_points];
    rear += config.armor.table[location][armor_rear_points];
  }
  string2 value;
  value.form("Armor Value: %d (Front %d, Back %d)", front + rear, front, rear);
  sheet_writer->text(value.text, name_size, x + ps_value(30), y + armor_diagram_height - ps_value(83));
}

void mech_design::draw_location_box(int name_text, const char* const* lines, int line_count, int points,
                                    int lost, ps_value x, ps_value y, int intact, ps_value bottom) {
  sheet_writer->text_centered(text_of(name_text), name_size, x + ps_value(box_width / 2.0), y);

  const box_lines& table = lines_of_box(lines, line_count);
  // Each box reports the invalid lines it would show, the first and the rest.
  for (int k = 0; k < table.invalid.count; ++k)
    (this->*report)(1, "invalid lines for text-rs-hit: %s\n", lines[table.invalid[k]]);
  // The three columns stand at the same x on every line.
  ps_value label_end = x + table.label_width;
  ps_value a_x = label_end + table.a_offset;
  ps_value b_x = label_end + table.b_offset;
  ps_value c_x = x + ps_value(box_width) - table.c_half;
  for (int i = 0; i < table.parsed.count; ++i) {
    const table_line& line = table.parsed[i];
    ps_value line_y = shifted(y, 25 + 8 + line_pitch * i);
    sheet_writer->text(line.label.text, line_size, x, line_y);
    sheet_writer->text_centered(line.a.text, line_size, a_x, line_y);
    sheet_writer->text_centered(line.b.text, line_size, b_x, line_y);
    sheet_writer->text_centered(line.c.text, line_size, c_x, line_y);
  }

  // The centres go straight into the writer's arguments: a box draws up to
  // some dozens of marks, and a named centre would be copied there.
  for (int k = 0; k < points; ++k) {
    int column = k % marks_per_row, row = k / marks_per_row;
    double across = mark_radius + mark_pitch * column + mark_group_gap * (column / 5);
    double down = 25 + 8 + line_pitch * line_count + mark_radius + mark_pitch * row;
    if (k < lost)
      sheet_writer->fill_circle(shifted(x, across), shifted(y, down), mark_radius);
    else
      sheet_writer->circle(shifted(x, across), shifted(y, down), mark_radius, 1);
  }
  if (intact == 0) sheet_writer->line(x, bottom, x + ps_value(box_width), bottom, 0.2);
}

#pragma once
// The working state of the record sheet: globals that the preparation passes
// fill and the drawing passes read. Each sheet resets what it uses, so
// nothing carries from one sheet to the next; only one sheet is drawn at a
// time. Geometry is in tenths of a millimetre from the top-left corner of
// the drawing area.

#include <vector>

#include "lib/ps_value.h"
#include "lib/ps_writer.h"
#include "memarr.h"
#include "readout/sheet_records.h"
#include "string2.h"
#include "tables/weapon_rules.h"

// One critical system of the critical hit table's summary box.
struct crit_cell {
  string2 name;
  int hits_allowed = 0;
  int hits_taken = 0;
};

// A run of weapons of one numbered mount group in the weapons inventory.
struct weapon_group {
  int first_line = 0;
  int last_line = 0;
  int direction = 0;  // mount direction row
};

// One effect line of the heat scale: its level and text.
struct heat_line {
  int level = 0;
  string2 text;
};

// Columns of the critical hit table a design type can give.
inline constexpr int crit_column_limit = 3;

extern ps_writer* sheet_writer;
extern ps_value armor_label_height;
extern memarr<crit_cell> crit_cell_list;
extern ps_value crit_name_width;
extern ps_value heat_sink_block_width;
extern int crit_max_hits;
extern int heat_sink_rows;
extern int heat_sinks_per_row;
extern int crit_column_count;
extern valarr<int> crit_entry_tops[crit_column_limit];
// The entries of each column of the critical hit table, top down: location
// numbers and the two boxes below.
extern valarr<int> crit_column_entries[crit_column_limit];
inline constexpr int crit_systems_box = -1;     // the critical systems
inline constexpr int crit_heat_sinks_box = -2;  // the heat sinks
extern ps_value unit_data_width;
extern ps_value pilot_data_width;
extern ps_value missile_table_width;
extern ps_value missile_table_height;
extern ps_value missile_table_inner_width;
extern ps_value missile_column_width;
extern int missile_rows_used[cluster_hits_rows];
extern int missile_row_count;
extern ps_value heat_level_width;
extern ps_value heat_effect_width;
extern ps_value heat_scale_width;
extern int heat_scale_lines;
// The heat scale's effect lines from the highest level down, as the
// measuring made them for the drawing pass.
extern memarr<heat_line> heat_scale_texts;
extern ps_value weapon_column_position[sheet_column_count];
extern ps_value weapon_column_width[sheet_column_count];
extern int weapon_column_used[sheet_column_count];
extern int weapon_span_used[2];
extern int weapon_span_count;
extern ps_value weapon_table_width;
extern memarr<weapon_group> weapon_groups;
extern valarr<int> weapon_span_columns;
// The text of every cell of the weapons inventory, every column of every
// row and ammunition mode in sheet order, as the preparation made them for
// the drawing pass.
extern memarr<string2> weapon_cells;
// One row of the weapons inventory as the preparation made it: its weapon,
// its cells in weapon_cells (every column of each of its ammunition modes)
// and its text lines.
struct weapon_table_row {
  int weapon = 0;
  int first_cell = 0;
  int cell_count = 0;
  int lines = 0;
};
extern valarr<weapon_table_row> weapon_table_rows;
// The armour diagram's height as a number, for placing the blocks on the page.
extern double armor_diagram_depth;

// Items of the given heights, gap apart, under a frame that adds overhead
// to them, cut into the parts of consecutive pages: page i has rooms[i]
// below the part's top, and each page past the list page_room. A part never
// ends inside an item; a page with its whole room takes at least one item,
// one with less room may take none. A block without items is one part
// without items, on the first page whose room takes its frame.
valarr<sheet_part> split_into_pages(const std::vector<int>& heights, int overhead, int gap,
                                    const std::vector<double>& rooms, double page_room);
// The height of a weapons inventory frame that shows the given row lines.
int weapon_part_height(int lines);
// The weapons inventory cut into the parts of consecutive pages, as
// split_into_pages cuts it.
valarr<weapon_table_part> split_weapon_table(const std::vector<double>& rooms, double page_room);
// The ammunition block of the given bins cut the same way, and the height of
// one part's frame.
valarr<sheet_part> split_ammo_block(const memarr<ammo_line>& lines, int block_height,
                                    const std::vector<double>& rooms, double page_room);
int ammo_part_height(const memarr<ammo_line>& lines, int block_height, const sheet_part& part);

// Frame of every block: a titled box from (x, y) to (x + width - 20,
// y + height - 20) whose shadow ends at (x + width, y + height). Its first
// text line starts at y + sheet_first_line, x + sheet_text_indent.
inline constexpr int sheet_frame_line = 10;
inline constexpr int sheet_shadow = 20;
inline constexpr double sheet_shadow_gray = 0.8;
inline constexpr int sheet_title_size = 40;
inline constexpr int sheet_title_pad = 10;
inline constexpr int sheet_first_line = 90;
inline constexpr int sheet_text_indent = 30;
// A block of n text rows at pitch p is n * p + sheet_frame_extra high.
inline constexpr int sheet_frame_extra = 140;
inline constexpr int sheet_text_pitch = 35;   // unit and pilot data
inline constexpr int sheet_table_pitch = 30;  // heat scale, missile hits table
inline constexpr int sheet_top = 94;          // below the title
inline constexpr int sheet_gap = 40;          // between blocks and columns
inline constexpr int sheet_weapon_gap = 80;   // above the weapons inventory
inline constexpr double sheet_left_width = 1466.0;
inline constexpr int sheet_crit_width = 1175;

// How far down and across the sheet may draw, from the drawing area's top
// left corner: down to the top margin's width above the paper's lower edge,
// across to the paper's right edge (the right column has always gone that far).
double sheet_page_bottom();
double sheet_page_right();

void draw_block_frame(ps_value x, ps_value y, ps_value width, ps_value height, const char* title);

// The size at which a text of the given size fits into room: the size
// itself when it fits, else smaller in proportion (the printer measures).
ps_value fitted_size(const char* text, int size, int room);
// Empties the sizes fitted_size keeps for the sheet being drawn.
void forget_fitted_sizes();

// base + ps_value(step). A plain number base, as nearly every position of a
// sheet is, gives the sum at once: the same number the operator makes, without
// its copies of both operands. The marks of a sheet take thousands of these.
inline ps_value shifted(const ps_value& base, double step) {
  return base.is_number ? ps_value(base.value + step) : base + ps_value(step);
}
inline ps_value shifted(const ps_value& base, int step) {
  return base.is_number ? ps_value(base.value + step) : base + ps_value(step);
}

// n / per taken upwards to a whole number.
inline int rows_for(int n, int per) { return n <= 0 ? 0 : (n + per - 1) / per; }

// The salvo size of the missile hits table row nearest to n; ties go to the
// smaller size, and sizes beyond the table take its last row.
int nearest_cluster_salvo(int n);

struct design_config;
// Text rows of the unit data block (name and jumping rows only when set)
// and of the pilot data block (name and skill rows only when set).
int unit_data_rows(const design_config& config);
int pilot_data_rows(const design_config& config);

// The location number of a location code; an unknown code is reported
// through the location table's lookup.
int sheet_location(const string2& code);

// The entries of each column of the critical hit table: location codes,
// "crit" (the critical systems) and "hs" (the heat sinks). A type that
// gives no columns gets those of its armour diagram's first group: the
// locations of each grid column from the top, the middle column followed by
// the critical systems and the heat sinks, as the two-legged walker's given
// columns are.
struct sheet_layout;
memarr<memarr<string2>> crit_columns(const sheet_layout& layout);

// The tops of a critical-table column's entries of the given heights, the
// first at start and the spare height up to tallest spread over the gaps.
valarr<int> spread_entry_tops(const valarr<int>& heights, int start, int tallest);

// The preparation passes of the record sheet: the sizes and flags they
// leave for the drawing pass.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "readout/movement_effect_text.h"
#include "readout/sheet_test_support.h"

namespace {

TEST(SheetMissileTable, NearestClusterSalvo) {
  struct {
    int n, salvo;
  } cases[] = {
      {2, 2},   {20, 20}, {1, 2},   {3, 2},  // a tie goes to the smaller size
      {7, 6},   {8, 6},   {9, 10},  {12, 10}, {13, 15}, {17, 15}, {18, 20},
      {21, 20}, {40, 20},  // beyond the table: its last row
  };
  for (const auto& c : cases) EXPECT_EQ(nearest_cluster_salvo(c.n), c.salvo) << c.n;
}

TEST(SheetMissileTable, RowsForTheSalvosTheWeaponsFire) {
  struct {
    std::vector<const char*> weapons;
    std::vector<int> rows;  // flags of the rows 2, 4, 5, 6, 10, 15, 20
  } cases[] = {
      {{"ml", "ac10"}, {0, 0, 0, 0, 0, 0, 0}},
      // a missile salvo of 20 may lose up to 12 missiles: 20 down to 8
      {{"lrm20"}, {0, 0, 0, 1, 1, 1, 1}},
      {{"srm2"}, {1, 0, 0, 0, 0, 0, 0}},
      {{"srm6", "srm4"}, {1, 1, 1, 1, 0, 0, 0}},
      // a salvo of 8 has no row: the cluster rule reads the row of 15
      {{"mortar8"}, {0, 0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    sheet_unit unit(design_mech, 50);
    for (const char* code : c.weapons) unit.weapon(code, loc_ct);
    sheet_pass pass;
    unit.design.measure_missile_table();
    int count = 0;
    for (int row = 0; row < cluster_hits_rows; ++row) {
      EXPECT_EQ(missile_rows_used[row], c.rows[row]) << c.weapons[0] << " row " << row;
      count += c.rows[row];
    }
    EXPECT_EQ(missile_row_count, count) << c.weapons[0];
    EXPECT_EQ(missile_table_height.value, (count + 2) * 30 + 140) << c.weapons[0];
  }
}

// The table's column width is the running maximum over the widths of every
// cell's own text, column by column: the header ("#", the rolls 2 to 12),
// then each used row's salvo size and hits.
TEST(SheetMissileTable, ColumnWidthRunsOverEveryCellsText) {
  sheet_unit unit(design_mech, 50);
  unit.weapon("lrm20", loc_ct);
  unit.weapon("srm2", loc_lt);
  sheet_pass pass;
  unit.design.measure_missile_table();
  ASSERT_EQ(missile_row_count, 5);
  std::string out = pass.text();
  std::map<std::string, std::string> width_texts;
  std::regex width("/(cachedsize[0-9]+) /[^ ]+ findfont 20 scalefont setfont \\((.*)\\) stringwidth pop def");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), width); it != std::sregex_iterator(); ++it)
    width_texts[(*it)[1]] = (*it)[2];
  std::vector<std::string> measured;
  std::regex maximum("/cachedmax[0-9]+ [^ ]+ ([^ ]+) max def");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), maximum); it != std::sregex_iterator(); ++it)
    measured.push_back(width_texts[(*it)[1]]);
  std::vector<std::string> cells;
  for (int column = 0; column < 12; ++column) {
    cells.push_back(column == 0 ? "#" : std::to_string(column + 1));
    for (int row = 0; row < cluster_hits_rows; ++row) {
      if (!missile_rows_used[row]) continue;
      const int* hits = cluster_hits_table[row];
      cells.push_back(std::to_string(column == 0 ? hits[cluster_hits_columns - 1] : hits[column - 1]));
    }
  }
  EXPECT_EQ(measured, cells);
}

TEST(SheetDataBlocks, RowsByWhatIsSet) {
  struct {
    const char* name;
    int jump;
    const char* pilot;
    int piloting, gunnery;
    int unit_rows, pilot_rows;
  } cases[] = {
      {"", 0, "", -1, -1, 5, 2},
      {"Hammer", 0, "", -1, 4, 6, 2},  // a gunnery skill alone shows no skills
      {"", 3, "Kay", -1, -1, 6, 3},
      {"Hammer", 3, "", 4, 3, 7, 4},
      {"Hammer", 3, "Kay", 4, 3, 7, 5},
  };
  for (const auto& c : cases) {
    design_config config;
    std::snprintf(config.names.name, 256, "%s", c.name);
    config.jump = c.jump;
    std::snprintf(config.pilot_name, 256, "%s", c.pilot);
    config.piloting = c.piloting;
    config.gunnery = c.gunnery;
    EXPECT_EQ(unit_data_rows(config), c.unit_rows) << c.name << c.jump;
    EXPECT_EQ(pilot_data_rows(config), c.pilot_rows) << c.pilot << c.piloting;
  }
}

// Every level from the highest down to 0 gets a line; a level's further
// effects add lines without repeating its number.
TEST(SheetHeatScale, OneLinePerLevelAndFurtherEffect) {
  sheet_unit unit(design_mech, 50);
  heat_scale& scale = unit.config.heat_scale;
  scale.max_heat = 25;
  scale.effects.insert(-1) = heat_effect{25, heat_movement, -5};
  scale.effects.insert(-1) = heat_effect{25, heat_pilot_no_support, 2};
  scale.effects.insert(-1) = heat_effect{24, heat_to_hit, 4};
  scale.effects.insert(-1) = heat_effect{20, heat_movement, -4};
  sheet_pass pass;
  unit.design.measure_heat_scale();
  EXPECT_EQ(heat_scale_lines, 26 + 1);
  unit.design.draw_heat_scale(0, 0);
  std::string drawn = pass.text();
  for (const char* number : {"(25) show", "(24) show", "(07) show", "(00) show"}) {
    EXPECT_NE(drawn.find(number), std::string::npos) << number;
    EXPECT_EQ(drawn.find(number), drawn.rfind(number)) << number;
  }
  EXPECT_EQ(drawn.find("(26) show"), std::string::npos);
  EXPECT_NE(drawn.find("(No life support: 2 pt. dmg. pilotrix) show"), std::string::npos);
  // Effects of one kind show their own values.
  EXPECT_NE(drawn.find("(-5 Movement points) show"), std::string::npos);
  EXPECT_NE(drawn.find("(-4 Movement points) show"), std::string::npos);
}

TEST(SheetCritTable, EntryTopsSpreadTheSpareHeight) {
  struct {
    std::vector<int> heights;
    int start, tallest;
    std::vector<int> tops;
  } cases[] = {
      {{100, 50}, 60, 300, {60, 250}},          // the last entry ends at the tallest height
      {{100, 100, 100}, 0, 400, {0, 150, 300}},  // 40 spare over two gaps
      {{100, 100, 100}, 0, 401, {0, 150, 300}},  // cut to whole units
      {{280}, 60, 900, {60}},                    // a lone entry: nothing to spread
      {{}, 0, 100, {}},
  };
  for (const auto& c : cases) {
    valarr<int> heights;
    for (int h : c.heights) heights.insert(-1) = h;
    valarr<int> tops = spread_entry_tops(heights, c.start, c.tallest);
    ASSERT_EQ(tops.count, static_cast<int>(c.tops.size()));
    for (int i = 0; i < tops.count; ++i) EXPECT_EQ(tops[i], c.tops[i]) << i;
  }
}

TEST(SheetCritTable, WalkerColumnsAndHeight) {
  sheet_unit unit(design_mech, 50);
  sheet_pass pass;
  unit.design.prepare_crit_table();
  EXPECT_EQ(crit_column_count, 3);
  // Outer columns: two locations of 12 slots ((12 / 6) * 15 + 12 * 40 + 25
  // = 535) and one of 6 (280) with two gaps of 30: 1410, the tallest.
  EXPECT_EQ(unit.design.crit_table_height, 1410 + 80);
  // The middle column starts 60 lower for the frame's title band.
  EXPECT_EQ(crit_entry_tops[1][0], 60);
  EXPECT_EQ(crit_entry_tops[0][0], 0);
  // engine, gyro, sensors, life support
  EXPECT_EQ(crit_cell_list.count, 4);
  EXPECT_EQ(crit_max_hits, 3);
  EXPECT_EQ(heat_sinks_per_row, 10);
  EXPECT_EQ(heat_sink_rows, 1);
}

// The sinks' marks stand in rows of per_row, every full row in the same
// columns, a short last row centred under them.
TEST(SheetCritTable, HeatSinkRows) {
  struct {
    int type, count, per_row, rows;
  } cases[] = {
      {0, 10, 10, 1},
      {0, 20, 10, 2},
      {0, 21, 15, 2},  // the second row of 6 is centred
      {0, 37, 15, 3},
      {1, 10, 15, 1},  // "Double Heat Sink" is too long a name for rows of 10
      {0, 0, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.count));
    sheet_unit unit(design_mech, 50);
    unit.config.heat_sink_type = c.type;
    unit.config.heat_sinks = c.count;
    sheet_pass pass;
    unit.design.prepare_heat_sinks();
    EXPECT_EQ(heat_sinks_per_row, c.per_row);
    EXPECT_EQ(heat_sink_rows, c.rows);
    unit.design.draw_heat_sinks(0, 0);
    std::string drawn = pass.text();
    std::regex arc("\n([0-9.]+) ([0-9.]+) [0-9.]+ 0 360 arc\n");
    std::vector<std::vector<double>> rows;  // x of each mark, by row from the top
    double row_y = -1;
    for (auto it = std::sregex_iterator(drawn.begin(), drawn.end(), arc); it != std::sregex_iterator(); ++it) {
      double y = std::stod((*it)[2]);
      if (rows.empty() || y != row_y) rows.emplace_back();
      row_y = y;
      rows.back().push_back(std::stod((*it)[1]));
    }
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    if (c.rows == 0) continue;
    const std::vector<double>& last = rows.back();
    int missing = c.rows * c.per_row - c.count;
    ASSERT_EQ(static_cast<int>(last.size()), c.per_row - missing);
    if (c.rows == 1) continue;
    for (size_t r = 0; r + 1 < rows.size(); ++r) EXPECT_EQ(rows[r], rows[0]) << "row " << r;
    double shift = (missing * 21 + missing / 5 * 5) / 2.0 * 72 / 254;
    for (size_t k = 0; k < last.size(); ++k) EXPECT_NEAR(last[k], rows[0][k] + shift, 2e-6) << "mark " << k;
  }
}

std::string joined(const memarr<string2>& entries) {
  std::string text;
  for (int i = 0; i < entries.count; ++i) {
    if (i > 0) text += ',';
    text += entries[i].text;
  }
  return text;
}

// Types that give no columns lay the table out from their armour diagram,
// the way the two-legged walker's given columns follow its own diagram.
TEST(SheetCritTable, ColumnsOfTheWalkerTypes) {
  struct {
    int type;
    const char* columns[3];
  } cases[] = {
      {design_mech, {"la,lt,ll", "h,ct,crit,hs", "ra,rt,rl"}},
      {design_quad, {"lfl,lt,lrl", "h,ct,crit,hs", "rfl,rt,rrl"}},
      {design_quad_tl, {"lfl,lt,lrl", "h,ct,crit,hs", "rfl,t,rrl"}},
      {design_quad_tr, {"lfl,t,lrl", "h,ct,crit,hs", "rfl,rt,rrl"}},
      {design_centaur, {"la,lfl,lt,lrl", "h,ct,crit,hs", "ra,rfl,rt,rrl"}},
  };
  for (const auto& c : cases) {
    memarr<memarr<string2>> columns = crit_columns(design_table[c.type].layout);
    ASSERT_EQ(columns.count, 3) << c.type;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(joined(columns[j]), c.columns[j]) << c.type << " column " << j;
  }
  // Without its given columns the walker's diagram yields the same ones.
  sheet_layout walker = design_table[design_mech].layout;
  walker.critical_table.given = 0;
  memarr<memarr<string2>> derived = crit_columns(walker);
  ASSERT_EQ(derived.count, 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(joined(derived[j]), walker.critical_table.columns[j]);
  EXPECT_EQ(crit_columns(design_table[design_aerospace].layout).count, 0);
}

// A four-legged walker's table holds its legs' slots: its left column is as
// tall as a six-slot leg, a twelve-slot torso and a six-slot leg with the
// gaps between them, unless the middle column is taller.
TEST(SheetCritTable, FourLeggedTableHoldsEveryLocation) {
  sheet_unit unit(design_quad, 50);
  sheet_pass pass;
  unit.design.prepare_crit_table();
  EXPECT_EQ(crit_column_count, 3);
  int leg = 6 * 40 + 15 + 25, torso = 12 * 40 + 2 * 15 + 25;
  EXPECT_GE(unit.design.crit_table_height, leg + torso + leg + 2 * 30 + 80);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(crit_entry_tops[j].count, j == 1 ? 4 : 3);
}

TEST(SheetArmorDiagram, RowHeightFollowsTheMarkRows) {
  struct {
    int points;
    double height;  // the head row: two table lines of 20 and 33 more
  } cases[] = {
      {16, 2 * 10.6 + 73 + 3},  // two mark rows: 15 and 1
      {15, 10.6 + 73},
      {1, 10.6 + 73},
      {0, 73 - 3},
  };
  for (const auto& c : cases) {
    sheet_unit unit(design_mech, 50);
    for (int location : {loc_la, loc_h, loc_ra}) unit.config.armor.table[location][armor_front_points] = 0;
    unit.config.armor.table[loc_h][armor_front_points] = c.points;
    sheet_pass pass;
    unit.design.layout_armor_diagram();
    const armor_box& head = unit.design.armor_boxes[1];
    ASSERT_EQ(head.location, loc_h);
    EXPECT_EQ(head.points, c.points);
    EXPECT_NEAR(head.bottom.value - head.y.value, c.height, 1e-9) << c.points;
    // The next row starts 20 below.
    EXPECT_NEAR(unit.design.armor_boxes[3].y.value - head.bottom.value, 20, 1e-9);
  }
}

TEST(SheetArmorDiagram, BoxesAndTransferArrowsOfTheWalker) {
  sheet_unit unit(design_mech, 50);
  unit.config.armor.table[loc_ct][armor_front_damage] = 3;
  sheet_pass pass;
  unit.design.layout_armor_diagram();
  const mech_design& d = unit.design;
  // front armour and structure: eight boxes each; rear armour: three
  ASSERT_EQ(d.armor_boxes.count, 19);
  EXPECT_EQ(d.armor_boxes[4].location, loc_ct);
  EXPECT_EQ(d.armor_boxes[4].lost, 3);
  EXPECT_EQ(d.armor_boxes[16].location, loc_lt);
  EXPECT_EQ(d.armor_boxes[16].points, 4);  // rear armour
  EXPECT_EQ(d.armor_boxes[8].x.value, 743.0);  // structure on the right
  // Every location but the centre torso transfers to a neighbour: seven
  // arrows per full group, two in the rear row.
  ASSERT_EQ(d.armor_links.count, 16);
  // The left arm passes its damage down to the left torso.
  EXPECT_EQ(d.armor_links[0].direction, link_down);
  EXPECT_EQ(d.armor_links[0].x.value, 20 + 105.5);
  EXPECT_EQ(d.armor_links[0].y.value, d.armor_boxes[3].y.value - 30);
  // The left torso passes its damage right to the centre torso.
  EXPECT_EQ(d.armor_links[3].direction, link_right);
  EXPECT_EQ(d.armor_links[3].x.value, 20 + 211 + 20 - 30);
}

TEST(SheetAmmoBlock, BinsStandInOneColumn) {
  sheet_unit unit(design_mech, 50);
  unit.ammo("ac10", loc_lt);     // 10 shots: one row
  unit.ammo("srm6", loc_lt, 2);  // 15 / 2 = 7 shots: one row
  unit.ammo("mg", loc_rt);       // 200 shots: twenty rows
  ammo_item& counted = unit.ammo("lrm20", loc_rt);
  counted.partial_ton = 0;  // a bin given by its shots
  counted.shots = 24;       // three rows
  sheet_pass pass;
  unit.design.prepare_ammo_block();
  const mech_design& d = unit.design;
  ASSERT_EQ(d.ammo_lines.count, 4);
  // Every label takes two lines of 35.
  const int heights[] = {70 + 13, 70 + 13, 70 + 20 * 13 + 19 * 3 + 3 * 5, 70 + 3 * 13 + 2 * 3};
  int y = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d.ammo_lines[i].x, 0);
    EXPECT_EQ(d.ammo_lines[i].y, y) << i;
    y += heights[i] + 20;
  }
  EXPECT_EQ(d.ammo_block_width, 242);
  EXPECT_EQ(d.ammo_block_height, y - 20 + 140);
}

// Bins go on to the next page where the room ends, never cut, 20 apart
// under a frame 140 higher than they are: bins of 83, 402 and 83.
TEST(SheetAmmoBlock, PartsOfConsecutivePages) {
  sheet_unit unit(design_mech, 50);
  unit.ammo("ac10", loc_lt);
  unit.ammo("mg", loc_rt);
  unit.ammo("ac10", loc_rt);
  sheet_pass pass;
  unit.design.prepare_ammo_block();
  const mech_design& d = unit.design;
  struct {
    const char* name;
    std::vector<double> rooms;
    std::vector<sheet_part> parts;
    std::vector<int> heights;
  } cases[] = {
      {"fits", {140 + 83 + 20 + 402 + 20 + 83}, {{0, 3}}, {748}},
      {"one short", {140 + 83 + 20 + 402 + 20 + 83 - 1}, {{0, 2}, {2, 3}}, {645, 223}},
      {"only the first", {140 + 83 + 20 + 401}, {{0, 1}, {1, 3}}, {223, 645}},
      {"none on the first page", {140 + 82}, {{0, 0}, {0, 3}}, {0, 748}},
      {"a page for each", {140 + 83, 140 + 402, 140 + 83}, {{0, 1}, {1, 2}, {2, 3}}, {223, 542, 223}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    valarr<sheet_part> parts = split_ammo_block(d.ammo_lines, d.ammo_block_height, c.rooms, 2000);
    ASSERT_EQ(parts.count, int(c.parts.size()));
    for (int i = 0; i < parts.count; ++i) {
      EXPECT_EQ(parts[i].first, c.parts[i].first) << i;
      EXPECT_EQ(parts[i].end, c.parts[i].end) << i;
      EXPECT_EQ(ammo_part_height(d.ammo_lines, d.ammo_block_height, parts[i]), c.heights[i]) << i;
    }
  }
}

TEST(SheetAmmoBlock, NoAmmunitionNoBlock) {
  sheet_unit unit(design_mech, 50);
  unit.design.ammo_block_width = 5;
  sheet_pass pass;
  unit.design.prepare_ammo_block();
  EXPECT_EQ(unit.design.ammo_block_width, 0);
  EXPECT_EQ(unit.design.ammo_block_height, 0);
  EXPECT_EQ(unit.design.ammo_lines.count, 0);
}

TEST(SheetWeaponTable, ColumnsSpansAndRows) {
  struct {
    const char* name;
    std::vector<const char*> weapons;
    std::vector<const char*> bins;
    int lines, spans;
    bool water;
  } cases[] = {
      {"missiles only", {"lrm20", "srm6"}, {"lrm20", "srm6"}, 2, 1, false},
      {"lasers fire under water", {"ml"}, {}, 1, 2, true},
      // one row per ammunition type the weapon can fire
      {"two ammunition types", {"lb10x"}, {"lb10x", "lb10xc", "lb10x"}, 2, 1, false},
      // a weapon that needs ammunition it does not have fires nothing
      {"no ammunition", {"lrm5os"}, {}, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sheet_unit unit(design_mech, 50);
    for (const char* code : c.weapons) unit.weapon(code, loc_lt);
    for (const char* code : c.bins) unit.ammo(code, loc_rt);
    sheet_pass pass;
    unit.design.prepare_weapon_table();
    EXPECT_EQ(weapon_span_count, c.spans);
    for (int column = 13; column <= 15; ++column) EXPECT_EQ(weapon_column_used[column] != 0, c.water) << column;
    int lines = 0;
    for (int r = 0; r < weapon_table_rows.count; ++r) lines += weapon_table_rows[r].lines;
    EXPECT_EQ(weapon_part_height(lines), (c.lines + 1 + (c.spans > 0)) * 35 + 150);
  }
}

// The inventory is cut between rows where a page's room ends: a frame
// without a span line is 185 high with no row and 35 more per row line.
TEST(SheetWeaponTable, PartsOfConsecutivePages) {
  struct part {
    int first_row, end_row, first_line, lines;
  };
  struct {
    const char* name;
    std::vector<int> row_lines;
    int spans;
    double first_room, page_room;
    std::vector<part> parts;
  } cases[] = {
      {"fits", {1, 2, 1}, 0, 185 + 4 * 35, 2000, {{0, 3, 0, 4}}},
      {"one line short", {1, 2, 1}, 0, 185 + 4 * 35 - 1, 2000, {{0, 2, 0, 3}, {2, 3, 3, 1}}},
      {"a span line takes room", {1, 1}, 1, 185 + 2 * 35, 2000, {{0, 1, 0, 1}, {1, 2, 1, 1}}},
      // a row is never cut: its two lines go on together
      {"no row fits the first page", {2, 1}, 0, 185 + 35, 2000, {{0, 0, 0, 0}, {0, 2, 0, 3}}},
      {"several pages", {1, 1, 1, 1, 1}, 0, 185 + 35, 185 + 2 * 35, {{0, 1, 0, 1}, {1, 3, 1, 2}, {3, 5, 3, 2}}},
      // a page takes at least one row, even one taller than the page
      {"a row taller than a page", {9, 1}, 0, 185, 185 + 35, {{0, 0, 0, 0}, {0, 1, 0, 9}, {1, 2, 9, 1}}},
      {"no rows", {}, 0, 185, 2000, {{0, 0, 0, 0}}},
      {"no rows and no room", {}, 0, 184, 2000, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    weapon_table_rows.resize(0);
    for (int lines : c.row_lines) weapon_table_rows.insert(-1).lines = lines;
    weapon_span_count = c.spans;
    valarr<weapon_table_part> parts = split_weapon_table({c.first_room}, c.page_room);
    ASSERT_EQ(parts.count, int(c.parts.size()));
    for (int i = 0; i < parts.count; ++i) {
      EXPECT_EQ(parts[i].first_row, c.parts[i].first_row) << i;
      EXPECT_EQ(parts[i].end_row, c.parts[i].end_row) << i;
      EXPECT_EQ(parts[i].first_line, c.parts[i].first_line) << i;
      EXPECT_EQ(parts[i].lines, c.parts[i].lines) << i;
    }
  }
  weapon_table_rows.resize(0);
  weapon_span_count = 0;
}

TEST(SheetWeaponTable, LocationAndNameCells) {
  sheet_unit unit(design_mech, 50);
  weapon_item& laser = unit.weapon("ml", loc_la);
  laser.where.add(loc_lt);
  laser.where.add(loc_la);
  laser.same_place_number = 2;
  string2 cell;
  EXPECT_EQ(unit.design.weapon_cell_text(cell, 0, 0, 0, -1, 0), 1);
  EXPECT_STREQ(cell.text, "LA/LT");
  EXPECT_EQ(unit.design.weapon_cell_text(cell, 1, 0, 0, -1, 0), 1);
  EXPECT_STREQ(cell.text, "ML,#2");
  // the forward mount has no mark
  EXPECT_EQ(unit.design.weapon_cell_text(cell, 3, 0, 0, -1, 0), 0);
  EXPECT_STREQ(cell.text, "");
}

// Every row shows the cells of its own way of firing: twin weapons and each
// ammunition type, and a weapon whose damage and weight follow the design's
// tonnage, also right after the table of a heavier design with the same
// weapons.
TEST(SheetWeaponTable, RowsShowTheCellsOfTheirOwnWayOfFiring) {
  sheet_unit heavy(design_mech, 90);
  heavy.weapon("hatchet", loc_la);
  heavy.weapon("lb10x", loc_rt);
  heavy.ammo("lb10xc", loc_rt);
  sheet_unit unit(design_mech, 50);
  unit.weapon("hatchet", loc_la);
  unit.weapon("lb10x", loc_rt);
  unit.weapon("lb10x", loc_lt);
  int cluster = unit.ammo("lb10x", loc_rt).code, slug = unit.ammo("lb10xc", loc_rt).code;
  sheet_pass pass;
  heavy.design.prepare_weapon_table();
  unit.design.prepare_weapon_table();
  const struct {
    int weapon, ammo;
  } rows[] = {{0, -1}, {1, cluster}, {1, slug}, {2, cluster}, {2, slug}};
  ASSERT_EQ(weapon_cells.count, 5 * sheet_column_count);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < sheet_column_count; ++c) {
      string2 expected;
      unit.design.weapon_cell_text(expected, c, rows[r].weapon, 0, rows[r].ammo, 0);
      EXPECT_STREQ(weapon_cells[r * sheet_column_count + c].text, expected.text) << "row " << r << " column " << c;
    }
  }
  // The hatchet of 50 tons: damage 10, 4 tons.
  EXPECT_STREQ(weapon_cells[7].text, "10");
  EXPECT_STREQ(weapon_cells[16].text, "4");
}

// A cell of several lines (as a weapon with damage of several range bands
// gives) shows each line one row below the one before, an empty line
// leaving its row free, and each line whole, a shorter one after a longer;
// the next weapon's row starts below its last line.
TEST(SheetWeaponTable, CellOfSeveralLinesShowsEachLineOnItsRow) {
  sheet_unit unit(design_mech, 50);
  unit.weapon("ml", loc_ct);
  unit.weapon("ppc", loc_ra);
  sheet_pass pass;
  unit.design.prepare_weapon_table();
  constexpr int damage_column = 7;
  ASSERT_EQ(weapon_cells.count, 2 * sheet_column_count);
  ASSERT_STREQ(sheet_weapon_headers[damage_column], "Damage");
  ASSERT_STRNE(weapon_cells[damage_column].text, "");
  weapon_cells[damage_column] = "M5*1/2-c,longer\nM5\n\nlast";
  // A line longer than any cell the tables give still shows whole.
  constexpr int heat_column = 4;
  const std::string long_line(5000, 'x');
  weapon_cells[heat_column] = (long_line + "\ny").c_str();
  // The row's height as the preparation measures such cells: four lines.
  weapon_table_rows[0].lines = 4;
  unit.design.draw_weapon_table(0, 0, split_weapon_table({}, 1e9)[0]);
  std::string drawn = pass.text();
  // The top of each line's text, from its moveto ("x y moveto"; y in points
  // from the bottom, one font size below the top).
  auto top_of = [&](const std::string& text) {
    size_t shown = drawn.find("(" + text + ") dup stringwidth");
    EXPECT_NE(shown, std::string::npos) << text;
    if (shown == std::string::npos) return 0.0;
    size_t move = drawn.rfind(" moveto", shown);
    size_t y = drawn.rfind(' ', move - 1);
    return std::stod(drawn.substr(y + 1, move - y - 1));
  };
  double first = top_of("M5*1/2-c,longer"), second = top_of("M5"), last = top_of("last");
  const double row = 35 * 72 / 254.0;
  EXPECT_NEAR(first - second, row, 1e-5);
  EXPECT_NEAR(first - last, 3 * row, 1e-5);
  EXPECT_NEAR(top_of("ML"), first, 1e-5);
  EXPECT_NEAR(top_of("ML") - top_of("PPC"), 4 * row, 1e-5);
  EXPECT_NEAR(top_of(long_line), first, 1e-5);
  EXPECT_NEAR(top_of("y"), second, 1e-5);
  EXPECT_EQ(drawn.find("(M5*1/2-c,longer\n"), std::string::npos);
  EXPECT_EQ(drawn.find("() dup stringwidth"), std::string::npos);
}

TEST(SheetWeaponTable, GroupRunsOfNumberedMounts) {
  sheet_unit unit(design_mech, 50);
  const int groups[] = {1, 1, 2, 0, 0};
  for (int g : groups) unit.weapon("ml", loc_ct).sheet_order = g;
  sheet_pass pass;
  unit.design.prepare_weapon_table();
  ASSERT_EQ(weapon_groups.count, 2);
  EXPECT_EQ(weapon_groups[0].first_line, 0);
  EXPECT_EQ(weapon_groups[0].last_line, 1);
  EXPECT_EQ(weapon_groups[1].first_line, 2);
  EXPECT_EQ(weapon_groups[1].last_line, 2);
}

// A group run that a page break cuts is shaded on both pages, each part
// within its own page's rows.
TEST(SheetWeaponTable, GroupRunsCutByAPageBreak) {
  sheet_unit unit(design_mech, 50);
  const int rear = 1;  // a mount with a mark in the "Dir." column
  const int groups[] = {1, 1, 1, 1, 2, 2};
  for (int g : groups) {
    weapon_item& weapon = unit.weapon("ml", loc_ct);
    weapon.sheet_order = g;
    weapon.direction = rear;
  }
  // The shaded bands' heights in points, page by page: a band of n lines
  // is 35 n - 10 high.
  auto band = [](int lines) { return (35 * lines - 10) * 72 / 254.0; };
  struct {
    const char* name;
    int first_page_lines;
    std::vector<std::vector<double>> bands;
  } cases[] = {
      {"one page", 6, {{band(4), band(2)}}},
      {"cut inside the first run", 2, {{band(2)}, {band(2), band(2)}}},
      {"cut between the runs", 4, {{band(4)}, {band(2)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> bands;
    sheet_pass pass;
    unit.design.prepare_weapon_table();
    ASSERT_NE(weapon_column_used[3], 0);
    valarr<weapon_table_part> parts = split_weapon_table({double(weapon_part_height(c.first_page_lines))}, 1e9);
    for (int p = 0; p < parts.count; ++p) {
      sheet_pass page;
      unit.design.draw_weapon_table(0, 0, parts[p]);
      // The fills between the gray and the black below the header (the
      // frame's shadow is gray too).
      std::string drawn = page.text();
      size_t gray = drawn.find("0.800000 0.800000 0.800000 setrgbcolor", drawn.find("(Loc.)"));
      ASSERT_NE(gray, std::string::npos);
      std::istringstream lines(drawn.substr(gray, drawn.find("0.000000 0.000000 0.000000 setrgbcolor", gray) - gray));
      std::vector<double> heights;
      for (std::string line; std::getline(lines, line);)
        if (line.ends_with(" rectfill")) heights.push_back(-std::stod(line.substr(line.rfind(' ', line.size() - 10) + 1)));
      bands.push_back(heights);
    }
    ASSERT_EQ(bands.size(), c.bands.size());
    for (size_t p = 0; p < bands.size(); ++p) {
      ASSERT_EQ(bands[p].size(), c.bands[p].size()) << p;
      for (size_t b = 0; b < bands[p].size(); ++b) EXPECT_NEAR(bands[p][b], c.bands[p][b], 1e-4) << p << " " << b;
    }
  }
}

TEST(SheetMovementEffect, RewritesMovementTexts) {
  struct {
    const char* text;
    int walking;
    const char* result;
  } cases[] = {
      {"MM-2", 5, "new movement: walking 3, running 5"},
      {"MM-6", 5, ""},
      {"MM+1", 4, "new movement: walking 5, running 8"},
      {"MM-4", 4, "new movement: walking 0, running 0"},
      {"+1 Modifier to fire", 4, "+1 Modifier to fire"},
  };
  for (const auto& c : cases) {
    string2 text(c.text);
    movement_effect_text(text, c.walking);
    EXPECT_STREQ(text.text, c.result) << c.text;
  }
}

}  // namespace

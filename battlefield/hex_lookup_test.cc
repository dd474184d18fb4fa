#include "battlefield/hex_lookup.h"

#include <string>

#include <gtest/gtest.h>

#include "battlefield/los_test_support.h"
#include "battlefield/map_grid.h"
#include "lib/error_core.h"
#include "lib/looked_at_list.h"
#include "lib/scripted_random.h"
#include "lib/work_counts.h"

namespace {

// Sheets of open ground corner to corner, each with its 0000 on the 1617 of
// the one before: sheet n lies at offset (16 (n - 1), -17 (n - 1)). The
// rectangle around two of them has an empty corner north of the second
// (x 17..32, y 1..17) and one south of the first (x 0..15, y -17..-1);
// beyond the ring around each sheet no sheet is near.
class corner_to_corner : public parse_errors_cleared {
 protected:
  map sheet;
  landscape land;

  void SetUp() override {
    parse_errors_cleared::SetUp();
    start_map(sheet, "plain");
    sheet.finish();
  }

  void place(int count) { place(count, land); }
  void place(int count, landscape& on) {
    testing::internal::CaptureStderr();
    on.add_map(placed_map(sheet, 1));
    for (int number = 2; number <= count; ++number) {
      on.add_map(placed_map(sheet, number, 0, {0, 0, number}, {16, 17, number - 1}));
    }
    testing::internal::GetCapturedStderr();
  }

  // Fire on every hex of every sheet, and smoke of the height given.
  void burn_and_smoke(int smoke_height) { burn_and_smoke(smoke_height, land); }
  static void burn_and_smoke(int smoke_height, landscape& on) {
    for (int i = 0; i < on.placements.count; ++i) {
      const map_placement& placement = on.placements[i];
      for (int column = 0; column < map_columns; ++column) {
        for (int row = 0; row < map_rows; ++row) {
          if (!on_map(column, row)) continue;
          absolute_position at = placement.absolute_of({column, row, placement.number});
          on.set_change(change_fire, 0, at);
          on.set_change(change_smoke, smoke_height, at);
        }
      }
    }
  }

  static unit_placement unit_on(int column, int row, int map_number, int facing) {
    unit_placement placement;
    placement.position = hex_position(column, row, map_number);
    placement.facing = facing;
    return placement;
  }
};

// The gap between the sheets is open ground at level 0: a line across it is
// decided as one across open ground, and nothing is reported while tracing.
TEST_F(corner_to_corner, a_line_across_an_empty_corner_sees_over_open_ground) {
  place(2);
  struct {
    const char* name;
    unit_placement from;
    hex_position to;
    int target_kind;
  } cases[] = {
      {"north corner, mech at mech", unit_on(12, 3, 1, 2), {12, 3, 2}, target_is_unit},
      {"south corner, mech at mech", unit_on(4, 15, 1, 2), {4, 14, 2}, target_is_unit},
      {"north corner, mech at hex", unit_on(12, 3, 1, 2), {12, 3, 2}, target_is_hex},
      {"south corner, mech at hex", unit_on(4, 15, 1, 2), {4, 14, 2}, target_is_hex},
      {"north corner, from the far sheet", unit_on(12, 3, 2, 5), {12, 3, 1}, target_is_unit},
  };
  for (const auto& c : cases) {
    hex_line line(&land);
    unit_placement target = unit_on(c.to.column, c.to.row, c.to.map, 5);
    if (c.target_kind == target_is_unit) {
      line.trace(c.from, target);
    } else {
      line.trace(c.from, c.to);
    }
    int in_gap = 0;
    for (int g = 0; g < line.groups.count; ++g) {
      for (int h = 0; h < line.groups[g].hexes.count; ++h) {
        absolute_position at = line.groups[g].hexes[h];
        if (land.covers(at)) continue;
        bool next_to_a_sheet = false;
        for (int i = 0; i < land.placements.count; ++i) next_to_a_sheet |= land.placements[i].is_near(at);
        if (!next_to_a_sheet) ++in_gap;
      }
    }
    ASSERT_GT(in_gap, 3) << c.name << ": the line must cross the empty corner";

    testing::internal::CaptureStderr();
    los_result result = analyse_line_of_sight(line, c.target_kind);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    EXPECT_EQ(result.visible, 1) << c.name;
    const los_half& view = result.halves[1];
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(view.traced_through[k], traced_through_air) << c.name << " " << k;
      EXPECT_EQ(lines_of(view, k), "") << c.name << " " << k;
    }
    EXPECT_EQ(view.tohit_modifier[0], 0) << c.name;
  }
}

TEST_F(corner_to_corner, a_position_in_an_empty_corner_is_open_ground_without_a_report) {
  place(2);
  // Every position of both empty corners, beyond the rings.
  int asked = 0;
  testing::internal::CaptureStderr();
  for (int x = 0; x <= 32; ++x) {
    for (int y = -17; y <= 17; ++y) {
      absolute_position at(x, y);
      bool near = false;
      for (int i = 0; i < land.placements.count; ++i) near |= land.placements[i].is_near(at);
      if (land.covers(at) || near) continue;
      ++asked;
      hex_sight sight = land.sight_layers(at);
      EXPECT_EQ(sight.level, 0);
      EXPECT_EQ(sight.top, 0);
      EXPECT_EQ(sight.layers.count, 0);
      ground_row ground;
      int level = 5;
      land.hex_content(at, ground, level);
      EXPECT_STREQ(ground.code, "normal");
      EXPECT_EQ(level, 0);
    }
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // 16 x 17 hexes in each corner, less the rings of the two sheets.
  EXPECT_GT(asked, 2 * 200);
}

TEST_F(corner_to_corner, a_position_in_an_empty_corner_is_named_through_the_nearest_sheet) {
  place(2);
  struct {
    absolute_position at;
    const char* text;
  } cases[] = {
      {{5, 5}, "0512,1"},     // on sheet 1
      {{17, 5}, "1712,1"},    // in the ring of sheet 1
      {{24, 1}, "08-1,2"},    // in the ring of sheet 2: its row -1
      {{20, 12}, "2005,1"},   // nearer sheet 1's centre
      {{28, 3}, "12-3,2"},    // nearer sheet 2's centre
      {{8, -12}, "-812,2"},   // south corner, nearer sheet 2's centre
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(land.nearest_map_position(c.at).to_text().text), c.text) << c.at.x << "/" << c.at.y;
  }
}

// A trace asks about each hex it crosses; on a landscape of many sheets with
// fire and smoke on every hex each question still looks at a few placements
// and changes, not at all of them.
TEST_F(corner_to_corner, a_trace_looks_at_a_bounded_number_of_placements_and_changes_per_hex) {
  const int count = 40;
  place(count);
  burn_and_smoke(1);
  ASSERT_GT(land.changes.count, 2 * 290 * count);
  // The indexes are built by the first question.
  land.sight_layers(absolute_position(0, 0));

  // Across the last sheet, 16 hexes.
  hex_line line(&land);
  line.trace(unit_on(0, 9, count, 1), unit_on(16, 9, count, 4));
  long long placements = placement_visits(), changes = change_visits();
  los_result result = analyse_line_of_sight(line, target_is_unit);
  long long placement_looks = placement_visits() - placements, change_looks = change_visits() - changes;
  // Each hex has a fire and a smoke change; a group holds one or two hexes.
  EXPECT_NE(lines_of(result.halves[1], 0), "");
  EXPECT_LE(placement_looks, 20 * line.groups.count) << line.groups.count << " groups";
  EXPECT_LE(change_looks, 20 * line.groups.count) << line.groups.count << " groups";

  // The other questions of one hex.
  placements = placement_visits(), changes = change_visits();
  for (int g = 0; g < line.groups.count; ++g) {
    absolute_position at = line.groups[g].hexes[0];
    EXPECT_TRUE(land.has_change(at, change_fire));
    hex_position hex = land.map_position_of(at);
    ground_row ground;
    int level;
    land.hex_content(hex, ground, level);
    EXPECT_NE(land.describe_hex(hex).text[0], '\0');
    EXPECT_TRUE(land.covers(at));
  }
  EXPECT_LE(placement_visits() - placements, 20 * line.groups.count);
  EXPECT_LE(change_visits() - changes, 20 * line.groups.count);
}

// A line across all 40 sheets and one across the last sheet, both between
// standing units.
struct long_and_short {
  unit_placement from, to;
  const char* name;
};
const long_and_short lines_of_both_lengths[] = {
    {{{0, 9, 1}, 1}, {{16, 9, 40}, 4}, "across 40 sheets"},
    {{{0, 9, 40}, 1}, {{16, 9, 40}, 4}, "across one sheet"},
};

// A trace keeps its groups side by side in one block, and the walk along it
// keeps the sight records of a line for the next one: however long the
// line, tracing it takes one allocation and analysing it, with fire and
// smoke on every hex it crosses, no more than a line of 16 hexes.
TEST_F(corner_to_corner, tracing_and_analysing_a_line_allocate_the_same_for_any_length) {
  place(40);
  burn_and_smoke(1);  // below the line of sight of standing units: every line stays open
  long traced[2], analysed[2];
  int groups[2];
  for (int round = 0; round < 2; ++round) {  // the first round fills what is kept
    for (int i = 0; i < 2; ++i) {
      const long_and_short& c = lines_of_both_lengths[i];
      hex_line line(&land);
      traced[i] = allocations_of([&] { groups[i] = line.trace(c.from, c.to); }).all;
      los_result result;
      analysed[i] = allocations_of([&] { result = analyse_line_of_sight(line, target_is_unit); }).all;
      EXPECT_EQ(result.halves[1].traced_through[0], traced_through_air) << c.name;
    }
  }
  ASSERT_GT(groups[0], 20 * groups[1]);
  for (int i = 0; i < 2; ++i) EXPECT_LE(traced[i], 1) << lines_of_both_lengths[i].name << ", " << groups[i] << " groups";
  EXPECT_LE(analysed[0], analysed[1]) << groups[0] << " groups against " << groups[1];
}

// The sight of each group of a line between units is looked up once for
// both directions: analysing both asks the landscape for the sight of the
// line's hexes as often as analysing the one direction toward a hex does,
// whether the landscape had them or had to look them up.
TEST_F(corner_to_corner, both_directions_of_a_line_look_up_each_hex_once) {
  place(40);
  burn_and_smoke(1);  // below the line of sight of standing units: every line stays open
  const long_and_short& c = lines_of_both_lengths[0];
  hex_line at_unit(&land), at_hex(&land);
  at_unit.trace(c.from, c.to);
  at_hex.trace(c.from, c.to.position);
  ASSERT_EQ(at_unit.groups.count, at_hex.groups.count);
  long long asked = sight_questions();
  los_result one = analyse_line_of_sight(at_hex, target_is_hex);
  long long one_direction = sight_questions() - asked;
  asked = sight_questions();
  los_result both = analyse_line_of_sight(at_unit, target_is_unit);
  long long both_directions = sight_questions() - asked;
  EXPECT_EQ(one.halves[1].traced_through[0], traced_through_air);
  EXPECT_EQ(both.halves[0].traced_through[0], traced_through_air);
  EXPECT_EQ(both.halves[1].traced_through[0], traced_through_air);
  // An open line is walked to its end: every group is asked about.
  ASSERT_GE(one_direction, at_hex.groups.count);
  EXPECT_EQ(both_directions, one_direction);
}

// Everything fire spreading can look at: placements, changes, positions in
// the change index, and its own lists of fires and smoke.
long long spreading_looks() {
  return placement_visits() + change_visits() + change_lookup::lookups + looked_at_list<absolute_position>::looks;
}

// Fire spreading asks of the neighbours of every fire whether they burn or
// smoke already, and finds the answer in sets and indexes: it costs what its
// fires cost, whatever the size of the landscape around them. The same
// fires on 64 sheets as on 2 cost the same looks; 32 times the fires cost 32
// times the looks (a quarter more is allowed for the borders the sheets
// share). A walk over every hex of the landscape costs 32 times more on 64
// sheets than on 2 whatever burns; a walk over the list of fires or of smoke
// for each neighbour grows with the square of the fires. The sheets are
// open ground, which does not burn: nothing is rolled.
TEST_F(corner_to_corner, fire_spreading_costs_what_its_fires_cost) {
  struct {
    const char* name;
    bool every_sheet;  // else the first sheet only, without smoke
  } cases[] = {
      {"fire and smoke on every hex", true},
      {"fire on every hex of the first sheet", false},
  };
  for (const auto& c : cases) {
    const int sheets[2] = {2, 64};
    long long looks[2], fires[2];
    fire_spread spread[2];
    for (int i = 0; i < 2; ++i) {
      landscape field;
      place(sheets[i], field);
      if (c.every_sheet) {
        burn_and_smoke(1, field);
      } else {
        const map_placement& first = field.placements[0];
        for (int column = 0; column < map_columns; ++column) {
          for (int row = 0; row < map_rows; ++row) {
            if (on_map(column, row)) field.set_change(change_fire, 0, first.absolute_of({column, row, 1}));
          }
        }
      }
      fires[i] = field.absolute_positions_with_change(change_fire).count;
      field.covers(absolute_position(0, 0));  // the placement index is built by the first question
      scripted_random dice;
      long long before = spreading_looks();
      spread[i] = field.spread_fire(2);
      looks[i] = spreading_looks() - before;
    }
    ASSERT_EQ(fires[1] == fires[0], !c.every_sheet) << c.name;
    EXPECT_TRUE(spread[0].fires.empty() && spread[1].fires.empty()) << c.name;
    EXPECT_TRUE(spread[0].fires_stayed && spread[1].fires_stayed) << c.name;
    if (c.every_sheet) {
      EXPECT_TRUE(spread[0].smoke.empty() && spread[1].smoke.empty()) << c.name;
    } else {
      EXPECT_FALSE(spread[0].smoke.empty()) << c.name;
      EXPECT_EQ(spread[1].smoke, spread[0].smoke) << c.name;
    }
    EXPECT_LE(4 * looks[1] * fires[0], 5 * looks[0] * fires[1])
        << c.name << ": " << looks[0] << " looks for " << fires[0] << " fires on 2 sheets, " << looks[1] << " for "
        << fires[1] << " on 64";
  }
}

// Smoke that closes the line after two hexes: the walk stops looking at
// hexes there, and only the one next to the target still counts, so a line
// across 40 sheets looks at no more placements and changes than one across
// a sheet.
TEST_F(corner_to_corner, a_closed_line_looks_at_no_hexes_beyond_where_it_closed) {
  place(40);
  burn_and_smoke(2);
  land.sight_layers(absolute_position(0, 0));  // the indexes are built by the first question
  long long placement_looks[2], change_looks[2];
  int groups[2];
  for (int i = 0; i < 2; ++i) {
    const long_and_short& c = lines_of_both_lengths[i];
    hex_line line(&land);
    groups[i] = line.trace(c.from, c.to);
    long long placements = placement_visits(), changes = change_visits();
    los_result result = analyse_line_of_sight(line, target_is_unit);
    placement_looks[i] = placement_visits() - placements;
    change_looks[i] = change_visits() - changes;
    EXPECT_EQ(result.visible, 0) << c.name;
    EXPECT_EQ(lines_of(result.halves[1], 0).rfind("==> too much things block line of sight\n"),
              lines_of(result.halves[1], 0).size() - 40)
        << c.name << ": " << lines_of(result.halves[1], 0);
  }
  ASSERT_GT(groups[0], 20 * groups[1]);
  // The long line's first hexes lie in blocks that other sheets reach than
  // the short one's: a few looks more or less, never one for each hex.
  EXPECT_LE(placement_looks[0], 2 * placement_looks[1]) << groups[0] << " groups against " << groups[1];
  EXPECT_LE(change_looks[0], change_looks[1]) << groups[0] << " groups against " << groups[1];
}

// A change set, replaced and removed through the landscape is found at its
// hex at once; one the list lost behind the landscape's back is not.
TEST_F(corner_to_corner, changes_are_found_as_they_are_set_replaced_and_removed) {
  place(2);
  absolute_position at = land.absolute_of({4, 4, 2});
  land.set_change(change_ground, 6, at);
  land.set_change(change_smoke, 1, at);
  land.set_change(change_ground, 7, at);
  ground_row ground;
  int level;
  land.hex_content(at, ground, level);
  EXPECT_STREQ(ground.code, "rubble");
  EXPECT_EQ(land.changes.count, 2);
  EXPECT_EQ(land.sight_layers(at).layers.count, 1);
  land.record_change(at, change_smoke, false, 0);
  EXPECT_EQ(land.sight_layers(at).layers.count, 0);
  EXPECT_FALSE(land.has_change(at, change_smoke));
  EXPECT_TRUE(land.has_change(at, change_ground));
  land.changes.clear();
  EXPECT_FALSE(land.has_change(at, change_ground));
  land.hex_content(at, ground, level);
  EXPECT_STREQ(ground.code, "normal");
}

}  // namespace

namespace {

// Sheets placed every way the index must follow: overlapping by a column,
// by a row, upside down against one the right way up, at offsets west and
// south of the first (blocks of negative coordinates), and two apart with
// a gap of one position between their rings.
class placed_every_way : public parse_errors_cleared {
 protected:
  map sheet;
  landscape land;

  void SetUp() override {
    parse_errors_cleared::SetUp();
    start_map(sheet, "plain");
    sheet.finish();
    add_maps(land, {placed_map(sheet, 1),
                    placed_map(sheet, 2, 0, {0, 0, 2}, {16, 0, 1}),
                    placed_map(sheet, 3, placement_upside_down, {0, 17, 3}, {0, 0, 1}),
                    placed_map(sheet, 5, 0, {16, 8, 5}, {0, 8, 1}),
                    placed_map(sheet, 4, placement_upside_down, {5, 5, 4}, {10, 12, 5}),
                    placed_map(sheet, 7, 0, {0, 0, 7}, {16, 17, 3}),
                    placed_map(sheet, 6, 0, {0, 4, 6}, {16, 4, 2})});
    // A sheet whose ring lies two positions east of sheet 6's.
    map_placement apart = placed_map(sheet, 8, 0, {0, 4, 8}, {16, 4, 6});
    add_maps(land, {apart});
    land.placements[land.placements.count - 1].offset.x += 19;
  }
  // The comparison with a walk over every placement, at each position of a
  // box around the sheets.
  void check_against_a_walk();
};

// Every position in a box around the sheets is covered by the placements
// whose sheets hold it and lies next to the highest-numbered one whose ring
// holds it, as a walk over all the placements finds them; with the whole
// landscape moved by every step of a block's width and height, so that
// each edge of a sheet and of its ring meets each edge of a block.
TEST_F(placed_every_way, the_block_index_finds_what_a_walk_over_every_placement_finds) {
  ASSERT_EQ(land.placements.count, 8);
  std::vector<absolute_position> placed;
  for (int i = 0; i < land.placements.count; ++i) placed.push_back(land.placements[i].offset);
  for (int shift = 0; shift < map_columns + map_rows; ++shift) {
    absolute_position by = shift < map_columns ? absolute_position(shift, 0) : absolute_position(0, shift - map_columns);
    for (int i = 0; i < land.placements.count; ++i) {
      land.placements[i].offset = {placed[i].x + by.x, placed[i].y + by.y};
    }
    SCOPED_TRACE("moved by " + std::to_string(by.x) + "/" + std::to_string(by.y));
    check_against_a_walk();
  }
}

}  // namespace

void placed_every_way::check_against_a_walk() {
  placement_cover cover(land);
  int covered = 0, next_to = 0;
  for (int x = -60; x <= 140; ++x) {
    for (int y = -60; y <= 100; ++y) {
      absolute_position at(x, y);
      std::vector<int> walked;
      int near = -1;
      for (int i = 0; i < land.placements.count; ++i) {
        const map_placement& placement = land.placements[i];
        if (placement.covers(at)) walked.push_back(i);
        if (placement.is_near(at) && (near == -1 || placement.number > land.placements[near].number)) near = i;
      }
      if (!walked.empty()) near = -1;
      placement_cover::range on = cover.covering(at);
      ASSERT_EQ(std::vector<int>(on.first, on.last), walked) << x << "/" << y;
      ASSERT_EQ(cover.next_to(at), near) << x << "/" << y;
      covered += walked.empty() ? 0 : 1;
      next_to += near == -1 ? 0 : 1;
    }
  }
  // The box holds every sheet whole, and the shared hexes count once.
  EXPECT_EQ(static_cast<size_t>(covered), cover.positions().size());
  EXPECT_GT(next_to, 8 * 17);
}

// Past as many placements as a landscape may hold, the first is refused at
// its statement, and it and the rest are dropped. The sheets lie in rows of
// 200, each row north of the one before, within the landscape's span.
TEST_F(corner_to_corner, a_landscape_refuses_the_first_placement_past_its_bound) {
  const int across = 200;
  testing::internal::CaptureStderr();
  land.add_map(placed_map(sheet, 1));
  for (int number = 2; number <= most_map_placements; ++number) {
    land.add_map((number - 1) % across != 0 ? placed_map(sheet, number, 0, {0, 0, number}, {16, 0, number - 1})
                                            : placed_map(sheet, number, 0, {0, 18, number}, {0, 0, number - across}));
  }
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(land.placements.count, most_map_placements);
  EXPECT_EQ(parse_error_flag, 0);
  std::string said = add_maps(land, {placed_map(sheet, most_map_placements + 1, 0, {0, 0, 1}, {16, 17, 2}),
                                     placed_map(sheet, most_map_placements + 2, 0, {0, 0, 1}, {16, 17, 2})});
  EXPECT_EQ(land.placements.count, most_map_placements);
  EXPECT_NE(parse_error_flag, 0);
  EXPECT_EQ(std::string(parse_error_text.text),
            "test.land:" + std::to_string(most_map_placements + 1) + ".4 more than 40000 maps in a landscape\n")
      << said;
}

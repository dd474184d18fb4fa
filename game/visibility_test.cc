#include "game/visibility.h"

#include <gtest/gtest.h>

#include <string>

#include "battlefield/los_test_support.h"
#include "game/field_fixture.h"
#include "lib/block_pool.h"
#include "lib/work_counts.h"

namespace {

// Teams red and blue on the open field; tests add mechs and hills.
class visibility : public field_game {
 protected:
  int red = -1, blue = -1;

  void SetUp() override {
    field_game::SetUp();
    red = add_team("red");
    blue = add_team("blue");
  }
  void hill(int height, int column, int row) {
    apply_quietly(sheet, map_statement(map_level, height, column, row, column, row));
  }
  void move(int mech, int column, int row, int facing) {
    game_mechs[mech].config.placement.position = {column, row, 1};
    game_mechs[mech].config.placement.facing = facing;
  }
  // The mech falls after weapon fire, in place, to face the facing; what it
  // now sees it sees without a report to its team.
  void fall_after_fire(int mech, int facing) {
    game_mechs[mech].config.placement.facing = facing;
    game_mechs[mech].config.placement.prone = 1;
    report_sight_changes(mech);
    memarr<int> fell;
    for (int m = 0; m < game_mechs.count; ++m) fell.insert(-1) = m == mech ? 1 : 0;
    widen_sight_after_falls(fell);
  }
  static std::string spotted(const std::string& lines) {
    return "spotting mechs. this may take a while.\nyou spot the following mechs:\n" + lines;
  }
};

TEST_F(visibility, mechs_facing_away_have_line_of_sight_but_do_not_see_each_other) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, north);
  int crow = mech_at(blue, "crow", 5, 10, south);
  spot_mechs();
  ASSERT_EQ(visibility_matrix.count, 4);
  EXPECT_EQ(sight_entry(crow, hawk).visible, 1);
  EXPECT_EQ(sight_entry(crow, hawk).seen, 0);
  EXPECT_EQ(sight_entry(hawk, crow).seen, 0);
  EXPECT_EQ(sent_to(red), spotted("none\n"));
  EXPECT_EQ(sent_to(blue), spotted("none\n"));
  // No alias was handed out for a mech not seen.
  EXPECT_STREQ(teams[red].views[crow].alias.text, "");
  EXPECT_EQ(teams[red].views[crow].turn_seen, 0);
  // Own mechs are always up to date.
  EXPECT_EQ(teams[red].views[hawk].turn_seen, 1);
}

TEST_F(visibility, the_matrix_is_indexed_target_times_n_plus_viewer) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, south);
  game_turn = 3;
  spot_mechs();
  // hawk looks at crow's back; crow looks away.
  EXPECT_EQ(visibility_matrix[crow * 2 + hawk].seen, 1);
  EXPECT_EQ(visibility_matrix[hawk * 2 + crow].seen, 0);
  std::string place = game_mechs[crow].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), spotted("mech1 at " + place + " (spotted by: hawk)\n"));
  EXPECT_EQ(sent_to(blue), spotted("none\n"));
  const mech_view& view = teams[red].views[crow];
  EXPECT_STREQ(view.alias.text, "mech1");
  EXPECT_EQ(view.turn_seen, 3);
  EXPECT_EQ(view.placement.position, (hex_position{5, 10, 1}));
  EXPECT_EQ(view.damage_seen[loc_ct][armor_front_points], 20);
}

TEST_F(visibility, two_spotters_of_one_team_are_named_on_one_line) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, north);
  int kite = mech_at(red, "kite", 6, 6, south);
  int odd = mech_at(blue, "%s %n", 9, 14, south);
  spot_mechs();
  std::string crow_at = game_mechs[crow].config.placement.to_text(&land).text;
  std::string hawk_at = game_mechs[hawk].config.placement.to_text(&land).text;
  std::string kite_at = game_mechs[kite].config.placement.to_text(&land).text;
  std::string odd_at = game_mechs[odd].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), spotted("mech1 at " + crow_at + " (spotted by: hawk, kite)\nmech2 at " + odd_at +
                                  " (spotted by: hawk, kite)\n"));
  EXPECT_EQ(sent_to(blue), spotted("mech1 at " + hawk_at + " (spotted by: crow)\nmech2 at " + kite_at +
                                   " (spotted by: crow)\n"));
}

TEST_F(visibility, a_hill_between_two_mechs_facing_each_other_hides_them) {
  hill(5, 5, 7);
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, north);
  spot_mechs();
  EXPECT_EQ(sight_entry(crow, hawk).visible, 0);
  EXPECT_EQ(sight_entry(crow, hawk).seen, 0);
  EXPECT_EQ(sent_to(red), spotted("none\n"));
}

TEST_F(visibility, a_displacement_gains_keeps_and_loses_sight) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, south);
  spot_mechs();
  sent_to(red);
  sent_to(blue);

  // Pushed further south, still before hawk.
  move(crow, 5, 12, south);
  report_sight_changes(crow);
  std::string crow_at = game_mechs[crow].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), "the following mech moved:\nmech1 at " + crow_at + " (spotted by: hawk)\n");
  EXPECT_EQ(sent_to(blue), "your mech \"crow\" is now at " + crow_at + ".\n");
  EXPECT_EQ(teams[red].views[crow].placement.position, (hex_position{5, 12, 1}));

  // Behind hawk: out of its forward arc.
  move(crow, 5, 2, south);
  report_sight_changes(crow);
  crow_at = game_mechs[crow].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), "you loose line of sight to mech \"mech1\".\n");
  EXPECT_EQ(sent_to(blue), "your mech \"crow\" is now at " + crow_at + ".\n");
  // The team keeps its last view.
  EXPECT_EQ(teams[red].views[crow].placement.position, (hex_position{5, 12, 1}));

  // Back in front, and now crow sees hawk too, but only entries with crow
  // as the target are flagged anew.
  move(crow, 5, 9, north);
  report_sight_changes(crow);
  crow_at = game_mechs[crow].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), "you gain line of sight to the following mech:\nmech1 at " + crow_at +
                              " (spotted by: hawk)\n");
  EXPECT_EQ(sight_entry(crow, hawk).seen, 1);
  EXPECT_EQ(sight_entry(hawk, crow).seen, 0);
}

// A fall after weapon fire turns hawk toward crow and wren without a report.
// Red was not shown them at this turn's spotting: never (hawk faced away
// from the start), or only in the turn before. When they are displaced, red
// hears of them only as mechs it is shown now: a sight it keeps is a gain, a
// sight it loses is no news (red keeps what it last saw), and no name is
// made for a mech it was never shown.
struct earlier_sight {
  const char* name;
  bool shown_before;       // hawk faced them at the first spotting
  const char* wren_alias;  // red's name for wren once it is shown it
};

class sight_after_a_fall : public visibility, public testing::WithParamInterface<earlier_sight> {};

TEST_P(sight_after_a_fall, shows_a_team_the_mechs_it_came_to_see_only_as_they_move_in_sight) {
  const earlier_sight& c = GetParam();
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, c.shown_before ? south : north);
  int crow = mech_at(blue, "crow", 5, 10, north);
  int wren = mech_at(blue, "wren", 6, 10, north);
  spot_mechs();
  if (c.shown_before) {
    ASSERT_EQ(sent_to(red), spotted("mech1 at " + place_of(crow) + " (spotted by: hawk)\nmech2 at " +
                                    place_of(wren) + " (spotted by: hawk)\n"));
    game_turn = 2;
    move(hawk, 5, 5, north);
    spot_mechs();
  }
  ASSERT_EQ(sent_to(red), spotted("none\n"));
  sent_to(blue);

  fall_after_fire(hawk, southeast);
  ASSERT_EQ(sight_entry(crow, hawk).seen, 1);
  ASSERT_EQ(sight_entry(wren, hawk).seen, 1);
  sent_to(red);
  sent_to(blue);

  // Out of the fallen mech's arc: nothing to red, whose view stays as it was.
  move(crow, 4, 10, north);
  report_sight_changes(crow);
  EXPECT_EQ(sight_entry(crow, hawk).seen, 0);
  EXPECT_EQ(sent_to(red), "");
  EXPECT_EQ(sent_to(blue), "your mech \"crow\" is now at " + place_of(crow) + ".\n");
  EXPECT_EQ(teams[red].knows(crow), c.shown_before);
  EXPECT_EQ(teams[red].views[crow].turn_seen, c.shown_before ? 1 : 0);
  EXPECT_EQ(teams[red].views[crow].placement.position,
            (c.shown_before ? hex_position{5, 10, 1} : mech_view().placement.position));
  EXPECT_EQ(teams[red].alias_counter, c.shown_before ? 2 : 0);

  // Still before it: red is shown wren now, as a gain.
  move(wren, 6, 11, north);
  report_sight_changes(wren);
  EXPECT_EQ(sent_to(red), "you gain line of sight to the following mech:\n" + std::string(c.wren_alias) + " at " +
                              place_of(wren) + " (spotted by: hawk)\n");
  const mech_view& view = teams[red].views[wren];
  EXPECT_STREQ(view.alias.text, c.wren_alias);
  EXPECT_EQ(view.placement.position, (hex_position{6, 11, 1}));
  EXPECT_EQ(view.turn_seen, game_turn);
}

const earlier_sight earlier_sights[] = {
    {.name = "never_shown", .shown_before = false, .wren_alias = "mech1"},
    {.name = "shown_in_the_turn_before", .shown_before = true, .wren_alias = "mech2"},
};
INSTANTIATE_TEST_SUITE_P(Before, sight_after_a_fall, testing::ValuesIn(earlier_sights),
                         [](const testing::TestParamInfo<earlier_sight>& info) { return info.param.name; });

// Once red is told it lost sight of wren, a fall after weapon fire that
// turns hawk toward wren again tells red nothing; when wren moves next, red
// is shown it as a gain, not told of a move of a mech it was told it lost.
TEST_F(visibility, a_team_told_it_lost_a_mech_hears_of_it_next_as_a_gain) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int wren = mech_at(blue, "wren", 6, 10, north);
  spot_mechs();
  sent_to(red);

  move(wren, 5, 2, north);
  report_sight_changes(wren);
  ASSERT_EQ(sent_to(red), "you loose line of sight to mech \"mech1\".\n");

  fall_after_fire(hawk, north);
  ASSERT_EQ(sight_entry(wren, hawk).seen, 1);
  ASSERT_EQ(sent_to(red), "your mech \"hawk\" is now at " + place_of(hawk) + ".\n");

  move(wren, 6, 2, north);
  report_sight_changes(wren);
  EXPECT_EQ(sent_to(red), "you gain line of sight to the following mech:\nmech1 at " + place_of(wren) +
                              " (spotted by: hawk)\n");
}

TEST_F(visibility, a_mech_added_after_a_rebuild_has_a_row_and_column_at_once) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, south);
  spot_mechs();
  sent_to(red);
  int kite = mech_at(red, "kite", 8, 8, north);
  ASSERT_EQ(visibility_matrix.count, 9);
  EXPECT_EQ(sight_entry(crow, hawk).seen, 1);  // kept in its place
  EXPECT_EQ(sight_entry(hawk, crow).seen, 0);
  EXPECT_EQ(sight_entry(kite, crow).seen, 0);
  EXPECT_EQ(sight_entry(crow, kite).seen, 0);
  // The new mech can fall before the next rebuild.
  move(kite, 8, 9, north);
  report_sight_changes(kite);
  EXPECT_EQ(visibility_matrix.count, 9);
  std::string kite_at = game_mechs[kite].config.placement.to_text(&land).text;
  EXPECT_EQ(sent_to(red), "your mech \"kite\" is now at " + kite_at + ".\n");
}

TEST_F(visibility, a_hex_is_watched_by_each_team_once) {
  place_field();
  mech_at(red, "hawk", 5, 5, south);
  mech_at(red, "kite", 6, 5, south);
  mech_at(blue, "crow", 5, 12, south);
  memarr<int> watching = mechs_visible_from(5, 9, 1);
  ASSERT_EQ(watching.count, 1);
  EXPECT_EQ(watching[0], red);
  // Standing on the hex is enough, whatever the facing.
  watching = mechs_visible_from(5, 12, 1);
  ASSERT_EQ(watching.count, 2);
  EXPECT_EQ(watching[0], red);
  EXPECT_EQ(watching[1], blue);
}

TEST_F(visibility, refreshing_copies_the_damage_of_seen_mechs_only) {
  place_field();
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, south);
  spot_mechs();
  game_mechs[crow].config.armor.table[loc_ct][armor_front_damage] = 7;
  game_mechs[hawk].config.armor.table[loc_ct][armor_front_damage] = 4;
  game_turn = 2;
  refresh_visibility();
  EXPECT_EQ(teams[red].views[crow].damage_seen[loc_ct][armor_front_damage], 7);
  EXPECT_EQ(teams[red].views[crow].turn_seen, 1);  // damage only
  EXPECT_EQ(teams[blue].views[hawk].damage_seen[loc_ct][armor_front_damage], 0);
}

// Everything a view holds, field by field.
std::string everything_of(const los_half& half) {
  std::string text;
  for (int k = 0; k < 2; ++k) {
    text += "group " + std::to_string(k) + ": " + std::to_string(half.tohit_modifier[k]) + " " +
            std::to_string(half.hit_table[k]) + " " + std::to_string(half.traced_through[k]) + " " +
            std::to_string(half.firing_arcs[k]) + "\n" + lines_of(half, k);
  }
  text += "column " + std::to_string(half.hit_column) + ", forward " + std::to_string(half.in_forward_arc) + "\n";
  for (const string2* refusal : {&half.kick_refusal, &half.punch_refusal, &half.club_refusal, &half.push_refusal}) {
    text += std::string(refusal->text) + "\n";
  }
  text += std::to_string(half.kick_table) + " " + std::to_string(half.punch_table) + " " +
          std::to_string(half.club_table) + "\n";
  return text + los_readout(half, current_landscape).text;
}

// The matrix keeps, for each ordered pair, what its readers take from it:
// the pair's sight and distance, and the viewer's view of the target as the
// pair's trace gives it (woods, a hill, a prone mech, neighbours and two
// mechs on one hex among them). The other direction is the view of the
// opposite entry and is not kept a second time.
TEST_F(visibility, an_entry_keeps_the_viewers_view_of_the_target_and_not_the_other_direction) {
  ground(wood_l, 5, 6);
  ground(wood_h, 5, 7);
  hill(1, 7, 7);
  place_field();
  mech_at(red, "hawk", 5, 5, south);
  mech_at(blue, "crow", 5, 8, north);
  mech_at(red, "kite", 6, 8, northwest);
  int owl = mech_at(blue, "owl", 8, 5, southwest);
  mech_at(blue, "wren", 5, 8, south);
  game_mechs[owl].config.placement.prone = 1;
  rebuild_visibility();
  int n = game_mechs.count;
  ASSERT_EQ(visibility_matrix.count, n * n);
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      hex_line line(&land);
      line.trace(game_mechs[a].config.placement, game_mechs[b].config.placement);
      los_result traced = analyse_line_of_sight(line, target_is_unit);
      // halves[0] of the trace is b looking at a; halves[1] a looking at b.
      const struct {
        int target, viewer, half;
      } entries[] = {{a, b, 0}, {b, a, 1}};
      for (const auto& e : entries) {
        SCOPED_TRACE("target " + std::to_string(e.target) + ", viewer " + std::to_string(e.viewer));
        const los_result& kept = sight_entry(e.target, e.viewer);
        EXPECT_EQ(kept.visible, traced.visible);
        EXPECT_EQ(kept.distance, traced.distance);
        EXPECT_EQ(everything_of(kept.halves[0]), everything_of(traced.halves[e.half]));
        EXPECT_EQ(everything_of(kept.halves[1]), everything_of(los_half()));
      }
    }
  }
}

// Every pair is traced on one line whose room is kept from pair to pair.
// On ten sheets in a row, where a line from the first sheet to the last
// needs more room than the containers' pool serves, the 64 such pairs of
// 16 mechs take room from the general allocator no more often than there
// are mechs, not once for each pair.
TEST_F(visibility, the_pairs_are_traced_on_one_line_whose_room_is_kept) {
  const int sheets = 10;
  sheet.finish();
  testing::internal::CaptureStderr();
  land.add_map(placed_map(sheet, 1));
  for (int number = 2; number <= sheets; ++number) {
    land.add_map(placed_map(sheet, number, 0, {0, 0, number}, {16, 0, number - 1}));
  }
  testing::internal::GetCapturedStderr();
  current_landscape = &land;
  for (int k = 0; k < 8; ++k) {
    add_mech(red, ("west" + std::to_string(k)).c_str(), {2, 2 + 2 * k, 1}, southeast);
    add_visibility_for_new_mech();
  }
  for (int k = 0; k < 8; ++k) {
    add_mech(blue, ("east" + std::to_string(k)).c_str(), {14, 2 + 2 * k, sheets}, northwest);
    add_visibility_for_new_mech();
  }
  hex_line across(&land);
  across.trace(game_mechs[0].config.placement, game_mechs[8].config.placement);
  ASSERT_GT(across.groups.count * static_cast<long long>(sizeof(hex_group)), block_pool::largest_block);

  rebuild_visibility();  // the first rebuild fills what the analysis keeps
  allocation_counts made = allocations_of([] { rebuild_visibility(); });
  EXPECT_LE(made.large, game_mechs.count);
  EXPECT_EQ(sight_entry(8, 0).visible, 1);
}

TEST_F(visibility, asking_a_mech_about_itself_is_an_internal_error) {
  place_field();
  mech_at(red, "hawk", 5, 5, south);
  EXPECT_EXIT(sight_entry(0, 0), testing::ExitedWithCode(255), "panic in .*visibility.cc in line [0-9]+");
}

}  // namespace

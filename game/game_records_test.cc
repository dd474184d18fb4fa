#include "game/game_records.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"

namespace {

using game_records = game_fixture;

TEST_F(game_records, aliases_are_handed_out_per_team_on_first_need_and_kept) {
  int red = add_team("red");
  int blue = add_team("blue");
  int green = add_team("green");
  add_mech(red, "hawk");
  add_mech(red, "crow");
  add_mech(blue, "mech5");

  // Asking for the name of a mech the team was never shown makes none: no
  // name, no record, no number used up.
  EXPECT_STREQ(teams[blue].alias_of(1).text, "");
  EXPECT_FALSE(teams[blue].knows(1));
  EXPECT_FALSE(teams[blue].views.holds_record(1));
  EXPECT_EQ(teams[blue].alias_counter, 0);
  EXPECT_TRUE(teams[blue].knows(2));  // its own
  EXPECT_STREQ(teams[blue].name_on_sight(1).text, "mech1");
  EXPECT_STREQ(teams[blue].alias_of(1).text, "mech1");
  EXPECT_TRUE(teams[blue].knows(1));
  EXPECT_STREQ(teams[blue].name_on_sight(0).text, "mech2");
  EXPECT_STREQ(teams[blue].name_on_sight(1).text, "mech1");
  EXPECT_EQ(teams[blue].alias_counter, 2);

  // Another team counts on its own: the same mech, another name.
  EXPECT_STREQ(teams[green].name_on_sight(0).text, "mech1");
  EXPECT_STREQ(teams[green].name_on_sight(2).text, "mech2");
  // A team's own mech keeps the name it was given, and no number is used up.
  EXPECT_STREQ(teams[red].name_on_sight(0).text, "hawk");
  EXPECT_STREQ(teams[blue].name_on_sight(2).text, "mech5");
  EXPECT_EQ(teams[red].alias_counter, 0);
}

// The team finds mechs by name whatever the case: an alias equal to one of
// its names would make orders for either reach the one found first.
TEST_F(game_records, handed_out_aliases_pass_over_every_name_the_team_uses) {
  int red = add_team("red");
  int blue = add_team("blue");
  add_mech(red, "mech1");
  add_mech(red, "MECH3");
  int crow = add_mech(blue, "crow");
  int kite = add_mech(blue, "kite");
  EXPECT_STREQ(teams[red].name_on_sight(crow).text, "mech2");
  EXPECT_STREQ(teams[red].name_on_sight(kite).text, "mech4");
  // Mid-game: a mech named after the next number, then one more to spot.
  add_mech(red, "Mech5");
  int owl = add_mech(blue, "owl");
  EXPECT_STREQ(teams[red].name_on_sight(owl).text, "mech6");
  EXPECT_EQ(teams[red].alias_counter, 6);
  // Blue's names do not hold red's aliases back.
  EXPECT_STREQ(teams[blue].name_on_sight(0).text, "mech1");
  EXPECT_TRUE(teams[red].uses_name("MECH2"));
  EXPECT_FALSE(teams[red].uses_name("mech7"));
}

TEST_F(game_records, a_new_team_and_view_start_empty) {
  team side;
  EXPECT_EQ(side.active, 1);
  EXPECT_EQ(side.ready, 0);
  EXPECT_EQ(side.alias_counter, 0);
  mech_view view;
  EXPECT_EQ(view.turn_seen, 0);
  EXPECT_EQ(view.damage_seen[25][9], 0);
  client player;
  EXPECT_EQ(player.channels[0].fd, -1);
  EXPECT_EQ(player.channels[1].fd, -1);
  EXPECT_EQ(game_turn, 1);
}

TEST_F(game_records, reset_turn_takes_the_hit_snapshots_and_empties_the_phase_lists) {
  int red = add_team("red");
  game_mech& mech = game_mechs[add_mech(red, "hawk")];
  mech.config.turn_damage = 17;
  mech.config.damage_roll_reasons.insert(-1) = " +1  leg destroyed";
  mech.config.damage_roll_modifier = 1;
  mech.config.damage_roll_text = "leg destroyed";
  mech.config.gyro_hits = 1;
  mech.config.leg_hits[loc_ll] = 0x5;
  mech.config.leg_hits[25] = 0x1;
  mech.weapon_hits.insert(-1);
  mech.physical_hits.insert(-1);
  mech.pushed_by.insert(-1) = 3;

  mech.reset_turn();

  EXPECT_EQ(mech.config.turn_damage, 0);
  EXPECT_EQ(mech.config.damage_roll_reasons.count, 0);
  EXPECT_EQ(mech.config.damage_roll_modifier, 0);
  EXPECT_STREQ(mech.config.damage_roll_text.text, "");
  EXPECT_EQ(mech.gyro_hits_at_start, 1);
  EXPECT_EQ(mech.actuator_hits_at_start[loc_ll], 0x5);
  EXPECT_EQ(mech.actuator_hits_at_start[25], 0x1);
  EXPECT_EQ(mech.weapon_hits.count, 0);
  EXPECT_EQ(mech.physical_hits.count, 0);
  EXPECT_EQ(mech.pushed_by.count, 0);
  // The damage itself stays.
  EXPECT_EQ(mech.config.gyro_hits, 1);
}

// What the rules that follow a move read from the movement bookkeeping.
TEST_F(game_records, the_movement_made_is_the_first_mode_still_open_with_points_to_spare) {
  struct {
    const char* name;
    int modes, walk_left, run_left;
    movement_made made;
  } cases[] = {
      {"every mode open, every walking point left", all_modes, 4, 6, moved_not},
      {"a point spent, every mode still open", all_modes, 3, 5, moved_walking},
      {"no point spent, jumping ruled out", mode_walk | mode_run, 4, 6, moved_walking},
      {"the last walking point spent", mode_walk | mode_run, 0, 2, moved_walking},
      {"past the walking points", mode_walk | mode_run, -1, 1, moved_running},
      {"running only, its last point spent", mode_run, -2, 0, moved_running},
      {"jumping", mode_jump, 4, 6, moved_jumping},
      {"past every point, no jump", mode_walk | mode_run, -3, -1, moved_otherwise},
      {"no mode at all", 0, 4, 6, moved_otherwise},
  };
  int red = add_team("red");
  game_mech& mech = game_mechs[add_mech(red, "hawk")];
  mech.config.current_walk = 4;
  for (const auto& c : cases) {
    mech.movement_modes = c.modes;
    mech.walk_left = c.walk_left;
    mech.run_left = c.run_left;
    EXPECT_EQ(mech.movement(), c.made) << c.name;
  }
}

}  // namespace

#include "server/losses.h"

#include <gtest/gtest.h>

#include <string>

#include "battlefield/facing_changes.h"
#include "game/falling.h"
#include "game/field_fixture.h"
#include "game/visibility.h"
#include "lib/scripted_random.h"
#include "server/damage_application.h"
#include "unitrules/hit_location.h"

namespace {

// red's hawk and blue's crow face each other five hexes apart; each team
// was shown the other's mech.
class losses : public field_game {
 protected:
  int red = -1, blue = -1;
  int hawk = -1, crow = -1;

  void SetUp() override {
    field_game::SetUp();
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    hawk = mech_at(red, "hawk", 5, 5, south);
    crow = mech_at(blue, "crow", 5, 10, north);
    rebuild_visibility();
    update_mech_view(red, crow);
    update_mech_view(blue, hawk);
  }
  design_config& unit(int mech) { return game_mechs[mech].config; }
  // blue's owl, out of everybody's sight, keeps blue in the game.
  void owl_far_away() {
    mech_at(blue, "owl", 15, 1, north);
    rebuild_visibility();
  }
  // A medium laser's hit at five hexes from the front.
  void laser_hit(int mech) {
    weapon_hit& laser = game_mechs[mech].weapon_hits.insert(-1);
    laser.weapon_code = weapon_code::find_string("ml");
    laser.distance = 5;
    laser.hit_table = hit_table;
    laser.hit_column = attack_from_front;
  }
  // A kick of the points from the front, rolled on the table.
  void kick_hit(int mech, int points, int table) {
    physical_hit& kick = game_mechs[mech].physical_hits.insert(-1);
    kick.damage = make_damage_record(points, 0);
    kick.hit_table = table;
    kick.hit_column = attack_from_front;
    kick.attack_text = "kick";
  }
  // A mech that stays standing whatever the tests throw at it.
  void armour_up(int mech) {
    for (int location = 0; location < location_count; ++location) {
      unit(mech).armor.table[location][armor_front_points] = 99;
    }
  }
};

TEST_F(losses, every_hit_of_a_phase_is_applied_in_the_order_the_shots_were_resolved) {
  armour_up(crow);
  laser_hit(crow);
  kick_hit(crow, 4, punch_table);
  scripted_random dice;
  dice.expect_dice(6, {3, 4});  // 7 on the hit table: center torso
  dice.expect_dice(6, {3});     // 3 on the punch table: center torso
  EXPECT_EQ(apply_accumulated_damage(), 0);
  EXPECT_EQ(sent_to(blue),
            "\ncrow: applying damage to mech \"crow\" made by \"Medium Laser\":\n"
            "crow: 5 points go to Center Torso\n"
            "crow: Center Torso has now: armor: 94/99  back: 6/6  internal: 16/16\n"
            "\ncrow: applying damage to mech \"crow\" made by \"kick\":\n"
            "crow: 4 points go to Center Torso\n"
            "crow: Center Torso has now: armor: 90/99  back: 6/6  internal: 16/16\n");
  EXPECT_EQ(sent_to(red), "");
  // The lists of the phase are gone; red's view shows the damage.
  EXPECT_EQ(game_mechs[crow].weapon_hits.count, 0);
  EXPECT_EQ(game_mechs[crow].physical_hits.count, 0);
  EXPECT_EQ(teams[red].views[crow].damage_seen[loc_ct][armor_front_damage],
            unit(crow).armor.table[loc_ct][armor_front_damage]);
}

// crow's center torso has one point of structure left: the first laser
// destroys it. The second laser and the kick that follow in the phase land
// on a wreck, and the kick's roll against falling is not made: crow's
// owner reads of the first hit and of the loss, red of the loss.
TEST_F(losses, a_mech_destroyed_by_an_early_hit_hears_of_no_later_hit_and_does_not_fall) {
  owl_far_away();
  unit(crow).armor.table[loc_ct][armor_front_damage] = 20;
  unit(crow).armor.table[loc_ct][armor_structure_damage] = 15;
  laser_hit(crow);
  laser_hit(crow);
  kick_hit(crow, 10, kick_table);
  // What the kick's resolution left for the end of the phase.
  unit(crow).damage_roll_reasons.insert(-1) = "  0  mech was kicked";
  scripted_random dice;
  dice.expect_dice(6, {3, 4});  // 7 on the hit table: center torso; nothing more is rolled
  EXPECT_EQ(apply_accumulated_damage(), 0);
  EXPECT_EQ(sent_to(blue),
            "\ncrow: applying damage to mech \"crow\" made by \"Medium Laser\":\n"
            "crow: 5 points go to Center Torso\n"
            "crow: all outer armor destroyed, transfering 5 points to internalstructure\n"
            "crow: complete internalstructure destroyed\n"
            "crow: section destroyed: Center Torso\n"
            "crow: transfering left 4 points\n"
            "crow: could not transfer... mech out of game.\n"
            "crow: Center Torso has now: armor: 0/20  back: 6/6  internal: 0/16\n"
            "crow: MECH/PILOTRIX DESTROYED.\n");
  EXPECT_EQ(sent_to(red), "mech \"mech1\" destroyed.\n");
  ASSERT_EQ(game_mechs.count, 2);
  EXPECT_STREQ(teams[blue].views[1].alias.text, "owl");
}

TEST_F(losses, twenty_points_in_a_phase_call_for_one_roll_and_nineteen_for_none) {
  struct {
    int damage;
    bool rolls;
  } cases[] = {{19, false}, {20, true}, {35, true}};
  for (const auto& c : cases) {
    unit(hawk).turn_damage = c.damage;
    scripted_random dice;
    if (c.rolls) dice.expect_dice(6, {3, 4});
    EXPECT_EQ(resolve_falls_and_losses(), 0);
    std::string expected;
    if (c.rolls) {
      expected = to_owner("hawk", "\nmech \"hawk\" must make 1 piloting skill rolls.\n") +
                 to_owner("hawk", piloting_roll_text({" +1  taken 20 points or more of damage"}, 6, 7, true));
    }
    EXPECT_EQ(sent_to(red), expected) << c.damage;
    // The bookkeeping of the phase starts afresh.
    EXPECT_EQ(unit(hawk).turn_damage, 0);
    EXPECT_EQ(unit(hawk).damage_roll_reasons.count, 0);
  }
}

TEST_F(losses, the_first_failed_roll_makes_the_mech_fall_once_and_a_second_roll_decides_for_the_pilot) {
  unit(hawk).damage_roll_reasons.insert(-1) = " +2  damaged gyro";
  unit(hawk).damage_roll_reasons.insert(-1) = " +0  damaged hip";
  unit(hawk).damage_roll_reasons.insert(-1) = " +0  damaged foot";
  unit(hawk).damage_roll_modifier = 2;
  scripted_random dice;
  dice.expect_dice(6, {1, 1});  // the first roll fails: no further roll for the other reasons
  dice.expect_dice(6, {1, 2});  // the pilot's roll fails too
  dice.expect(6, 0);            // the fall keeps the facing
  dice.expect_dice(6, {3});     // center torso
  dice.expect_dice(6, {6, 6});  // the hurt pilot stays conscious
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  std::string fall = std::string("mech \"hawk\" falls down (") + facing_changes[0].text +
                     "):\n"
                     "taking damage for falling 0 levels: 1*5\n"
                     "5 points go to Center Torso\n"
                     "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n"
                     "making piloting skill roll to prevent damage by falling to pilotrix:\n" +
                     piloting_roll_text({" +2  damaged gyro", " +0  damaged hip", " +0  damaged foot", " +0  fallen 0 levels"},
                               7, 3, false) +
                     "pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 to "
                     "be conscious. roll (2D6) 12 => pilotrix is conscious.\n";
  EXPECT_EQ(sent_to(red),
            to_owner("hawk", "\nmech \"hawk\" must make 3 piloting skill rolls.\n") +
                to_owner("hawk", piloting_roll_text({" +2  damaged gyro", " +0  damaged hip", " +0  damaged foot"}, 7, 2,
                                           false)) +
                to_owner("hawk", fall) + "your mech \"hawk\" is now at " + place_of(hawk) + ".\n");
  // crow keeps hawk in sight.
  EXPECT_EQ(sent_to(blue), "the following mech moved:\nmech1 at " + place_of(hawk) + " (spotted by: crow)\n");
  EXPECT_EQ(unit(hawk).placement.prone, 1);
  EXPECT_EQ(unit(hawk).pilot_damage, 1);
}

TEST_F(losses, an_automatic_fall_rolls_for_nobody_and_spares_the_pilot) {
  unit(hawk).damage_roll_text = "Left Leg destroyed";
  unit(hawk).damage_roll_reasons.insert(-1) = " +5  destroyed Left Leg";
  unit(hawk).damage_roll_modifier = 5;
  scripted_random dice;
  dice.expect(6, 3);         // opposite direction
  dice.expect_dice(6, {3});  // center torso (rear)
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  std::string report = sent_to(red);
  EXPECT_EQ(report.rfind("hawk: automatic fall for mech \"hawk\": Left Leg destroyed.\nhawk: mech \"hawk\" falls down", 0),
            0u)
      << report;
  EXPECT_EQ(report.find("piloting skill roll:"), std::string::npos) << report;
  EXPECT_NE(report.find("to pilotrix:\nhawk: no damage to pilotrix.\n"), std::string::npos) << report;
  EXPECT_EQ(unit(hawk).placement.prone, 1);
  EXPECT_EQ(unit(hawk).pilot_damage, 0);
}

TEST_F(losses, a_prone_mech_does_not_fall_again) {
  unit(hawk).placement.prone = 1;
  unit(hawk).damage_roll_text = "Left Leg destroyed";
  unit(hawk).turn_damage = 30;
  unit(hawk).damage_roll_reasons.insert(-1) = " +5  destroyed Left Leg";
  unit(hawk).damage_roll_modifier = 5;
  scripted_random dice;  // no roll at all
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  EXPECT_EQ(sent_to(red), "");
  EXPECT_EQ(sent_to(blue), "");
  EXPECT_EQ(unit(hawk).damage_roll_text.at(0), '\0');
}

// After weapon fire, a mech that fell only ever gains sight until the next
// end of movement; after other phases it sees what it sees where it lies.
TEST_F(losses, after_weapon_fire_a_fallen_mech_gains_sight_and_keeps_what_it_saw) {
  struct {
    int phase, facing_before, change;
    int seen_before, seen_after;
  } cases[] = {
      {phase_fire, north, 3, 0, 1},      // turned toward crow: sees it now
      {phase_fire, south, 3, 1, 1},      // turned away: keeps seeing crow
      {phase_movement, north, 3, 0, 1},  // turned toward crow: sees it now
      {phase_physical, south, 3, 1, 0},  // turned away: no longer sees crow
  };
  for (const auto& c : cases) {
    unit(hawk) = make_mech();
    unit(hawk).placement.position = {5, 5, 1};
    unit(hawk).placement.facing = c.facing_before;
    unit(hawk).damage_roll_text = "Left Leg destroyed";
    game_phase = c.phase;
    rebuild_visibility();
    ASSERT_EQ(sight_entry(crow, hawk).seen, c.seen_before);
    scripted_random dice;
    dice.expect(6, c.change);
    dice.expect_dice(6, {3});
    EXPECT_EQ(resolve_falls_and_losses(), 0);
    EXPECT_EQ(sight_entry(crow, hawk).seen, c.seen_after) << c.phase << " " << c.facing_before;
    // crow's view of hawk is traced again in every phase.
    EXPECT_EQ(sight_entry(hawk, crow).seen, 1);
  }
}

// Five mechs: red's hawk, blue's crow and owl, red's kite, blue's wren.
class removals : public losses {
 protected:
  int owl = -1, kite = -1, wren = -1;
  void SetUp() override {
    losses::SetUp();
    owl = mech_at(blue, "owl", 8, 10, north);
    kite = mech_at(red, "kite", 8, 5, south);
    wren = mech_at(blue, "wren", 12, 10, north);
    rebuild_visibility();
    // Every matrix entry remembers which pair it belongs to.
    int n = game_mechs.count;
    for (int i = 0; i < n * n; ++i) visibility_matrix[i].distance = 10 * (i / n) + i % n;
  }
};

TEST_F(removals, destroyed_mechs_in_the_middle_of_the_list_leave_lists_views_and_matrix) {
  unit(crow).operational = 0;
  unit(owl).operational = 0;
  teams[red].name_on_sight(wren);  // red knows crow as mech1 and wren as mech2, never saw owl
  scripted_random dice;
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  EXPECT_EQ(sent_to(red), "mech \"mech1\" destroyed.\n");
  EXPECT_EQ(sent_to(blue), "crow: MECH/PILOTRIX DESTROYED.\nowl: MECH/PILOTRIX DESTROYED.\n");

  ASSERT_EQ(game_mechs.count, 3);
  int kept[] = {hawk, kite, wren};  // their old indices
  for (int t : {red, blue}) {
    ASSERT_EQ(teams[t].views.count(), 3);
  }
  EXPECT_STREQ(teams[red].views[1].alias.text, "kite");
  EXPECT_STREQ(teams[red].views[2].alias.text, "mech2");
  EXPECT_STREQ(teams[blue].views[2].alias.text, "wren");
  EXPECT_EQ(game_mechs[2].owner, blue);
  ASSERT_EQ(visibility_matrix.count, 9);
  for (int target = 0; target < 3; ++target) {
    for (int viewer = 0; viewer < 3; ++viewer) {
      EXPECT_EQ(visibility_matrix[target * 3 + viewer].distance, 10 * kept[target] + kept[viewer])
          << target << " " << viewer;
    }
  }
}

// A peer's stream to its end: what the server sent before it closed.
std::string until_closed(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0) return text + "<open>";
    text.append(buffer, n);
  }
}

TEST_F(losses, a_team_that_lost_its_last_mech_leaves_and_the_later_teams_move_down) {
  int green = add_team("green");
  int owl = mech_at(green, "owl", 9, 9, north);
  int late = add_team("late");
  teams[late].active = 0;  // joined during the turn: it has no mech yet and has lost nothing
  unit(crow).operational = 0;
  scripted_random dice;
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  EXPECT_EQ(until_closed(peers[blue]), "crow: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n");
  ASSERT_EQ(teams.count, 3);
  EXPECT_STREQ(teams[1].name.text, "green");
  EXPECT_EQ(game_mechs[owl - 1].owner, 1);
  EXPECT_EQ(game_mechs[hawk].owner, red);
  EXPECT_STREQ(teams[2].name.text, "late");
}

TEST_F(losses, when_the_last_teams_fall_together_nobody_wins_and_the_server_goes_on) {
  unit(hawk).operational = 0;
  unit(crow).operational = 0;
  scripted_random dice;
  EXPECT_EQ(resolve_falls_and_losses(), 0);
  // Each team hears of the other's mech, then of its own loss.
  EXPECT_EQ(until_closed(peers[red]),
            "hawk: MECH/PILOTRIX DESTROYED.\nmech \"mech1\" destroyed.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n");
  EXPECT_EQ(until_closed(peers[blue]),
            "mech \"mech1\" destroyed.\ncrow: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n");
  EXPECT_EQ(teams.count, 0);
  EXPECT_EQ(clients.count, 0);
  EXPECT_EQ(game_mechs.count, 0);
  EXPECT_EQ(visibility_matrix.count, 0);
}

TEST_F(losses, the_last_team_with_mechs_is_the_winner_and_the_server_shuts_down) {
  unit(crow).operational = 0;
  EXPECT_EXIT(resolve_falls_and_losses(), testing::ExitedWithCode(0), "game was shutdown");
  // The child's last lines wait in the sockets.
  EXPECT_EQ(read_peer(peers[red]), "mech \"mech1\" destroyed.\nYOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED "
                                      "WINNER.\ngoodbye!\n");
  EXPECT_EQ(read_peer(peers[blue]), "crow: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n");
}

TEST_F(removals, what_the_other_mechs_said_about_a_removed_mech_is_put_right) {
  game_mech& hawk_mech = game_mechs[hawk];
  hawk_mech.fire_orders[0].target = crow;  // fired at the mech that goes
  hawk_mech.fire_orders[0].reserved_shots.insert(-1) = 1;
  hawk_mech.fire_orders[1].target = wren;
  hawk_mech.fire_orders[2].target = target_clear_hex;
  hawk_mech.primary_target = crow;
  hawk_mech.attack_kind = 6;
  hawk_mech.attack_target = crow;
  hawk_mech.attack_weapon = -1;
  game_mechs[kite].primary_target = wren;
  game_mechs[kite].attack_kind = 7;
  game_mechs[kite].attack_target = owl;
  game_mechs[wren].pushed_by.insert(-1) = hawk;
  game_mechs[wren].pushed_by.insert(-1) = crow;
  game_mechs[wren].pushed_by.insert(-1) = kite;

  remove_destroyed_mech(crow);

  const game_mech& after = game_mechs[0];
  // The shot was made: its ammunition is spent, and the weapon still counts
  // as fired this turn, at no mech.
  EXPECT_EQ(after.fire_orders[0].target, target_removed_mech);
  EXPECT_EQ(after.fire_orders[0].reserved_shots.count, 1);
  EXPECT_EQ(after.fire_orders[1].target, 3);
  EXPECT_EQ(after.fire_orders[2].target, target_clear_hex);
  EXPECT_EQ(after.primary_target, target_none);
  EXPECT_EQ(after.attack_kind, 0);
  EXPECT_EQ(after.attack_target, -1);
  const game_mech& kite_after = game_mechs[2];
  EXPECT_EQ(kite_after.primary_target, 3);
  EXPECT_EQ(kite_after.attack_kind, 7);
  EXPECT_EQ(kite_after.attack_target, 1);
  const memarr<int>& pushers = game_mechs[3].pushed_by;
  ASSERT_EQ(pushers.count, 2);
  EXPECT_EQ(pushers[0], 0);
  EXPECT_EQ(pushers[1], 2);
}

TEST_F(removals, a_matrix_that_is_not_n_by_n_after_a_removal_is_an_internal_error) {
  visibility_matrix.insert(-1);
  EXPECT_EXIT(remove_destroyed_mech(owl), testing::ExitedWithCode(255), "panic in .*losses.cc in line [0-9]+\n");
}

}  // namespace

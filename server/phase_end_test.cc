#include "server/phase_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "game/field_fixture.h"
#include "game/output.h"
#include "lib/dice.h"
#include "lib/log_line.h"
#include "lib/logged_lines.h"
#include "lib/scripted_random.h"
#include "server/movement_end.h"
#include "server/player_log.h"
#include "server/stacking.h"
#include "tables/heat_scale.h"

namespace {

class phase_end : public field_game {
 protected:
  int red = -1, blue = -1;

  void SetUp() override {
    field_game::SetUp();
    place_field();
    red = add_team("red");
    blue = add_team("blue");
  }
  design_config& unit(int mech) { return game_mechs[mech].config; }
  hex_position hex(int column, int row) { return {column, row, 1}; }
  // The mech began the phase on the first hex, went through the others and
  // stands on the last.
  void walked(int mech, std::initializer_list<hex_position> hexes) {
    game_mech& m = game_mechs[mech];
    m.path.clear();
    const hex_position* at = hexes.begin();
    m.start_hex = *at;
    for (; at + 1 != hexes.end(); ++at) {
      unit_placement& step = m.path.insert(-1);
      step = m.config.placement;
      step.position = *at;
    }
    m.config.placement.position = *at;
  }
  // A mech that has not left its hex this phase.
  void stood(int mech) {
    game_mechs[mech].path.clear();
    game_mechs[mech].start_hex = unit(mech).placement.position;
  }
};

TEST_F(phase_end, placing_ends_with_the_initiative_and_readies_every_mech_for_movement) {
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, north);
  unit(hawk).pilot_state = 0;
  unit(hawk).pilot_damage = 2;
  unit(crow).pilot_damage = 1;  // conscious: nothing to wake from
  game_mechs[hawk].path.insert(-1);
  game_mechs[hawk].move_counter = 4;
  game_mechs[hawk].skidded = 1;
  game_mechs[hawk].movement_modes = mode_jump;
  teams[red].ready = teams[blue].ready = 1;

  scripted_random dice;
  dice.expect_dice(6, {3, 4});  // red 7
  dice.expect_dice(6, {5, 6});  // blue 11
  end_phase();

  std::string lines = "initiative has been rolled in the following order:\n1. blue (11)\n2. red ( 7)\n";
  EXPECT_EQ(sent_to(red), lines);
  EXPECT_EQ(sent_to(blue), lines);
  EXPECT_EQ(game_phase, phase_movement);
  EXPECT_EQ(teams[blue].initiative, 1);
  EXPECT_EQ(teams[red].initiative, 2);
  EXPECT_EQ(teams[red].ready, 0);
  EXPECT_EQ(teams[blue].ready, 0);

  const game_mech& m = game_mechs[hawk];
  EXPECT_EQ(m.movement_modes, mode_walk | mode_run | mode_jump);
  EXPECT_EQ(m.walk_left, 5);
  EXPECT_EQ(m.run_left, 8);
  EXPECT_EQ(m.jump_left[0], 3);  // three working jump jets, one of them in the torso
  EXPECT_EQ(m.jump_left[1], 1);
  EXPECT_EQ(m.path.count, 0);
  EXPECT_EQ(m.start_hex, hex(5, 5));
  EXPECT_EQ(m.move_counter, 0);
  EXPECT_EQ(m.skidded, 0);
  EXPECT_EQ(m.pilot_damage_at_start, 2);
  EXPECT_EQ(game_mechs[crow].pilot_damage_at_start, 0);
}

TEST_F(phase_end, a_phase_outside_the_four_is_left_alone) {
  mech_at(red, "hawk", 5, 5, south);
  game_phase = 4;
  scripted_random dice;
  end_phase();
  EXPECT_EQ(game_phase, 4);
  EXPECT_EQ(sent_to(red), "");
}

TEST_F(phase_end, the_phase_ends_when_every_playing_team_is_ready) {
  mech_at(red, "hawk", 5, 5, south);
  int green = add_team("green");
  teams[green].active = 0;  // joined during the game, waits for the next placing phase
  {
    scripted_random dice;
    end_phase_when_all_ready();
    teams[red].ready = 1;
    end_phase_when_all_ready();  // blue is not ready
    EXPECT_EQ(game_phase, phase_placing);
  }
  teams[blue].ready = 1;
  scripted_random dice;
  for (int t = 0; t < 3; ++t) dice.expect_dice(6, {t + 1, 1});
  end_phase_when_all_ready();
  EXPECT_EQ(game_phase, phase_movement);
}

// The ready that ends a phase runs the phase end, whose reports reach every
// team; they are the game's, and none of them is charged to the team whose
// ready came last as news it caused for the others.
TEST_F(phase_end, what_a_phase_end_tells_the_teams_is_charged_to_no_team) {
  teams[red].ready = teams[blue].ready = 1;
  scripted_random dice;
  for (int t = 0; t < 2; ++t) dice.expect_dice(6, {t + 1, 1});
  size_t queued_before = bytes_queued();
  output_cause readied_last(clients[red].serial);
  end_phase_when_all_ready();
  EXPECT_EQ(game_phase, phase_movement);
  EXPECT_NE(sent_to(blue), "");
  EXPECT_GT(bytes_queued() - queued_before, 0u);
  EXPECT_EQ(readied_last.bytes_for_others(), 0u);
}

TEST_F(phase_end, nobody_playing_ends_no_phase) {
  teams[red].active = teams[blue].active = 0;
  teams[red].ready = teams[blue].ready = 1;
  scripted_random dice;
  end_phase_when_all_ready();
  EXPECT_EQ(game_phase, phase_placing);
}

TEST_F(phase_end, teams_left_waiting_alone_play_at_once_from_the_next_placing_phase) {
  // Both joined during the turn; the teams that played it are gone.
  teams[red].active = teams[blue].active = 0;
  game_phase = phase_movement;
  scripted_random dice;
  end_phase_when_all_ready();
  EXPECT_EQ(game_phase, phase_placing);
  EXPECT_EQ(game_turn, 2);
  EXPECT_EQ(teams[red].active, 1);
  EXPECT_EQ(teams[blue].active, 1);
  // The rest of the turn passed with its steps.
  EXPECT_EQ(sent_to(red), "spotting mechs. this may take a while.\nyou spot the following mechs:\nnone\n");
}

TEST_F(phase_end, a_waiting_team_waits_while_a_playing_team_is_left) {
  mech_at(blue, "crow", 5, 10, north);
  teams[red].active = 0;
  game_phase = phase_fire;
  scripted_random dice;
  end_phase_when_all_ready();  // blue plays and is not ready
  pass_turn_without_players();
  EXPECT_EQ(game_phase, phase_fire);
  EXPECT_EQ(teams[red].active, 0);
}

class stacking : public phase_end {
 protected:
  int green = -1;
  void SetUp() override {
    phase_end::SetUp();
    green = add_team("green");
    teams[blue].initiative = 1;
    teams[red].initiative = 2;
    teams[green].initiative = 3;
  }
  std::string stacking_notes() {
    testing::internal::CaptureStderr();
    resolve_stacking();
    return logged_lines(testing::internal::GetCapturedStderr());
  }
  std::string at(int column, int row) { return hex(column, row).to_text().text; }
};

TEST_F(stacking, the_best_ranked_owner_keeps_the_hex_and_a_mech_sent_back_onto_another_is_resolved_next) {
  int hawk = mech_at(red, "hawk", 5, 8, south);
  int crow = mech_at(blue, "crow", 5, 8, south);
  int kite = mech_at(green, "kite", 5, 8, south);
  int owl = mech_at(green, "owl", 6, 8, south);
  walked(hawk, {hex(5, 6), hex(5, 7), hex(5, 8)});
  walked(crow, {hex(4, 8), hex(5, 8)});
  walked(kite, {hex(6, 9), hex(6, 8), hex(5, 8)});
  stood(owl);
  unit_placement kite_first = unit(kite).placement;
  kite_first.position = hex(6, 8);

  EXPECT_EQ(stacking_notes(), "resolving stacking in " + at(5, 8) +
                                  "\nmech 1 may stay because its the only mech of the team with lowest ini.\n"
                                  "resolving stacking in " + at(6, 8) + "\nmech 3 may stay because it hasn't moved.\n");
  EXPECT_EQ(unit(crow).placement.position, hex(5, 8));
  EXPECT_EQ(unit(hawk).placement.position, hex(5, 7));
  EXPECT_EQ(unit(kite).placement.position, hex(6, 9));
  EXPECT_EQ(unit(owl).placement.position, hex(6, 8));
  EXPECT_EQ(game_mechs[hawk].path.count, 1);
  EXPECT_EQ(game_mechs[kite].path.count, 0);
  EXPECT_EQ(sent_to(blue), "crow: removed other mechs from " + at(5, 8) + ".\n");
  EXPECT_EQ(sent_to(red), "hawk: your mech \"hawk\" was moved to " + place_of(hawk) + " due to stacking.\n");
  // In list order: kite before owl.
  EXPECT_EQ(sent_to(green), std::string("kite: your mech \"kite\" was moved to ") + kite_first.to_text(&land).text +
                                " due to stacking.\n"
                                "kite: your mech \"kite\" was moved to " + place_of(kite) +
                                " due to stacking.\n"
                                "owl: removed other mechs from " + at(6, 8) + ".\n");
}

TEST_F(stacking, two_mechs_of_one_team_draw_lots_for_the_hex) {
  for (int lot : {0, 1}) {
    game_mechs.clear();
    visibility_matrix.clear();
    for (int t = 0; t < teams.count; ++t) teams[t].views.clear();
    int hawk = mech_at(red, "hawk", 5, 8, south);
    int kite = mech_at(red, "kite", 5, 8, south);
    walked(hawk, {hex(5, 7), hex(5, 8)});
    walked(kite, {hex(5, 9), hex(5, 8)});
    scripted_random dice;
    dice.expect(2, lot);
    EXPECT_EQ(stacking_notes(), "resolving stacking in " + at(5, 8) + "\n");
    int staying = lot == 0 ? hawk : kite;
    int going = lot == 0 ? kite : hawk;
    EXPECT_EQ(unit(staying).placement.position, hex(5, 8));
    EXPECT_NE(unit(going).placement.position, hex(5, 8));
    sent_to(red);
  }
}

TEST_F(stacking, a_mech_with_no_step_to_undo_stays_and_both_owners_are_told) {
  int hawk = mech_at(red, "hawk", 5, 8, south);
  int crow = mech_at(blue, "crow", 5, 8, south);
  int kite = mech_at(green, "kite", 5, 8, south);
  stood(hawk);
  stood(crow);
  walked(kite, {hex(5, 9), hex(5, 8)});
  EXPECT_EQ(stacking_notes(), "resolving stacking in " + at(5, 8) + "\nmech 0 may stay because it hasn't moved.\n");
  EXPECT_EQ(unit(hawk).placement.position, hex(5, 8));
  EXPECT_EQ(unit(crow).placement.position, hex(5, 8));
  EXPECT_EQ(unit(kite).placement.position, hex(5, 9));
  EXPECT_EQ(sent_to(red), "hawk: removed other mechs from " + at(5, 8) + ".\nhawk: mechs that could not be moved back stay in " +
                              at(5, 8) + ".\n");
  EXPECT_EQ(sent_to(blue), "crow: your mech \"crow\" has no step to undo and stays in " + at(5, 8) + ".\n");
}

// The notes of a stacking are log lines like any other: when the line of a
// player ends the movement phase (its ready came last), they are charged to
// the share of its address, and a player that ends movement again and again
// on stacked mechs puts no more into the log than that share; what is past
// it is counted.
TEST_F(stacking, the_notes_a_player_causes_take_no_more_of_the_log_than_its_share) {
  int hawk = mech_at(red, "hawk", 5, 8, south);
  int crow = mech_at(blue, "crow", 5, 8, south);
  stood(hawk);
  stood(crow);
  const std::vector<std::string> notes_lines = {"resolving stacking in " + at(5, 8),
                                                "mech 0 may stay because it hasn't moved."};
  player_log::forget_all();
  player_log::install();
  constexpr int movement_ends = 1000;
  auto start = player_log::clock::now();
  testing::internal::CaptureStderr();
  {
    player_log::cause readied_last("127.0.0.2");
    for (int k = 0; k < movement_ends; ++k) resolve_stacking();
  }
  std::string log = logged_lines(testing::internal::GetCapturedStderr());
  double seconds = std::chrono::duration<double>(player_log::clock::now() - start).count();
  testing::internal::CaptureStderr();
  player_log::write_all_counts();
  std::string counted = logged_lines(testing::internal::GetCapturedStderr());
  set_log_gate(nullptr);
  player_log::forget_all();
  sent_to(red);
  sent_to(blue);
  // Each line is charged its text, its time and its line end.
  double charged = static_cast<double>(log.size()) +
                   static_cast<double>(std::count(log.begin(), log.end(), '\n')) * (log_shares::line_overhead_bytes - 1);
  EXPECT_GT(log.size(), 0u);
  EXPECT_LE(charged, player_log::address_log_burst_bytes + player_log::address_log_bytes_per_second * seconds);
  int written = 0;
  for (size_t start = 0, end; start < log.size(); start = end + 1, ++written) {
    end = log.find('\n', start);
    EXPECT_THAT(notes_lines, testing::Contains(log.substr(start, end - start)));
  }
  EXPECT_EQ(counted, std::to_string(2 * movement_ends - written) +
                         " log lines caused by players from 1 address not written within 10 seconds: more than the "
                         "log takes\n");
}

class movement_modifiers : public phase_end {
 protected:
  int hawk = -1;
  void SetUp() override {
    phase_end::SetUp();
    hawk = mech_at(red, "hawk", 5, 5, south);
  }
  game_mech& mech() { return game_mechs[hawk]; }
  void moved(int modes, int walk_left, int run_left, int hexes) {
    mech().movement_modes = modes;
    mech().walk_left = walk_left;
    mech().run_left = run_left;
    mech().start_hex = hex(5, 5);
    unit(hawk).placement.position = hex(5, 5 + hexes);
  }
};

TEST_F(movement_modifiers, the_own_movement_and_the_straight_distance_give_the_modifiers) {
  constexpr int all = mode_walk | mode_run | mode_jump;
  struct {
    int modes, walk_left, run_left, hexes;
    const char* attacker;
    int attacker_mod;
    const char* target;
    int target_mod, jump_distance;
  } cases[] = {
      {all, 5, 8, 0, " +0  attacker did not move", 0, " +0  target moved 0 hexes ", 0, 0},
      {all, 4, 7, 0, " +1  attacker walked", 1, " +0  target moved 0 hexes ", 0, 0},  // back on its start hex
      {all, 0, 3, 2, " +1  attacker walked", 1, " +0  target moved 2 hexes ", 0, 0},  // more steps than hexes
      {all, 2, 5, 3, " +1  attacker walked", 1, " +1  target moved 3 hexes ", 1, 0},
      {mode_run | mode_jump, -1, 2, 6, " +2  attacker ran", 2, " +2  target moved 6 hexes ", 2, 0},
      {mode_run, -3, 0, 7, " +2  attacker ran", 2, " +3  target moved 7 hexes ", 3, 0},
      {mode_run, -5, 0, 10, " +2  attacker ran", 2, " +4  target moved 10 hexes ", 4, 0},
      {mode_jump, -6, -6, 6, " +3  attacker jumped", 3, " +3  target jumped 6 hexes ", 3, 6},
      {mode_jump, -10, -10, 10, " +3  attacker jumped", 3, " +5  target jumped 10 hexes ", 5, 10},
  };
  for (const auto& c : cases) {
    moved(c.modes, c.walk_left, c.run_left, c.hexes);
    mech().jump_distance = 9;
    settle_movement(hawk);
    EXPECT_STREQ(mech().attacker_move_text.text, c.attacker) << c.hexes;
    EXPECT_EQ(mech().attacker_move_mod, c.attacker_mod) << c.hexes;
    EXPECT_STREQ(mech().target_move_text.text, c.target) << c.hexes;
    EXPECT_EQ(mech().target_move_mod, c.target_mod) << c.hexes;
    EXPECT_EQ(mech().jump_distance, c.jump_distance) << c.hexes;
  }
  EXPECT_EQ(sent_to(red), "");
}

TEST_F(movement_modifiers, damaged_legs_call_for_a_roll_after_running_or_jumping_by_the_systems_hit) {
  struct {
    int modes, leg_hits, gyro_hits;
    const char* reasons;  // "" when no roll is called for
    const char* modifiers[2];
  } cases[] = {
      {mode_run, 0x1, 0, "piloting skill roll required for running: destroyed Hip in Left Leg:\n",
       {" +2  damaged Hip (Left Leg)", nullptr}},
      {mode_jump, 0x1, 0, "", {}},  // a hip does not count for jumping
      {mode_run, 0x8, 0, "", {}},   // nor a foot for running
      {mode_jump, 0x8, 0,
       "piloting skill roll required for jumping: destroyed Foot Actuator in Left Leg:\n",
       {" +1  damaged Foot Actuator (Left Leg)", nullptr}},
      {mode_run, 0x1, 1,
       "piloting skill roll required for running: destroyed Hip in Left Leg, damaged gyroscope:\n",
       {" +2  damaged Hip (Left Leg)", " +3  gyro hit"}},
      {mode_walk, 0x1, 1, "", {}},  // walking never calls for one
  };
  for (const auto& c : cases) {
    unit(hawk).leg_hits[loc_ll] = c.leg_hits;
    unit(hawk).gyro_hits = c.gyro_hits;
    moved(c.modes, c.modes == mode_walk ? 2 : -1, c.modes == mode_run ? 1 : -1, 4);
    std::string expected = c.reasons;
    scripted_random dice;
    if (expected != "") {
      dice.expect_dice(6, {6, 6});
      int total = 5 + (c.leg_hits == 0x1 ? 2 : 1);
      std::string roll;
      if (c.modifiers[1] == nullptr) {
        roll = piloting_roll_text({c.modifiers[0]}, total, 12, true);
      } else {
        roll = piloting_roll_text({c.modifiers[0], c.modifiers[1]}, total + 3, 12, true);
      }
      expected = to_owner("hawk", expected) + to_owner("hawk", roll);
    }
    settle_movement(hawk);
    EXPECT_EQ(sent_to(red), expected) << c.modes << " " << c.leg_hits;
  }
}

TEST_F(movement_modifiers, a_failed_roll_is_a_fall_and_a_prone_mech_makes_none) {
  unit(hawk).leg_hits[loc_ll] = 0x1;
  moved(mode_run, -1, 1, 4);
  {
    scripted_random dice;
    dice.expect_dice(6, {1, 1});  // failed
    dice.expect_dice(6, {6, 6});  // the pilot is spared
    dice.expect(6, 0);            // facing kept
    dice.expect_dice(6, {3});     // center torso
    settle_movement(hawk);
  }
  std::string report = sent_to(red);
  std::string pilot = to_owner("hawk", std::string("making piloting skill roll to prevent damage by falling to pilotrix:\n") +
                                           piloting_roll_text({" +0  fallen 0 levels", " +2  damaged Hip (Left Leg)"},
                                                              7, 12, true) +
                                           "no damage to pilotrix.\n");
  EXPECT_NE(report.find("hawk: mech \"hawk\" falls down"), std::string::npos) << report;
  EXPECT_EQ(report.substr(report.size() - pilot.size()), pilot) << report;
  EXPECT_EQ(unit(hawk).placement.prone, 1);

  // Lying down, it is told why a roll would be due but makes none.
  moved(mode_run, -1, 1, 4);
  scripted_random dice;
  settle_movement(hawk);
  EXPECT_EQ(sent_to(red), "hawk: piloting skill roll required for running: destroyed Hip in Left Leg:\n");
}

TEST_F(phase_end, movement_ends_with_spotting_cleared_fire_orders_and_the_burning_hexes) {
  int hawk = mech_at(red, "hawk", 5, 5, south);
  int crow = mech_at(blue, "crow", 5, 10, north);
  stood(hawk);
  stood(crow);
  game_mechs[hawk].movement_modes = game_mechs[crow].movement_modes = mode_walk | mode_run | mode_jump;
  game_mechs[hawk].walk_left = game_mechs[crow].walk_left = 5;
  fire_order& order = game_mechs[hawk].fire_orders[1];
  order.target = crow;
  order.reserved_shots.insert(-1) = 0;
  game_mechs[hawk].primary_target = crow;
  land.set_change(change_fire, 0, land.absolute_of(hex(7, 7)));
  teams[red].ready = teams[blue].ready = 1;
  game_phase = phase_movement;

  scripted_random dice;
  end_phase();
  EXPECT_EQ(sent_to(red), "spotting mechs. this may take a while.\nyou spot the following mechs:\nmech1 at " +
                              place_of(crow) + " (spotted by: hawk)\n");
  EXPECT_EQ(game_phase, phase_fire);
  EXPECT_EQ(teams[red].ready, 0);
  EXPECT_EQ(teams[blue].ready, 0);
  EXPECT_EQ(order.target, target_none);
  EXPECT_EQ(order.reserved_shots.count, 0);
  EXPECT_EQ(game_mechs[hawk].primary_target, target_none);
  ASSERT_EQ(burning_hexes.count, 1);
  EXPECT_EQ(burning_hexes[0], hex(7, 7));
  EXPECT_STREQ(game_mechs[hawk].attacker_move_text.text, " +0  attacker did not move");
}

TEST_F(phase_end, the_turn_ends_with_heat_pilots_and_fire_and_opens_the_next_placing_phase) {
  int hawk = mech_at(red, "hawk", 5, 5, south);
  mech_at(blue, "crow", 5, 10, north);
  int green = add_team("green");
  teams[green].active = 0;  // joined during the turn
  game_mechs[hawk].pilot_damage_at_start = 1;
  unit(hawk).pilot_damage = 1;
  unit(hawk).pilot_state = 0;
  land.set_change(change_fire, 0, land.absolute_of(hex(8, 8)));
  for (int t = 0; t < teams.count; ++t) teams[t].ready = 1;
  rebuild_visibility();
  game_phase = phase_physical;

  scripted_random dice;
  dice.expect_dice(6, {2, 2});  // hawk's pilot wakes up
  end_phase();

  std::string report = sent_to(red);
  size_t heat = report.find("hawk: calculating heat for mech \"hawk\":\n");
  size_t wakes = report.find("hawk: pilotrix of mech \"hawk\" may regain consciousness:\n");
  size_t fire = report.find("fires do not spread.\n");
  EXPECT_NE(heat, std::string::npos) << report;
  EXPECT_LT(heat, wakes) << report;
  EXPECT_LT(wakes, fire) << report;
  EXPECT_NE(fire, std::string::npos) << report;
  EXPECT_EQ(unit(hawk).pilot_state, 1);
  EXPECT_EQ(game_phase, phase_placing);
  EXPECT_EQ(game_turn, 2);
  EXPECT_EQ(teams[green].active, 1);
  for (int t = 0; t < teams.count; ++t) EXPECT_EQ(teams[t].ready, 0);
}

// hawk's heat reaches an ammunition explosion and pilot damage. The
// explosion of its full bin of AC/20 ammunition destroys it: the heat's
// damage to the pilot and the roll against falling after 20 points are not
// made, and hawk's report ends with the explosion and the loss.
TEST_F(phase_end, a_mech_its_ammunition_destroyed_makes_no_later_roll_of_the_turn) {
  int hawk = mech_at(red, "hawk", 5, 5, south);
  mech_at(blue, "crow", 5, 10, north);
  int green = add_team("green");
  mech_at(green, "wren", 15, 1, north);
  unit(hawk).heat = 40;
  unit(hawk).heat_scale.effects.clear();
  unit(hawk).heat_scale.effects.insert(-1) = heat_effect{.heat = 25, .kind = heat_pilot_damage, .value = 1};
  unit(hawk).heat_scale.effects.insert(-1) = heat_effect{.heat = 19, .kind = heat_ammo_explosion, .value = 4};
  for (int t = 0; t < teams.count; ++t) teams[t].ready = 1;
  rebuild_visibility();
  game_phase = phase_physical;
  for (int t = 0; t < teams.count; ++t) sent_to(t);

  scripted_random dice;
  dice.expect_dice(6, {1, 1});  // the ammunition explodes
  dice.expect(1, 0);            // in the one location that holds it
  dice.expect_dice(6, {1, 1});  // the explosion's criticals: none in the destroyed sections
  dice.expect_dice(6, {1, 1});
  dice.expect_dice(6, {6, 6});  // the pilot stays conscious
  end_phase();

  EXPECT_EQ(read_peer(peers[red]),
            "\nhawk: calculating heat for mech \"hawk\":\n"
            "hawk:  40  old heat level\n"
            "hawk:  +0  heat reduced by 0 working heatsinks\n"
            "hawk: ---\n"
            "hawk:  30  new heat level\n"
            "hawk: trying to avoid ammo explosion for mech \"hawk\". needed to avoid: 4 , dice roll is 2 -> explosion.\n"
            "hawk: ammo explosion caused by \"Ammo (AC/20)\".\n"
            "hawk: possible locations for explosion: Left Torso\n"
            "hawk: ammo explodes in \"Left Torso\".\n"
            "hawk: ammo explosion of \"Ammo (AC/20)\" in \"Left Torso\":\n"
            "hawk: 5 shots of Ammo (AC/20) = 100 points\n"
            "hawk: total damage 100 points\n"
            "hawk: complete internalstructure destroyed\n"
            "hawk: section destroyed: Left Torso\n"
            "hawk: section also destroyed: Left Arm\n"
            "hawk: transfering 88 points damage to Center Torso\n"
            "hawk: complete internalstructure destroyed\n"
            "hawk: section destroyed: Center Torso\n"
            "hawk: could not transfer 72 points... mech out of game.\n"
            "hawk: damaged during ammo exp: Left Torso -> critical hit\n"
            "hawk: critical hit to location Left Torso:\n"
            "hawk: section already destroyed, no criticals\n"
            "hawk: damaged during ammo exp: Center Torso -> critical hit\n"
            "hawk: critical hit to location Center Torso:\n"
            "hawk: section already destroyed, no criticals\n"
            "hawk: ammo explosion. pilotrix takes 2 points of damage. pilotrix has taken 2 points damage and needs a "
            "roll of 5 to be conscious. roll (2D6) 12 => pilotrix is conscious.\n"
            "hawk: \n"
            "hawk: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n");
  // blue and green play on into the next turn.
  EXPECT_EQ(teams.count, 2);
  EXPECT_EQ(game_phase, phase_placing);
}

// A cliff from the highest level a map may give a hex to the lowest: blue's
// crow stands on its edge, red's hawk behind it pushes it over, and green's
// wren, far away, keeps the game going once blue is out.
class cliff : public field_game {
 protected:
  int red = -1, blue = -1, green = -1;
  int hawk = -1, crow = -1;

  void SetUp() override {
    field_game::SetUp();
    for (int row : {6, 7}) apply_quietly(sheet, map_statement(map_level, highest_map_level, 5, row, 5, row));
    apply_quietly(sheet, map_statement(map_level, lowest_map_level, 5, 5, 5, 5));
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    green = add_team("green");
    hawk = mech_at(red, "hawk", 5, 7, north);
    crow = mech_at(blue, "crow", 5, 6, south);
    mech_at(green, "wren", 14, 14, north);
    rebuild_visibility();
    for (int t = 0; t < teams.count; ++t) {
      teams[t].ready = 1;
      sent_to(t);
    }
    game_phase = phase_physical;
  }
};

// The dice of the cliff: crow's roll to stay standing shows 1 and 1, and
// every later draw comes from a fixed sequence, so that runs repeat.
int cliff_draws = 0;
unsigned cliff_state = 0;
int cliff_draw(int bound) {
  if (cliff_draws++ < 2) return 0;
  cliff_state = cliff_state * 1103515245u + 12345u;
  return static_cast<int>((cliff_state >> 16) % static_cast<unsigned>(bound));
}

// The fall of 19,998 levels deals 99,995 points in clusters of 5, far more
// than the mech holds: once it is out of the game the rest are neither
// rolled nor told, so the owner's report stays short and ends with the loss.
TEST_F(cliff, a_fall_from_the_highest_level_to_the_lowest_ends_with_the_wreck_and_the_loss) {
  game_mechs[crow].pushed_by.insert(-1) = hawk;
  cliff_draws = 0;
  cliff_state = 12345;
  random_source_function before = set_random_source(cliff_draw);
  end_phase();
  set_random_source(before);

  std::string told = read_peer(peers[blue]);
  std::string tail = told.substr(told.size() > 2000 ? told.size() - 2000 : 0);
  EXPECT_NE(told.find("crow: taking damage for falling 19998 levels: 19999*5\n"
                      "crow: clustering 99995 points damage in 5 points cluster\n"),
            std::string::npos)
      << tail;
  int clusters = 0;
  for (size_t at = told.find(" points go to "); at != std::string::npos; at = told.find(" points go to ", at + 1)) {
    ++clusters;
  }
  // The mech's armour and structure take fewer than 60 clusters of 5.
  EXPECT_GT(clusters, 0);
  EXPECT_LT(clusters, 60);
  EXPECT_LT(told.size(), 16000u);
  EXPECT_THAT(tail, testing::EndsWith("crow: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n"));
  // Red and green play on.
  EXPECT_EQ(teams.count, 2);
  EXPECT_EQ(game_mechs.count, 2);
  EXPECT_EQ(game_phase, phase_placing);
}
}  // namespace

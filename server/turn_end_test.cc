#include "server/turn_end.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "battlefield/facing_changes.h"
#include "game/field_fixture.h"
#include "lib/scripted_random.h"
#include "tables/heat_scale.h"

namespace {

class turn_end : public field_game {
 protected:
  int red = -1, blue = -1;
  int hawk = -1;

  void SetUp() override {
    field_game::SetUp();
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    hawk = mech_at(red, "hawk", 5, 5, south);
  }
  design_config& unit() { return game_mechs[hawk].config; }
  // The scale's entries, highest level first as the scale keeps them.
  void scale(std::initializer_list<heat_effect> effects) {
    unit().heat_scale.effects.clear();
    for (const heat_effect& effect : effects) unit().heat_scale.effects.insert(-1) = effect;
  }
};

TEST_F(turn_end, the_reactor_rolls_at_the_highest_shutdown_level_reached_and_restarts_below_all) {
  constexpr int none = -1;
  struct {
    int heat, shut_down_before, pilot_state;
    int roll[2];  // none: no roll
    const char* line;
    int shut_down_after;
    bool falling_roll;
  } cases[] = {
      {13, 0, 1, {none}, "", 0, false},
      {14, 0, 1, {1, 2}, "\ntrying to avoid automatic shutdown for mech \"hawk\": needed to avoid: 4 , dice roll is 3 -> shutdown\n",
       1, true},
      {14, 0, 1, {2, 2}, "\ntrying to avoid automatic shutdown for mech \"hawk\": needed to avoid: 4 , dice roll is 4 -> no shutdown\n",
       0, false},
      // Only the highest entry reached acts.
      {27, 0, 1, {4, 5}, "\ntrying to avoid automatic shutdown for mech \"hawk\": needed to avoid: 10 , dice roll is 9 -> shutdown\n",
       1, true},
      {30, 0, 1, {none}, "\ntrying to avoid automatic shutdown for mech \"hawk\": could not be avoided -> shutdown\n", 1, true},
      {20, 1, 1, {3, 3}, "\ntrying to restart reactor for mech \"hawk\": needed to avoid: 6 , dice roll is 6 -> no shutdown\n", 0,
       false},
      {20, 1, 1, {2, 3}, "\ntrying to restart reactor for mech \"hawk\": needed to avoid: 6 , dice roll is 5 -> shutdown\n", 1,
       false},
      {13, 1, 1, {none}, "\nautomatic restart of reactor for mech \"hawk\".\n", 0, false},
      {13, 1, 0, {none}, "\nautomatic restart of reactor for mech \"hawk\".\n", 0, false},
  };
  for (const auto& c : cases) {
    scale({{30, heat_shutdown, 13}, {26, heat_shutdown, 10}, {22, heat_shutdown, 8}, {18, heat_shutdown, 6},
           {14, heat_shutdown, 4}, {10, heat_to_hit, 1}});
    unit().heat = c.heat;
    unit().shut_down = c.shut_down_before;
    unit().pilot_state = c.pilot_state;
    scripted_random dice;
    if (c.roll[0] != none) dice.expect_dice(6, {c.roll[0], c.roll[1]});
    if (c.falling_roll) dice.expect_dice(6, {6, 6});
    roll_reactor(hawk);
    std::string expected = to_owner("hawk", c.line);
    if (c.falling_roll) {
      expected += to_owner("hawk", "making piloting skill roll against falling:\n" +
                                       piloting_roll_text({" +3  reactor shuts down"}, 8, 12, true));
    }
    EXPECT_EQ(sent_to(red), expected) << c.heat << " " << c.shut_down_before;
    EXPECT_EQ(unit().shut_down, c.shut_down_after) << c.heat << " " << c.shut_down_before;
  }
}

TEST_F(turn_end, an_unconscious_pilot_cannot_keep_the_reactor_running_nor_the_mech_on_its_feet) {
  scale({{14, heat_shutdown, 4}});
  unit().heat = 14;
  unit().pilot_state = 0;
  unit().pilot_damage = 2;
  scripted_random dice;
  dice.expect(6, 3);         // the fall: opposite direction
  dice.expect_dice(6, {3});  // center torso (rear)
  roll_reactor(hawk);
  std::string report = sent_to(red);
  std::string opening = to_owner("hawk",
                                 "\ntrying to avoid automatic shutdown for mech \"hawk\": pilotrix is unconsciousness -> "
                                 "shutdown\n"
                                 "making piloting skill roll against falling:\n"
                                 "piloting skill roll: pilotrix is not conscious >= failed\n") +
                        "hawk: mech \"hawk\" falls down (" + facing_changes[3].text + "):\n";
  EXPECT_EQ(report.substr(0, opening.size()), opening) << report;
  EXPECT_NE(report.find("pilotrix takes 1 points of damage. pilot was already unconscious.\n"), std::string::npos)
      << report;
  EXPECT_EQ(unit().shut_down, 1);
  EXPECT_EQ(unit().placement.prone, 1);
  EXPECT_EQ(unit().pilot_damage, 3);
}

TEST_F(turn_end, a_mech_on_the_ground_shuts_down_without_a_falling_roll) {
  scale({{14, heat_shutdown, 13}});
  unit().heat = 20;
  unit().placement.prone = 1;
  scripted_random dice;
  roll_reactor(hawk);
  EXPECT_EQ(sent_to(red),
            "\nhawk: trying to avoid automatic shutdown for mech \"hawk\": could not be avoided -> shutdown\n");
  EXPECT_EQ(unit().shut_down, 1);
}

TEST_F(turn_end, the_highest_ammunition_entry_reached_rolls_against_an_explosion) {
  struct {
    int heat;
    int roll;  // 0: no roll
    const char* text;
  } cases[] = {
      {18, 0, ""},
      {19, 4, "hawk: trying to avoid ammo explosion for mech \"hawk\". needed to avoid: 4 , dice roll is 4 -> no "
              "explosion.\n"},
      {25, 5, "hawk: trying to avoid ammo explosion for mech \"hawk\". needed to avoid: 6 , dice roll is 5 -> "
              "explosion.\nhawk: no ammo to explode.\n"},
  };
  // Without ammunition the explosion itself draws nothing.
  unit().ammunition.clear();
  for (const auto& c : cases) {
    scale({{28, heat_ammo_explosion, 8}, {23, heat_ammo_explosion, 6}, {19, heat_ammo_explosion, 4}});
    unit().heat = c.heat;
    scripted_random dice;
    if (c.roll != 0) dice.expect_dice(6, {c.roll - 1, 1});
    roll_ammo_explosion(hawk);
    EXPECT_EQ(sent_to(red), c.text) << c.heat;
  }
}

TEST_F(turn_end, heat_hurts_the_pilot_once_and_once_more_while_the_life_support_is_hit) {
  struct {
    int heat, cockpit_hits;
    const char* text;
  } cases[] = {
      {24, 0, ""},
      {25, 0,
       "hawk: heat is 25. pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 "
       "to be conscious. roll (2D6) 12 => pilotrix is conscious.\n"},
      {28, 0,
       "hawk: heat is 28. pilotrix takes 2 points of damage. pilotrix has taken 2 points damage and needs a roll of 5 "
       "to be conscious. roll (2D6) 12 => pilotrix is conscious.\n"},
      {16, 1 << 4,
       "hawk: damaged lifesupport and heat is 16. pilotrix takes 1 points of damage. pilotrix has taken 1 points "
       "damage and needs a roll of 3 to be conscious. roll (2D6) 12 => pilotrix is conscious.\n"},
      {14, 1 << 4, ""},
      {16, 1 << 3, ""},  // the cockpit itself, not the life support
  };
  for (const auto& c : cases) {
    scale({{28, heat_pilot_damage, 2}, {25, heat_pilot_damage, 1}, {15, heat_pilot_no_support, 1}});
    unit().heat = c.heat;
    unit().pilot_damage = 0;
    unit().pilot_state = 1;
    unit().cockpit.where.hits = c.cockpit_hits;
    scripted_random dice;
    if (c.text[0] != '\0') dice.expect_dice(6, {6, 6});
    roll_pilot_heat_damage(hawk);
    EXPECT_EQ(sent_to(red), c.text) << c.heat;
  }
}

// The heat kills the pilot: the hit life support then does nothing more to
// the wreck, and the report ends with the death.
TEST_F(turn_end, a_pilot_the_heat_killed_ends_the_report_before_the_life_support) {
  scale({{28, heat_pilot_damage, 2}, {15, heat_pilot_no_support, 1}});
  unit().heat = 28;
  unit().pilot_damage = 5;
  unit().pilot_state = 1;
  unit().cockpit.where.hits = 1 << 4;
  roll_pilot_heat_damage(hawk);
  EXPECT_EQ(sent_to(red),
            "hawk: heat is 28. pilotrix takes 2 points of damage. pilotrix has taken more than 5 points damage and "
            "died.\n");
  EXPECT_EQ(unit().pilot_state, -1);
  EXPECT_EQ(unit().operational, 0);
}

TEST_F(turn_end, a_pilot_out_when_the_turn_began_may_wake_up) {
  game_mechs[hawk].pilot_damage_at_start = 2;
  unit().pilot_damage = 2;
  unit().pilot_state = 0;
  scripted_random dice;
  dice.expect_dice(6, {2, 3});
  roll_consciousness(hawk);
  EXPECT_EQ(sent_to(red),
            "hawk: pilotrix of mech \"hawk\" may regain consciousness:\n"
            "hawk: pilotrix has taken 2 points damage and needs a roll of 5 to be conscious. roll (2D6) 5 => pilotrix "
            "is conscious.\n");
  EXPECT_EQ(unit().pilot_state, 1);

  // Knocked out during this turn: it waits for the end of the next.
  game_mechs[hawk].pilot_damage_at_start = 0;
  unit().pilot_state = 0;
  roll_consciousness(hawk);
  EXPECT_EQ(sent_to(red), "");
}

TEST_F(turn_end, fire_and_smoke_spread_to_every_team_on_both_channels_and_nothing_goes_to_standard_error) {
  attach_display(red);
  land.set_change(change_fire, 0, land.absolute_of({5, 8, 1}));
  wind_direction = 0;
  testing::internal::CaptureStderr();
  spread_fire_and_smoke();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::string message = sent_to(red);
  EXPECT_EQ(message.rfind("fires do not spread.\nhex \"", 0), 0u) << message;
  EXPECT_EQ(sent_to(blue), message);
  std::string feed = sent_to_display(red);
  EXPECT_EQ(feed.rfind("smoke ", 0), 0u) << feed;
  EXPECT_EQ(land.absolute_positions_with_change(change_smoke).count, 3);
}

// Every hex of the field burns: the report fills more than the teams'
// sockets take. It waits as the lines of the one spread, which both teams'
// channels share and make as their sockets take them: no text of it is
// held whole, for all teams or for each; each team still gets all of it,
// byte for byte the same.
TEST_F(turn_end, the_report_of_fire_and_smoke_is_one_spread_that_every_team_shares) {
  for (int column = 1; column <= 16; ++column) {
    for (int row = 1; row <= 17; ++row) land.set_change(change_fire, 0, land.absolute_of({column, row, 1}));
  }
  wind_direction = 0;
  for (int team : {red, blue}) {
    int small = 4096;
    ASSERT_EQ(setsockopt(clients[team].channels[command_channel].fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  }
  spread_fire_and_smoke();
  const client_channel& red_channel = clients[red].channels[command_channel];
  const client_channel& blue_channel = clients[blue].channels[command_channel];
  ASSERT_EQ(red_channel.waiting.size(), 1u);
  ASSERT_EQ(blue_channel.waiting.size(), 1u);
  // No text of the report waits, only the lines to make.
  EXPECT_EQ(red_channel.waiting[0].shared, nullptr);
  EXPECT_EQ(red_channel.waiting[0].own, "");
  const std::shared_ptr<const line_source>& report = red_channel.waiting[0].lines;
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report, blue_channel.waiting[0].lines);
  // Held by the two channels and nothing else.
  EXPECT_EQ(report.use_count(), 2);
  EXPECT_EQ(red_channel.own_waiting + blue_channel.own_waiting, 0u);
  EXPECT_EQ(red_channel.news_waiting + blue_channel.news_waiting, 0u);
  // The report as the lines make it whole; its size, known ahead, is what
  // a reader's bound counts of it.
  std::string whole;
  for (std::size_t line = 0; line < report->line_count(); ++line) report->append_line(line, whole);
  EXPECT_EQ(report->byte_count(), whole.size());

  std::string told[2];
  for (int pass = 0; pass < 10000 && (output_unsent(red_channel) || output_unsent(blue_channel)); ++pass) {
    for (int team : {red, blue}) told[team] += sent_to(team);
  }
  EXPECT_EQ(told[red].rfind("fires do not spread.\nhex \"", 0), 0u);
  EXPECT_EQ(told[red], whole);
  EXPECT_EQ(told[blue], whole);
  int lines = 0;
  for (char c : told[red]) lines += c == '\n';
  EXPECT_EQ(lines, 1 + land.absolute_positions_with_change(change_smoke).count);
}

// Every hex of the field burns, and the fire spreads no further: each turn
// end tells every team that fires do not spread. A team that never reads,
// its socket stalled, holds each turn's line behind the first: they count
// in its bound, so it is lost once they pass the limit, not held with a
// line for every turn for as long as the game lasts; the team that reads
// stays.
TEST_F(turn_end, a_team_that_never_reads_is_lost_once_the_turns_reports_pass_its_limit) {
  for (int column = 1; column <= 16; ++column) {
    for (int row = 1; row <= 17; ++row) land.set_change(change_fire, 0, land.absolute_of({column, row, 1}));
  }
  wind_direction = 0;
  client_channel& stalled = clients[red].channels[command_channel];
  int small = 4096;
  ASSERT_EQ(setsockopt(stalled.fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  testing::internal::CaptureStderr();
  int turns = 0;
  size_t most_waiting = 0;
  // At 21 bytes a line and its record, some thousand turns fill the limit.
  for (; turns < 20000 && !stalled.lost; ++turns) {
    spread_fire_and_smoke();
    most_waiting = std::max(most_waiting, stalled.waiting.size());
    stalled.last_taken = std::chrono::steady_clock::now() - stalled_reader_time;
    lose_stopped_readers();
    sent_to(blue);
  }
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(stalled.lost, 1) << turns << " turns";
  EXPECT_THAT(log, testing::HasSubstr("output to " + std::to_string(red) +
                                      " on port 0 stopped: "));
  EXPECT_THAT(log, testing::HasSubstr("of news unread and nothing taken for"));
  EXPECT_LT(most_waiting * sizeof(output_piece), 2 * unread_output_limit);
  EXPECT_TRUE(stalled.waiting.empty());
  EXPECT_EQ(clients[blue].channels[command_channel].lost, 0);
}

// Smoke far off the field fills the game's bound of fire and smoke hexes
// but for one: the first turn end lays the fire's first smoke there and
// then no more, and the log says so once, however many turn ends meet it.
TEST_F(turn_end, a_game_at_its_bound_of_fire_and_smoke_is_logged_once) {
  land.set_change(change_fire, 0, land.absolute_of({5, 8, 1}));
  for (int i = 0; i < most_fire_and_smoke_hexes - 2; ++i) {
    land.set_change(change_smoke, 1, absolute_position(5000 + i % 400, 5000 + i / 400));
  }
  wind_direction = 0;
  std::string logged, told;
  for (int turn = 0; turn < 3; ++turn) {
    testing::internal::CaptureStderr();
    spread_fire_and_smoke();
    logged += testing::internal::GetCapturedStderr();
    told += sent_to(red);
  }
  const std::string line =
      "the landscape holds " + std::to_string(most_fire_and_smoke_hexes) + " hexes of fire and smoke";
  EXPECT_NE(logged.find(line), std::string::npos) << logged;
  EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
  EXPECT_EQ(land.absolute_positions_with_change(change_smoke).count, most_fire_and_smoke_hexes - 1);
  int smoke_lines = 0;
  for (size_t at = told.find("is filled with"); at != std::string::npos; at = told.find("is filled with", at + 1)) {
    ++smoke_lines;
  }
  EXPECT_EQ(smoke_lines, 1) << told;
}

}  // namespace

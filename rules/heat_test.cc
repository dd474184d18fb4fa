/*
 * Checks the heat rules on one mech, hawk, through both the returned points and the exact text its
 * owner receives. The fixture starts each test from a mech at rest with known sinks; busy_turn
 * then adds heat from every source at once, so that the three modes of calculate_heat can be
 * compared on the same turn. The later tests call the part functions directly, mostly with tables
 * of cases. They rely on sent_to yielding only the lines sent since it was last read.
 */
#include "rules/heat.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/fire_fixture.h"

namespace {

// hawk on dry ground, at rest, ten single heat sinks (two of them in the
// legs, five without a place of their own), heat 4.
class heat : public fire_rules_on_land {
 protected:
  void SetUp() override {
    // The base fixture goes first, as the settings below change the mech it provides.
    fire_rules_on_land::SetUp();
    place(hawk, battleground::dry);
    design_config& unit = mech(hawk).config;
    unit.heat = 4;
    unit.heat_sinks = 10;
    unit.heat_sink_type = 0;  // single sinks: 1 each
    unit.heat_sink_locations.clear();
    // Only five of the ten sinks get a location, so both ways of counting in heat_from_sinks are
    // used.
    for (int location : {loc_ll, loc_rl, loc_lt, loc_rt, loc_ct}) unit.heat_sink_locations.insert(-1).location = location;
    rest(hawk);
  }
  // All three modes open and no points spent is the state that counts as not having moved.
  void rest(int m) {
    mech(m).movement_modes = mode_walk | mode_run | mode_jump;
    mech(m).walk_left = mech(m).config.current_walk;
    mech(m).run_left = mech(m).config.movement_state;
  }
  // The turn the overview and the end of the turn explain.
  void busy_turn() {
    // Starting from heat 4, this turn adds 1 + 5 + 1 + 3 + 7 + 5 = 22 and the sinks take 10, which
    // makes 16. The reason's text and the modifier are set separately and must agree, since only
    // the modifier is summed.
    design_config& unit = mech(hawk).config;
    unit.movement_roll_reasons.insert(-1) = " +1  trying to stand";
    unit.movement_roll_modifier = 1;
    place(hawk, battleground::burning_wood);
    // Fewer walking points than at rest make this a walk, worth 1.
    mech(hawk).walk_left = 2;
    order(hawk, 0).target = crow;
    // An order aimed at a hex, to show that it heats like one aimed at a mech.
    order(hawk, 1).target = target_ignite_hex;
    order(hawk, 1).target_hex = battleground::heavy_wood;
    unit.engines[0].where.hits = 1;
  }
  // The lines stand in the order in which calculate_heat adds the sources, so reordering its calls
  // breaks both tests that use them.
  static std::string turn_lines() {
    return "hawk:  +1  trying to stand\n"
           "hawk:  +5  mech is in burning hex \"0508,1\"\n"
           "hawk:  +1  mech walked\n"
           "hawk:  +3  fired Medium Laser\n"
           "hawk:  +7  fired Autocannon 20\n"
           "hawk:  +5  hits in engine #0\n"
           "hawk: -10  heat reduced by 10 working heatsinks\n";
  }
};

TEST_F(heat, the_end_of_the_turn_explains_every_source_and_stores_the_level) {
  busy_turn();
  EXPECT_EQ(calculate_heat(hawk, heat_end_of_turn), 16);
  EXPECT_EQ(sent_to(red), "\nhawk: calculating heat for mech \"hawk\":\nhawk:   4  old heat level\n" + turn_lines() +
                              "hawk: ---\nhawk:  16  new heat level\n");
  const design_config& unit = mech(hawk).config;
  EXPECT_EQ(unit.heat, 16);
  EXPECT_EQ(unit.movement_roll_modifier, 0);
  EXPECT_EQ(unit.movement_roll_reasons.count, 0);
}

TEST_F(heat, the_overview_explains_the_same_and_changes_nothing) {
  busy_turn();
  EXPECT_EQ(calculate_heat(hawk, heat_overview), 16);
  EXPECT_EQ(sent_to(red), "hawk: overview of heat for mech \"hawk\":\nhawk:   4  current level\n" + turn_lines() +
                              "hawk: ---\nhawk:  16  points after round\n");
  const design_config& unit = mech(hawk).config;
  EXPECT_EQ(unit.heat, 4);
  // The modifier has to outlive an overview, or the end of the turn would lose that point.
  EXPECT_EQ(unit.movement_roll_modifier, 1);
  EXPECT_EQ(unit.movement_roll_reasons.count, 1);
}

TEST_F(heat, the_forecast_sends_nothing_and_changes_nothing) {
  busy_turn();
  EXPECT_EQ(calculate_heat(hawk, heat_forecast), 16);
  EXPECT_EQ(sent_to(red), "");
  const design_config& unit = mech(hawk).config;
  EXPECT_EQ(unit.heat, 4);
  EXPECT_EQ(unit.movement_roll_modifier, 1);
  EXPECT_EQ(unit.movement_roll_reasons.count, 1);
}

TEST_F(heat, the_level_is_kept_between_0_and_30) {
  // At rest the ten sinks would bring 0 down to -10; the floor holds it at 0.
  mech(hawk).config.heat = 0;
  EXPECT_EQ(calculate_heat(hawk, heat_end_of_turn), 0);
  EXPECT_EQ(mech(hawk).config.heat, 0);
  // 29 + 22 - 10 is 41, which the ceiling cuts to 30.
  mech(hawk).config.heat = 29;
  busy_turn();
  EXPECT_EQ(calculate_heat(hawk, heat_end_of_turn), 30);
  EXPECT_EQ(mech(hawk).config.heat, 30);
}

TEST_F(heat, movement_heat_by_what_the_mech_did) {
  // The row for turning in place has the same points as the unmoved one and differs only in its
  // modes, yet it counts as walking. The two jumps lie on either side of the minimum of 3.
  struct {
    const char* what;
    int modes, walk_left, run_left, jump_distance;
    int heat;
    const char* line;
  } cases[] = {
      {"did not move", 7, 5, 8, 0, 0, ""},
      {"walked", 7, 2, 5, 0, 1, "hawk:  +1  mech walked\n"},
      {"turned in place", 3, 5, 8, 0, 1, "hawk:  +1  mech walked\n"},
      {"ran", 7, -1, 2, 0, 2, "hawk:  +2  mech ran\n"},
      {"jumped 2 hexes", 4, -2, -2, 2, 3, "hawk:  +3  mech jumped 2 hexes\n"},
      {"jumped 5 hexes", 4, -5, -5, 5, 5, "hawk:  +5  mech jumped 5 hexes\n"},
      {"no mode left", 0, -1, -1, 0, 0, ""},
  };
  for (const auto& c : cases) {
    mech(hawk).movement_modes = c.modes;
    mech(hawk).walk_left = c.walk_left;
    mech(hawk).run_left = c.run_left;
    mech(hawk).jump_distance = c.jump_distance;
    // Each case runs silent and then explained: the points must be the same, and only the second
    // run may send a line.
    EXPECT_EQ(heat_from_movement(hawk, 0), c.heat) << c.what;
    EXPECT_EQ(sent_to(red), "") << c.what;
    EXPECT_EQ(heat_from_movement(hawk, 1), c.heat) << c.what;
    EXPECT_EQ(sent_to(red), c.line) << c.what;
  }
}

TEST_F(heat, weapons_with_any_target_count_and_name_a_mode_other_than_the_first) {
  // Without targets there is neither heat nor a line.
  EXPECT_EQ(heat_from_weapons(hawk, 1), 0);
  EXPECT_EQ(sent_to(red), "");
  set_weapon(hawk, 2, "ac5u", {loc_ra});
  order(hawk, 2).weapon_mode = 1;
  order(hawk, 2).target = crow;
  // This order is given last but its line comes first, as the lines follow the weapons' index.
  order(hawk, 0).target = target_clear_hex;
  EXPECT_EQ(heat_from_weapons(hawk, 1), 3 + 2);
  EXPECT_EQ(sent_to(red), "hawk:  +3  fired Medium Laser\nhawk:  +2  fired Ultra Autocannon 5 ( in \"ultra\" mode)\n");
}

TEST_F(heat, every_engine_with_hits_has_its_line) {
  design_config& unit = mech(hawk).config;
  unit.engines.insert(-1).reset(0);
  // 0x5 has two bits set and is worth 10, twice what the single bit in busy_turn gives. Engine 0
  // is unhurt and gets no line.
  unit.engines[1].where.hits = 0x5;
  EXPECT_EQ(heat_from_engine_hits(hawk, 1), 10);
  EXPECT_EQ(sent_to(red), "hawk: +10  hits in engine #1\n");
}

TEST_F(heat, sinks_in_water_remove_more_up_to_six) {
  // Removed is the sinks' own work plus the water bonus. Double sinks at depth 1 give 20 + 2 * 2 =
  // 24; at depth 2 the bonus of 20 is cut to 6, which makes 26.
  struct {
    const char* what;
    hex_position where;
    int prone;
    int sink_type;
    int removed;
    const char* water_line;
  } cases[] = {
      {"dry", battleground::dry, 0, 0, 10, ""},
      {"depth 1, standing: the leg sinks", battleground::water1, 0, 0, 12, "hawk:  -2  heat reduced by heatsinks in water\n"},
      {"depth 1, prone: all sinks", battleground::water1, 1, 0, 16, "hawk:  -6  heat reduced by heatsinks in water\n"},
      {"depth 2: all sinks", battleground::water2, 0, 0, 16, "hawk:  -6  heat reduced by heatsinks in water\n"},
      {"depth 3: none", battleground::water3, 0, 0, 10, ""},
      {"double sinks, depth 1", battleground::water1, 0, 1, 24, "hawk:  -4  heat reduced by heatsinks in water\n"},
      {"double sinks, depth 2", battleground::water2, 0, 1, 26, "hawk:  -6  heat reduced by heatsinks in water\n"},
  };
  for (const auto& c : cases) {
    place(hawk, c.where);
    // Set for every row, since the same mech carries over from one case to the next.
    mech(hawk).config.placement.prone = c.prone;
    mech(hawk).config.heat_sink_type = c.sink_type;
    EXPECT_EQ(heat_from_sinks(hawk, 1), c.removed) << c.what;
    int per_sink = c.sink_type == 0 ? 1 : 2;
    string2 line;
    line.form("hawk: %+3d  heat reduced by 10 working heatsinks\n", -10 * per_sink);
    EXPECT_EQ(sent_to(red), std::string(line.text) + c.water_line) << c.what;
  }
}

TEST_F(heat, broken_sinks_remove_nothing) {
  design_config& unit = mech(hawk).config;
  // One of the two leg sinks and one torso sink drop out, whatever their number of hits. That
  // leaves 8 working, and at depth 1 only the other leg sink adds its 1.
  unit.heat_sink_locations[0].hits = 1;  // a leg sink
  unit.heat_sink_locations[2].hits = 2;
  place(hawk, battleground::water1);
  EXPECT_EQ(heat_from_sinks(hawk, 1), 8 + 1);
  EXPECT_EQ(sent_to(red), "hawk:  -8  heat reduced by 8 working heatsinks\nhawk:  -1  heat reduced by heatsinks in water\n");
}

}  // namespace

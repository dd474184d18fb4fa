/*
 * Checks the to-hit number together with the exact text and order of its explanation, so a
 * modifier that is summed but not explained, or the reverse, fails. Most tests start from one
 * simple shot worth 6, change the records or the line of sight, and compare again through
 * lines_of, which leaves the number in a member. Sights are stored for target first and firing
 * mech second. The last test uses a fixture with real ground, where the line to a hex is traced.
 */
#include "rules/weapon_tohit.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/fire_fixture.h"

namespace {

// Ends each line with a newline, so a missing, extra or swapped line shows up in a single string
// comparison.
std::string joined(const memarr<string2>& lines) {
  std::string text;
  for (int i = 0; i < lines.count; ++i) text += std::string(lines[i].text) + "\n";
  return text;
}

// hawk (standing still) fires its left-arm medium laser (bands 1-3, 4-6,
// 7-9; under water 1-2, 3-4, 5-6) at crow, which moved; a third mech, kite,
// is hawk's team mate and another possible target.
class weapon_tohit_rules : public fire_rules {
 protected:
  // Holds -1 until SetUp has added the mech and knows its index.
  int kite = -1;

  void SetUp() override {
    fire_rules::SetUp();
    kite = add_wingman("kite");
    moving_through_wood(hawk, crow);
    moving_through_wood(hawk, kite);
    order(hawk, 0).target = crow;
  }

  std::string lines_of(int weapon = 0, int target = -1, const hex_position* hex = nullptr,
                       const los_result* sight = nullptr) {
    memarr<string2> lines;
    // The stale line and the -99 below prove that weapon_tohit replaces both outputs and does not
    // add to them.
    lines.insert(-1) = "left over from before";
    number = -99;
    weapon_tohit(hawk, weapon, lines, number, target, hex, sight);
    return joined(lines);
  }
  // The to-hit number of the latest lines_of call; tests read it only after that call.
  int number = 0;
};

TEST_F(weapon_tohit_rules, a_still_mech_at_a_moving_target_at_short_range) {
  EXPECT_EQ(lines_of(),
            "  4  base tohit-number\n"
            " +0  attacker did not move\n"
            " +0  short range\n"
            " +1  light wood (0505,1)\n"
            " +1  target moved 3 hexes\n");
  // 4 base + 0 for standing still + 0 short range + 1 wood + 1 target movement = 6, the figure the
  // later tests build on.
  EXPECT_EQ(number, 6);
}

TEST_F(weapon_tohit_rules, every_modifier_in_its_place) {
  design_config& unit = mech(hawk).config;
  mech(hawk).attacker_move_text = " +2  attacker ran";
  mech(hawk).attacker_move_mod = 2;
  unit.cockpit.where.hits = 0x1;  // one of the two sensor slots
  // The right arm is listed twice but must yield one Shoulder line, the torso none, and the right
  // arm comes before the left because it is listed first.
  set_weapon(hawk, 0, "mpl", {loc_ra, loc_ct, loc_la, loc_ra});  // 1-2, 3-4, 5-6
  unit.arm_hits[loc_la] = 0x4;  // lower arm actuator
  unit.arm_hits[loc_ra] = 0x1;  // shoulder
  unit.heat = 20;
  // Heat 20 reaches the entries from 17 down but not 24, so the expected modifier is 3: the
  // highest entry reached counts, not the sum.
  for (auto [heat, value] : {std::pair{24, 4}, {17, 3}, {13, 2}, {8, 1}}) {
    heat_effect& effect = unit.heat_scale.effects.insert(-1);
    effect.heat = heat;
    effect.kind = heat_to_hit;
    effect.value = value;
  }
  mech(hawk).primary_target = kite;
  mech(crow).skidded = 1;
  sight_spec far;
  // Distance 5 lies in the pulse laser's 5-6 band, which makes it long range, +4.
  far.distance = 5;
  far.lines = text_lines({" +2  heavy wood (0506,1)"});
  far.modifier = 2;
  set_sight(crow, hawk, far);
  EXPECT_EQ(lines_of(),
            "  4  base tohit-number\n"
            " +2  attacker ran\n"
            " +2  damaged Sensor (Head)\n"
            " +4  long range\n"
            " +4  damaged Shoulder (Right Arm)\n"
            " +1  damaged Lower Arm Actuator (Left Arm)\n"
            " +3  heatlevel of attacker is 20\n"
            " +2  heavy wood (0506,1)\n"
            " +1  secondary target\n"
            " +1  target moved 3 hexes\n"
            " +2  target skidded\n"
            " -2  bonus for Medium Pulse Laser\n");
  // Written out in the order of the lines, so a failing term is easy to find; the sum is 24.
  EXPECT_EQ(number, 4 + 2 + 2 + 4 + 4 + 1 + 3 + 2 + 1 + 1 + 2 - 2);
}

TEST_F(weapon_tohit_rules, range_bands_and_the_minimum_range) {
  // Inside the minimum range the penalty is 3 - distance + 1: distance 3 costs 1 and distance 1
  // costs 3, while distance 4 is free.
  set_weapon(hawk, 0, "ppc", {loc_la});  // 1-6, 7-12, 13-18, minimum 3
  struct {
    int distance;
    const char* line;
    int modifier;
  } cases[] = {
      {6, " +0  short range", 0},
      {4, " +0  short range", 0},
      {3, " +1  short range, in minimum range", 1},
      {1, " +3  short range, 2 fields less than minimum range", 3},
      {7, " +2  medium range", 2},
      {13, " +4  long range", 4},
  };
  for (const auto& c : cases) {
    // A fresh sight without lines removes the wood of SetUp, which leaves 4 + 1 for target
    // movement = 5 before the range modifier.
    sight_spec spec;
    spec.distance = c.distance;
    set_sight(crow, hawk, spec);
    std::string lines = lines_of();
    EXPECT_EQ(lines, "  4  base tohit-number\n +0  attacker did not move\n" + std::string(c.line) +
                         "\n +1  target moved 3 hexes\n")
        << c.distance;
    EXPECT_EQ(number, 5 + c.modifier) << c.distance;
  }
}

TEST_F(weapon_tohit_rules, a_heat_level_below_every_to_hit_entry_writes_no_line) {
  design_config& unit = mech(hawk).config;
  unit.heat = 7;
  heat_effect& effect = unit.heat_scale.effects.insert(-1);
  effect.heat = 8;
  effect.kind = heat_to_hit;
  effect.value = 1;
  EXPECT_EQ(lines_of().find("heatlevel"), std::string::npos);
  EXPECT_EQ(number, 6);
}

TEST_F(weapon_tohit_rules, the_primary_target_itself_is_no_secondary_target) {
  mech(hawk).primary_target = crow;
  EXPECT_EQ(lines_of().find("secondary"), std::string::npos);
  // With a hex as primary target, crow becomes the secondary one although the order itself has not
  // changed.
  mech(hawk).primary_target = target_clear_hex;  // a hex fired at first
  EXPECT_NE(lines_of().find(" +1  secondary target\n"), std::string::npos);
}

TEST_F(weapon_tohit_rules, an_unconscious_or_shut_down_target_is_immobile) {
  mech(crow).config.pilot_state = 0;
  EXPECT_EQ(lines_of(),
            "  4  base tohit-number\n +0  attacker did not move\n +0  short range\n +1  light wood (0505,1)\n"
            " -4  target is immobile\n +1  target moved 3 hexes\n");
  // The usual 6 less 4 for the immobile target; its movement line still counts.
  EXPECT_EQ(number, 2);
  // The pilot is woken first so that the shutdown alone has to make the target immobile.
  mech(crow).config.pilot_state = 1;
  mech(crow).config.shut_down = 1;
  // Called only to refresh number; the text was compared above.
  lines_of();
  EXPECT_EQ(number, 2);
}

TEST_F(weapon_tohit_rules, a_leg_weapon_reads_the_leg_half_and_its_medium) {
  set_weapon(hawk, 0, "ml", {loc_ll});
  sight_spec legs_in_water;
  legs_in_water.leg_medium = traced_through_water;
  legs_in_water.lines = text_lines({" +3  partical cover by terrain level 1 (0505,1)"});
  legs_in_water.modifier = 3;
  los_result sight = make_sight(legs_in_water);
  // The leg entry is given other values than the upper-body one, so reading the wrong height would
  // show: 4 + 0 + 3 + 1 = 8 there against 4 + 2 - 1 + 1 = 6 for the legs.
  sight.halves[0].explanation[1] = text_lines({" -1  by water, depth 1 0505,1"});
  sight.halves[0].tohit_modifier[1] = -1;
  sight_entry(crow, hawk) = sight;
  // Distance 3 is short in air but medium under water.
  EXPECT_EQ(lines_of(),
            "  4  base tohit-number\n +0  attacker did not move\n +2  medium range\n"
            " -1  by water, depth 1 0505,1\n +1  target moved 3 hexes\n");
  EXPECT_EQ(number, 6);
}

TEST_F(weapon_tohit_rules, a_given_line_of_sight_stands_for_the_matrix_and_tells_about_the_arms) {
  sight_spec prone;
  prone.distance = 5;
  prone.arcs = arc_front | arc_one_arm;
  los_result given = make_sight(prone);
  memarr<string2> lines;
  int one_arm = -1;
  // The given sight has distance 5 and no wood: 4 + 2 medium range + 1 target movement = 7. The
  // stored sight for the same shot would give 6.
  weapon_tohit(hawk, 0, lines, number, -1, nullptr, &given, &one_arm);
  EXPECT_EQ(joined(lines), "  4  base tohit-number\n +0  attacker did not move\n +2  medium range\n +1  target moved 3 hexes\n");
  EXPECT_EQ(number, 7);
  EXPECT_EQ(one_arm, 1);
  // Now the stored sight is used, and one_arm must be set back to 0 and not keep the 1 of the call
  // before.
  weapon_tohit(hawk, 0, lines, number, -1, nullptr, nullptr, &one_arm);
  EXPECT_EQ(one_arm, 0);
  EXPECT_EQ(number, 6);
}

TEST_F(weapon_tohit_rules, a_named_target_stands_for_the_fire_orders) {
  sight_spec far;
  far.distance = 8;
  set_sight(kite, hawk, far);
  EXPECT_EQ(lines_of(0, kite), "  4  base tohit-number\n +0  attacker did not move\n +4  long range\n +1  target moved 3 hexes\n");
  // Naming a target is a mere question and must leave the fire order as it was.
  EXPECT_EQ(order(hawk, 0).target, crow);
}

TEST_F(weapon_tohit_rules, weapon_heights) {
  struct {
    std::initializer_list<int> locations;
    int height;
  } cases[] = {
      {{loc_la}, 0},        {{loc_h, loc_ct}, 0}, {{loc_ll}, 1},     {{loc_ll, loc_rl}, 1},
      {{loc_rt, loc_rl}, 0},  // over both heights
      {{loc_f}, 0},           // a vehicle's front: neither
  };
  for (const auto& c : cases) {
    set_weapon(hawk, 0, "ml", c.locations);
    EXPECT_EQ(is_leg_weapon(hawk, 0), c.height) << location_table[*c.locations.begin()].code;
  }
}

using weapon_tohit_death = weapon_tohit_rules;

TEST_F(weapon_tohit_death, unchecked_shots_are_broken_contracts) {
  const char* panic = "panic in .*weapon_tohit.cc in line [0-9]+";
  memarr<string2> lines;
  // EXPECT_EXIT runs the call in a child process, so the panic doesn't end the test run and the
  // fixture stays unchanged for the next check.
  EXPECT_EXIT(weapon_tohit(hawk, 0, lines, number, hawk), testing::ExitedWithCode(255), panic);
  EXPECT_EXIT(weapon_tohit(hawk, 1, lines, number), testing::ExitedWithCode(255), panic);  // no target
  // Weapon 0 still has crow as its target, so the damage alone must cause this panic.
  mech(hawk).config.weapons[0].where.hits = 1;
  EXPECT_EXIT(weapon_tohit(hawk, 0, lines, number), testing::ExitedWithCode(255), panic);
}

// Fire at a hex traces its own line on the battleground.
class hex_tohit : public fire_rules_on_land {};

TEST_F(hex_tohit, a_hex_is_an_immobile_target_without_movement_and_its_line_is_traced) {
  // The target hex is two hexes up the column, with one hex between them.
  place(hawk, {5, 11, 1}, 0);  // facing north, up the column
  mech(hawk).attacker_move_text = " +1  attacker walked";
  mech(hawk).attacker_move_mod = 1;
  order(hawk, 0).target = target_clear_hex;
  order(hawk, 0).target_hex = battleground::burning_wood;
  memarr<string2> lines;
  int number = 0;
  weapon_tohit(hawk, 0, lines, number);
  EXPECT_EQ(joined(lines),
            "  4  base tohit-number\n +1  attacker walked\n +0  short range\n +2  adjacent heavy wood (0509,1)\n"
            " -4  target is immobile\n");
  // 4 base + 1 for walking + 0 short range + 2 wood - 4 immobile = 3; a hex adds no target
  // movement.
  EXPECT_EQ(number, 3);
  // The hex given to the call stands for the order's.
  hex_position near(5, 10, 1);
  // The nearer hex has no wood line, so the 2 falls away and 1 remains, although the order still
  // names the burning wood.
  weapon_tohit(hawk, 0, lines, number, target_ignite_hex, &near);
  EXPECT_EQ(joined(lines), "  4  base tohit-number\n +1  attacker walked\n +0  short range\n -4  target is immobile\n");
  EXPECT_EQ(number, 1);
}

}  // namespace

/*
 * Checks the number, the divisor, the explanation lines and the refusals of physical_tohit, and
 * the report show_attack_detail makes from them. hawk attacks crow throughout; the fixture
 * supplies fixed movement and sight lines, so a test changes only the damage, heat or sight it is
 * about. An attack with undamaged arms comes to 4 + 1 + 1 + 2 = 8, a kick along the legs' line to
 * 3 + 1 + 2 + 2 = 8.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"
#include "rules/physical_test_support.h"
#include "tables/actuator_tables.h"
#include "tables/heat_scale.h"
#include "tables/location_table.h"

namespace {

// Each bit marks one damaged actuator, and several can be set at once, as upper | lower is below.
constexpr int shoulder = 1 << 0, upper = 1 << 1, lower = 1 << 2;  // arm actuator bits of "arm5"
constexpr int hip = 1 << 0, upper_leg = 1 << 1;                   // leg actuator bits of "leg"
// Indexes into the attacker's weapons, handed over as the weapon argument.
constexpr int medium_laser_ra = 2, medium_laser_la = 0;

// These texts must match what the fixture puts into the mechs and the sight. physical_tohit copies
// them unchanged and adds the modifiers separately, so text and number have to agree there.
const char* const walked = " +1  attacker walked\n";
const char* const upper_line = " +1  upper body line\n";
const char* const legs_line = " +2  legs line\n";
const char* const target_moved = " +2  target moved 3-4 hexes\n";

struct tohit_case {
  const char* name;
  int kind;
  // Runs on the freshly arranged pair and changes only what the case is about.
  std::function<void(game_mech& attacker, los_half& view)> setup;
  // Empty when the attack is possible; otherwise the numbers and lines after it are not compared,
  // which is why they are zero and empty.
  const char* refusal;
  int tohit, divisor;
  std::string lines;
};

TEST_F(physical_pair, tohit_of_each_kind_with_its_modifiers_in_order) {
  auto none = [](game_mech&, los_half&) {};
  // The totals are the base, the damage and the fixture's modifiers. A right punch with upper and
  // lower arm damaged is 4 + 2 + 2 + 1 + 1 + 2 = 12 with divisor 4; a missing hand costs 1 and
  // leaves the divisor at 1; a club on the legs' line is 4 + 1 + 2 + 2 = 9.
  const tohit_case cases[] = {
      {"kick", attack_kick, none, "", 8, 1,
       std::string("  3  base to-hit number for kick\n") + walked + legs_line + target_moved},
      {"kick, one upper leg damaged", attack_kick, [](game_mech& a, los_half&) { a.config.leg_hits[loc_ll] = upper_leg; },
       "", 8, 2, std::string("  3  base to-hit number for kick\n") + walked + legs_line + target_moved},
      {"kick, both upper legs damaged", attack_kick,
       [](game_mech& a, los_half&) { a.config.leg_hits[loc_ll] = a.config.leg_hits[loc_rl] = upper_leg; }, "", 8, 4,
       std::string("  3  base to-hit number for kick\n") + walked + legs_line + target_moved},
      {"kick, hip hit", attack_kick, [](game_mech& a, los_half&) { a.config.leg_hits[loc_rl] = hip; },
       "can't kick: Hip damaged (Right Leg)", 0, 0, ""},
      {"kick, left leg gone", attack_kick, [](game_mech& a, los_half&) { a.config.slots[loc_ll].intact = 0; },
       "left leg destroyed", 0, 0, ""},
      {"kick, right leg gone", attack_kick, [](game_mech& a, los_half&) { a.config.slots[loc_rl].intact = 0; },
       "right leg destroyed", 0, 0, ""},
      {"right punch", attack_right_arm, none, "", 8, 1,
       std::string("  4  base to-hit number for punch\n") + walked + upper_line + target_moved},
      {"right punch, upper arm damaged", attack_right_arm,
       [](game_mech& a, los_half&) { a.config.arm_hits[loc_ra] = upper; }, "", 10, 2,
       std::string("  4  base to-hit number for punch\n +2  damaged Upper Arm Actuator (Right Arm)\n") + walked +
           upper_line + target_moved},
      {"right punch, upper and lower arm damaged", attack_right_arm,
       [](game_mech& a, los_half&) { a.config.arm_hits[loc_ra] = upper | lower; }, "", 12, 4,
       std::string("  4  base to-hit number for punch\n +2  damaged Upper Arm Actuator (Right Arm)\n"
                   " +2  damaged Lower Arm Actuator (Right Arm)\n") +
           walked + upper_line + target_moved},
      {"left punch without a hand", attack_left_arm,
       [](game_mech& a, los_half&) { a.config.arm_type[loc_la] = arm_code::find_count(4); }, "", 9, 1,
       std::string("  4  base to-hit number for punch\n +1  missing Hand Actuator (Left Arm)\n") + walked +
           upper_line + target_moved},
      {"left punch, shoulder hit", attack_left_arm, [](game_mech& a, los_half&) { a.config.arm_hits[loc_la] = shoulder; },
       "can't do punching: Shoulder damaged (Left Arm)", 0, 0, ""},
      {"right punch, arm gone", attack_right_arm, [](game_mech& a, los_half&) { a.config.slots[loc_ra].intact = 0; },
       "arm destroyed", 0, 0, ""},
      {"club", attack_club, none, "", 8, 1,
       std::string("  4  base to-hit number for club\n") + walked + upper_line + target_moved},
      {"club at a target one level lower strikes along the legs' line", attack_club,
       [](game_mech&, los_half& v) { v.club_table = punch_hit_table; }, "", 9, 1,
       std::string("  4  base to-hit number for club\n") + walked + legs_line + target_moved},
      {"club, right arm first, then left", attack_club,
       [](game_mech& a, los_half&) { a.config.arm_hits[loc_ra] = upper; a.config.arm_hits[loc_la] = lower; }, "", 12,
       1,
       std::string("  4  base to-hit number for club\n +2  damaged Upper Arm Actuator (Right Arm)\n"
                   " +2  damaged Lower Arm Actuator (Left Arm)\n") +
           walked + upper_line + target_moved},
      {"club without a left hand", attack_club,
       [](game_mech& a, los_half&) { a.config.arm_type[loc_la] = arm_code::find_count(4); },
       "can't do clubing: Hand Actuator missing (Left Arm)", 0, 0, ""},
      {"club, both arms gone: the left is named", attack_club,
       [](game_mech& a, los_half&) { a.config.slots[loc_la].intact = a.config.slots[loc_ra].intact = 0; },
       "left arm destroyed", 0, 0, ""},
      {"club, right arm gone", attack_club, [](game_mech& a, los_half&) { a.config.slots[loc_ra].intact = 0; },
       "right arm destroyed", 0, 0, ""},
      {"push, both shoulders hit: right first", attack_push,
       [](game_mech& a, los_half&) { a.config.arm_hits[loc_ra] = a.config.arm_hits[loc_la] = shoulder; }, "", 12, 1,
       std::string("  4  base to-hit number for push\n +2  damaged Shoulder (Right Arm)\n"
                   " +2  damaged Shoulder (Left Arm)\n") +
           walked + upper_line + target_moved},
      {"push, a damaged upper arm does not count", attack_push,
       [](game_mech& a, los_half&) { a.config.arm_hits[loc_ra] = upper; }, "", 8, 1,
       std::string("  4  base to-hit number for push\n") + walked + upper_line + target_moved},
  };
  for (const tohit_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the pair back in order, or the damage of one case would carry over into the next.
    arrange();
    c.setup(attacker(), view());
    memarr<string2> lines;
    // No case expects -1, so a result left unwritten shows up.
    int tohit = -1, divisor = -1;
    string2 refusal = physical_tohit(hawk, crow, c.kind, lines, tohit, divisor, -1);
    EXPECT_STREQ(refusal.text, c.refusal);
    // After a refusal the number, the divisor and the lines may be half done, so only the text
    // counts.
    if (c.refusal[0] != '\0') continue;
    EXPECT_EQ(tohit, c.tohit);
    EXPECT_EQ(divisor, c.divisor);
    EXPECT_EQ(joined(lines), c.lines);
  }
}

TEST_F(physical_pair, weapon_attack_takes_the_club_rules_of_the_arms_it_is_mounted_in) {
  memarr<string2> lines;
  int tohit = 0, divisor = 0;
  attacker().config.arm_hits[loc_ra] = upper;
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_with_weapon, lines, tohit, divisor, medium_laser_ra).text, "");
  // 4 + 2 + 1 + 1 + 2: the left arm adds nothing, as this weapon is mounted in the right one only.
  EXPECT_EQ(tohit, 10);
  EXPECT_EQ(joined(lines), std::string("  4  base to-hit number for physical weapon attack\n"
                                       " +2  damaged Upper Arm Actuator (Right Arm)\n") +
                               walked + upper_line + target_moved);
  // The left arm's missing hand refuses only a weapon mounted there.
  attacker().config.arm_type[loc_la] = arm_code::find_count(4);
  // A weapon goes by the club rule, which needs the hand; hence the refusal speaks of clubing.
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_with_weapon, lines, tohit, divisor, medium_laser_la).text,
               "can't do clubing: Hand Actuator missing (Left Arm)");
  // The left hand is still missing here, yet the weapon in the right arm is not affected.
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_with_weapon, lines, tohit, divisor, medium_laser_ra).text, "");
}

TEST_F(physical_pair, heat_adds_one_line_of_the_highest_level_reached_and_a_skid_adds_two) {
  memarr<heat_effect>& effects = attacker().config.heat_scale.effects;
  // Heat 14 lies between 13 and 17, so the value 2 applies alone; the values of lower levels are
  // not added to it.
  effects.insert(-1) = heat_effect{.heat = 17, .kind = heat_to_hit, .value = 3};
  effects.insert(-1) = heat_effect{.heat = 13, .kind = heat_to_hit, .value = 2};
  effects.insert(-1) = heat_effect{.heat = 8, .kind = heat_to_hit, .value = 1};
  attacker().config.heat = 14;
  target().skidded = 1;
  memarr<string2> lines;
  int tohit = 0, divisor = 0;
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_push, lines, tohit, divisor, -1).text, "");
  // In order: base, attacker's move, heat, sight, target's move, skid.
  EXPECT_EQ(tohit, 4 + 1 + 2 + 1 + 2 + 2);
  EXPECT_EQ(joined(lines), std::string("  4  base to-hit number for push\n") + walked +
                               " +2  heatlevel of attacker is 14\n" + upper_line + target_moved +
                               " +2  target skidded\n");
  // One below the lowest level, so there is neither a modifier nor a line. Each call clears lines,
  // so text of the earlier call can't be found here.
  attacker().config.heat = 7;
  physical_tohit(hawk, crow, attack_push, lines, tohit, divisor, -1);
  EXPECT_EQ(joined(lines).find("heatlevel"), std::string::npos);
}

TEST_F(physical_pair, four_legged_mechs_are_refused_kicks_clubs_and_weapon_attacks) {
  // The refusal comes before arms, legs or weapon are looked at. The push at the end shows that
  // four legs don't rule out every kind.
  attacker().config.legs = 4;
  memarr<string2> lines;
  int tohit = 0, divisor = 0;
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_kick, lines, tohit, divisor, -1).text, "four-legged mechs can't kick");
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_club, lines, tohit, divisor, -1).text, "four-legged mechs can't club");
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_with_weapon, lines, tohit, divisor, medium_laser_ra).text,
               "four-legged mechs can't attack with weapons");
  EXPECT_STREQ(physical_tohit(hawk, crow, attack_push, lines, tohit, divisor, -1).text, "");
}

TEST_F(physical_pair, kinds_outside_two_to_seven_are_internal_errors) {
  memarr<string2> lines;
  int tohit = 0, divisor = 0;
  // attack_both_arms can be ordered, but it has to be split into two single punches before it gets
  // here.
  for (int kind : {attack_none, attack_both_arms, 8}) {
    // Runs in a child process, as the panic ends the program; the pattern leaves the line number
    // open.
    EXPECT_EXIT(physical_tohit(hawk, crow, kind, lines, tohit, divisor, -1), testing::ExitedWithCode(255),
                "^panic in .*physical_tohit.cc in line [0-9]+\n$");
  }
}

TEST_F(physical_pair, detail_of_a_two_arm_punch_shows_the_right_arm_then_the_left) {
  // physical_tohit would panic on this kind, so the report has to ask for each arm separately. The
  // right arm needs 8, the left 4 + 2 + 1 + 1 + 2 = 10 because of its damaged upper arm.
  attacker().attack_kind = attack_both_arms;
  attacker().attack_target = crow;
  attacker().config.arm_hits[loc_la] = upper;
  show_attack_detail(hawk, -1);
  EXPECT_EQ(sent_to(red),
            "hawk: punch with right arm at \"mech7\": 8\n"
            "hawk:     4  base to-hit number for punch\n"
            "hawk:    +1  attacker walked\n"
            "hawk:    +1  upper body line\n"
            "hawk:    +2  target moved 3-4 hexes\n"
            "hawk: punch with left arm at \"mech7\": 10\n"
            "hawk:     4  base to-hit number for punch\n"
            "hawk:    +2  damaged Upper Arm Actuator (Left Arm)\n"
            "hawk:    +1  attacker walked\n"
            "hawk:    +1  upper body line\n"
            "hawk:    +2  target moved 3-4 hexes\n");
  // The detail goes to red alone; blue must not be sent anything.
  EXPECT_EQ(sent_to(blue), "");
}

TEST_F(physical_pair, detail_of_a_kick) {
  attacker().attack_kind = attack_kick;
  attacker().attack_target = crow;
  show_attack_detail(hawk, -1);
  // A kick takes the legs' line of sight, +2 instead of +1: 3 + 1 + 2 + 2 = 8.
  EXPECT_EQ(sent_to(red),
            "hawk: kick at \"mech7\": 8\n"
            "hawk:     3  base to-hit number for kick\n"
            "hawk:    +1  attacker walked\n"
            "hawk:    +2  legs line\n"
            "hawk:    +2  target moved 3-4 hexes\n");
}

}  // namespace

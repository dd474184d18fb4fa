// Piloting skill rolls, consciousness rolls and damage to the pilot.

#include "unitrules/pilot.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/scripted_random.h"
#include "unitrules/mech_fixture.h"

namespace {

// The 21 blanks under "piloting skill roll: " after a caller's indent of 0.
const std::string under(21, ' ');

// One roll by a fresh mech: damage prepares the unit, dice holds the scripted results and report
// the text the roll should append. An empty dice list belongs to a case that fails before any dice
// are needed.
struct piloting_case {
  const char* name;
  void (*damage)(design_config&);
  int indent;
  std::initializer_list<int> dice;
  int success;
  std::string report;
};

// The cases compare whole report texts, so blanks and line ends are checked along with the sums.
// Several sit right at the limit: a total of 7 against a roll of 7 and a total of 3 against a roll
// of 3 both have to succeed.
TEST(PilotingRoll, ModifiersTotalsAndAutomaticFailures) {
  const piloting_case cases[] = {
      {"undamaged, total 5 against 7", [](design_config&) {}, 0, {3, 4}, 1,
       "piloting skill roll:   5  base value\n" + under + "---\n" + under + "  5  total, dice roll: 7 success\n"},
      {"the caller's indent", [](design_config&) {}, 4, {1, 1}, 0,
       "piloting skill roll:   5  base value\n" + under + "    ---\n" + under + "      5  total, dice roll: 2 failed\n    "},
      {"a destroyed leg and a hit foot", [](design_config& u) {
         // The destroyed leg adds 5 and the foot, bit 3 of the other leg's hit word, adds 1, so
         // the target is 5 + 5 + 1 = 11.
         u.slots[loc_ll].intact = 0;
         u.leg_hits[loc_rl] = 1 << 3;
       }, 0, {4, 3}, 0,
       "piloting skill roll:   5  base value\n" + under + " +5  destroyed Left Leg\n" + under +
           " +1  damaged Foot Actuator (Right Leg)\n" + under + "---\n" + under + " 11  total, dice roll: 7 failed\n"},
      {"a hip counts 2", [](design_config& u) { u.leg_hits[loc_rl] = 1; }, 0, {6, 1}, 1,
       "piloting skill roll:   5  base value\n" + under + " +2  damaged Hip (Right Leg)\n" + under + "---\n" + under +
           "  7  total, dice roll: 7 success\n"},
      {"one gyroscope hit", [](design_config& u) { u.gyro_hits = 0x4; }, 0, {4, 3}, 0,
       "piloting skill roll:   5  base value\n" + under + " +3  gyro hit\n" + under + "---\n" + under +
           "  8  total, dice roll: 7 failed\n"},
      {"four standing legs", [](design_config& u) {
         // A capacity above 0 makes these two legs exist, which brings the standing legs to four
         // and the target down to 5 - 2 = 3.
         u.slots[loc_rfl].capacity = u.slots[loc_lfl].capacity = 6;
       }, 0, {1, 2}, 1,
       "piloting skill roll:   5  base value\n" + under + " -2  bonus for quads with four legs\n" + under + "---\n" +
           under + "  3  total, dice roll: 3 success\n"},
      {"unconscious pilot", [](design_config& u) { u.pilot_state = 0; }, 3, {}, 0,
       "piloting skill roll: pilotrix is not conscious >= failed\n   "},
      {"shut down", [](design_config& u) { u.shut_down = 1; }, 0, {}, 0,
       "piloting skill roll: reactor is shutdown >= failed\n"},
      {"gyroscope destroyed", [](design_config& u) { u.gyro_hits = 0x3; }, 0, {}, 0,
       "piloting skill roll: gyroscope destroyed >= failed\n"},
  };
  for (const piloting_case& c : cases) {
    // A new unit for each case keeps the damage of one from leaking into the next.
    design_config unit = make_mech();
    c.damage(unit);
    scripted_random dice;
    dice.expect_dice(6, c.dice);
    // Text already in the report shows that the roll appends to it and leaves the earlier part
    // alone.
    string2 report("earlier text: ");
    EXPECT_EQ(piloting_roll(unit, report, c.indent), c.success) << c.name;
    EXPECT_EQ(std::string(report.text), "earlier text: " + c.report) << c.name;
  }
}

// Sets the given words against the unit's own. The modifiers must come from the given ones, 5 + 1
// + 3 = 9, while a destroyed gyroscope is judged by the unit's word.
TEST(PilotingRoll, GivenHitWordsReplaceTheUnitsExceptForTheAutomaticFailure) {
  design_config unit = make_mech();
  unit.leg_hits[loc_ll] = 1;  // hit this turn, not in the start-of-turn copy
  int start_legs[location_count] = {};
  // The hit is in the other leg and another actuator than the unit's own, so reading the wrong
  // array would show as a +2 hip line for the left leg.
  start_legs[loc_rl] = 1 << 2;
  int start_gyro = 0x1;
  scripted_random dice;
  dice.expect_dice(6, {5, 5});
  string2 report;
  EXPECT_EQ(piloting_roll(unit, report, 0, start_legs, &start_gyro), 1);
  EXPECT_EQ(std::string(report.text), "piloting skill roll:   5  base value\n" + under +
                                          " +1  damaged Lower Leg Actuator (Right Leg)\n" + under + " +3  gyro hit\n" +
                                          under + "---\n" + under + "  9  total, dice roll: 10 success\n");

  // Two hits on the unit's own gyroscope fail the roll whatever copy is given.
  unit.gyro_hits = 0x3;
  // Emptied so that the second text can be compared whole. The given gyroscope word still has a
  // single hit, and no further dice are scripted because this roll must not need them.
  report = string2();
  EXPECT_EQ(piloting_roll(unit, report, 0, start_legs, &start_gyro), 0);
  EXPECT_STREQ(report.text, "piloting skill roll: gyroscope destroyed >= failed\n");
}

// Pins the order of the lines, the caller's before the gyroscope's, and the sum 5 + 2 + 0 + 3 =
// 10, which the roll of 6 + 4 just meets.
TEST(PilotingRoll, CallersReasonsComeFirstAndOnlyTheFirstCarriesTheValue) {
  design_config unit = make_mech();
  unit.gyro_hits = 0x1;
  memarr<string2> reasons;
  reasons.insert(-1) = string2(" +2  taken 20 points or more of damage");
  // The number in a reason is only text; what enters the total is the value, here 0 for the second
  // reason.
  reasons.insert(-1) = string2(" +0  and something else");
  scripted_random dice;
  dice.expect_dice(6, {6, 4});
  string2 report;
  EXPECT_EQ(piloting_roll_with_modifiers(unit, report, 2, reasons, 2), 1);
  // The label's 21 blanks plus the caller's indent of 2. The blanks after the last line are the
  // caller's 2 alone.
  const std::string lines(23, ' ');
  EXPECT_EQ(std::string(report.text),
            "piloting skill roll:   5  base value\n" + lines + " +2  taken 20 points or more of damage\n" + lines +
                " +0  and something else\n" + lines + " +3  gyro hit\n" + lines + "---\n" + lines +
                " 10  total, dice roll: 10 success\n  ");
}

TEST(PilotingRoll, AValueWithoutAReasonIsABrokenContract) {
  design_config unit = make_mech();
  string2 report;
  // EXPECT_EXIT runs the call in a child process, so the panic does not end the test program. The
  // pattern leaves the line number open, and edits in pilot.cc that move the check do not break
  // the test.
  EXPECT_EXIT(piloting_roll_with_modifiers(unit, report, 0, memarr<string2>(), 1), testing::ExitedWithCode(255),
              "^panic in .*pilot.cc in line [0-9]+\n$");
}

// Writes damage and state straight into the unit without any roll, so a test can start from any
// pair, such as an unconscious pilot with 7 points.
design_config mech_with_pilot(int damage, int state) {
  design_config unit = make_mech();
  unit.pilot_damage = damage;
  unit.pilot_state = state;
  return unit;
}

// state is the pilot's state before the roll and state_after the one it must leave; result is the
// return value, which is 0 for unconscious and dead alike.
struct consciousness_case {
  int damage;
  int state;
  std::initializer_list<int> dice;
  int result;
  int state_after;
  const char* report;
};

// Tries both sides of the threshold: 3 points need 7, which 3 + 4 meets and 3 + 3 misses. Two
// cases start unconscious and end awake, and 6 points kill without dice.
TEST(ConsciousnessRoll, NeedsTwiceTheDamagePlusOne) {
  const consciousness_case cases[] = {
      {0, 0, {}, 1, 1, "pilotrix has taken no damage and is conscious.\n"},
      {3, 1, {3, 4}, 1, 1,
       "pilotrix has taken 3 points damage and needs a roll of 7 to be conscious. roll (2D6) 7 => pilotrix is conscious.\n"},
      {3, 1, {3, 3}, 0, 0,
       "pilotrix has taken 3 points damage and needs a roll of 7 to be conscious. roll (2D6) 6 => pilotrix is unconscious.\n"},
      {1, 0, {1, 2}, 1, 1,
       "pilotrix has taken 1 points damage and needs a roll of 3 to be conscious. roll (2D6) 3 => pilotrix is conscious.\n"},
      {5, 1, {6, 4}, 0, 0,
       "pilotrix has taken 5 points damage and needs a roll of 11 to be conscious. roll (2D6) 10 => pilotrix is unconscious.\n"},
      {6, 1, {}, 0, -1, "pilotrix has taken more than 5 points damage and died.\n"},
  };
  for (const consciousness_case& c : cases) {
    design_config unit = mech_with_pilot(c.damage, c.state);
    scripted_random dice;
    dice.expect_dice(6, c.dice);
    string2 report;
    EXPECT_EQ(consciousness_roll(unit, report), c.result) << c.report;
    EXPECT_EQ(unit.pilot_state, c.state_after) << c.report;
    EXPECT_STREQ(report.text, c.report);
    // An unconscious pilot leaves the unit operational; only death takes it out.
    EXPECT_EQ(unit.operational, c.state_after == -1 ? 0 : 1) << c.report;
  }
}

// The fields without a suffix describe the pilot before the points are dealt. Since result is 0
// for several outcomes, state_after and the report are needed to tell them apart.
struct pilot_damage_case {
  const char* name;
  int damage;
  int state;
  int points;
  std::initializer_list<int> dice;
  int result;
  int damage_after;
  int state_after;
  const char* report;
  // The default lets a case leave this out unless the pilot ends up dead.
  int operational_after = 1;
};

// Three cases reach 6 points by different branches: six at once, 2 + 4 while conscious and 2 + 4
// while unconscious. Their death messages differ slightly, so the text proves which branch ran.
// The dead pilot's count must stay at 6, as further points are not added.
TEST(DamagePilot, PointsRollsAndDeath) {
  const pilot_damage_case cases[] = {
      {"conscious, rolls at once", 0, 1, 1, {2, 1}, 1, 1, 1,
       "pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 to be conscious. "
       "roll (2D6) 3 => pilotrix is conscious.\n"},
      {"six at once kill without a roll", 0, 1, 6, {}, 0, 6, -1, "pilotrix was killed.\n", 0},
      {"conscious, passing 5 dies by the roll's first test", 2, 1, 4, {}, 0, 6, -1,
       "pilotrix takes 4 points of damage. pilotrix has taken more than 5 points damage and died.\n", 0},
      {"unconscious, passing 5", 2, 0, 4, {}, 0, 6, -1,
       "pilotrix takes 4 points of damage. pilotrix has taken more than 5 points of damage and died.\n", 0},
      {"unconscious, not passing 5", 2, 0, 2, {}, 0, 4, 0,
       "pilotrix takes 2 points of damage. pilot was already unconscious.\n"},
      {"unconscious, already past 5", 7, 0, 1, {}, 0, 8, 0,
       "pilotrix takes 1 points of damage. pilot was already unconscious.\n"},
      {"dead", 6, -1, 2, {}, 0, 6, -1, "pilotrix is already dead.\n", 0},
  };
  for (const pilot_damage_case& c : cases) {
    design_config unit = mech_with_pilot(c.damage, c.state);
    scripted_random dice;
    // Only the first case has dice, because it alone gets as far as the consciousness roll's 2D6.
    dice.expect_dice(6, c.dice);
    string2 report;
    EXPECT_EQ(damage_pilot(unit, report, c.points), c.result) << c.name;
    EXPECT_EQ(unit.pilot_damage, c.damage_after) << c.name;
    EXPECT_EQ(unit.pilot_state, c.state_after) << c.name;
    EXPECT_STREQ(report.text, c.report) << c.name;
    // Whatever hurt the pilot, a dead pilot's unit leaves the game.
    EXPECT_EQ(unit.operational, c.operational_after) << c.name;
  }
}

}  // namespace

/*
 * Checks the actuator tables and the modifier functions against each other, using the real rows
 * and the exact printed lines. Arms are fetched by the number in their code, hit words are built
 * from system indexes, and each case collects its output in a fresh attack whose lists are then
 * compared whole. The last tests check rules of the tables themselves that the functions lean on.
 */
#include "tables/actuator_tables.h"

#include <gtest/gtest.h>

#include "tables/location_table.h"

namespace {

// The number is that of the code, so arm(5) is the complete arm and arm(1) the empty one.
const arm_row& arm(int n) { return arm_table[arm_code::find_count(n)]; }

// Bits of an arm's hit word by the systems hit.
int hits_of(const arm_row& row, std::initializer_list<int> systems) {
  // Shoulder and hand of arm(5) give 0x9. A system the row doesn't have sets no bit.
  int hits = 0;
  for (int system : systems)
    for (int i = 0; i < row.count; ++i)
      if (row.systems[i] == system) hits |= 1 << i;
  return hits;
}

// The two output lists of one call. The functions append, so a second call on the same object
// would see the earlier entries too.
struct attack {
  memarr<int> modifiers;
  memarr<string2> lines;

  // The counts are asserted before the elements are read, so a short list ends the check instead
  // of being indexed past its end. ASSERT leaves only this function, and the calling test goes on.
  void expect(std::initializer_list<int> values, std::initializer_list<const char*> texts) const {
    ASSERT_EQ(modifiers.count, static_cast<int>(values.size()));
    int i = 0;
    for (int value : values) EXPECT_EQ(modifiers[i++], value);
    ASSERT_EQ(lines.count, static_cast<int>(texts.size()));
    i = 0;
    for (const char* text : texts) EXPECT_STREQ(lines[i++].text, text);
  }
};

TEST(ArmActuators, Punch) {
  {
    attack a;
    // Starts at 0, so the value checked afterwards must have been set by the call.
    int divisor = 0;
    EXPECT_EQ(arm_code::punch_modifiers(arm(5), hits_of(arm(5), {system_upperarm, system_lowerarm}), loc_ra,
                                        a.modifiers, a.lines, divisor),
              1);
    a.expect({2, 2}, {" +2  damaged Upper Arm Actuator (Right Arm)", " +2  damaged Lower Arm Actuator (Right Arm)"});
    // Both hit actuators halve the punch: 1 * 2 * 2.
    EXPECT_EQ(divisor, 4);
  }
  {
    attack a;
    int divisor = 0;
    // Nothing is hit, yet the hand that "arm4" lacks still costs +1.
    EXPECT_EQ(arm_code::punch_modifiers(arm(4), 0, loc_la, a.modifiers, a.lines, divisor), 1);
    a.expect({1}, {" +1  missing Hand Actuator (Left Arm)"});
    EXPECT_EQ(divisor, 1);
  }
  {
    attack a;
    int divisor = 0;
    EXPECT_EQ(arm_code::punch_modifiers(arm(3), hits_of(arm(3), {system_upperarm}), loc_la, a.modifiers, a.lines,
                                        divisor),
              1);
    // Damaged actuators come first, then the missing ones in the order of the complete arm.
    a.expect({2, 2, 1},
             {" +2  damaged Upper Arm Actuator (Left Arm)", " +2  missing Lower Arm Actuator (Left Arm)",
              " +1  missing Hand Actuator (Left Arm)"});
    EXPECT_EQ(divisor, 4);
  }
}

TEST(ArmActuators, PunchRefusalReplacesEveryEarlierLine) {
  attack a;
  // Planted to show that a refusal clears lines from before the call as well as its own.
  a.lines.insert(-1) = string2("an earlier line");
  int divisor = 0;
  EXPECT_EQ(arm_code::punch_modifiers(arm(5), hits_of(arm(5), {system_shoulder, system_upperarm}), loc_ra,
                                      a.modifiers, a.lines, divisor),
            0);
  ASSERT_EQ(a.lines.count, 1);
  EXPECT_STREQ(a.lines[0].text, "can't do punching: Shoulder damaged (Right Arm)");

  attack none;
  // This arm has no slots to hit, so the refusal comes from the missing shoulder, the first
  // actuator of the complete arm.
  EXPECT_EQ(arm_code::punch_modifiers(arm(1), 0, loc_la, none.modifiers, none.lines, divisor), 0);
  none.expect({}, {"can't do punching: Shoulder missing (Left Arm)"});
}

TEST(ArmActuators, Club) {
  attack missing_hand;
  EXPECT_EQ(arm_code::club_modifiers(arm(4), 0, loc_la, missing_hand.modifiers, missing_hand.lines), 0);
  missing_hand.expect({}, {"can't do clubing: Hand Actuator missing (Left Arm)"});

  attack hit_hand;
  EXPECT_EQ(arm_code::club_modifiers(arm(5), hits_of(arm(5), {system_lowerarm, system_hand}), loc_ra,
                                     hit_hand.modifiers, hit_hand.lines),
            0);
  // The lower arm sits before the hand, so its +2 was added by the time the hand refused. The
  // refusal replaces the line and leaves the value.
  hit_hand.expect({2}, {"can't do clubing: Hand Actuator damaged (Right Arm)"});

  attack lower;
  EXPECT_EQ(arm_code::club_modifiers(arm(5), hits_of(arm(5), {system_lowerarm}), loc_ra, lower.modifiers, lower.lines),
            1);
  lower.expect({2}, {" +2  damaged Lower Arm Actuator (Right Arm)"});
}

TEST(ArmActuators, PushCountsOnlyHitActuators) {
  attack hit;
  EXPECT_EQ(arm_code::push_modifiers(arm(5), hits_of(arm(5), {system_shoulder, system_hand}), loc_la, hit.modifiers,
                                     hit.lines),
            1);
  hit.expect({2}, {" +2  damaged Shoulder (Left Arm)"});
  attack missing;
  // All four actuators are missing here, the shoulder included, and pushing takes no notice.
  EXPECT_EQ(arm_code::push_modifiers(arm(1), 0, loc_la, missing.modifiers, missing.lines), 1);
  missing.expect({}, {});
}

TEST(ArmActuators, FireTakesOneModifierAndTheShoulderFirst) {
  attack both;
  arm_code::fire_modifiers(arm(5), hits_of(arm(5), {system_shoulder, system_upperarm}), loc_ra, both.modifiers,
                           both.lines);
  // The upper arm's +1 is dropped, not added to the shoulder's +4.
  both.expect({4}, {" +4  damaged Shoulder (Right Arm)"});
  attack two_arm;
  arm_code::fire_modifiers(arm(5), hits_of(arm(5), {system_upperarm, system_lowerarm, system_hand}), loc_la,
                           two_arm.modifiers, two_arm.lines);
  two_arm.expect({1}, {" +1  damaged Upper Arm Actuator (Left Arm)"});
  attack hand;
  // The hand has effect_none, so hitting it alone changes nothing for fire.
  arm_code::fire_modifiers(arm(5), hits_of(arm(5), {system_hand}), loc_la, hand.modifiers, hand.lines);
  hand.expect({}, {});
}

// The actuator whose modifier replaces the others is chosen wherever it sits
// in the arm, not only when it comes first.
TEST(ArmActuators, FirePrefersTheReplacingActuatorInAnyPlace) {
  // Built by hand because the shoulder is first in every table row that has one. With the upper
  // arm in slot 0, a plain first-hit search would give +1 instead of +4.
  const arm_row shoulder_last = {.code = "test", .systems = {system_upperarm, system_shoulder, 0, 0}, .count = 2,
                                 .rule = 13, .flags = 0};
  attack a;
  arm_code::fire_modifiers(shoulder_last, 0x3, loc_ra, a.modifiers, a.lines);
  a.expect({4}, {" +4  damaged Shoulder (Right Arm)"});
}

TEST(LegActuators, PilotingAndKick) {
  const leg_row& leg = leg_table[0];
  attack a;
  // Bits 0x1 and 0x8 are the hip and the foot.
  leg_code::piloting_modifiers(leg, 0x1 | 0x8, loc_ll, a.modifiers, a.lines);
  a.expect({2, 1}, {" +2  damaged Hip (Left Leg)", " +1  damaged Foot Actuator (Left Leg)"});

  int divisor = 0;
  EXPECT_STREQ(leg_code::kick_check(leg, 0x2 | 0x4, loc_rl, divisor).text, "");
  EXPECT_EQ(divisor, 4);
  EXPECT_STREQ(leg_code::kick_check(leg, 0x8, loc_rl, divisor).text, "");
  // The divisor was 4 after the call before, so this also shows that each call resets it.
  EXPECT_EQ(divisor, 1);
  EXPECT_STREQ(leg_code::kick_check(leg, 0x2 | 0x1, loc_rl, divisor).text, "can't kick: Hip damaged (Right Leg)");
}

TEST(ArmTable, FindByCountAndShape) {
  EXPECT_STREQ(arm(5).code, "arm5");
  EXPECT_EQ(&arm(5), &arm_table[complete_arm]);
  // Every arm is the complete arm with actuators taken off its end, so the
  // missing actuators are those after its own.
  const arm_row& complete = arm_table[complete_arm];
  for (int i = 0; i < arm_count; ++i) {
    const arm_row& row = arm_table[i];
    // The code number is the actuator count plus one, so every row must find itself again.
    EXPECT_EQ(arm_code::find_count(row.count + 1), i) << row.code;
    // Hit bits and the walk over missing actuators both rely on this order.
    for (int s = 0; s < row.count; ++s) EXPECT_EQ(row.systems[s], complete.systems[s]) << row.code;
    // 13 is the rule index of an allowed set: shoulder and upper arm are the least a design may
    // keep.
    EXPECT_EQ(row.rule == 13, row.count >= 2) << row.code;
  }
}

TEST(ArmTableDeathTest, UnknownCount) {
  // 6 lies beyond the rows looked up in advance, so it takes the path that reports the error. The
  // anchored pattern requires this message to be the whole error output.
  EXPECT_EXIT(arm_code::find_count(6), testing::ExitedWithCode(1), "^Unknown arm \"arm6\"\n$");
}

// The effect words of the systems agree with what the effects do.
TEST(SystemTable, EffectsMatchTheirMarks) {
  for (int i = 0; i < system_count; ++i) {
    const system_row& row = system_table[i];
    SCOPED_TRACE(row.code);
    // A kind without a value, or a value without a kind, would be skipped silently by the modifier
    // functions.
    EXPECT_EQ(row.effect_kind == effect_none, row.effect_value == 0);
    if (row.flags & (system_preferred_fire | system_counts_once | system_needed_to_fire)) {
      EXPECT_EQ(row.effect_kind, effect_fire);
    }
    if (row.flags & system_hip_mark) {
      EXPECT_EQ(row.effect_kind, effect_piloting);
    }
    // Compares each pair once; a lookup by code could not tell two equal codes apart.
    for (int j = i + 1; j < system_count; ++j) EXPECT_STRNE(row.code, system_table[j].code);
  }
  // The battery is the last name in the enum, so this also catches rows that have slipped against
  // their indexes.
  EXPECT_EQ(system_table[system_lfbattery].cost, 200000);
}

}  // namespace

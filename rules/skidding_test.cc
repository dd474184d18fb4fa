// Skidding on the proving ground's three bends: checks recorded at the road
// step after a turn, rolled once the mech runs, and the skid of a failed
// roll with its fall, its drops and its stops at the edge and at higher
// ground.

#include "rules/skidding.h"

#include <string>

#include "lib/scripted_random.h"
#include "rules/movement.h"
#include "rules/movement_test_support.h"
#include "tables/location_table.h"

namespace {

class skidding : public proving_ground {
 protected:
  // Running from 0810 up the road to the bend at 0808, turned northeast.
  void run_to_the_bend() {
    place({8, 10, 1}, 0);
    // Without walking points the mech has to run, so a check is rolled in the same step that
    // records it.
    mech().walk_left = 0;
    // The turn itself records nothing; the next "f" will.
    move_all({"f", "f", "r"});
  }
};

// A skid roll of the step under the label "forward: ", with its modifier.
std::string skid_roll(int modifier, int hexes, int roll, bool success) {
  char line[64];
  snprintf(line, sizeof line, "%+3d  skidding modifier for %d hexes moved", modifier, hexes);
  // "piloting skill roll:" and a blank take 21 columns, and the step's indent adds 9. The same
  // lines stand at 23 under an indent of 2 and at 21 under none.
  std::string under = pad(30);
  // Totals run from 5 - 1 = 4 to 5 + 4 = 9, one digit, so two blanks keep the column. The last
  // pad(9) is the indent of whatever the report says next.
  return std::string("piloting skill roll:   5  base value\n") + under + line + "\n" + under + "---\n" + under + "  " +
         std::to_string(5 + modifier) + "  total, dice roll: " + std::to_string(roll) +
         (success ? " success\n" : " failed\n") + pad(9);
}

// The dice of a failed check whose skid runs north from the bend at 0908:
// the failed roll, the pilot's roll (escaping), the fall in the same
// direction onto the center torso, the drop into 0907 on both side torsos,
// and the damage of each hex skidded on the left and the right arm.
void script_skid_down_the_drop(scripted_random& dice, std::initializer_list<int> pilot) {
  // The script must follow the order in which the rules draw. 1 and 1 make 2, which fails against
  // both totals needed by the tests that use it, 4 and 5.
  dice.expect_dice(6, {1, 1});
  dice.expect_dice(6, pilot);
  dice.expect(6, 0);
  dice.expect_dice(6, {3});
  // Ten points make two clusters of five, each with its own location die; the 3 points of a
  // skidded hex make one.
  dice.expect_dice(6, {2, 4});
  dice.expect_dice(6, {1});
  dice.expect_dice(6, {5});
}

TEST_F(skidding, a_road_step_after_a_turn_records_a_full_snapshot_and_a_walking_mech_rolls_nothing) {
  // No rolls are scripted, since a walking mech must make none.
  scripted_random no_dice;
  place({8, 10, 1}, 0);
  move_all({"f", "f", "r"});
  EXPECT_EQ(mech().saved_states.count, 0);  // the turn itself records nothing
  move_all({"f"});
  ASSERT_EQ(mech().saved_states.count, 1);
  const movement_state& check = mech().saved_states[0];
  EXPECT_EQ(check.placement.position, (hex_position{9, 8, 1}));
  EXPECT_EQ(check.placement.facing, 1);
  EXPECT_EQ(check.placement.start_facing, 0);  // the direction a skid takes
  EXPECT_EQ(check.config.placement.position, check.placement.position);
  EXPECT_EQ(check.movement_modes, 7);
  // Two steps, a turn and a third step have used four of five walking points. move_counter leaves
  // out the turn, hence 3 below.
  EXPECT_EQ(check.walk_left, 1);
  EXPECT_EQ(check.run_left, 4);
  EXPECT_EQ(check.jump_left[0], -1);
  EXPECT_EQ(check.jump_left[1], 1);
  EXPECT_EQ(check.move_counter, 3);
  // Steps straight on along the road record no more checks.
  move_all({"f"});
  EXPECT_EQ(mech().saved_states.count, 1);
  // The walking points are just used up but the mech is not running yet, so the check stays
  // pending.
  EXPECT_EQ(pools(), "walk 0 run 3 jump -2 modes 7 moved 4");
}

TEST_F(skidding, a_snapshot_is_a_copy_that_later_changes_leave_alone) {
  place({5, 10, 1}, 0);
  design_config& config = mech().config;
  // These values are set before the copy and changed after it, so that a shared value would show.
  config.armor.table[loc_ct][armor_front_damage] = 4;
  config.heat = 7;
  movement_state snapshot;
  capture_snapshot(snapshot, hawk);
  config.armor.table[loc_ct][armor_front_damage] = 9;
  config.heat = 12;
  // A change inside a list, a longer list and a changed label in a nested entry would reveal a
  // copy that shares its storage.
  config.weapons[1].where.hits = 1;
  config.weapons.insert(-1);
  snprintf(config.slots[loc_h].entries[0].label, sizeof config.slots[loc_h].entries[0].label, "Gone");
  config.placement.facing = 4;
  mech().walk_left = -3;
  EXPECT_EQ(snapshot.config.armor.table[loc_ct][armor_front_damage], 4);
  EXPECT_EQ(snapshot.config.heat, 7);
  ASSERT_EQ(snapshot.config.weapons.count, 3);
  EXPECT_EQ(snapshot.config.weapons[1].where.hits, 0);
  EXPECT_STREQ(snapshot.config.slots[loc_h].entries[0].label, "Life Support");
  // The placement is held twice, in the configuration and by itself; resolve_skid goes by the
  // latter.
  EXPECT_EQ(snapshot.config.placement.facing, 0);
  EXPECT_EQ(snapshot.placement.facing, 0);
  EXPECT_EQ(snapshot.walk_left, 5);
}

TEST_F(skidding, the_modifier_grows_with_the_hexes_moved_before_the_check) {
  // The counts lie on both sides of each limit: 7 still gives +1, 8 already gives +2.
  const struct {
    int hexes;
    int modifier;
  } cases[] = {{1, -1}, {2, -1}, {3, 0}, {4, 0}, {5, 1}, {7, 1}, {8, 2}, {10, 2}, {11, 4}, {30, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hexes);
    restart();
    place({5, 10, 1}, 0);
    // The check is entered by hand and its hex count overwritten, so no road or movement is needed
    // to reach 30 hexes.
    capture_snapshot(mech().saved_states.insert(-1), hawk);
    mech().saved_states[0].move_counter = c.hexes;
    scripted_random dice;
    // 12 succeeds even against the highest total, 5 + 4 = 9.
    dice.expect_dice(6, {6, 6});
    // Text already in the report has to survive, as the roll only appends.
    string2 text = "x\n";
    EXPECT_EQ(resolve_skid(text, hawk, 2), 1);
    char line[64];
    snprintf(line, sizeof line, "%+3d  skidding modifier for %d hexes moved\n", c.modifier, c.hexes);
    EXPECT_EQ(std::string(text.text), std::string("x\nwhen entering 0510,1\n  piloting skill roll:   5  base value\n") +
                                          pad(23) + line + pad(23) + "---\n" + pad(23) + "  " +
                                          std::to_string(5 + c.modifier) + "  total, dice roll: 12 success\n  ");
    EXPECT_EQ(mech().saved_states.count, 0);
  }
}

TEST_F(skidding, switching_to_running_rolls_every_pending_check_oldest_first) {
  place({8, 9, 1}, 0);
  // Enough walking points for the seven orders below but not for the step after them.
  mech().walk_left = 7;
  mech().run_left = 12;
  // The third order is the road step after the right turn, with 2 hexes moved; the seventh is the
  // one after the left turn, with 5.
  move_all({"f", "r", "f", "f", "f", "l", "f"});
  ASSERT_EQ(mech().saved_states.count, 2);
  scripted_random dice;
  // 8 against 5 - 1 = 4 for the older check, then 8 against 5 + 1 = 6 for the other.
  dice.expect_dice(6, {4, 4});
  dice.expect_dice(6, {5, 3});
  // This step goes straight on and records no check of its own, so only the two older ones are
  // rolled.
  EXPECT_STREQ(move("f").text, "");
  EXPECT_EQ(std::string(report.text),
            "forward:  using road: 1 movement point\n" + pad(9) +
                "(movement type set to \"run\" due to need of movement points)\n" + pad(9) +
                "as you switched to running mode, a few rolls for skidding must be made:\n" + pad(9) +
                "when entering 0908,1\n" + pad(9) + skid_roll(-1, 2, 8, true) + "when entering 1106,1\n" + pad(9) +
                skid_roll(1, 5, 8, true) + "new position: 1105,1 (heading to 1104,1)\n");
  EXPECT_EQ(mech().saved_states.count, 0);
  EXPECT_EQ(mech().skidded, 0);
}

TEST_F(skidding, a_failed_check_skids_the_mech_from_its_snapshot_and_drops_the_later_checks) {
  place({8, 9, 1}, 0);
  mech().walk_left = 7;
  mech().run_left = 12;
  move_all({"f", "r", "f", "f", "f", "l", "f"});
  scripted_random dice;
  script_skid_down_the_drop(dice, {6, 6});
  EXPECT_STREQ(move("f").text, "");
  // The second check is dropped without a roll.
  EXPECT_EQ(std::string(report.text).find("when entering 1106,1"), std::string::npos);
  // The mech slid two hexes north from 0908, as it had moved two by then, while the path and the
  // hex count still show the later steps. The damage is 5 for the fall, 10 for the drop and 3 for
  // each of two hexes: 21.
  EXPECT_EQ(state(),
            "walk -1 run 4 jump -5 modes 2 moved 6 | 0906,1 (heading to 1005,1) (prone) start facing 1 | path 0809,1 "
            "0808,1 0908,1 1007,1 1107,1 1106,1 | checks 0 | heat 0 | skidded 1 | turn damage 21");
}

TEST_F(skidding, a_running_mech_rolls_at_once_and_a_failed_roll_falls_drops_and_stops_at_higher_ground) {
  run_to_the_bend();
  {
    scripted_random dice;
    // 7 against 5. The block ends this script before the next one starts.
    dice.expect_dice(6, {3, 4});
    EXPECT_STREQ(move("f").text, "");
    EXPECT_EQ(std::string(report.text), "forward:  using road: 1 movement point\n" + pad(9) +
                                            "piloting skill roll against skidding\n" + pad(9) +
                                            "when entering 0908,1\n" + pad(9) + skid_roll(0, 3, 7, true) +
                                            "new position: 0908,1 (heading to 1007,1)\n");
    EXPECT_EQ(mech().saved_states.count, 0);
  }

  restart();
  run_to_the_bend();
  scripted_random dice;
  // The pilot's 6 against 5 succeeds, so the fall hurts only the mech.
  script_skid_down_the_drop(dice, {3, 3});
  EXPECT_STREQ(move("f").text, "");
  EXPECT_EQ(std::string(report.text),
            "forward:  using road: 1 movement point\n" + pad(9) + "piloting skill roll against skidding\n" + pad(9) +
                "when entering 0908,1\n" + pad(9) + skid_roll(0, 3, 2, false) +
                "mech \"hawk\" falls down (same direction):\n"
                "taking damage for falling 0 levels: 1*5\n"
                "5 points go to Center Torso\n"
                "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n"
                "making piloting skill roll to prevent damage by falling to pilotrix:\n"
                "piloting skill roll:   5  base value\n" +
                pad(21) + " +0  skidding modifier for 3 hexes moved\n" + pad(21) + " +0  fallen 0 levels\n" + pad(21) +
                "---\n" + pad(21) +
                "  5  total, dice roll: 6 success\n"
                "no damage to pilotrix.\n"
                "skidding into 0907,1\n" +
                pad(9) +
                "falling down 1 levels\n"
                "clustering 10 points damage in 5 points cluster\n"
                "5 points go to Left Torso\n"
                "Left Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
                "5 points go to Right Torso\n"
                "Right Torso has now: armor: 10/15  back: 5/5  internal: 12/12\n"
                "3 points go to Left Arm\n"
                "Left Arm has now: armor: 7/10  internal: 8/8\n"
                "skidding into 0906,1\n" +
                pad(9) +
                "3 points go to Right Arm\n"
                "Right Arm has now: armor: 7/10  internal: 8/8\n"
                "can't skid into next hex because it is higher\n"
                "new position: 0906,1 (heading to 1005,1) (prone)\n");
  // Three hexes moved allow a skid of three, but higher ground ends it after two. The movement
  // points of the step stay spent.
  EXPECT_EQ(state(),
            "walk -4 run 4 jump -1 modes 2 moved 3 | 0906,1 (heading to 1005,1) (prone) start facing 1 | path 0810,1 "
            "0809,1 0808,1 | checks 0 | heat 0 | skidded 1 | turn damage 21");
}

TEST_F(skidding, a_skid_stops_at_the_edge_of_the_map) {
  place({2, 6, 1}, 0);
  mech().walk_left = 0;
  // The step still to come is the fifth hex moved, which makes the modifier +1 and would allow a
  // skid of five hexes.
  move_all({"f", "f", "f", "f", "r"});
  scripted_random dice;
  dice.expect_dice(6, {2, 3});  // 5 against 6: skidding
  dice.expect_dice(6, {6, 6});  // the pilot escapes
  dice.expect(6, 0);            // same direction
  dice.expect_dice(6, {3});     // the fall: center torso
  dice.expect_dice(6, {1});     // skidding into 0301: left arm
  EXPECT_STREQ(move("f").text, "");
  std::string text = report.text;
  EXPECT_NE(text.find(skid_roll(1, 5, 5, false)), std::string::npos) << text;
  // Only one of the five hexes is slid: 0301 costs its 3 points, and the next step north would
  // leave the map.
  EXPECT_NE(text.find("no damage to pilotrix.\n"
                      "skidding into 0301,1\n" +
                      pad(9) +
                      "3 points go to Left Arm\n"
                      "Left Arm has now: armor: 7/10  internal: 8/8\n"
                      "can't skid out of map\n"
                      "new position: 0301,1 (heading to 0400,1) (prone)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(mech().skidded, 1);
}

TEST_F(skidding, a_skid_toward_higher_ground_stops_at_once) {
  place({16, 10, 1}, 0);
  mech().walk_left = 0;
  move_all({"f", "f", "l"});
  scripted_random dice;
  // 3 against 5, as three hexes moved give a modifier of 0.
  dice.expect_dice(6, {1, 2});  // against skidding: failed
  dice.expect_dice(6, {1, 2});  // the pilot is hurt
  dice.expect(6, 3);            // opposite direction
  dice.expect_dice(6, {3});     // the fall: center torso (rear)
  dice.expect_dice(6, {5, 5});  // consciousness
  EXPECT_STREQ(move("f").text, "");
  std::string text = report.text;
  EXPECT_NE(text.find("pilotrix takes 1 points of damage."), std::string::npos) << text;
  // The first hex is already too high, so the stop follows the pilot's roll directly and no skid
  // damage comes between.
  EXPECT_NE(text.find("conscious.\n"
                      "can't skid into next hex because it is higher\n"
                      "new position: 1508,1 (heading to 1608,1) (prone)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("skidding into"), std::string::npos);
  // The failed roll sets this before the slide begins, so it holds even when no hex was slid.
  EXPECT_EQ(mech().skidded, 1);
}

}  // namespace

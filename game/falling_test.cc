/*
 * Checks falls from the plain damage record up to the finished report, with scripted dice in place
 * of chance. The first two tests build a record and put it through the damage rule without a game;
 * the others drop one mech of a small game and compare the report text with the state left in its
 * config. Dice must be scripted in the order the code draws them: the facing change if it is
 * rolled, one die for each cluster's location, then two dice when a hurt pilot must stay
 * conscious.
 */
#include "game/falling.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "lib/scripted_random.h"
#include "unitrules/damage.h"
#include "unitrules/hit_location.h"

namespace {

TEST(damage_record, one_fixed_hit_of_the_points_in_clusters_of_the_size) {
  damage_record record = make_damage_record(12, 5);
  EXPECT_EQ(record.cluster_size, 1);
  EXPECT_EQ(record.cluster_modifier, 0);
  EXPECT_EQ(record.cluster_kind, 0);
  ASSERT_EQ(record.entries.count, 1);
  const damage_entry& entry = record.entries[0];
  EXPECT_EQ(entry.kind, effect_damage);
  EXPECT_EQ(entry.value, 12);
  EXPECT_EQ(entry.divisor, 1);
  EXPECT_EQ(entry.group, 5);
  EXPECT_EQ(entry.radius, -1);
}

// 12 points in clusters of 5 land as 5, 5 and 2, each with its own location die. All three hit the
// same place, so the front armour steps from 20 to 15, 10 and 8 while the back and internal values
// stay put.
TEST(damage_record, applied_by_the_damage_rule_it_lands_in_full_clusters_and_a_rest) {
  design_config unit = make_mech();
  scripted_random dice;
  dice.expect_dice(6, {3, 3, 3});  // three clusters on the center torso
  string2 report;
  apply_cluster_damage(unit, report, make_damage_record(12, 5), punch_table, attack_from_front);
  EXPECT_STREQ(report.text,
               "clustering 12 points damage in 5 points cluster\n"
               "5 points go to Center Torso\n"
               "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n"
               "5 points go to Center Torso\n"
               "Center Torso has now: armor: 10/20  back: 6/6  internal: 16/16\n"
               "2 points go to Center Torso\n"
               "Center Torso has now: armor: 8/20  back: 6/6  internal: 16/16\n");
}

// One team with one mech, facing 2. Tests reach it by index through mech(), and what they change
// there is what apply_falling_damage works on.
class falling : public game_fixture {
 protected:
  int red = -1;
  int hawk = -1;
  void SetUp() override {
    game_fixture::SetUp();
    red = add_team("red");
    hawk = add_mech(red, "hawk", {5, 12, 1}, 2);
  }
  game_mech& mech() { return game_mechs[hawk]; }
};

// The owner reads the report line by line under the mech's name: it holds
// no empty line, though a head hit ends its damage with one.
TEST_F(falling, a_fall_report_has_no_empty_line_even_with_a_head_hit) {
  scripted_random dice;
  dice.expect_dice(6, {6});     // the head
  dice.expect_dice(6, {6, 6});  // the hurt pilot stays conscious
  string2 text;
  // The pilot is hurt here although pilot_hit is 0: the head hit does that inside the damage rule,
  // while the closing "no damage" line speaks only of the piloting roll.
  apply_falling_damage(text, hawk, 0, 0, "roll text\n", 0);
  // Sending is part of the check, since the mech's name is put before each line only here; an
  // empty line would show up as a bare "hawk: ".
  send_to_mech_owner(hawk, text);
  EXPECT_EQ(sent_to(red),
            "hawk: mech \"hawk\" falls down (same direction):\n"
            "hawk: taking damage for falling 0 levels: 1*5\n"
            "hawk: 5 points go to Head\n"
            "hawk: Head has now: armor: 4/9  internal: 3/3\n"
            "hawk: head hit. pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 "
            "to be conscious. roll (2D6) 12 => pilotrix is conscious.\n"
            "hawk: making piloting skill roll to prevent damage by falling to pilotrix:\n"
            "hawk: roll text\n"
            "hawk: no damage to pilotrix.\n");
}

TEST_F(falling, a_rolled_fall_turns_the_mech_lays_it_down_and_hits_the_side_it_lands_on) {
  mech().config.tonnage = 55000;
  // Set to a non-zero value so that the check below proves the fall resets it.
  mech().config.placement.torso_twist = 1;
  scripted_random dice;
  // This is the raw result of random_below(6), counted from 0, not a die face: 3 picks the change
  // that lands the mech on its rear.
  dice.expect(6, 3);               // opposite direction
  dice.expect_dice(6, {3, 4});     // center torso (rear), right torso (rear)
  // Text already present must survive, as the report is appended.
  string2 text = "before\n";
  apply_falling_damage(text, hawk, 0, 0, "roll text\n", -1);
  EXPECT_STREQ(text.text,
               "before\n"
               "mech \"hawk\" falls down (opposite direction):\n"
               "taking damage for falling 0 levels: 1*6\n"
               "clustering 6 points damage in 5 points cluster\n"
               "5 points go to Center Torso (rear)\n"
               "Center Torso has now: armor: 20/20  back: 1/6  internal: 16/16\n"
               "1 points go to Right Torso (rear)\n"
               "Right Torso has now: armor: 15/15  back: 4/5  internal: 12/12\n"
               "making piloting skill roll to prevent damage by falling to pilotrix:\n"
               "roll text\n"
               "no damage to pilotrix.\n");
  const unit_placement& placement = mech().config.placement;
  // Facing 2 turned by 3 gives 5.
  EXPECT_EQ(placement.facing, 5);
  EXPECT_EQ(placement.prone, 1);
  EXPECT_EQ(placement.torso_twist, 0);
  EXPECT_EQ(placement.position, (hex_position{5, 12, 1}));  // the mech stays on its hex
  // Both clusters count toward the turn's damage: 5 + 1.
  EXPECT_EQ(mech().config.turn_damage, 6);
}

TEST_F(falling, damage_per_level_follows_the_tonnage) {
  // The points are (levels + 1) times the factor. 20 tons falling 1 level take 2 * 2 = 4, a single
  // cluster without a clustering line; 100 tons falling 2 levels take 3 * 10 = 30, six clusters of
  // 5. The 25000 row shows a half rounding up, and the 20999 row shows part tons being dropped
  // first.
  struct {
    int tonnage, levels;
    const char* damage_line;
    int clusters;
    bool clustering_line;
  } cases[] = {
      {20000, 1, "taking damage for falling 1 levels: 2*2\n", 1, false},
      {25000, 0, "taking damage for falling 0 levels: 1*3\n", 1, false},
      {55000, 0, "taking damage for falling 0 levels: 1*6\n", 2, true},
      {100000, 2, "taking damage for falling 2 levels: 3*10\n", 6, true},
      {20999, 0, "taking damage for falling 0 levels: 1*2\n", 1, false},
  };
  for (const auto& c : cases) {
    // A fresh mech for each row, so that damage from the row before does not carry over.
    mech().config = make_mech();
    mech().config.tonnage = c.tonnage;
    // Lots of armour, so that every cluster is one location line and one state line.
    for (int location = 0; location < location_count; ++location) {
      // Front armour is enough because facing change 0 lands the mech on its front; 99 exceeds the
      // 30 points of the heaviest row, so nothing goes through to the inside.
      mech().config.armor.table[location][armor_front_points] = 99;
    }
    scripted_random dice;
    for (int i = 0; i < c.clusters; ++i) dice.expect_dice(6, {2});
    string2 text;
    apply_falling_damage(text, hawk, c.levels, 0, "", 0);
    std::string report = text.text;
    EXPECT_NE(report.find(c.damage_line), std::string::npos) << report;
    EXPECT_EQ(report.find("clustering") != std::string::npos, c.clustering_line) << report;
    int located = 0;
    // Each cluster writes this phrase once, so counting it counts the clusters; the search resumes
    // one character past the last match.
    for (size_t at = report.find("points go to"); at != std::string::npos; at = report.find("points go to", at + 1)) {
      ++located;
    }
    EXPECT_EQ(located, c.clusters) << report;
  }
}

TEST_F(falling, each_facing_change_hits_its_side) {
  // Punch table roll 1: left arm from the front and rear, left torso from
  // the left, nothing listed from the right but roll 1 of the right column.
  // From the rear roll 3, the center torso, whose rear armour the text names.
  struct {
    int change, facing_after, die;
    const char* hit;
  } cases[] = {
      {0, 2, 1, "1 points go to Left Arm\n"},
      {1, 3, 1, "1 points go to Right Torso\n"},
      {2, 4, 1, "1 points go to Right Torso\n"},
      {3, 5, 3, "1 points go to Center Torso (rear)\n"},
      {4, 0, 1, "1 points go to Left Torso\n"},
      {5, 1, 1, "1 points go to Left Torso\n"},
  };
  for (const auto& c : cases) {
    mech().config = make_mech();
    // (5 + 5) / 10 = 1, and at 0 levels that is one point in all, so each case needs just one
    // location die.
    mech().config.tonnage = 5000;  // 1 point a level
    mech().config.placement.facing = 2;
    scripted_random dice;
    dice.expect_dice(6, {c.die});
    string2 text;
    apply_falling_damage(text, hawk, 0, 0, "", c.change);
    EXPECT_NE(std::string(text.text).find(c.hit), std::string::npos) << c.change << "\n" << text.text;
    // The turn starts from facing 2 and wraps past 5: change 4 gives 0 and change 5 gives 1.
    EXPECT_EQ(mech().config.placement.facing, c.facing_after);
  }
}

TEST_F(falling, a_failed_pilot_roll_hurts_the_pilot_through_the_pilot_rule) {
  // One point to the center torso keeps the head out of it, so the pilot damage checked below can
  // come only from pilot_hit.
  mech().config.tonnage = 5000;
  scripted_random dice;
  dice.expect_dice(6, {3});     // center torso
  dice.expect_dice(6, {5, 6});  // the consciousness roll
  string2 text;
  apply_falling_damage(text, hawk, 0, 1, "failed\n", 0);
  std::string report = text.text;
  // The pilot rule's text must follow straight after the caller's roll text, with nothing between
  // them.
  std::string tail = "making piloting skill roll to prevent damage by falling to pilotrix:\nfailed\npilotrix takes 1 "
                     "points of damage. ";
  EXPECT_NE(report.find(tail), std::string::npos) << report;
  EXPECT_EQ(report.find("no damage to pilotrix"), std::string::npos);
  EXPECT_EQ(mech().config.pilot_damage, 1);
  // The pilot has taken one point and rolled 5 + 6 = 11 for consciousness, which leaves the state
  // at 1.
  EXPECT_EQ(mech().config.pilot_state, 1);
}

}  // namespace

/*
 * Rolls physical attacks with scripted dice between two hand-placed mechs and checks what they
 * leave behind: damage or push records on the target, reasons for piloting rolls, weapons marked
 * as seen, and the text sent to each team. The fixture gives five teams different knowledge of the
 * same two mechs, so a single attack reaches the different branches of the report. Dice have to be
 * queued before the resolve call, because the roll is drawn inside it. With the undamaged set-up a
 * punch, club or kick needs 8, so the tests choose sums just above or below that, or 12 where the
 * hit is taken for granted.
 */
#include "rules/physical_resolution.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/scripted_random.h"
#include "rules/physical_kinds.h"
#include "rules/physical_test_support.h"
#include "tables/location_table.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

namespace {

// Bit masks for arm_hits and leg_hits. Both have the value 2 but index different actuator lists,
// so they are kept apart by name.
constexpr int upper = 1 << 1;      // the upper arm actuator of "arm5"
constexpr int upper_leg = 1 << 1;  // the upper leg actuator of "leg"

// Besides red (hawk's owner) and blue (crow's owner), who saw hawk this
// turn: three more sides that saw only hawk, only crow, or neither.
class physical_resolution : public physical_pair {
 protected:
  // Team indexes, valid once SetUp has added the teams.
  int green = -1, white = -1, grey = -1;

  void SetUp() override {
    // The base set-up comes first: it makes the two sides, both mechs and the sight entry that the
    // lines below fill in.
    physical_pair::SetUp();
    green = add_team("green");
    white = add_team("white");
    grey = add_team("grey");
    // A sighting counts when its turn_seen equals game_turn exactly, so below 4 means seen now,
    // while 3 and 2 are stale even though the alias is known.
    game_turn = 4;
    know(red, hawk, "hawk", 4);
    know(red, crow, "mech7", 4);
    know(blue, hawk, "mech1", 4);
    know(blue, crow, "crow", 4);
    know(green, hawk, "mech2", 4);
    know(green, crow, "mech3", 3);
    know(white, hawk, "mech5", 2);
    know(white, crow, "mech6", 4);
    know(grey, hawk, "mech8", 3);
    know(grey, crow, "mech9", 3);
    // resolve_physical_attack takes its target from here. arrange() replaces the attacker's config
    // but not this field, so it holds across the cases of a table.
    attacker().attack_target = crow;
  }
  // Gives a team its own name for a mech and the turn it last saw it. The aliases differ from team
  // to team, so a message built with another team's alias fails the comparison.
  void know(int team_index, int mech, const char* alias, int turn) {
    teams[team_index].views.edit(mech).alias = alias;
    teams[team_index].views.edit(mech).turn_seen = turn;
  }
  // Puts the first damage entry and its hit location lookup into one comparable string. It needs
  // at least one entry and ignores further ones, so tests check entries.count separately.
  static std::string damage_of(const physical_hit& hit) {
    const damage_entry& entry = hit.damage.entries[0];
    return std::string(hit.attack_text.text) + ": " + std::to_string(entry.value) + " points, table " +
           std::to_string(hit.hit_table) + ", column " + std::to_string(hit.hit_column);
  }
};

TEST_F(physical_resolution, a_hit_is_recorded_on_the_target_and_told_to_each_side_by_what_it_saw) {
  // Differs from the arc_front that arrange() sets, so column 4 in the record shows that the
  // column is taken from the view.
  view().hit_column = arc_left;
  int armor_before = target().config.armor.table[loc_ct][armor_front_points];
  scripted_random dice;
  dice.expect_dice(6, {4, 5});
  resolve_physical_attack(hawk, attack_right_arm, -1);

  ASSERT_EQ(target().physical_hits.count, 1);
  const physical_hit& hit = target().physical_hits[0];
  EXPECT_EQ(damage_of(hit), "punch with right arm: 5 points, table 0, column 4");
  EXPECT_EQ(hit.damage.entries.count, 1);
  EXPECT_EQ(hit.damage.entries[0].group, 0);  // one block
  // Recorded only: the server applies it after the phase.
  EXPECT_EQ(target().config.armor.table[loc_ct][armor_front_points], armor_before);
  EXPECT_EQ(target().config.turn_damage, 0);

  // The attacker's owner alone gets the numbers. Blue saw both mechs and hears the whole attack
  // without them, green hears no target, white no attacker, and grey's text stays empty and is not
  // sent.
  EXPECT_EQ(sent_to(red), "mech \"hawk\" punches mech \"mech7\" with right arm: hit (tohit-number: 8, roll: 9)\n");
  EXPECT_EQ(sent_to(blue), "mech \"mech1\" punches mech \"crow\" with right arm: hit\n");
  EXPECT_EQ(sent_to(green), "mech \"mech2\" punches with right arm: hit\n");
  EXPECT_EQ(sent_to(white), "mech \"mech6\" got punched with one arm.\n");
  EXPECT_EQ(sent_to(grey), "");
}

TEST_F(physical_resolution, a_miss_records_nothing_and_the_side_that_saw_only_the_target_hears_nothing) {
  scripted_random dice;
  // 3 + 4 = 7 falls one short of 8.
  dice.expect_dice(6, {3, 4});
  resolve_physical_attack(hawk, attack_club, -1);
  EXPECT_EQ(target().physical_hits.count, 0);
  EXPECT_EQ(sent_to(red), "mech \"hawk\" clubs mech \"mech7\": missed (tohit-number: 8, roll: 7)\n");
  EXPECT_EQ(sent_to(blue), "mech \"mech1\" clubs mech \"crow\": missed\n");
  EXPECT_EQ(sent_to(green), "mech \"mech2\" clubs: missed\n");
  // White saw only the target, and that branch of the report speaks only on a hit.
  EXPECT_EQ(sent_to(white), "");
  EXPECT_EQ(sent_to(grey), "");
}

// Integer division drops fractions at each step. A 55-ton punch gives (55 + 5) / 10 = 6, halved to
// 3 by the damaged arm; a 55-ton kick gives 55 / 5 = 11, halved to 5.
TEST_F(physical_resolution, damage_by_tonnage_and_divisor_on_the_table_of_the_attack) {
  struct {
    int kind, tons, arm_hits, leg_hits;
    const char* recorded;
  } cases[] = {
      {attack_right_arm, 55, 0, 0, "punch with right arm: 6 points, table 0, column 8"},
      {attack_right_arm, 55, upper, 0, "punch with right arm: 3 points, table 0, column 8"},
      {attack_left_arm, 50, 0, 0, "punch with left arm: 5 points, table 0, column 8"},
      {attack_club, 55, 0, 0, "club: 11 points, table 1, column 8"},
      {attack_kick, 55, 0, 0, "kick: 11 points, table 2, column 8"},
      {attack_kick, 55, 0, upper_leg, "kick: 5 points, table 2, column 8"},
      {attack_kick, 100, 0, upper_leg, "kick: 10 points, table 2, column 8"},
  };
  for (const auto& c : cases) {
    // Undoes the damage and tonnage of the case before. It also renews the view, so the hit column
    // has to be set after it; the target's hits are left alone by it and are cleared separately.
    arrange();
    view().hit_column = arc_rear;
    target().physical_hits.clear();
    attacker().config.tonnage = c.tons * 1000 + 999;  // whole tons count
    attacker().config.arm_hits[loc_ra] = c.arm_hits;
    attacker().config.leg_hits[loc_ll] = c.leg_hits;
    scripted_random dice;
    // 12 still hits when actuator damage raises the to-hit number.
    dice.expect_dice(6, {6, 6});
    resolve_physical_attack(hawk, c.kind, -1);
    ASSERT_EQ(target().physical_hits.count, 1) << c.recorded;
    EXPECT_EQ(damage_of(target().physical_hits[0]), c.recorded);
  }
}

TEST_F(physical_resolution, a_kick_leaves_a_reason_to_roll_on_the_target_when_it_hits_and_on_the_kicker_when_it_misses) {
  {
    // The block ends this script before the next one is set up.
    scripted_random dice;
    dice.expect_dice(6, {5, 4});
    resolve_physical_attack(hawk, attack_kick, -1);
  }
  ASSERT_EQ(target().config.damage_roll_reasons.count, 1);
  EXPECT_STREQ(target().config.damage_roll_reasons[0].text, "  0  mech was kicked");
  EXPECT_EQ(attacker().config.damage_roll_reasons.count, 0);
  {
    scripted_random dice;
    dice.expect_dice(6, {2, 5});
    resolve_physical_attack(hawk, attack_kick, -1);
  }
  ASSERT_EQ(attacker().config.damage_roll_reasons.count, 1);
  EXPECT_STREQ(attacker().config.damage_roll_reasons[0].text, "  0  mech was kicked");
  // Still one each: the missed kick added its reason to the kicker and nothing to the target.
  EXPECT_EQ(target().config.damage_roll_reasons.count, 1);
  EXPECT_EQ(target().physical_hits.count, 1);
  // The reason adds nothing to the roll.
  EXPECT_EQ(attacker().config.damage_roll_modifier, 0);
  EXPECT_EQ(target().config.damage_roll_modifier, 0);
  EXPECT_EQ(sent_to(red),
            "mech \"hawk\" kicks mech \"mech7\": hit (tohit-number: 8, roll: 9)\n"
            "mech \"hawk\" kicks mech \"mech7\": missed (tohit-number: 8, roll: 7)\n");
  // One line for two kicks, since white is told of the hit but not of the miss.
  EXPECT_EQ(sent_to(white), "mech \"mech6\" got kicked.\n");
}

// declared_attacks splits attack_both_arms into two kinds, each with its own roll, to-hit number
// and divisor. The damaged left arm raises its number from 8 to 10 and halves 5 points to 2, while
// the right arm is unaffected.
TEST_F(physical_resolution, a_two_arm_punch_is_two_rolls_right_arm_first) {
  attacker().attack_kind = attack_both_arms;
  attacker().config.arm_hits[loc_la] = upper;
  scripted_random dice;
  dice.expect_dice(6, {6, 3});  // right arm: 8 against 9
  dice.expect_dice(6, {6, 5});  // left arm: 10 against 11
  resolve_physical_attacks(hawk, -1);
  ASSERT_EQ(target().physical_hits.count, 2);
  EXPECT_EQ(damage_of(target().physical_hits[0]), "punch with right arm: 5 points, table 0, column 1");
  EXPECT_EQ(damage_of(target().physical_hits[1]), "punch with left arm: 2 points, table 0, column 1");
  EXPECT_EQ(sent_to(red),
            "mech \"hawk\" punches mech \"mech7\" with right arm: hit (tohit-number: 8, roll: 9)\n"
            "mech \"hawk\" punches mech \"mech7\" with left arm: hit (tohit-number: 10, roll: 11)\n");
}

TEST_F(physical_resolution, a_push_that_hits_gathers_the_pusher_and_does_no_damage) {
  attacker().attack_kind = attack_push;
  scripted_random dice;
  // A sum of 8 hits when the number needed is 8 or less, as a roll equal to it counts as a hit.
  dice.expect_dice(6, {4, 4});
  resolve_physical_attacks(hawk, -1);
  ASSERT_EQ(target().pushed_by.count, 1);
  EXPECT_EQ(target().pushed_by[0], hawk);
  EXPECT_EQ(target().physical_hits.count, 0);
  EXPECT_EQ(sent_to(blue), "mech \"mech1\" pushs mech \"crow\": hit\n");
  EXPECT_EQ(sent_to(white), "mech \"mech6\" was pushed.\n");
}

TEST_F(physical_resolution, a_weapon_hit_carries_the_weapons_attack_and_shows_the_weapon_to_who_saw_the_attacker) {
  weapon_item& hatchet = attacker().config.weapons.insert(-1);
  hatchet.code = weapon_code::find_string("hatchet");
  hatchet.where.add(loc_ra);
  int weapon = attacker().config.weapons.count - 1;
  // weapon_damage reads weapons and fire_orders with the same index, so a weapon added to one
  // needs its entry in the other.
  attacker().fire_orders.insert(-1);
  attacker().attack_kind = attack_with_weapon;
  attacker().attack_weapon = weapon;
  // Two strikes tell merge_max from adding: a sum would leave a count of 2, the maximum leaves 1.
  for (int round = 0; round < 2; ++round) {
    scripted_random dice;
    dice.expect_dice(6, {6, 6});
    resolve_physical_attacks(hawk, weapon);
  }
  ASSERT_EQ(target().physical_hits.count, 2);
  const physical_hit& hit = target().physical_hits[0];
  EXPECT_STREQ(hit.attack_text.text, "attack with weapon");
  EXPECT_EQ(hit.hit_table, normal_hit_table);
  ASSERT_EQ(hit.damage.entries.count, 1);
  // The expected value is worked out from the weapon table with the attacker's tonnage, so it
  // follows a change of the table.
  EXPECT_EQ(hit.damage.entries[0].value,
            weapon_code::damage(weapon_table.row(hatchet.code).modes[0].damage[0], attacker().config.tonnage));
  // Seen used together once, however often it struck.
  const name_multiset& seen = teams[green].views[hawk].weapons_seen;
  ASSERT_EQ(seen.entries.count, 1);
  EXPECT_STREQ(seen.entries[0].name.text, "hatchet");
  EXPECT_EQ(seen.entries[0].count, 1);
  // White is told of the hit on crow, but weapons are noted only for a team that saw the attacker
  // without the target.
  EXPECT_EQ(teams[white].views[hawk].weapons_seen.entries.count, 0);
  EXPECT_EQ(sent_to(green), "mech \"mech2\" attacks with weapon: hit\nmech \"mech2\" attacks with weapon: hit\n");
}

// With 100 tons against 20 the two weights cannot be confused: a fifth of the attacker is 20
// points, a fifth of the target would be 4.
TEST_F(physical_resolution, a_weapons_damage_by_tonnage_is_the_attackers_as_for_a_club) {
  weapon_item& hatchet = attacker().config.weapons.insert(-1);
  hatchet.code = weapon_code::find_string("hatchet");
  hatchet.where.add(loc_ra);
  attacker().fire_orders.insert(-1);
  attacker().config.tonnage = 100000;
  target().config.tonnage = 20000;
  for (int kind : {attack_with_weapon, attack_club}) {
    scripted_random dice;
    dice.expect_dice(6, {6, 6});
    // The club is given the weapon index too, but its damage comes from tonnage alone.
    resolve_physical_attack(hawk, kind, attacker().config.weapons.count - 1);
  }
  ASSERT_EQ(target().physical_hits.count, 2);
  // What the damage comes to when it is applied to the 20-ton target.
  for (const physical_hit& hit : {target().physical_hits[0], target().physical_hits[1]}) {
    ASSERT_EQ(hit.damage.entries.count, 1) << hit.attack_text.text;
    // Reckons the recorded entry again with the target's weight. It stays 20 only if the record
    // already holds plain points instead of a share of tonnage.
    EXPECT_EQ(weapon_code::damage(hit.damage.entries[0], target().config.tonnage), 20) << hit.attack_text.text;
  }
}

TEST_F(physical_resolution, a_weapon_strike_along_legs_without_line_of_sight_strikes_as_through_air) {
  weapon_item& hatchet = attacker().config.weapons.insert(-1);
  hatchet.code = weapon_code::find_string("hatchet");
  hatchet.where.add(loc_ra);
  attacker().fire_orders.insert(-1);
  // The punch table makes weapon_damage look at height 1, the one left without a line below.
  // Anything but water there counts as medium 0.
  view().club_table = punch_hit_table;
  view().traced_through[1] = traced_nowhere;
  scripted_random dice;
  dice.expect_dice(6, {6, 6});
  resolve_physical_attack(hawk, attack_with_weapon, attacker().config.weapons.count - 1);
  ASSERT_EQ(target().physical_hits.count, 1);
  EXPECT_EQ(target().physical_hits[0].hit_table, punch_hit_table);
}

// The range check comes before the target is read or dice are drawn, so no script is needed.
// attack_both_arms is refused here because resolve_physical_attacks has to split it first.
TEST_F(physical_resolution, kinds_outside_two_to_seven_are_internal_errors) {
  for (int kind : {attack_none, attack_both_arms, 8}) {
    // The call runs in a child process, so the panic ends that process and the loop goes on to the
    // next kind.
    EXPECT_EXIT(resolve_physical_attack(hawk, kind, -1), testing::ExitedWithCode(255),
                "^panic in .*physical_resolution.cc in line [0-9]+\n$");
  }
}

}  // namespace

/*
 * Checks which refusal check_physical_attack gives when hawk attacks crow, comparing the whole
 * text, with the empty text standing for an allowed attack. The tests write straight into the line
 * of sight, the fire orders and the mech records, then ask for the verdict. Several of them make
 * more than one check fail at once, which pins down the order of the checks as well as their
 * wording. Changing that order or a text in the rules therefore shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battlefield/battlefield_test_support.h"
#include "rules/physical_attacks.h"
#include "rules/physical_kinds.h"
#include "rules/physical_test_support.h"
#include "tables/location_table.h"
#include "unitrules/mech_fixture.h"

namespace {

// Positions in the attacker's weapon list as the fixture fills it; they go wrong if the fixture
// adds its weapons in another order.
constexpr int medium_laser_la = 0, medium_laser_ra = 2;

// Adds shorthand for arming the attacker and for marking a weapon as fired. Fire orders run
// parallel to the weapon list, so both have to grow together.
class physical_checks : public physical_pair {
 public:
  // A weapon of the code in the location, with its fire order; its index.
  int carry(const char* code, int location) {
    add_weapon(attacker().config, code, location);
    // The new weapon gets an order of its own that aims at nothing; without it, aim would index
    // past the end of the orders for a carried weapon.
    attacker().fire_orders.insert(-1);
    return attacker().config.weapons.count - 1;
  }
  // A weapon with a target in its order counts as fired in the fire phase, which is what blocks
  // its arm or leg for physical attacks.
  void aim(int weapon) { attacker().fire_orders[weapon].target = crow; }
};

// One row of the table: setup changes the freshly arranged pair just before the check, and an
// empty refusal means the attack must be allowed.
struct check_case {
  const char* name;
  int kind;
  std::function<void(physical_checks&)> setup;
  const char* refusal;
};

TEST_F(physical_checks, each_kind_refuses_with_its_first_failing_check) {
  auto aim_right_arm = [](physical_checks& f) { f.aim(medium_laser_ra); };
  const check_case cases[] = {
      {"punch possible", attack_right_arm, [](physical_checks&) {}, ""},
      {"punch refused by the line of sight before anything else", attack_right_arm,
       [](physical_checks& f) {
         // Three checks fail here at once: the line of sight, the fired arm and the rear arc. Only
         // the first may be reported.
         f.view().punch_refusal = "target not on matching elevation level";
         f.aim(medium_laser_ra);
         f.view().firing_arcs[0] = arc_rear;
       },
       "target not on matching elevation level"},
      {"right punch after the right arm fired", attack_right_arm, aim_right_arm, "\"Right Arm\" used in fire phase"},
      {"left punch after the right arm fired", attack_left_arm, aim_right_arm, ""},
      {"club after the right arm fired", attack_club, aim_right_arm, "\"Right Arm\" used in fire phase"},
      {"push after the right arm fired", attack_push, aim_right_arm, "\"Right Arm\" used in fire phase"},
      {"club after both arms fired names the right arm", attack_club,
       [](physical_checks& f) {
         f.aim(medium_laser_la);
         f.aim(medium_laser_ra);
       },
       "\"Right Arm\" used in fire phase"},
      {"right punch at the right side", attack_right_arm, [](physical_checks& f) { f.view().firing_arcs[0] = arc_right; },
       ""},
      {"left punch at the right side", attack_left_arm, [](physical_checks& f) { f.view().firing_arcs[0] = arc_right; },
       "not in matching firing arc"},
      {"left punch at the left side", attack_left_arm, [](physical_checks& f) { f.view().firing_arcs[0] = arc_left; },
       ""},
      {"club at the left side", attack_club, [](physical_checks& f) { f.view().firing_arcs[0] = arc_left; },
       "not in matching firing arc"},
      {"club refused by the line of sight", attack_club,
       [](physical_checks& f) { f.view().club_refusal = "mechs must be adjacent for physical attacks"; },
       "mechs must be adjacent for physical attacks"},
      {"kick after one leg fired", attack_kick, [](physical_checks& f) { f.aim(f.carry("ml", loc_ll)); }, ""},
      {"kick after both legs fired", attack_kick,
       [](physical_checks& f) {
         // The left leg is aimed first, yet the expected text names the right leg first, since its
         // wording does not depend on the order of firing.
         f.aim(f.carry("ml", loc_ll));
         f.aim(f.carry("ml", loc_rl));
       },
       "weapons of \"Right Leg\" and \"Left Leg\" used in fire phase"},
      {"kick goes by the legs' arc", attack_kick,
       [](physical_checks& f) {
         // The first arc entry would let the kick through, so the refusal proves that the second
         // one is read.
         f.view().firing_arcs[0] = arc_front;
         f.view().firing_arcs[1] = arc_right;
       },
       "not in matching firing arc"},
      {"kick refused by the line of sight", attack_kick,
       [](physical_checks& f) { f.view().kick_refusal = "target not on matching elevation level"; },
       "target not on matching elevation level"},
      {"push refused by the line of sight", attack_push,
       [](physical_checks& f) { f.view().push_refusal = "can't push prone warstriders"; },
       "can't push prone warstriders"},
      {"push at the right side", attack_push, [](physical_checks& f) { f.view().firing_arcs[0] = arc_right; },
       "not in matching firing arc"},
      {"a to-hit number of 12 is allowed", attack_right_arm,
       [](physical_checks& f) { f.target().target_move_mod = 6; }, ""},
      {"13 is not", attack_right_arm, [](physical_checks& f) { f.target().target_move_mod = 7; },
       "to-hit number would be 13\n"},
      {"the to-hit rules refuse after the checks", attack_kick,
       [](physical_checks& f) { f.attacker().config.slots[loc_ll].intact = 0; }, "left leg destroyed"},
  };
  for (const check_case& c : cases) {
    SCOPED_TRACE(c.name);
    arrange();
    // One empty order per weapon is built anew, so that no aim from an earlier case blocks an arm
    // or leg in this one.
    attacker().fire_orders.clear();
    for (int w = 0; w < attacker().config.weapons.count; ++w) attacker().fire_orders.insert(-1);
    // The common starting value has to be set before setup runs, because the two cases at the
    // limit replace it: 6 gives the right punch a 12, and 7 gives it a 13.
    target().target_move_mod = 2;
    c.setup(*this);
    // The weapon index -1 is harmless because no row uses attack_with_weapon, the one kind that
    // reads it.
    EXPECT_STREQ(check_physical_attack(hawk, crow, c.kind, -1).text, c.refusal);
  }
}

// The failures are layered to show the order for weapon attacks: line of sight, weapon class,
// damage, fired location, then arc.
TEST_F(physical_checks, a_weapon_attack_needs_an_undamaged_physical_weapon_in_arms_that_did_not_fire) {
  int hatchet = carry("hatchet", loc_ra);
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text, "");
  // Not made for it comes first, damaged or not.
  attacker().config.weapons[medium_laser_ra].where.hits = 1;
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, medium_laser_ra).text,
               "weapon \"Medium Laser (Right Arm)\" is not made for physical combat");
  // The hatchet itself is not aimed; firing the laser in the same arm is enough to block it.
  aim(medium_laser_ra);
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text,
               "weapons in \"Right Arm\" used in fire phase");
  // The arm still counts as fired here, so the changed text shows that damage is checked before
  // firing.
  attacker().config.weapons[hatchet].where.hits = 1;
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text,
               "weapon \"Hatchet (Right Arm)\" is damaged.");
  // Damage and aim are both undone, as either would hide the arc refusal that follows.
  attacker().config.weapons[hatchet].where.hits = 0;
  attacker().fire_orders[medium_laser_ra].target = target_none;
  view().firing_arcs[0] = arc_left;
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text, "not in matching firing arc");
  // The arc is still wrong, so this shows that the line of sight speaks before it.
  view().club_refusal = "target not on matching elevation level";
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text,
               "target not on matching elevation level");
}

TEST_F(physical_checks, an_attack_on_the_attacker_itself_is_refused_before_any_line_of_sight_is_read) {
  // With the matrix emptied there is no entry left to read, so the refusal has to come before the
  // lookup for each of the six kinds.
  visibility_matrix.clear();
  for (int kind = attack_right_arm; kind <= attack_push; ++kind) {
    EXPECT_STREQ(check_physical_attack(hawk, hawk, kind, medium_laser_ra).text, "a mech cannot attack itself.");
  }
}

TEST_F(physical_checks, a_four_legged_attacker_is_refused_kicks_clubs_and_weapon_attacks_first) {
  attacker().config.legs = 4;
  // Both refusals are planted so that the test fails if the line of sight is asked before the
  // number of legs.
  view().kick_refusal = view().club_refusal = "mechs must be adjacent for physical attacks";
  int hatchet = carry("hatchet", loc_ra);
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_kick, -1).text, "four-legged mechs can't kick");
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_club, -1).text, "four-legged mechs can't club");
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_with_weapon, hatchet).text,
               "four-legged mechs can't attack with weapons");
  // Punches stay open to four-legged mechs, and the planted texts concern only kicks and clubs.
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_right_arm, -1).text, "");
}

TEST_F(physical_checks, kinds_outside_two_to_seven_are_internal_errors) {
  // A two-arm punch is out of range too, as callers ask about each arm separately. The panic ends
  // the process, so each call runs in a child process that must exit with 255.
  for (int kind : {attack_none, attack_both_arms, 8}) {
    EXPECT_EXIT(check_physical_attack(hawk, crow, kind, -1), testing::ExitedWithCode(255),
                "^panic in .*physical_checks.cc in line [0-9]+\n$");
  }
}

// Row 0 of the odd columns lies off the map.
TEST_F(physical_checks, a_push_that_would_put_the_target_off_the_map_is_refused) {
  map sheet;
  landscape land;
  start_map(sheet, "field");
  sheet.finish();
  add_maps(land, {placed_map(sheet, 1)});
  current_landscape = &land;
  // The attacker in row 2 pushes the target from row 1 to row 0, which does not exist in column 5.
  attacker().config.placement.position = {5, 2, 1};
  target().config.placement.position = {5, 1, 1};
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_push, -1).text, "target would be pushed out of map");
  // The same push in column 4 also ends in row 0, but in an even column that hex is on the map.
  attacker().config.placement.position = {4, 2, 1};
  target().config.placement.position = {4, 1, 1};
  EXPECT_STREQ(check_physical_attack(hawk, crow, attack_push, -1).text, "");
  // The landscape is local to this test, so the global pointer must be cleared before it goes out
  // of scope.
  current_landscape = nullptr;
}

}  // namespace

/*
 * Tries check_fire by comparing its exact sentences, with the empty text meaning that the weapon
 * may fire. The first fixture writes lines of sight by hand into the visibility matrix, so one
 * condition can be changed while the rest stays harmless. The second puts hawk on a small
 * battlefield loaded from resource files, where hexes have real ground and the line to them is
 * traced. Several cases break two rules at once, which pins down the order in which the reasons
 * are tested.
 */
#include "rules/fire_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/fire_fixture.h"

namespace {

// hawk aims at crow (3 hexes ahead, in front, no modifiers) with its
// left-arm medium laser (1-3, 4-6, 7-9); kite is a third mech that hawk
// also sees in front.
class fire_checks : public fire_rules {
 protected:
  int kite = -1;

  // The base must build the matrix first, and kite must have its row and column there before a
  // sight can be stored for it. Both sights are the default: distance 3, front arc, through air.
  void SetUp() override {
    fire_rules::SetUp();
    kite = add_wingman("kite");
    set_sight(crow, hawk, {});
    set_sight(kite, hawk, {});
  }
  // Here -1 stands for crow, whose index is known only once the game is set up.
  std::string check(int weapon = 0, int target = -1, int with_tohit = 0) {
    return check_fire(hawk, target == -1 ? crow : target, weapon, nullptr, with_tohit).text;
  }
  void sight(sight_spec spec, int target = -1) { set_sight(target == -1 ? crow : target, hawk, spec); }
  // Clears only intact and leaves the capacity, so the arm still counts as one the design had.
  void destroy(int location) { mech(hawk).config.slots[location].intact = 0; }
};

// Each row names a change to a fresh game, the weapon to try and the sentence expected. A weapon
// of -1 is a marker: hawk then aims weapon 0 at itself instead of at crow.
TEST_F(fire_checks, refusals_for_a_mech_target) {
  struct refusal_case {
    const char* what;
    std::function<void()> setup;
    int weapon;
    const char* answer;
  };
  refusal_case cases[] = {
      {"nothing in the way", [] {}, 0, ""},
      {"at itself", [this] { order(hawk, 0).target = hawk; }, -1, "a mech cannot fire at itself."},
      {"not a fire weapon", [this] { set_weapon(hawk, 0, "ams", {loc_la}); }, 0,
       "\"Anti-Missile System\" is not a weapon for fire attacks."},
      {"no working sensor", [this] { mech(hawk).config.cockpit.where.hits = 0x3; }, 0,
       "mech has no working \"Sensor\"."},
      {"line closed after a wood", [this] {
         // The modifier line of the wood comes before the blocking line, so this proves that the
         // last line is the one returned.
         sight_spec closed;
         closed.medium = traced_nowhere;
         closed.lines = text_lines({" +1  light wood (0504,1)", "blocked by terrain level 2 (0505,1)"});
         sight(closed);
       }, 0, "blocked by terrain level 2 (0505,1)"},
      {"target behind", [this] {
         sight_spec behind;
         behind.arcs = arc_rear;
         sight(behind);
       }, 0, "weapon is not in matching firing arc"},
      {"rear mount at a target in front", [this] { mech(hawk).config.weapons[1].direction = 1; }, 1,
       "weapon is not in matching firing arc"},
      {"a mount without arcs of its own", [this] { mech(hawk).config.weapons[1].direction = 4; }, 1,
       "weapon is not in matching firing arc"},
      {"twisted torso: the arm fires by the upper arcs", [this] {
         // The upper body sees crow on the right and the legs see it in front. The left-arm laser
         // is judged by the first and refused; the next case has the same sight and a laser in the
         // leg, which may fire.
         sight_spec twisted;
         twisted.arcs = arc_right;
         twisted.leg_arcs = arc_front;
         sight(twisted);
       }, 0, "weapon is not in matching firing arc"},
      {"twisted torso: a leg weapon fires by the leg arcs", [this] {
         sight_spec twisted;
         twisted.arcs = arc_right;
         twisted.leg_arcs = arc_front;
         sight(twisted);
         set_weapon(hawk, 0, "ml", {loc_ll});
       }, 0, ""},
      {"too far", [this] {
         sight_spec far;
         far.distance = 10;
         sight(far);
       }, 0, "target out of range"},
      {"under water the water bands count", [this] {
         // Distance 7 would lie in the laser's 7-9 band in air, so this refusal can only come from
         // the bands for water.
         sight_spec wet;
         wet.medium = traced_through_water;
         wet.distance = 7;
         sight(wet);
       }, 0, "target out of range"},
      {"inside the minimum range is in range", [this] {
         // Range has no lower limit in this check: distance 1 passes for a weapon with a minimum
         // range.
         set_weapon(hawk, 0, "ppc", {loc_la});
         sight_spec close;
         close.distance = 1;
         sight(close);
       }, 0, ""},
      {"damaged", [this] { mech(hawk).config.weapons[0].where.hits = 1; }, 0, "weapon is damaged"},
      {"damaged and out of arc: the arc first", [this] {
         // Damage alone would refuse too, as the case before shows; the arc is asked first, so its
         // sentence wins.
         mech(hawk).config.weapons[0].where.hits = 1;
         sight_spec behind;
         behind.arcs = arc_rear;
         sight(behind);
       }, 0, "weapon is not in matching firing arc"},
      {"no ammunition chosen", [this] { order(hawk, 1).ammo_type = -2; }, 1, "weapon has no ammo type set"},
      {"ammunition used up", [this] {
         // Five used shots leave too little for one firing. The case after next to this has the
         // same ammunition with none used and may fire.
         order(hawk, 1).ammo_type = ammo_row("ac20");
         mech(hawk).config.ammunition[0].shots_used = 5;
       }, 1, "weapon has not enough ammo"},
      {"ammunition left", [this] { order(hawk, 1).ammo_type = ammo_row("ac20"); }, 1, ""},
      {"two shots wanted, one left", [this] {
         // With 19 shots used, one is left in the bin, but weapon mode 1 needs two for a firing.
         set_weapon(hawk, 1, "ac5u", {loc_rt});
         order(hawk, 1).weapon_mode = 1;
         order(hawk, 1).ammo_type = ammo_row("ac5u");
         add_bin_to(hawk, "ac5u", loc_rt, 19);
       }, 1, "weapon has not enough ammo"},
  };
  for (refusal_case& c : cases) {
    // Must come before setup: it builds the whole game anew, which keeps one case's changes out of
    // the next and would wipe out a setup done earlier.
    restart();
    c.setup();
    int target = c.weapon == -1 ? hawk : crow;
    EXPECT_EQ(check_fire(hawk, target, c.weapon == -1 ? 0 : c.weapon, nullptr, 0).text, std::string(c.answer))
        << c.what;
  }
}

// Walks through the one-arm rules on a single game, each step building on the orders set before
// it. Weapon 0 sits in the left arm, weapon 2 in the right and weapon 1 in neither.
TEST_F(fire_checks, a_prone_mech_with_one_usable_arm) {
  sight_spec prone;
  prone.arcs = arc_front | arc_one_arm;
  sight(prone);
  EXPECT_EQ(check(0), "");
  EXPECT_EQ(check(2), "");
  // A weapon of the same arm, or of no arm, leaves the other arm free.
  int second_left = add_weapon_to(hawk, "sl", {loc_la});
  order(hawk, second_left).target = crow;
  order(hawk, 1).target = crow;
  EXPECT_EQ(check(0), "");
  // Aiming the right arm at kite rather than crow shows that the other arm counts as used whatever
  // it is aimed at.
  order(hawk, 2).target = kite;
  EXPECT_EQ(check(0), "only one arm is useable and the other arm is already used");
  order(hawk, 2).target = target_none;
  int both = add_weapon_to(hawk, "ll", {loc_la, loc_ra});
  EXPECT_EQ(check(both), "only one arm is useable and weapon uses both arms");
  // Weapon 1 is in no arm, yet losing one refuses it as well, because that test comes before the
  // mounts are looked at.
  destroy(loc_ra);
  EXPECT_EQ(check(1), "two arms are needed to fire when prone");
  // The same lost arm matters not while the mech stands.
  sight({});
  EXPECT_EQ(check(1), "");
}

TEST_F(fire_checks, a_secondary_target_must_lie_in_front_and_so_must_the_primary) {
  mech(hawk).primary_target = kite;
  EXPECT_EQ(check(), "");
  sight_spec aside;
  // Only the forward-arc field changes; the firing arcs stay in front, so the weapon's own arc
  // test still passes.
  aside.in_front = 0;
  sight(aside);
  EXPECT_EQ(check(), "target is secondary and not in front arc.");
  // Now both targets lie aside, and the complaint about the primary comes first.
  sight(aside, kite);
  EXPECT_EQ(check(), "target is secondary and primary target not in front arc.");
  // The primary target itself is no secondary target.
  EXPECT_EQ(check(0, kite), "");
  mech(hawk).primary_target = crow;
  EXPECT_EQ(check(), "");
}

TEST_F(fire_checks, the_to_hit_number_may_reach_12) {
  sight_spec cover;
  cover.modifier = 8;  // 4 + 8
  sight(cover);
  EXPECT_EQ(check(0, -1, 1), "");
  cover.modifier = 9;
  sight(cover);
  EXPECT_EQ(check(0, -1, 1), "tohit roll would be 13");
  // The same sight that gives 13 passes when the number is not asked for.
  EXPECT_EQ(check(0, -1, 0), "");
}

TEST_F(fire_checks, nothing_is_changed) {
  order(hawk, 1).ammo_type = ammo_row("ac20");
  // The answer is dropped on purpose; asking for the to-hit number as well takes the check through
  // the ammunition count and the to-hit calculation before the records are compared.
  check(1, -1, 1);
  EXPECT_EQ(order(hawk, 1).target, target_none);
  EXPECT_EQ(order(hawk, 1).reserved_shots.count, 0);
  EXPECT_EQ(mech(hawk).config.ammunition[0].shots_used, 0);
}

// Hex targets on the battleground; hawk stands at 0511 facing north, up the
// column of the woods.
class hex_fire_checks : public fire_rules_on_land {
 protected:
  void SetUp() override {
    fire_rules_on_land::SetUp();
    place(hawk, {5, 11, 1}, 0);
  }
  std::string check(int weapon, int target, hex_position hex) { return check_fire(hawk, target, weapon, &hex, 0).text; }
};

TEST_F(hex_fire_checks, refusals_for_a_hex_target) {
  // From hawk at 0511 the open hex is 1 ahead, the heavy wood 2 and the burning wood 3.
  const hex_position heavy = battleground::heavy_wood, burning = battleground::burning_wood, open(5, 10, 1);
  int flamer = add_weapon_to(hawk, "flamer", {loc_ra});
  int narc = add_weapon_to(hawk, "narc", {loc_rt});
  int narc_bin = add_bin_to(hawk, "narc", loc_rt);
  // With a bin and an ammo type set, the ammunition tests pass and the fire-start test gives the
  // answer.
  order(hawk, narc).ammo_type = mech(hawk).config.ammunition[narc_bin].code;
  struct {
    const char* what;
    int weapon, target;
    hex_position hex;
    const char* answer;
  } cases[] = {
      {"clear heavy wood", 0, target_clear_hex, heavy, ""},
      {"clear open ground", 0, target_clear_hex, open, "terrain cannot be cleared"},
      {"clear with a weak weapon", flamer, target_clear_hex, heavy, "weapon is not powerful enough to clear woods"},
      {"set heavy wood on fire", 0, target_ignite_hex, heavy, ""},
      {"set open ground on fire", 0, target_ignite_hex, open, "terrain cannot be set on fire"},
      {"set a burning wood on fire", 0, target_ignite_hex, burning, "target already on fire"},
      {"a weapon that starts no fire", narc, target_ignite_hex, heavy, "weapon can't be used to start fire"},
      {"behind the mech", 0, target_clear_hex, {5, 13, 1}, "weapon is not in matching firing arc"},
      {"off the battlefield", 0, target_clear_hex, {40, 40, 1}, "hex \"4040,1\" is not on the battlefield."},
      {"on another map number", 0, target_ignite_hex, {5, 9, 2}, "hex \"0509,2\" is not on the battlefield."},
  };
  // The cases share one game without a restart, which works because check_fire leaves the records
  // as they were.
  for (const auto& c : cases) EXPECT_EQ(check(c.weapon, c.target, c.hex), c.answer) << c.what;
}

TEST_F(hex_fire_checks, the_ammunitions_fire_start_stands_for_the_weapons) {
  int narc = add_weapon_to(hawk, "narc", {loc_rt});
  int bin = add_bin_to(hawk, "srm2ski", loc_rt);
  // With its own ammunition this weapon is refused in the table above; the other bin's fire start
  // makes the same shot allowed.
  order(hawk, narc).ammo_type = mech(hawk).config.ammunition[bin].code;
  EXPECT_EQ(check(narc, target_ignite_hex, battleground::heavy_wood), "");
}

// The weapon class and the cockpit would each refuse as well, so the answer proves that the hex is
// tested before them.
TEST_F(hex_fire_checks, a_hex_off_the_battlefield_is_refused_before_anything_else) {
  set_weapon(hawk, 0, "ams", {loc_la});
  mech(hawk).config.cockpit.where.hits = 0x3;
  EXPECT_EQ(check(0, target_ignite_hex, {-3, 99, 1}), "hex \"-399,1\" is not on the battlefield.");
}

}  // namespace

namespace {

TEST_F(hex_fire_checks, a_hex_fired_at_first_is_the_primary_target_its_line_is_traced) {
  // Crow stays in front throughout, so only the hex in order 1, which is the primary target, can
  // change the answer.
  set_sight(crow, hawk, {});
  mech(hawk).primary_target = target_clear_hex;
  order(hawk, 1).target = target_clear_hex;
  order(hawk, 1).target_hex = battleground::heavy_wood;  // ahead
  EXPECT_EQ(check_fire(hawk, crow, 0, nullptr, 0).text, std::string(""));
  order(hawk, 1).target_hex = hex_position(5, 13, 1);  // behind
  EXPECT_EQ(check_fire(hawk, crow, 0, nullptr, 0).text,
            std::string("target is secondary and primary target not in front arc."));
}

}  // namespace

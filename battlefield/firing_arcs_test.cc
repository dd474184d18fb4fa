/*
 * Checks what the sight analysis says about arcs, close attacks and the hit column, both in the
 * fields of los_half and in the readout's text. Most tests lay ground on the fixture's map, place
 * an attacker and a target, run an analysis and look at halves[1], the view from the first unit
 * given; halves[0] is the view back. Tables of cases carry the expected values, and the readout
 * tests compare the whole text, so a change of wording shows there as well. The death tests at the
 * end cover facings outside the six directions.
 */
#include <string>

#include <gtest/gtest.h>

#include "battlefield/landscape.h"
#include "battlefield/line_of_sight.h"
#include "battlefield/los_test_support.h"
#include "lib/logged_lines.h"

namespace {

// Adds a way to name a target by direction and distance, so that the arc cases can put it exactly
// on a boundary line or straight ahead.
class FiringArcs : public sight_field {
 protected:
  // The hex count steps from 0809 in direction.
  hex_position along(int direction, int count) {
    // Column 8, row 9 of map 1, the same hex where the arc test places its attacker. Direction 0
    // leads to lower row numbers: three steps north end at 0806.
    hex_position hex(8, 9, 1);
    // Each step must succeed; a count that leaves the map fails the test here instead of giving a
    // misleading arc later.
    for (int i = 0; i < count; ++i) EXPECT_TRUE(hex.step(direction, field()));
    return hex;
  }
};

// The target stands on one of the six straight lines from the attacker, where the arc boundaries
// run, so a boundary that no longer counted its own line would show. Facing 4 with the target in
// direction 3 is such a case: one hexside off the facing is still front.
TEST_F(FiringArcs, ByFacingTwistTurretAndProneFlag) {
  // A turret of -1 means none, and twist counts hexsides, right positive. The upper and legs
  // columns are expected in firing_arcs[0] and [1]. With facing 0 and twist -1 the torso points to
  // (0 - 1 + 6) % 6 = 5, so a target in direction 4 is front for the upper weapons and left for
  // the legs.
  struct {
    const char* name;
    int facing, twist, turret, prone;
    int direction, steps;
    int upper, legs, forward;
  } cases[] = {
      {"straight north", 0, 0, -1, 0, 0, 3, arc_front, arc_front, 1},
      {"straight south", 0, 0, -1, 0, 3, 3, arc_rear, arc_rear, 0},
      {"on the northwest line", 0, 0, -1, 0, 5, 3, arc_front, arc_front, 1},
      {"on the northeast line", 0, 0, -1, 0, 1, 2, arc_front, arc_front, 1},
      {"on the southeast line", 0, 0, -1, 0, 2, 3, arc_right, arc_right, 0},
      {"on the southwest line", 0, 0, -1, 0, 4, 3, arc_left, arc_left, 0},
      {"a neighbour to the southeast", 0, 0, -1, 0, 2, 1, arc_right, arc_right, 0},
      {"facing south, straight north", 3, 0, -1, 0, 0, 4, arc_rear, arc_rear, 0},
      {"facing southwest, on the south line", 4, 0, -1, 0, 3, 2, arc_front, arc_front, 1},
      {"twisted right, on the southeast line", 0, 1, -1, 0, 2, 3, arc_front, arc_right, 1},
      {"twisted right, on the northwest line", 0, 1, -1, 0, 5, 3, arc_left, arc_front, 0},
      {"twisted left from north, on the southwest line", 0, -1, -1, 0, 4, 2, arc_front, arc_left, 1},
      {"a turret facing the target", 0, 0, 3, 0, 3, 3, arc_rear | arc_turret, arc_rear | arc_turret, 0},
      {"a turret facing away", 0, 0, 0, 0, 3, 3, arc_rear, arc_rear, 0},
      {"a twisted torso with a turret", 0, 1, 2, 0, 2, 3, arc_front | arc_turret, arc_right | arc_turret, 1},
      {"prone", 0, 0, -1, 1, 0, 3, arc_front | arc_one_arm, arc_front, 1},
  };
  // The case's name goes with every check, since all cases share the same lines.
  for (const auto& c : cases) {
    unit_placement attacker = unit(8, 9, c.facing);
    attacker.torso_twist = c.twist;
    attacker.turret_facing = c.turret;
    attacker.prone = c.prone;
    // The target is a bare hex, so the arcs have to come from the attacker's placement alone.
    los_half half = analyse_at_hex(attacker, along(c.direction, c.steps)).halves[1];
    EXPECT_EQ(half.firing_arcs[0], c.upper) << c.name;
    EXPECT_EQ(half.firing_arcs[1], c.legs) << c.name;
    EXPECT_EQ(half.in_forward_arc, c.forward) << c.name;
  }
}

// The punch, kick and club lines of the attacker's readout.
std::string attack_lines(const los_half& half, const landscape* land) {
  // Cuts the readout from "punch: " up to the line of the hit column. A readout that lacks either
  // mark, as one for a hex target does, gives an empty text, which matches none of the expected
  // ones.
  std::string text = los_readout(half, land).text;
  std::size_t start = text.find("punch: "), end = text.find("column to use");
  return start == std::string::npos || end == std::string::npos ? "" : text.substr(start, end - start);
}

// Attacker and target are neighbours throughout, so only level and lying down decide. A prone
// target counts one level lower than a standing one: on the same floor it gets the answers for one
// level down, and two floors higher it is still out of reach.
TEST_F(FiringArcs, PhysicalAttacksByLevel) {
  const std::string no_match = "no (target not on matching elevation level)\n";
  // The floors are ground levels, 0 for the map's plain ground. An empty push text means that
  // pushing is allowed, which holds in the first case only.
  struct {
    const char* name;
    int attacker_floor, target_floor;
    bool attacker_prone, target_prone;
    std::string attacks;
    const char* push;
  } cases[] = {
      {"same level", 0, 0, false, false,
       "punch: yes (punch location table)\nkick: yes (kick location table)\nclub: yes (hit location table)\n", ""},
      {"target one higher", 0, 1, false, false,
       "punch: yes (kick location table)\nkick: " + no_match + "club: yes (kick location table)\n",
       "must be on same level to push"},
      {"target one lower", 1, 0, false, false,
       "punch: " + no_match + "kick: yes (punch location table)\nclub: yes (punch location table)\n",
       "must be on same level to push"},
      {"target two higher", 0, 2, false, false, "punch: " + no_match + "kick: " + no_match + "club: " + no_match,
       "must be on same level to push"},
      {"target two lower", 2, 0, false, false, "punch: " + no_match + "kick: " + no_match + "club: " + no_match,
       "must be on same level to push"},
      {"prone target on the same floor", 0, 0, false, true,
       "punch: " + no_match + "kick: yes (hit location table)\nclub: yes (hit location table)\n",
       "can't push prone warstriders"},
      {"prone target one floor higher", 0, 1, false, true,
       "punch: yes (hit location table)\nkick: " + no_match + "club: yes (hit location table)\n",
       "can't push prone warstriders"},
      {"prone target two floors higher", 0, 2, false, true,
       "punch: " + no_match + "kick: " + no_match + "club: " + no_match, "can't push prone warstriders"},
      {"prone target a floor lower", 1, 0, false, true,
       "punch: " + no_match + "kick: " + no_match + "club: " + no_match, "can't push prone warstriders"},
      {"prone attacker", 0, 0, true, false,
       "punch: no (prone warstriders can't do physical attacks)\nkick: no (prone warstriders can't do physical "
       "attacks)\nclub: no (prone warstriders can't do physical attacks)\n",
       "prone warstriders can't do physical attacks"},
  };
  for (const auto& c : cases) {
    // Levels laid for one case must not reach the next one, as the cases use the same two hexes.
    fresh();
    // Floor 0 needs no statement, being the ground the map has anyway.
    if (c.attacker_floor) level(c.attacker_floor, 8, 9);
    if (c.target_floor) level(c.target_floor, 8, 8);
    unit_placement attacker = unit(8, 9), target = unit(8, 8);
    attacker.prone = c.attacker_prone;
    target.prone = c.target_prone;
    // Hex 0808 lies directly north of 0809, so the line has just the two units' own hexes, the two
    // groups that close attacks ask for.
    los_half half = analyse(attacker, target).halves[1];
    EXPECT_EQ(attack_lines(half, &land), c.attacks) << c.name;
    EXPECT_STREQ(half.push_refusal.text, c.push) << c.name;
  }
}

TEST_F(FiringArcs, NoPhysicalAttacksFromAfar) {
  // One hex lies between 0809 and 0807, the shortest distance that is too far.
  los_half half = analyse(unit(8, 9), unit(8, 7)).halves[1];
  const char* far = "mechs must be adjacent for physical attacks";
  // All four refusals are looked at because each is a field of its own, and one left empty would
  // read as an allowed attack.
  for (const string2* refusal : {&half.kick_refusal, &half.punch_refusal, &half.club_refusal, &half.push_refusal}) {
    EXPECT_STREQ(refusal->text, far);
  }
}

// The column comes from the hex next to the target on the line, taken relative to the target's
// facing. Attackers at 0810 and 0814 are therefore both straight behind a target at 0809 that
// faces north, and turning the target to 3 brings the rear toward an attacker in the north.
TEST_F(FiringArcs, HitTableColumnIsTheTargetsSideTowardTheAttacker) {
  // From 0209 to 0409 the line runs along a hexside and both hexes beside it count. Directions 4
  // and 5 become 2 and 3 for facing 2, so the side beats the rear and gives right; for facing 1
  // they become 3 and 4, which gives left. With both units in one hex the facing of 4 plays no
  // part.
  struct {
    const char* name;
    hex_position attacker, target;
    int target_facing;
    int column;
  } cases[] = {
      {"straight behind", {8, 10, 1}, {8, 9, 1}, 0, arc_rear},
      {"straight ahead", {8, 7, 1}, {8, 9, 1}, 0, arc_front},
      {"front-left hexside", {7, 9, 1}, {8, 9, 1}, 0, arc_front},    // relative direction 5
      {"rear-right hexside", {9, 10, 1}, {8, 9, 1}, 0, arc_right},   // relative direction 2
      {"rear-left hexside", {7, 10, 1}, {8, 9, 1}, 0, arc_left},     // relative direction 4
      {"far behind", {8, 14, 1}, {8, 9, 1}, 0, arc_rear},
      {"far, turned away", {8, 4, 1}, {8, 9, 1}, 3, arc_rear},
      // Along a hexside the two alternatives lie at directions 4 and 5 of
      // the target.
      {"hexside alternatives at 4 and 5", {2, 9, 1}, {4, 9, 1}, 0, arc_front},
      {"hexside alternatives at 2 and 3", {2, 9, 1}, {4, 9, 1}, 2, arc_right},
      {"hexside alternatives at 3 and 4", {2, 9, 1}, {4, 9, 1}, 1, arc_left},
      {"one hex", {8, 9, 1}, {8, 9, 1}, 4, arc_front},
  };
  for (const auto& c : cases) {
    unit_placement attacker, target;
    attacker.position = c.attacker;
    target.position = c.target;
    target.facing = c.target_facing;
    EXPECT_EQ(analyse(attacker, target).halves[1].hit_column, c.column) << c.name;
  }
}

// With a wood on one side of the hexside the alternative is chosen, and
// the column follows the chosen hex only.
TEST_F(FiringArcs, HitTableColumnFollowsTheChosenAlternative) {
  // The wood makes this side the chosen one, so only direction 5 counts: (5 - 0 + 6) % 6 = 5, a
  // front hexside.
  ground(wood_l, 3, 9);  // direction 5 of the target
  unit_placement attacker = unit(2, 9), target = unit(4, 9, 0);
  los_half half = analyse(attacker, target).halves[1];
  // The modifier's line names the wood's hex, which proves the choice before the column is
  // checked.
  EXPECT_EQ(lines_of(half, 0), " +1  light wood (0309,1)\n");
  EXPECT_EQ(half.hit_column, arc_front);
  // The first wood has to go, or both sides of the hexside would hold one and the second no longer
  // decide.
  fresh();
  ground(wood_l, 3, 10);  // direction 4: the left side, where both would give the front
  half = analyse(attacker, target).halves[1];
  EXPECT_EQ(lines_of(half, 0), " +1  light wood (0310,1)\n");
  // Direction 4 alone gives left. Had both hexes still counted, the front of direction 5 would
  // have won.
  EXPECT_EQ(half.hit_column, arc_left);
}

// The two units face each other along column 5, with a light wood between them that adds 1 for
// upper and lower weapons alike. The target faces 3 and the next hex toward the attacker, 0506,
// lies in direction 3, so (3 - 3 + 6) % 6 = 0 gives the front column.
TEST_F(FiringArcs, ReadoutOfAUnitTarget) {
  ground(wood_l, 5, 7);
  los_result result = analyse(unit(5, 10, 0), unit(5, 5, 3));
  EXPECT_STREQ(los_readout(result.halves[1], &land).text,
               "attacker: mech 0510,1 (heading to 0509,1)\n"
               "target: mech 0505,1 (heading to 0506,1)\n"
               "line of sight: yes\n"
               "target in forward arc: yes\n"
               "upper weapons:  hit location table: hit\n"
               "  line of fire traced through: air\n"
               "  valid firing arcs: front\n"
               "  tohit modifier: +1\n"
               "     +1  light wood (0507,1)\n"
               "lower weapons:  hit location table: hit\n"
               "  line of fire traced through: air\n"
               "  valid firing arcs: front\n"
               "  tohit modifier: +1\n"
               "     +1  light wood (0507,1)\n"
               "punch: no (mechs must be adjacent for physical attacks)\n"
               "kick: no (mechs must be adjacent for physical attacks)\n"
               "club: no (mechs must be adjacent for physical attacks)\n"
               "column to use in hit tables: front\n");
}

// A hex has no heading, no close attacks and no side to hit, so those parts are absent from the
// text. Being prone costs the upper weapons 2 and the use of one arm, and it takes the leg weapons
// out altogether.
TEST_F(FiringArcs, ReadoutOfAHexTargetFromAProneUnitWithATurret) {
  unit_placement attacker = prone(unit(5, 10, 0));
  // Direction 0 points at the target, so the turret is listed beside the front arc.
  attacker.turret_facing = 0;
  los_result result = analyse_at_hex(attacker, {5, 5, 1});
  EXPECT_STREQ(los_readout(result.halves[1], &land).text,
               "attacker: mech 0510,1 (heading to 0509,1) turret pointing to 0509,1 (prone)\n"
               "target: hex 0505,1\n"
               "line of sight: yes\n"
               "target in forward arc: yes\n"
               "upper weapons:  hit location table: hit\n"
               "  line of fire traced through: air\n"
               "  valid firing arcs: front, turret (only one arm useable)\n"
               "  tohit modifier: +2\n"
               "     +2  attacker is prone\n"
               "lower weapons:  no line of sight\n"
               "    prone warstriders can't fire leg weapon\n");
}

// The line has no hex between its ends, so the close attacks are open, and they get the tables of
// equal levels although the target stands in water. The target faces away from the attacker, hence
// the rear column.
TEST_F(FiringArcs, ReadoutOfAnAdjacentTargetInWaterFromATwistedUnit) {
  ground(water1, 8, 8);
  unit_placement attacker = unit(8, 9, 5), target = unit(8, 8, 0);
  // The torso points to (5 + 1 + 6) % 6 = 0, straight at the target. The legs stay at 5, one
  // hexside off, which is still front, so both weapon groups list the same arc.
  attacker.torso_twist = 1;
  los_result result = analyse(attacker, target);
  EXPECT_STREQ(los_readout(result.halves[1], &land).text,
               "attacker: mech 0809,1 (heading to 0709,1) torso twisted right\n"
               "target: mech 0808,1 (heading to 0807,1)\n"
               "line of sight: yes\n"
               "target in forward arc: yes\n"
               "upper weapons:  hit location table: punch\n"
               "  line of fire traced through: air\n"
               "  valid firing arcs: front\n"
               "  tohit modifier: +2\n"
               "     +3  partical cover by water, depth 1 0808,1\n"
               "     -1  by water, depth 1 0808,1\n"
               "lower weapons:  hit location table: punch\n"
               "  line of fire traced through: air\n"
               "  valid firing arcs: front\n"
               "  tohit modifier: +2\n"
               "     +3  partical cover by water, depth 1 0808,1\n"
               "     -1  by water, depth 1 0808,1\n"
               "punch: yes (punch location table)\n"
               "kick: yes (kick location table)\n"
               "club: yes (hit location table)\n"
               "column to use in hit tables: rear\n");
}

// One intervening hill counts as next to the attacker: the low unit's view
// is blocked, the high unit's is not, and the second direction's readout
// tells that the pair sees each other.
TEST_F(FiringArcs, TheSecondReadoutTellsWhetherEitherDirectionSees) {
  level(2, 5, 9);
  // The second unit stands on this hill, as high as the one in front of it; the first unit is on
  // plain ground behind that one.
  level(2, 5, 8);
  los_result result = analyse(unit(5, 10), unit(5, 8, 3));
  // The view back, from the unit on the hill, does get through.
  EXPECT_NE(result.halves[0].traced_through[0], traced_nowhere);
  EXPECT_EQ(result.halves[1].traced_through[0], traced_nowhere);
  EXPECT_EQ(lines_of(result.halves[1], 0), "blocked by adjacent terrain level 2 (0509,1)\n");
  // The weapons of this half are blocked, yet its readout says yes, because that line speaks for
  // the pair and not for one direction.
  EXPECT_NE(std::string(los_readout(result.halves[1], &land).text).find("line of sight: yes\n"), std::string::npos);
  EXPECT_EQ(result.visible, 1);
}

}  // namespace

namespace {

using FiringArcsDeathTest = FiringArcs;

// halves[0] looks from the line's to end: the from unit is asked for its
// side first, the to unit for its arcs.
TEST_F(FiringArcsDeathTest, AUnitFacingOutsideTheSixDirectionsIsAPanic) {
  // Called ahead of the death statements, whose patterns must match the child's standard error
  // from first to last character; anything the call might write stays out of them.
  field();
  // The target's next hex lies in direction 0, so the relative direction is (0 - 9 + 6) % 6 = -3,
  // and the values are logged before the panic.
  EXPECT_EXIT(analyse(unit(8, 9, 9), unit(8, 8)), testing::ExitedWithCode(255),
              std::string("^") + log_stamp_pattern + "i: 0  destmech.dir: 9\npanic in .*firing_arcs.cc in line [0-9]+\n$");
  // Here the facing of 9 belongs to the unit that looks, and arc_of rejects it without logging, so
  // the panic line stands alone.
  EXPECT_EXIT(analyse(unit(8, 8), unit(8, 9, 9)), testing::ExitedWithCode(255),
              "^panic in .*firing_arcs.cc in line [0-9]+\n$");
}

}  // namespace

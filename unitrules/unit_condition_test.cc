// The operational flag, the per-turn reset and the movement points of a unit.

#include "unitrules/unit_condition.h"

#include <gtest/gtest.h>

#include "tables/heat_scale.h"
#include "unitrules/heat_effects.h"
#include "unitrules/mech_fixture.h"

namespace {

// One change to an undamaged mech and the flag it must lead to.
struct operational_case {
  const char* name;
  void (*damage)(design_config&);
  int operational;
};

// Engine hits are bit patterns, of which the number of set bits matters here: 0x5 has two and the
// engine runs on, 0x23 and 0x38 have three and it stops.
TEST(OperationalFlag, EnginesCenterTorsoAndPilot) {
  const operational_case cases[] = {
      {"undamaged", [](design_config&) {}, 1},
      {"two engine slots hit", [](design_config& u) { u.engines[0].where.hits = 0x5; }, 1},
      {"three engine slots hit", [](design_config& u) { u.engines[0].where.hits = 0x23; }, 0},
      {"hits in a further engine part do not count", [](design_config& u) {
         // Three hits that would stop the engine if they stood in its where; in a further part
         // they must leave the flag at 1.
         u.engines[0].parts.insert(-1).hits = 0x7;
       }, 1},
      {"a second engine stopped", [](design_config& u) {
         // The first engine stays undamaged, so the flag can drop only if the loop goes on to the
         // second.
         placed_component& second = u.engines.insert(-1);
         second.reset(0);
         second.where.hits = 0x7;
       }, 0},
      {"center torso destroyed", [](design_config& u) { u.slots[loc_ct].intact = 0; }, 0},
      {"head destroyed", [](design_config& u) { u.slots[loc_h].intact = 0; }, 1},
      {"pilot unconscious", [](design_config& u) { u.pilot_state = 0; }, 1},
      {"pilot dead", [](design_config& u) { u.pilot_state = -1; }, 0},
      {"a vehicle does without a center torso", [](design_config& u) {
         // Same damage as in the center torso case, with only the design type changed, so the
         // differing result comes from the walker test.
         u.design_type = design_vehicle;
         u.slots[loc_ct].intact = 0;
       }, 1},
      {"nor an aerospace fighter", [](design_config& u) {
         u.design_type = design_aerospace;
         u.slots[loc_ct].intact = 0;
       }, 1},
      {"an aerospace fighter's engine still counts", [](design_config& u) {
         u.design_type = design_aerospace;
         u.engines[0].where.hits = 0x38;
       }, 0},
      {"an engine never given is not judged", [](design_config& u) { u.engines[0].type = -1; }, 1},
  };
  for (const operational_case& c : cases) {
    design_config unit = make_mech();
    // Starts from the opposite of the expected flag, so an update that wrote nothing would fail
    // every case.
    unit.operational = 1 - c.operational;
    c.damage(unit);
    update_operational_flag(unit);
    EXPECT_EQ(unit.operational, c.operational) << c.name;
  }
}

// Every field first gets something other than its cleared value; a field the reset forgot would
// otherwise pass by chance.
TEST(TurnDamage, ResetEmptiesEveryPerTurnField) {
  design_config unit = make_mech();
  unit.turn_damage = 23;
  unit.damage_roll_reasons.insert(-1) = string2(" +3  gyroscope hit (this round)");
  unit.damage_roll_modifier = 3;
  unit.damage_roll_text = string2("Left Leg destroyed");
  reset_turn_damage(unit);
  EXPECT_EQ(unit.turn_damage, 0);
  EXPECT_EQ(unit.damage_roll_reasons.count, 0);
  EXPECT_EQ(unit.damage_roll_modifier, 0);
  EXPECT_STREQ(unit.damage_roll_text.text, "");
}

// walk is the designed value before damage; current_run is compared with movement_state, where the
// running points are kept.
struct movement_case {
  const char* name;
  int walk;
  void (*damage)(design_config&);
  int current_walk;
  int current_run;
};

// These positions must follow the order of the leg's systems, because the leg count reads bit i as
// entry i.
constexpr int hip = 1 << 0;
constexpr int upper_leg = 1 << 1;
constexpr int lower_leg = 1 << 2;
constexpr int foot = 1 << 3;

void no_damage(design_config&) {}

// Goes through the branches for two-legged units with no heat effect in play. Running points are
// checked along with walking points, since they are derived from the reduced walk.
TEST(MovementPoints, LegDamageTable) {
  const movement_case cases[] = {
      {"undamaged", 5, no_damage, 5, 8},
      {"undamaged, walk 4", 4, no_damage, 4, 6},
      {"hip and a foot in the other leg", 5, [](design_config& u) {
         // The hip halves 5 to 3, rounded up, and the foot in the other leg takes 1 more, leaving
         // 2. Had both hits been in one leg, as in the next case, the foot would not count.
         u.leg_hits[loc_ll] = hip;
         u.leg_hits[loc_rl] = foot;
       }, 2, 3},
      {"hip and foot in one leg count as the hip", 5, [](design_config& u) { u.leg_hits[loc_ll] = hip | foot; }, 3, 5},
      {"both hips", 5, [](design_config& u) { u.leg_hits[loc_ll] = u.leg_hits[loc_rl] = hip; }, 0, 0},
      {"three actuators", 6, [](design_config& u) {
         // Without a hip each actuator costs one point, wherever it sits: 6 - 3 = 3.
         u.leg_hits[loc_ll] = upper_leg | lower_leg;
         u.leg_hits[loc_rl] = foot;
       }, 3, 5},
      {"one leg destroyed", 5, [](design_config& u) { u.slots[loc_ll].intact = 0; }, 1, 2},
      {"one leg destroyed, an actuator in the other", 5, [](design_config& u) {
         // A lone leg gives 1 point, and its damaged actuator takes that away.
         u.slots[loc_ll].intact = 0;
         u.leg_hits[loc_rl] = lower_leg;
       }, 0, 0},
      {"one leg destroyed, the hip of the other", 5, [](design_config& u) {
         u.slots[loc_rl].intact = 0;
         u.leg_hits[loc_ll] = hip;
       }, 0, 0},
      {"both legs destroyed", 5, [](design_config& u) { u.slots[loc_ll].intact = u.slots[loc_rl].intact = 0; }, 0, 0},
      {"hits on a destroyed leg count as the leg", 5, [](design_config& u) {
         // The hits are in the leg that is gone, so they are skipped and the single point for the
         // other leg remains.
         u.slots[loc_ll].intact = 0;
         u.leg_hits[loc_ll] = hip | foot;
       }, 1, 2},
      // Left open by the leg rules: more actuators than points stop the unit
      // rather than give it negative points.
      {"actuators beyond the walking points", 2, [](design_config& u) {
         // Four actuators against 2 points come to -2, which is raised to 0 before the running
         // points are computed.
         u.leg_hits[loc_ll] = upper_leg | lower_leg;
         u.leg_hits[loc_rl] = upper_leg | foot;
       }, 0, 0},
      {"four legs have no leg rule", 5, [](design_config& u) {
         // Any leg count other than 2 returns the designed walk before damage is looked at, so
         // even a destroyed leg costs nothing.
         u.legs = 4;
         u.slots[loc_ll].intact = 0;
       }, 5, 8},
  };
  for (const movement_case& c : cases) {
    design_config unit = make_mech();
    unit.walk = c.walk;
    c.damage(unit);
    update_movement_points(unit);
    EXPECT_EQ(unit.current_walk, c.current_walk) << c.name;
    EXPECT_EQ(unit.movement_state, c.current_run) << c.name;
  }
}

// A movement scale with entries at 5, 10, 15, 20 and 25 heat (-1 to -5) and
// to-hit entries in between, highest level first as completion sorts them.
void set_heat_scale(design_config& unit) {
  const heat_effect effects[] = {
      {25, heat_movement, -5}, {24, heat_to_hit, 4}, {20, heat_movement, -4}, {17, heat_to_hit, 3},
      {15, heat_movement, -3}, {13, heat_to_hit, 2}, {10, heat_movement, -2}, {8, heat_to_hit, 1},
      {5, heat_movement, -1},
  };
  // Appending keeps the order of the table, which the lookup relies on to meet the highest level
  // first.
  for (const heat_effect& effect : effects) unit.heat_scale.effects.insert(-1) = effect;
}

// At 14 heat the movement entry at 15 is too high and the to-hit entry at 13 is of another kind,
// so the one at 10 applies with -2. The value starts at 99 to show that a search without a match
// leaves it untouched.
TEST(HeatEffectValue, FirstEntryOfTheKindAtOrBelowTheHeat) {
  struct {
    int heat;
    int kind;
    int found;
    int value;
  } cases[] = {
      {14, heat_movement, 1, -2}, {15, heat_movement, 1, -3}, {4, heat_movement, 0, 99},
      {30, heat_movement, 1, -5}, {14, heat_to_hit, 1, 2},    {7, heat_to_hit, 0, 99},
      {30, heat_shutdown, 0, 99},
  };
  design_config unit = make_mech();
  set_heat_scale(unit);
  for (const auto& c : cases) {
    unit.heat = c.heat;
    int value = 99;
    EXPECT_EQ(heat_effect_value(unit, c.kind, &value), c.found) << c.heat << " " << c.kind;
    EXPECT_EQ(value, c.value) << c.heat << " " << c.kind;
  }
}

// One unit runs through three heats in turn, which also shows that points come back when heat
// falls, because each update starts from the designed walk.
TEST(MovementPoints, HeatEffectAppliesAndNeverGoesBelowZero) {
  design_config unit = make_mech();
  set_heat_scale(unit);
  unit.heat = 14;
  update_movement_points(unit);
  EXPECT_EQ(unit.current_walk, 3);
  EXPECT_EQ(unit.movement_state, 5);

  unit.heat = 25;
  // Heat takes 5 and the foot 1, so the sum would be below zero. The foot stays damaged in the
  // last step, where 4 heat has no effect and the walk is 1 short of the designed 5.
  unit.leg_hits[loc_ll] = foot;
  update_movement_points(unit);
  EXPECT_EQ(unit.current_walk, 0);
  EXPECT_EQ(unit.movement_state, 0);

  unit.heat = 4;
  update_movement_points(unit);
  EXPECT_EQ(unit.current_walk, 4);
  EXPECT_EQ(unit.movement_state, 6);
}

// The undamaged mech has three jets, one of them outside the legs. The hits add up over the steps,
// so each expectation includes the jets lost before.
TEST(MovementPoints, WorkingJumpJets) {
  design_config unit = make_mech();
  update_movement_points(unit);
  EXPECT_EQ(unit.working_jump, 3);
  EXPECT_EQ(unit.working_torso_jump, 1);

  unit.equipment[0].where.hits = 1;  // the torso jet
  update_movement_points(unit);
  EXPECT_EQ(unit.working_jump, 2);
  EXPECT_EQ(unit.working_torso_jump, 0);

  // Losing a leg jet lowers the overall count only; the torso count was already 0.
  unit.equipment[2].where.hits = 1;  // the right leg's jet
  update_movement_points(unit);
  EXPECT_EQ(unit.working_jump, 1);
  EXPECT_EQ(unit.working_torso_jump, 0);
}

}  // namespace

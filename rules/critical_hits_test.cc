// Critical hits: the effect of a hit slot on the unit's components, dependent
// sections, rolled criticals, destroyed sections and ammunition explosions.

#include "rules/critical_hits.h"

#include <gtest/gtest.h>

#include "lib/scripted_random.h"
#include "rules/mech_fixture.h"

namespace {

// One row of the table below: the slot to hit and the whole change expected, as hit_state writes
// it. An empty state means that nothing at all changed, as for filler.
struct effect_case {
  int location;
  int slot;
  int from_destruction;
  const char* state;  // hit_state afterwards
};

TEST(CriticalEffect, EveryKindOfSlot) {
  const effect_case cases[] = {
      {loc_la, 0, 0, "slots la:0 arm la=0x1"},
      {loc_ra, 3, 0, "slots ra:3 arm ra=0x8"},
      {loc_ll, 2, 0, "slots ll:2 leg ll=0x4 reason[ +1  destroyed Lower Leg Actuator (this turn)] modifier=1"},
      {loc_rl, 0, 1, "slots rl:0 leg rl=0x1 reason[ +1  destroyed Hip (this turn)] modifier=1"},
      {loc_ct, 8, 0, "slots ct:8 engine0=0x10"},
      {loc_ct, 4, 0, "slots ct:4 gyro=0x2 reason[ +3  gyroscope hit (this round)] modifier=3"},
      {loc_h, 1, 0, "slots h:1 cockpit=0x1"},
      {loc_h, 4, 1, "slots h:4 cockpit=0x10"},
      {loc_rt, 1, 0, "slots rt:1 weapon1=0x2"},
      {loc_la, 4, 0, "slots la:4 weapon0=0x1"},
      {loc_rt, 3, 0, "slots rt:3 bin2=1"},
      {loc_lt, 0, 1, "slots lt:0 bin0=1"},
      {loc_lt, 3, 0, "slots lt:3 equipment0=0x1"},
      {loc_rl, 4, 1, "slots rl:4 equipment2=0x1"},
      {loc_lt, 2, 0, "slots lt:2 sink0=0x2"},
      {loc_ct, 10, 0, ""},
      {loc_lt, 4, 1, ""},
  };
  for (const effect_case& c : cases) {
    // A fresh unit for each row, because hit_state shows all damage and an earlier hit would show
    // up in later rows.
    design_config unit = make_mech();
    string2 report;
    apply_critical_effect(unit, report, c.location, c.slot, c.from_destruction);
    EXPECT_EQ(hit_state(unit), c.state) << location_table[c.location].code << " slot " << c.slot;
    EXPECT_STREQ(report.text, "");
  }
}

// Slots 3 and 6 carry bits 0 and 3, which make 0x9. Only the first hit adds the +3, so the
// modifier stays at 3; the second sets the text instead.
TEST(CriticalEffect, SecondGyroscopeHitDestroysIt) {
  design_config unit = make_mech();
  string2 report;
  apply_critical_effect(unit, report, loc_ct, 3, 0);
  apply_critical_effect(unit, report, loc_ct, 6, 0);
  EXPECT_EQ(hit_state(unit),
            "slots ct:3,6 gyro=0x9 reason[ +3  gyroscope hit (this round)] modifier=3 text[gyroscope destroyed]");
}

TEST(CriticalEffect, FurtherEnginePartsAndHeatSinksGrowTheirLists) {
  design_config unit = make_mech();
  // The sub index packs part 2 and bit 1. The list of parts must grow to two, leaving part0 at 0
  // and setting 0x2 in part1.
  add_slot(unit, loc_lt, "XL Engine", component_ref(component_engine, 0, (2 << 16) | 1, 0));
  // Heat sink 3 is past the end of the list, which grows to four entries; bit 2 gives 0x4.
  add_slot(unit, loc_rt, "Heat Sink", component_ref(component_heat_sink, 3, 2, 0));
  string2 report;
  apply_critical_effect(unit, report, loc_lt, 5, 0);
  apply_critical_effect(unit, report, loc_rt, 4, 0);
  EXPECT_EQ(hit_state(unit), "slots lt:5 slots rt:4 engine0.part0=0 engine0.part1=0x2 sink3=0x4");
  EXPECT_EQ(unit.heat_sink_locations.count, 4);
  // An entry made only by growing the list has no real place, so its location is any_location.
  EXPECT_EQ(unit.heat_sink_locations[3].location, any_location);
}

// These kinds fall to the default case, but with a label that isn't filler the slot itself is
// still marked as hit.
TEST(CriticalEffect, KindsWithoutARuleOnlyMarkTheSlot) {
  design_config unit = make_mech();
  add_slot(unit, loc_ct, "Turret", component_ref(component_turret, 0, 0, 0));
  add_slot(unit, loc_ct, "Triple Strength Myomer", component_ref(component_muscles, 0, 0, 0));
  string2 report;
  apply_critical_effect(unit, report, loc_ct, 11, 0);
  apply_critical_effect(unit, report, loc_ct, 12, 0);
  EXPECT_EQ(hit_state(unit), "slots ct:11,12");
}

TEST(CriticalEffect, SlotNumberOutsideTheHitWordIsABrokenContract) {
  design_config unit = make_mech();
  // Bit 32 doesn't fit in the hit word. The panic comes from unit_locations.cc, so the check lies
  // in setting the bit and not in the function called here.
  add_slot(unit, loc_rt, "AC/20", component_ref(component_weapon, 1, 32, 0));
  string2 report;
  EXPECT_EXIT(apply_critical_effect(unit, report, loc_rt, 4, 0), testing::ExitedWithCode(255),
              "^panic in .*unit_locations.cc in line [0-9]+\n$");
}

TEST(SlotIsNotFiller, OnlyHashWLabelsAreFiller) {
  design_config unit = make_mech();
  // Starts with "#" but not with "#w", so it must count as a real slot.
  add_slot(unit, loc_rt, "#Case", component_ref());
  EXPECT_EQ(slot_is_not_filler(unit, loc_ct, 10), 0);
  EXPECT_EQ(slot_is_not_filler(unit, loc_lt, 4), 0);
  EXPECT_NE(slot_is_not_filler(unit, loc_ct, 9), 0);
  EXPECT_NE(slot_is_not_filler(unit, loc_rt, 4), 0);
}

TEST(DependentLocations, ADestroyedSideTorsoTakesItsArm) {
  design_config unit = make_mech();
  unit.slots[loc_lt].intact = 0;
  // Set wrong on purpose: only a recomputation can bring it back to 1, which the last check looks
  // for.
  unit.operational = 0;
  string2 report;
  memarr<int> destroyed = destroy_dependent_locations(unit, report);
  ASSERT_EQ(destroyed.count, 1);
  EXPECT_EQ(destroyed[0], loc_la);
  // All five slots of the arm are hit: the four actuators make 0xf and the weapon in slot 4 gets
  // its bit. The torso's own slots stay unmarked, since only dependents are worked through.
  EXPECT_EQ(hit_state(unit), "slots la:0,1,2,3,4 arm la=0xf weapon0=0x1 lost lt lost la");
  // The arm keeps its armour and structure.
  EXPECT_EQ(armor_value(unit, loc_la, armor_front_points), 10);
  EXPECT_EQ(armor_value(unit, loc_la, armor_front_damage), 0);
  EXPECT_EQ(armor_value(unit, loc_la, armor_structure_damage), 0);
  EXPECT_STREQ(report.text, "");
  // Something changed, so the flag was recomputed.
  EXPECT_EQ(unit.operational, 1);
}

TEST(DependentLocations, NothingChangesWithoutALostLocationOrWhenTheDependentIsGone) {
  design_config unit = make_mech();
  // Also set wrong on purpose, so a value still 0 after the call shows that the flag was left
  // alone.
  unit.operational = 0;
  string2 report;
  EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0);
  EXPECT_EQ(unit.operational, 0);  // not recomputed

  // The arm is already gone with its torso, so it is neither reported again nor are its slots hit.
  unit.slots[loc_rt].intact = 0;
  unit.slots[loc_ra].intact = 0;
  EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0);
  EXPECT_EQ(hit_state(unit), "lost rt lost ra");

  // With the right arm back and both side torsos lost, both arms fall in one call. The result
  // follows the order of the lost torsos, left before right.
  unit.slots[loc_ra].intact = 1;
  unit.slots[loc_lt].intact = 0;
  memarr<int> destroyed = destroy_dependent_locations(unit, report);
  ASSERT_EQ(destroyed.count, 2);
  EXPECT_EQ(destroyed[0], loc_la);
  EXPECT_EQ(destroyed[1], loc_ra);
}

TEST(DependentLocations, AUnitWithoutADesignTypeHasNone) {
  design_config unit = make_mech();
  // Dependents are read from the design's row. With none to be found, the arm stays although its
  // torso is lost.
  unit.design_type = -1;
  unit.slots[loc_lt].intact = 0;
  string2 report;
  EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0);
  EXPECT_EQ(unit.slots[loc_la].intact, 1);
}

}  // namespace

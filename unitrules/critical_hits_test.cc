// Critical hits: the effect of a hit slot on the unit's components, dependent
// sections, rolled criticals, destroyed sections and ammunition explosions.

#include "unitrules/critical_hits.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/scripted_random.h"
#include "texts/multi_language_text.h"
#include "unitrules/mech_fixture.h"

namespace {

// Drives the critical hit rules on units from make_mech and compares two texts: the report the
// players read, and the string of hit_state, which lists marked slots, component hit bits,
// modifiers, lost sections and the pilot. Single slots are struck directly first; later cases
// chain the rules, so that a rolled hit sets off a bin, the blast destroys sections, and the
// struck sections get critical rolls of their own. Where the rules draw random numbers, the values
// come from a scripted source, and they must be queued in the order in which the rules draw them.
struct effect_case {
  int location;
  int slot;
  int from_destruction;
  const char* state;  // hit_state afterwards
};

// The hit bit comes from the slot's component reference, not from the slot number. In the center
// torso the gyroscope holds slots 3 to 6 and the engine the other six of 0 to 9, so slot 8 is the
// fifth engine slot and sets bit 4, 0x10, while slot 4 is the second gyroscope slot and sets 0x2.
// The last two rows strike filler slots, which change nothing, not even the slot mark.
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
  // A fresh unit per row is needed because hits, reasons and modifiers add up on the unit; a
  // shared one would carry the leg's +1 into the gyroscope row.
  for (const effect_case& c : cases) {
    design_config unit = make_mech();
    string2 report;
    // The row for left torso slot 0 needs from_destruction 1: that bin is loaded, and a plain hit
    // on it would start an explosion with its own dice and report.
    apply_critical_effect(unit, report, c.location, c.slot, c.from_destruction);
    EXPECT_EQ(hit_state(unit), c.state) << location_table[c.location].code << " slot " << c.slot;
    // The effect writes no line for these slots. The line naming the slot that was hit belongs to
    // roll_critical_hits.
    EXPECT_STREQ(report.text, "");
  }
}

// Slots 3 and 6 set bits 0 and 3 of the gyroscope, together 0x9. The second hit adds the text
// about the destruction but no second reason, so the modifier stays at 3 instead of growing to 6.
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
  // The third argument packs two numbers for an engine: the part, 2, in the upper 16 bits and the
  // hit bit, 1, in the lower ones. Part 2 is stored as part1 of the further parts, because the
  // main engine is kept apart from that list, and bit 1 gives 0x2. The entry before it comes into
  // being with no hits.
  add_slot(unit, loc_lt, "XL Engine", component_ref(component_engine, 0, (2 << 16) | 1, 0));
  // Heat sink index 3 with bit 2 gives sink3=0x4, and the list has to reach four entries to hold
  // it.
  add_slot(unit, loc_rt, "Heat Sink", component_ref(component_heat_sink, 3, 2, 0));
  string2 report;
  // The new slots follow those already filled: index 5 in the left torso after 0 to 4, index 4 in
  // the right torso after 0 to 3.
  apply_critical_effect(unit, report, loc_lt, 5, 0);
  apply_critical_effect(unit, report, loc_rt, 4, 0);
  EXPECT_EQ(hit_state(unit), "slots lt:5 slots rt:4 engine0.part0=0 engine0.part1=0x2 sink3=0x4");
  EXPECT_EQ(unit.heat_sink_locations.count, 4);
  // An entry made by the growing list does not take over the location of the slot that was hit.
  EXPECT_EQ(unit.heat_sink_locations[3].location, any_location);
}

// A component kind without an effect still gets its slot marked, unlike a filler slot, so a later
// roll cannot count the same slot as free again.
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
  // Bit 32 is the first one past a 32-bit word, whose bits run from 0 to 31. The number has to be
  // refused before it is used as a shift.
  add_slot(unit, loc_rt, "AC/20", component_ref(component_weapon, 1, 32, 0));
  string2 report;
  // EXPECT_EXIT runs the call in a child process, so the panic ends that process and not the test
  // run. The pattern also fixes where the panic is raised: in the code for unit locations, not in
  // the critical hit rules.
  EXPECT_EXIT(apply_critical_effect(unit, report, loc_rt, 4, 0), testing::ExitedWithCode(255),
              "^panic in .*unit_locations.cc in line [0-9]+\n$");
}

TEST(SlotIsNotFiller, OnlyHashWLabelsAreFiller) {
  design_config unit = make_mech();
  // This label starts with a hash sign too, but no "w" follows it, so the slot counts as a real
  // one.
  add_slot(unit, loc_rt, "#Case", component_ref());
  EXPECT_EQ(slot_is_not_filler(unit, loc_ct, 10), 0);
  EXPECT_EQ(slot_is_not_filler(unit, loc_lt, 4), 0);
  // Slot 9 is the last engine slot, right before the filler in slot 10. The result is tested
  // against 0 because the rule promises no particular nonzero value.
  EXPECT_NE(slot_is_not_filler(unit, loc_ct, 9), 0);
  EXPECT_NE(slot_is_not_filler(unit, loc_rt, 4), 0);
}

// The side torso is marked lost by hand, so whatever happens to the arm comes from
// destroy_dependent_locations alone. The torso's own slots therefore stay unmarked in the state,
// while the arm's five slots, its four actuators (0xf) and its weapon are gone.
TEST(DependentLocations, ADestroyedSideTorsoTakesItsArm) {
  design_config unit = make_mech();
  unit.slots[loc_lt].intact = 0;
  // The flag is set wrong on purpose. The unit can still fight without a side torso, so a
  // recomputation has to turn it back to 1.
  unit.operational = 0;
  string2 report;
  memarr<int> destroyed = destroy_dependent_locations(unit, report);
  ASSERT_EQ(destroyed.count, 1);
  EXPECT_EQ(destroyed[0], loc_la);
  EXPECT_EQ(hit_state(unit), "slots la:0,1,2,3,4 arm la=0xf weapon0=0x1 lost lt lost la");
  // The arm keeps its armour and structure.
  EXPECT_EQ(armor_value(unit, loc_la, armor_front_points), 10);
  EXPECT_EQ(armor_value(unit, loc_la, armor_front_damage), 0);
  EXPECT_EQ(armor_value(unit, loc_la, armor_structure_damage), 0);
  EXPECT_STREQ(report.text, "");
  // Something changed, so the flag was recomputed.
  EXPECT_EQ(unit.operational, 1);
}

// Three situations follow on one unit: nothing lost, a torso lost together with its arm, and
// finally both torsos lost while both arms are still intact. The return value lists just the
// locations that this call destroyed.
TEST(DependentLocations, NothingChangesWithoutALostLocationOrWhenTheDependentIsGone) {
  design_config unit = make_mech();
  unit.operational = 0;
  string2 report;
  EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0);
  // With nothing destroyed the wrong 0 survives, which shows that the flag is touched on a change
  // and not on every call.
  EXPECT_EQ(unit.operational, 0);  // not recomputed

  unit.slots[loc_rt].intact = 0;
  unit.slots[loc_ra].intact = 0;
  EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0);
  EXPECT_EQ(hit_state(unit), "lost rt lost ra");

  // Putting the right arm back while its torso stays lost makes it a dependent to be destroyed
  // once more. Both arms then go in one call, the left one first.
  unit.slots[loc_ra].intact = 1;
  unit.slots[loc_lt].intact = 0;
  memarr<int> destroyed = destroy_dependent_locations(unit, report);
  ASSERT_EQ(destroyed.count, 2);
  EXPECT_EQ(destroyed[0], loc_la);
  EXPECT_EQ(destroyed[1], loc_ra);
}

// For these design types losing the torsos does not take the arms along. The value -1 covers a
// type that is not set to any design.
TEST(DependentLocations, OnlyTheMechTypeNamesDependents) {
  for (int type : {-1, int(design_quad), int(design_quad_tl), int(design_vehicle), int(design_aerospace)}) {
    design_config unit = make_mech();
    unit.design_type = type;
    for (int location = 0; location < location_count; ++location) {
      // Everything but the two arms is lost, so any dependency a type had on another location
      // would show in the returned count.
      if (location != loc_la && location != loc_ra) unit.slots[location].intact = 0;
    }
    string2 report;
    EXPECT_EQ(destroy_dependent_locations(unit, report).count, 0) << type;
    EXPECT_EQ(unit.slots[loc_la].intact, 1) << type;
  }
}

// Head slot 2 carries cockpit bit 3 (0x8) and is the one that kills, while the hits on slots 1 and
// 4 in the first table leave the pilot alone. The pilot then stands at 6 points of damage and
// state -1, and the unit is already marked out of action when the effect returns.
TEST(CriticalEffect, TheCockpitItselfKillsThePilot) {
  design_config unit = make_mech();
  string2 report;
  apply_critical_effect(unit, report, loc_h, 2, 0);
  EXPECT_EQ(hit_state(unit), "slots h:2 cockpit=0x8 pilot 6/-1");
  EXPECT_STREQ(report.text, "pilotrix was killed.\n");
  EXPECT_EQ(unit.operational, 0);
}

TEST(CriticalEffect, BinsThatDoNotExplode) {
  // Empty, lost with the section, or holding ammunition without explosion
  // value (0, or -1 where the table gives none): the bin only goes.
  int no_value = -1;
  // The search takes a row from the table itself, so the case does not depend on the name of an
  // ammunition. Asking for shots per ton above 0 passes over rows that could not fill a bin.
  for (int i = 0; i < ammo_table.count(); ++i) {
    if (ammo_rows()[i].explosion_damage < 0 && ammo_rows()[i].shots_per_ton > 0) no_value = i;
  }
  // Without such a row the index would stay -1, and the last case would store it as the code of
  // the bin.
  ASSERT_GE(no_value, 0);
  struct {
    const char* name;
    void (*change)(design_config&, int);
    int from_destruction;
  } cases[] = {
      {"empty", [](design_config& u, int) { u.ammunition[0].shots_used = 5; }, 0},
      {"lost with its section", [](design_config&, int) {}, 1},
      {"no explosion value", [](design_config& u, int row) { u.ammunition[0].code = row; }, 0},
  };
  for (const auto& c : cases) {
    design_config unit = make_mech();
    c.change(unit, no_value);
    string2 report;
    apply_critical_effect(unit, report, loc_lt, 0, c.from_destruction);
    EXPECT_EQ(hit_state(unit), "slots lt:0 bin0=1") << c.name;
    EXPECT_STREQ(report.text, "") << c.name;
  }
}

// One roll with its script and the expected texts. The slot draws count from 0 while the report
// counts from 1, so a draw of 1 reads "slot 2". The lists refer to arrays that live as long as the
// table in the test; a copy of a row must not outlive it.
struct critical_roll_case {
  const char* name;
  int location;
  std::initializer_list<int> dice;  // 2d6
  std::initializer_list<int> slots;  // random_below of the location's capacity
  const char* report;
  const char* state;
};

TEST(CriticalRoll, CountsAndSlots) {
  // The rows fix the count for a sum: 7 gives 0, 8 gives 1, 11 gives 2, and 12 gives 3 on a torso
  // but takes an arm off without any slot draw. In the row with six draws for three criticals, 1
  // hits, 11 is empty, 4 is filler, 1 is already hit, and 2 and 3 hit.
  const critical_roll_case cases[] = {
      {"7 gives none", loc_lt, {3, 4}, {},
       "critical hit to location Left Torso:\nrolling how many criticals section will take: 2W6 = 7 -> 0 criticals\n", ""},
      {"8 gives one", loc_rt, {2, 6}, {1},
       "critical hit to location Right Torso:\nrolling how many criticals section will take: 2W6 = 8 -> 1 criticals\n"
       "hit goes to slot 2 AC/20\n",
       "slots rt:1 weapon1=0x2"},
      {"11 gives two", loc_la, {5, 6}, {2, 0},
       "critical hit to location Left Arm:\nrolling how many criticals section will take: 2W6 = 11 -> 2 criticals\n"
       "hit goes to slot 3 Lower Arm Actuator\nhit goes to slot 1 Shoulder\n",
       "slots la:0,2 arm la=0x5"},
      {"12 on a side torso gives three; empty, filler and hit slots are drawn again", loc_lt, {6, 6},
       {1, 11, 4, 1, 2, 3},
       "critical hit to location Left Torso:\nrolling how many criticals section will take: 2W6 = 12 -> 3 criticals\n"
       "hit goes to slot 2 Heat Sink\nhit goes to slot 3 Heat Sink\nhit goes to slot 4 Jump Jet\n",
       "slots lt:1,2,3 equipment0=0x1 sink0=0x3"},
      {"12 blows a limb off", loc_ra, {6, 6}, {},
       "critical hit to location Right Arm:\nrolling how many criticals section will take: 2W6 = 12 -> limb blown off\n"
       "section destroyed: Right Arm\n",
       "slots ra:0,1,2,3,4 arm ra=0xf weapon2=0x1 lost ra"},
  };
  for (const critical_roll_case& c : cases) {
    design_config unit = make_mech();
    scripted_random dice;
    dice.expect_dice(6, c.dice);
    // The bound is the location's capacity, not the number of filled slots, which is why draws can
    // land on empty slots and have to be repeated. These draws come after the two dice for the
    // count.
    for (int slot : c.slots) dice.expect(unit.slots[c.location].capacity, slot);
    string2 report;
    roll_critical_hits(unit, report, c.location);
    EXPECT_STREQ(report.text, c.report) << c.name;
    EXPECT_EQ(hit_state(unit), c.state) << c.name;
  }
}

// Designs mark slots for the record sheet's fill ("#l" light, "#w" white),
// and a name may hold TeX math ("C$^3$"), which the drawing takes out;
// players read the slot's text alone.
TEST(CriticalRoll, ReportsTheSlotTextWithoutTheDrawingMarks) {
  // The last label shows that just the leading marks go: the "#" of "#2" belongs to the name and
  // has to stay.
  struct {
    const char* label;
    const char* shown;
  } cases[] = {
      {"#l#wGyroscope", "\nhit goes to slot 5 Gyroscope\n"},
      {"C$^3$ Master", "\nhit goes to slot 5 C^3 Master\n"},
      {"#lC$^3$ Slave #2", "\nhit goes to slot 5 C^3 Slave #2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    design_config unit = make_mech();
    // Index 4 of the center torso is a gyroscope slot. Changing its label leaves the component
    // reference alone, so the hit keeps its usual effect, and sizeof cuts a label that would not
    // fit.
    snprintf(unit.slots[loc_ct].entries[4].label, sizeof unit.slots[loc_ct].entries[4].label, "%s", c.label);
    scripted_random dice;
    // A sum of 8 gives one critical, so a single slot draw follows.
    dice.expect_dice(6, {2, 6});
    dice.expect(unit.slots[loc_ct].capacity, 4);
    string2 report;
    roll_critical_hits(unit, report, loc_ct);
    // The line breaks at both ends of the expected text make it match a whole line, so a mark left
    // in front of the name would be noticed.
    EXPECT_NE(std::string(report.text).find(c.shown), std::string::npos) << report.text;
  }
}

// The two dice are drawn although the report does not show their sum. A caller that scripts dice
// has to provide them for a lost section too, or the following rolls take the wrong values. The
// operational flag is recomputed on this way out as well.
TEST(CriticalRoll, DestroyedSectionStillRollsItsDice) {
  design_config unit = make_mech();
  unit.slots[loc_la].intact = 0;
  unit.operational = 0;
  scripted_random dice;
  dice.expect_dice(6, {6, 6});
  string2 report;
  roll_critical_hits(unit, report, loc_la);
  EXPECT_STREQ(report.text, "critical hit to location Left Arm:\nsection already destroyed, no criticals\n");
  EXPECT_EQ(unit.operational, 1);
}

TEST(CriticalRoll, NothingToHitPassesInwardOnce) {
  design_config unit = make_mech();
  // Setting the mark on the slot reference makes the slot count as used without touching the
  // component, so the hit counted on the jump jet below can only come from the roll.
  for (int slot = 0; slot < 5; ++slot) unit.slots[loc_la].entries[slot].ref.value = 1;
  // Slots 0 to 2 are used and slot 4 is filler, which leaves index 3 as the one free target of the
  // left torso.
  for (int slot = 0; slot < 3; ++slot) unit.slots[loc_lt].entries[slot].ref.value = 1;
  scripted_random dice;
  dice.expect_dice(6, {4, 6});
  // The sum of 10 asks for two criticals but one slot draw is enough: after the jump jet nothing
  // is left in the torso, and the second critical is dropped instead of moving on to the center
  // torso.
  dice.expect(12, 3);
  string2 report;
  roll_critical_hits(unit, report, loc_la);
  EXPECT_STREQ(report.text,
               "critical hit to location Left Arm:\nrolling how many criticals section will take: 2W6 = 10 -> 2 criticals\n"
               "nothing to hit -> transfered to Left Torso\nhit goes to slot 4 Jump Jet\n"
               "nothing more to hit in this location\n");
  EXPECT_EQ(unit.equipment[0].where.hits, 1);

  // With slots 0 to 9 used, the center torso has its filler left and no location further inward,
  // so the critical is lost and no slot is drawn.
  for (int slot = 0; slot < 10; ++slot) unit.slots[loc_ct].entries[slot].ref.value = 1;
  dice.expect_dice(6, {4, 4});
  report = string2();
  roll_critical_hits(unit, report, loc_ct);
  EXPECT_STREQ(report.text,
               "critical hit to location Center Torso:\nrolling how many criticals section will take: 2W6 = 8 -> 1 criticals\n"
               "nothing to hit -> not transferable\n");
}

// A capacity of -1 cannot serve as the bound of a draw. The four filled slots take its place, so
// the bound is 4 and the draw of 0 hits the first of them.
TEST(CriticalRoll, ALocationWithoutSlotLimitDrawsOverItsFilledSlots) {
  design_config unit = make_mech();
  unit.slots[loc_rt].capacity = -1;
  scripted_random dice;
  dice.expect_dice(6, {4, 4});
  dice.expect(4, 0);
  string2 report;
  roll_critical_hits(unit, report, loc_rt);
  EXPECT_EQ(hit_state(unit), "slots rt:0 weapon1=0x1");
}

// The filler in left torso slot 4 stays unmarked, and the loaded AC/20 bin goes without exploding,
// so no dice are scripted. The arm that goes along is reported with "also".
TEST(DestroySection, SlotsDependentsAndTheLegText) {
  design_config unit = make_mech();
  string2 report;
  destroy_section(unit, report, loc_lt);
  EXPECT_STREQ(report.text, "section destroyed: Left Torso\nsection also destroyed: Left Arm\n");
  EXPECT_EQ(hit_state(unit),
            "slots lt:0,1,2,3 slots la:0,1,2,3,4 arm la=0xf weapon0=0x1 bin0=1 equipment0=0x1 sink0=0x3 lost lt lost la");
  // The destroyed section has its structure damage raised to its full 12 points, while the
  // dependent arm stays at 0 because it was lost and not worn down.
  EXPECT_EQ(armor_value(unit, loc_lt, armor_structure_damage), 12);
  EXPECT_EQ(armor_value(unit, loc_la, armor_structure_damage), 0);

  // Each of the four leg actuators leaves its own reason of +1, so the modifier comes to 4. The
  // loss of the leg adds a text and no further reason.
  unit = make_mech();
  report = string2();
  destroy_section(unit, report, loc_rl);
  EXPECT_STREQ(report.text, "section destroyed: Right Leg\n");
  EXPECT_EQ(hit_state(unit),
            "slots rl:0,1,2,3,4 leg rl=0xf equipment2=0x1 reason[ +1  destroyed Hip (this turn)] "
            "reason[ +1  destroyed Upper Leg Actuator (this turn)] reason[ +1  destroyed Lower Leg Actuator (this turn)] "
            "reason[ +1  destroyed Foot Actuator (this turn)] modifier=4 text[Right Leg destroyed] lost rl");
}

// The blast is 5 shots of 20 points, 100 in all, and goes straight into the structure past the
// armour. The left torso absorbs its 12 points and passes on 88, the center torso absorbs 16, and
// the remaining 72 have nowhere to go. The critical rolls for the two damaged locations come after
// the transfers and the pilot's roll comes last, so the dice are queued in that order.
TEST(AmmoExplosion, ARolledHitSetsOffTheBinThroughTheTorsoIntoTheCenter) {
  design_config unit = make_mech();
  scripted_random dice;
  dice.expect_dice(6, {4, 4});  // one critical
  dice.expect(12, 0);           // the AC/20 bin
  dice.expect_dice(6, {1, 1});  // critical roll of the left torso
  dice.expect_dice(6, {1, 2});  // and of the center torso
  dice.expect_dice(6, {3, 3});  // the pilot's consciousness
  string2 report;
  roll_critical_hits(unit, report, loc_lt);
  EXPECT_STREQ(report.text,
               "critical hit to location Left Torso:\n"
               "rolling how many criticals section will take: 2W6 = 8 -> 1 criticals\n"
               "hit goes to slot 1 Ammo (AC/20)\n"
               "ammo explosion in \"Left Torso\":\n"
               "5 shots of Ammo (AC/20) = 100 points\n"
               "total damage 100 points\n"
               "complete internalstructure destroyed\n"
               "section destroyed: Left Torso\n"
               "section also destroyed: Left Arm\n"
               "transfering 88 points damage to Center Torso\n"
               "complete internalstructure destroyed\n"
               "section destroyed: Center Torso\n"
               "could not transfer 72 points... mech out of game.\n"
               "damaged during ammo exp: Left Torso -> critical hit\n"
               "critical hit to location Left Torso:\nsection already destroyed, no criticals\n"
               "damaged during ammo exp: Center Torso -> critical hit\n"
               "critical hit to location Center Torso:\nsection already destroyed, no criticals\n"
               "ammo explosion. pilotrix takes 2 points of damage. pilotrix has taken 2 points damage and needs a roll "
               "of 5 to be conscious. roll (2D6) 6 => pilotrix is conscious.\n\n");
  EXPECT_EQ(hit_state(unit),
            "slots ct:0,1,2,3,4,5,6,7,8,9 slots lt:0,1,2,3 slots la:0,1,2,3,4 arm la=0xf engine0=0x3f gyro=0xf "
            "weapon0=0x1 bin0=1 equipment0=0x1 sink0=0x3 reason[ +3  gyroscope hit (this round)] modifier=3 "
            "text[gyroscope destroyed] lost ct lost lt lost la pilot 2/1 turn damage 100");
  // Just the 16 points the structure could take are recorded, while the turn damage in the state
  // above keeps the full 100.
  EXPECT_EQ(armor_value(unit, loc_ct, armor_structure_damage), 16);
  EXPECT_EQ(unit.operational, 0);
}

// One AC/10 shot of 10 points meets an arm with 8 points of structure, so 2 go on into the
// structure of the left torso. The torso's sum of 5 and the pilot's 2 in the report also show that
// the lost arm used up its own two dice before them.
TEST(AmmoExplosion, AnArmsBlastGoesOnIntoTheSideTorso) {
  design_config unit = make_mech();
  add_bin(unit, "ac10", loc_la);
  // The new bins follow the three the unit already has, so they get the indices 3 and 4. Nine
  // shots used leave a single one to explode.
  unit.ammunition[3].shots_used = 9;
  add_slot(unit, loc_la, "Ammo (AC/10)", component_ref(component_ammunition, 3, 0, 0));
  add_bin(unit, "ac20", loc_la);
  unit.ammunition[4].shots_used = 5;
  add_slot(unit, loc_la, "Ammo (AC/20)", component_ref(component_ammunition, 4, 0, 0));
  scripted_random dice;
  dice.expect_dice(6, {6, 6});  // critical roll of the arm, gone
  dice.expect_dice(6, {2, 3});  // of the torso: none
  dice.expect_dice(6, {1, 1});  // the pilot stays out
  string2 report;
  // The ammunition code picks which kind goes off and puts its name into the first line of the
  // report. The calls with -1 get a first line without a name.
  explode_ammo_slot(unit, report, loc_la, ammo_code::find_string("ac10"));
  EXPECT_STREQ(report.text,
               "ammo explosion of \"Ammo (AC/10)\" in \"Left Arm\":\n"
               "1 shots of Ammo (AC/10) = 10 points\n"
               "total damage 10 points\n"
               "complete internalstructure destroyed\n"
               "section destroyed: Left Arm\n"
               "transfering 2 points damage to Left Torso\n"
               "damaged during ammo exp: Left Arm -> critical hit\n"
               "critical hit to location Left Arm:\nsection already destroyed, no criticals\n"
               "damaged during ammo exp: Left Torso -> critical hit\n"
               "critical hit to location Left Torso:\n"
               "rolling how many criticals section will take: 2W6 = 5 -> 0 criticals\n"
               "ammo explosion. pilotrix takes 2 points of damage. pilotrix has taken 2 points damage and needs a roll "
               "of 5 to be conscious. roll (2D6) 2 => pilotrix is unconscious.\n\n");
  EXPECT_EQ(armor_value(unit, loc_lt, armor_structure_damage), 2);
  EXPECT_EQ(armor_value(unit, loc_lt, armor_front_damage), 0);
  // The empty AC/20 bin of another type went with its section, the other
  // bins of the torso stay.
  EXPECT_EQ(unit.ammunition[4].bin.hits, 1);
  EXPECT_EQ(unit.ammunition[0].bin.hits, 0);
  // The turn damage counts the whole blast of 10 points, not the sum left over after the arm.
  EXPECT_EQ(unit.turn_damage, 10);
}

TEST(AmmoExplosion, DamageReachingADestroyedLocationPassesOnWithoutDestroyingItAgain) {
  design_config unit = make_mech();
  unit.slots[loc_ct].intact = 0;
  // A lost location normally stands at full structure damage, so the setup writes the 16 along
  // with the flag. The check at the end would notice points added to it a second time.
  unit.armor.table[loc_ct][armor_structure_damage] = 16;
  add_bin(unit, "ac20", loc_h);
  unit.ammunition[3].shots_used = 4;
  add_slot(unit, loc_h, "Ammo (AC/20)", component_ref(component_ammunition, 3, 0, 0));
  scripted_random dice;
  // One pair of dice is enough. The center torso took no damage and gets no critical roll, and the
  // pilot died with the head, so there is no roll for consciousness.
  dice.expect_dice(6, {5, 5});  // critical roll of the head, gone
  string2 report;
  // One shot of 20 points meets 3 points of head structure, which leaves 17 for the center torso.
  // As that is already lost, the same 17 points are reported as not transferable.
  explode_ammo_slot(unit, report, loc_h, -1);
  EXPECT_STREQ(report.text,
               "ammo explosion in \"Head\":\n"
               "1 shots of Ammo (AC/20) = 20 points\n"
               "total damage 20 points\n"
               "complete internalstructure destroyed\n"
               "pilotrix was killed.\n"
               "section destroyed: Head\n"
               "transfering 17 points damage to Center Torso\n"
               "could not transfer 17 points... mech out of game.\n"
               "damaged during ammo exp: Head -> critical hit\n"
               "critical hit to location Head:\nsection already destroyed, no criticals\n"
               "ammo explosion. pilotrix is already dead.\n\n");
  EXPECT_EQ(armor_value(unit, loc_ct, armor_structure_damage), 16);
}

// Here the explosion is called directly, while a hit on such a bin would not start one. Even with
// 0 points the torso gets its critical roll and the pilot a roll for consciousness, so both pairs
// of dice are needed.
TEST(AmmoExplosion, BinsWithoutExplosionValueGiveNoPoints) {
  int no_value = -1;
  for (int i = 0; i < ammo_table.count(); ++i) {
    if (ammo_rows()[i].explosion_damage < 0 && ammo_rows()[i].shots_per_ton > 0) no_value = i;
  }
  ASSERT_GE(no_value, 0);
  design_config unit = make_mech();
  unit.ammunition[0].code = no_value;
  unit.ammunition[0].shots = 3;
  scripted_random dice;
  dice.expect_dice(6, {1, 2});  // critical roll of the torso: none
  dice.expect_dice(6, {4, 4});  // the pilot
  string2 report;
  explode_ammo_slot(unit, report, loc_lt, -1);
  // Ammunition without explosion value gets no "= points" part and no line break after its name,
  // so the total follows on the same line. The name is read from the table because the row was
  // found by searching.
  std::string expected = "ammo explosion in \"Left Torso\":\n3 shots of ";
  expected += text_of(ammo_rows()[no_value].texts[1]);
  expected += " total damage 0 points\n";
  // Just the beginning is compared; the lines for the critical roll and the pilot follow it.
  EXPECT_EQ(std::string(report.text).substr(0, expected.size()), expected);
  EXPECT_EQ(armor_value(unit, loc_lt, armor_structure_damage), 0);
  EXPECT_EQ(unit.ammunition[0].bin.hits, 1);
}

}  // namespace

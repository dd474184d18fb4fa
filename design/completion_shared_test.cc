/*
 * Checks the helpers that completion steps share: recording of used overrides, location checks,
 * rounding, slot order, dice odds and message text. A design built by placement_design carries the
 * state that the first groups change: the used list of its current part, its message buffer and
 * its weight tolerance. An override must be set in the design before a rule is asked about,
 * because rule_overridden both answers and records. The sorting, odds and message tests need no
 * design.
 */
#include "design/completion_shared.h"

#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"
#include "lib/exact_stderr.h"
#include "tables/rule_table.h"

namespace {

// Keys are appended in call order, and one that is already a word of the list is passed over, so
// the doubled engine_waste shows up once.
TEST(UsedOverrides, RecordedOnceAndOnlyForAConfiguration) {
  placement_design d(design_mech);
  d.record_used_override(rule_engine_waste);
  d.record_used_override(rule_engine_waste);
  d.record_used_override(rule_artemis_split);
  EXPECT_STREQ(d.used(), "engine_waste,artemis_split");
  d.record_used_overrides(list_code("artemis_split,weapeq_split"));
  EXPECT_STREQ(d.used(), "engine_waste,artemis_split,weapeq_split");

  d.current_part = -1;  // the base design alone records nothing
  d.record_used_override(rule_centauran_jump);
  EXPECT_STREQ(d.used(), "engine_waste,artemis_split,weapeq_split");
}

TEST(UsedOverrides, AKeyThatDoesNotFitIsLeftOutWhole) {
  placement_design d(design_mech);
  // The filler has to leave less room than a comma, the key and the terminating null need
  // together. If used_overrides grew enough, the key would fit and this expectation would fail.
  std::string full(240, 'x');
  snprintf(d.parts[0].used_overrides, sizeof d.parts[0].used_overrides, "%s", full.c_str());
  d.record_used_override(rule_mech_doubleengine_internalheatsinks);
  EXPECT_EQ(std::string(d.used()), full);
}

TEST(UsedOverrides, RuleOverriddenOnlyWhenListed) {
  placement_design d(design_mech);
  d.override_rules("weapeq_split,artemis");
  // Keys are compared as whole words: weapeq_split in the list does not override
  // weapeq_split_three, and a rule found not overridden is not recorded either.
  EXPECT_EQ(d.rule_overridden(rule_weapeq_split_three), 0);
  EXPECT_EQ(d.rule_overridden(rule_artemis), 1);
  EXPECT_STREQ(d.used(), "artemis");
}

// A mask of -1 has all bits set, so it stands for no restriction on the location. A result of 100
// comes with a rule record in the message.
struct location_case {
  const char* allowed;
  const char* where;
  const char* overrides;
  int result;
  int mask;
  int override_used;
  const char* message;
  const char* used;
};

TEST(CheckLocationRule, Cases) {
  const int torsos = 1 << loc_ct | 1 << loc_lt | 1 << loc_rt;
  // "any" is skipped by the check, so it passes beside rt. In the failing case la is outside the
  // list, yet the mask still holds the three torsos, since it is set before the locations are
  // walked.
  const location_case cases[] = {
      {nullptr, "la", "", 0, -1, 0, "", ""},
      {"", "la", "", 0, -1, 0, "", ""},
      {"ct,lt,rt", "rt,lt", "", 0, torsos, 0, "", ""},
      {"ct,lt,rt", "rt,any", "", 0, torsos, 0, "", ""},
      {"ct,lt,rt", "rt,la", "", 100, torsos, 0,
       ";;m:coolant must be placed in any torso location.;;t:rule;;r:mech_coolant_location", ""},
      {"ct,lt,rt", "rt,la", "mech_coolant_location", 0, -1, 1, "", "mech_coolant_location"},
      // overridden: the mask opens and the rule counts as used even without a stray location
      {"ct,lt,rt", "ct", "mech_coolant_location", 0, -1, 1, "", "mech_coolant_location"},
  };
  for (const location_case& c : cases) {
    SCOPED_TRACE(std::string(c.allowed ? c.allowed : "null") + " / " + c.where + " / " + c.overrides);
    placement_design d(design_mech);
    d.override_rules(c.overrides);
    // 12345 matches no expected mask, so a path that forgot to set the mask would show. The used
    // flag must start at 0, because the check only ever raises it.
    int mask = 12345;
    int used = 0;
    EXPECT_EQ(d.check_location_rule(mask, d.message, "coolant", c.allowed, rule_mech_coolant_location,
                                    locations_of(c.where), used),
              c.result);
    EXPECT_EQ(mask, c.mask);
    EXPECT_EQ(used, c.override_used);
    EXPECT_STREQ(d.message, c.message);
    EXPECT_STREQ(d.used(), c.used);
  }
}

// A list written anew where another stood is checked by its own words, and
// the first list again by its own.
TEST(CheckLocationRule, ListRewrittenInPlace) {
  placement_design d(design_mech);
  // One buffer serves all steps, so the address stays the same while the text changes. Masks are
  // remembered by address and text; a lookup by address alone would return the mask of the
  // previous step.
  char allowed[32];
  struct {
    const char* list;
    int result;
    int mask;
  } steps[] = {
      {"la,ra", 100, 1 << loc_la | 1 << loc_ra},
      {"lt", 0, 1 << loc_lt},
      {"la,ra", 100, 1 << loc_la | 1 << loc_ra},
      {"lt,rt", 0, 1 << loc_lt | 1 << loc_rt},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.list);
    snprintf(allowed, sizeof allowed, "%s", step.list);
    int mask = 0;
    int used = 0;
    // Rule records are appended to the message, so the one left by a failing step is cleared
    // first.
    d.message[0] = '\0';
    EXPECT_EQ(d.check_location_rule(mask, d.message, "coolant", allowed, rule_mech_coolant_location,
                                    locations_of("lt"), used),
              step.result);
    EXPECT_EQ(mask, step.mask);
  }
}

TEST(Rounding, HardRaisesTheWeightSoftAddsTolerance) {
  placement_design d(design_mech);
  // 6666 leaves 166 over a multiple of 500, so 334 is missing to 7000. Mode 1 adds it to the
  // weight, mode 0 to the tolerance.
  int weight = 6666;
  d.round_up_weight(weight, 500, 1);
  EXPECT_EQ(weight, 7000);
  EXPECT_EQ(d.weight_tolerance, 0);
  weight = 6666;
  d.round_up_weight(weight, 500, 0);
  EXPECT_EQ(weight, 6666);
  EXPECT_EQ(d.weight_tolerance, 334);
  // An exact multiple must stay as it is; without the remainder test a full step of 500 would be
  // added. The tolerance keeps the 334 from the call before.
  weight = 7000;
  d.round_up_weight(weight, 500, 1);
  EXPECT_EQ(weight, 7000);
  EXPECT_EQ(d.weight_tolerance, 334);
}

TEST(RoundingDeathTest, UnknownModeIsInternal) {
  placement_design d(design_mech);
  int weight = 1;
  // Only modes 0 and 1 exist. The pattern leaves the line number open but fixes the file name, so
  // moving add_rounding to another file means changing it here.
  EXPECT_EXIT(d.add_rounding(weight, 1, 2), testing::ExitedWithCode(255),
              "^panic in completion_shared\\.cc in line [0-9]+\n$");
}

TEST(SlotOrder, KindIndexThenBothHalvesOfTheSubIndex) {
  location_slots slots;
  // 0x10000 has upper half 1 and lower half 0, so it sorts after 3, whose upper half is 0. The
  // upper half is signed: -0x10000 gives -1 and comes first.
  const component_ref refs[] = {
      {9, 0, 0, 0}, {7, 2, 0, 0}, {7, 1, 0x10000, 0}, {7, 1, 3, 0}, {7, 1, 1, 0}, {7, 1, -0x10000, 0},
  };
  for (const component_ref& ref : refs) slots.entries.insert(-1).ref = ref;
  slots.entries.sort(compare_slot_entries);
  std::string order;
  for (int i = 0; i < slots.entries.count; ++i) {
    const component_ref& r = slots.entries[i].ref;
    order += std::to_string(r.kind) + "/" + std::to_string(r.index) + "/" +
             std::to_string(r.sub_index) + " ";
  }
  EXPECT_EQ(order, "7/1/-65536 7/1/1 7/1/3 7/1/65536 7/2/0 9/0/0 ");
}

TEST(Chance2d6, Table) {
  // The index is the number to reach. For 3 only a double one fails, leaving 35 of 36; up to 2
  // every throw succeeds, and from 13 on none does.
  const int expected[] = {36, 36, 36, 35, 33, 30, 26, 21, 15, 10, 6, 3, 1, 0, 0};
  for (int n = 0; n <= 14; ++n) EXPECT_EQ(chance_2d6(n), expected[n]) << n;
}

// Names and labels as the tables hold them, each kind of markup once.
TEST(MessageItemName, ResolvesEveryMarkupOfTheTables) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"Medium Laser", "Medium Laser"},
      {"#wEndoSteel", "EndoSteel"},
      {"C$^3$ Slave", "C^3 Slave"},
      {"[d:%d ]C$^3$ Slave[p:s]", "C^3 Slave"},
      {"[d:%d ]Gyroscope[p:s]", "Gyroscope"},
      {"X:LRM-15 Artemis IV;1:Artemis IV FCS", "LRM-15 Artemis IV"},
  };
  for (const auto& c : cases) EXPECT_STREQ(message_item_name(c.text).text, c.shown) << c.text;
}

TEST(DesignMessage, ReplacesTheBufferAndKeepsRecordsWhole) {
  // The old record must vanish. In the value, "|" turns into "/" and ";;" into ",;", so an item
  // name cannot start a record of its own.
  char message[design_message_size] = ";;m:old";
  write_design_message(message, "equipment \"%s\" can't be used twice.", "a|b;;c");
  EXPECT_STREQ(message, ";;m:equipment \"a/b,;c\" can't be used twice.");
  report_rule(message, rule_weapeq_split_three);
  EXPECT_STREQ(message,
               ";;m:equipment \"a/b,;c\" can't be used twice.;;m:can't split weapon/equipment in "
               "three parts.;;t:rule;;r:weapeq_split_three");
}

}  // namespace

// Merging the common part and a pod part into a configuration.

#include <gtest/gtest.h>

#include <string>

#include "design/design_config.h"
#include "design/fixed_text.h"
#include "readout/availability_test_support.h"
#include "tables/actuator_tables.h"
#include "tables/location_table.h"

namespace {

// The dynamic marker is not a table row, so it must be caught before arm_table is indexed.
std::string arm_code_of(int row) { return row == arm_dynamic ? "dynamic" : arm_table[row].code; }

// Runs one configuration through three merges, each working on the result of the one before.
TEST(MergePart, AvailabilityIsTheIntersection) {
  design_config config;
  design_part common;
  common.availability = availability_of("all@3052/7 com@3025 all@2750!");
  design_part pod;
  pod.part_kind = part_pod;
  pod.availability = availability_of("com,tar@3030");

  config.merge_part(common);
  // The configuration has no entries before this merge, so it takes over all three of the part's,
  // now in rising order of the number after the @.
  EXPECT_EQ(text_of(config.availability), "all@2750! com@3025 all@3052/7");
  // The part keeps its own list, in its own order.
  EXPECT_EQ(text_of(common.availability), "all@3052/7 com@3025 all@2750!");
  // Entry 1 is com@3025 in both lists, so the inequality is about storage, not content: the
  // configuration must hold its own copy.
  EXPECT_NE(config.availability[1].groups, common.availability[1].groups);

  config.merge_part(pod);
  // The pod gives nothing before 3030, so the 2750 entry goes and com@3025 moves up to 3030; from
  // 3052 on, all is narrowed to com,tar.
  EXPECT_EQ(text_of(config.availability), "com@3030 com,tar@3052/7");
  EXPECT_EQ(text_of(pod.availability), "com,tar@3030");

  design_part without_entries;
  without_entries.part_kind = part_pod;
  // A part without entries must not empty the list, as a plain intersection with nothing would.
  config.merge_part(without_entries);
  EXPECT_EQ(text_of(config.availability), "com@3030 com,tar@3052/7");
}

TEST(MergePart, PodWithoutAvailabilityKeepsTheCommonList) {
  design_config config;
  design_part common;
  common.availability = availability_of("ost@3000");
  design_part pod;
  pod.part_kind = part_pod;
  config.merge_part(common);
  // The pod's list is empty, so this merge skips the intersection, and the expected text is what
  // the common part's merge alone produced.
  config.merge_part(pod);
  EXPECT_EQ(text_of(config.availability), "ost@3000 ofr@3057/3/12");
}

void add_weapon(design_part& part, int code) { part.weapons.insert(-1).code = code; }

// The part kind is left at its default, which merge_part must take as the common part for the base
// heat sink counts to be set. Fields left empty here, such as tt_system and used_overrides, show
// that the pod can supply them alone.
void fill_common(design_part& common) {
  add_weapon(common, 0);
  add_weapon(common, 1);
  common.ammunition.insert(-1).code = 0;
  common.equipment.insert(-1).code = 0;
  common.heat_sink_locations.insert(-1).location = loc_la;
  common.heat_sink_locations.insert(-1).location = loc_ra;
  common.heat_sinks = 10;
  common.heat_sink_model = "double";
  common.override_weight = 50000;
  set_fixed_text(common.override_rules, "armor");
  set_fixed_text(common.effective_overrides, "armor");
  common.sources.insert(-1) = "tr";
  common.source_ref = "p. 12";
  common.source_author = "Ann";
  common.source_time = "3050";
  common.picture_urls.insert(-1) = "first.png";
  common.producers.insert(-1) = "Firm";
  common.com_system = "Com One";
  common.battle_computer = "Bat One";
  set_fixed_text(common.source_line.line, "common line");
  common.source_line.number = 3;
  common.cost = 1000;
  common.combat_value = 50;
  common.arm_hits[loc_la] = 1;
  common.leg_hits[loc_ll] = 2;
}

// Leaves out the heat sink model, override weight, sources, producers, reference, time and cost,
// so the test sees which common values survive a silent pod and which are replaced. Fields given
// in both parts, such as battle_computer, show that the pod wins.
void fill_pod(design_part& pod) {
  pod.part_kind = part_pod;
  add_weapon(pod, 2);
  pod.equipment.insert(-1).code = 1;
  pod.heat_sink_locations.insert(-1).location = loc_ll;
  pod.heat_sinks = 2;
  set_fixed_text(pod.override_rules, "slots");
  set_fixed_text(pod.effective_overrides, "slots");
  set_fixed_text(pod.used_overrides, "slots");
  set_fixed_text(pod.configuration_name, "Prime");
  pod.source_author = "Bo";
  pod.picture_urls.insert(-1) = "second.png";
  pod.tt_system = "Tt Two";
  pod.battle_computer = "Bat Two";
  set_fixed_text(pod.source_line.line, "pod line");
  pod.source_line.number = 9;
  pod.combat_value = 70;
  pod.arm_hits[loc_la] = 4;
  pod.leg_hits[loc_ll] = 1;
}

// Takes each merging rule through two full merges; the expected values follow from fill_common and
// fill_pod, so a change there must be carried over here.
TEST(MergePart, CommonPartThenPod) {
  design_config config;
  design_part common;
  design_part pod;
  fill_common(common);
  fill_pod(pod);
  config.merge_part(common);
  config.merge_part(pod);

  // Items are appended in merge order.
  ASSERT_EQ(config.weapons.count, 3);
  // Codes 0 and 1 come from the common part and 2 from the pod, so code and index agree only if
  // the order was kept.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(config.weapons[i].code, i);
  EXPECT_EQ(config.ammunition.count, 1);
  ASSERT_EQ(config.equipment.count, 2);
  EXPECT_EQ(config.equipment[1].code, 1);
  ASSERT_EQ(config.heat_sink_locations.count, 3);
  EXPECT_EQ(config.heat_sink_locations[2].location, loc_ll);

  // The base heat sinks are the common part's alone; the count is the sum.
  EXPECT_EQ(config.base_heat_sinks, 10);
  // The pod's location is the third in the merged list but must not count towards the base.
  EXPECT_EQ(config.base_heat_sink_locations, 2);
  EXPECT_EQ(config.heat_sinks, 12);
  EXPECT_STREQ(config.heat_sink_model.text, "double");  // the pod names none

  EXPECT_STREQ(config.names.configuration, "Prime");
  EXPECT_EQ(config.override_weight, 50000);  // the pod declares none
  EXPECT_STREQ(config.override_rules, "armor,slots");
  EXPECT_STREQ(config.effective_overrides, "armor,slots");
  // Only the pod has an entry here, so no comma may stand before it.
  EXPECT_STREQ(config.used_overrides, "slots");

  ASSERT_EQ(config.sources.count, 1);  // kept: the pod gives none
  EXPECT_STREQ(config.sources[0].text(), "tr");
  // Always the last part's, even empty.
  EXPECT_STREQ(config.source_ref.text, "");
  EXPECT_STREQ(config.source_author.text, "Bo");
  EXPECT_STREQ(config.source_time.text, "");
  ASSERT_EQ(config.picture_urls.count, 2);
  EXPECT_STREQ(config.picture_urls[0].text, "first.png");
  EXPECT_STREQ(config.picture_urls[1].text, "second.png");
  ASSERT_EQ(config.producers.count, 1);
  EXPECT_STREQ(config.producers[0].text, "Firm");

  EXPECT_STREQ(config.com_system.text, "Com One");
  EXPECT_STREQ(config.tt_system.text, "Tt Two");
  EXPECT_STREQ(config.battle_computer.text, "Bat Two");

  EXPECT_STREQ(config.source_line.line, "pod line");
  EXPECT_EQ(config.source_line.number, 9);
  // The pod's unset cost of -1 replaces the common part's 1000; unlike the override weight, it is
  // copied without a test.
  EXPECT_EQ(config.cost, -1);
  EXPECT_EQ(config.combat_value, 70);
  // 1 from the common part and 4 from the pod share no bit and unite to 5; at the leg, 2 and 1
  // give 3.
  EXPECT_EQ(config.arm_hits[loc_la], 5);
  EXPECT_EQ(config.leg_hits[loc_ll], 3);

  // The parts are left as they were.
  EXPECT_EQ(common.weapons.count, 2);
  EXPECT_EQ(pod.weapons.count, 1);
}

// Here the pod does bring sources and producers, and they must take the place of the common lists
// instead of being appended.
TEST(MergePart, ListsReplacedOnlyByPartsThatHaveThem) {
  design_config config;
  design_part common;
  fill_common(common);
  design_part pod;
  pod.part_kind = part_pod;
  pod.sources.insert(-1) = "tro,ms";
  pod.producers.insert(-1) = "Other Firm";
  pod.producers.insert(-1) = "Third Firm";
  config.merge_part(common);
  config.merge_part(pod);
  // The count stays 1 because "tro,ms" is a single entry that contains a comma, and the common
  // part's "tr" is gone.
  ASSERT_EQ(config.sources.count, 1);
  EXPECT_STREQ(config.sources[0].text(), "tro,ms");
  ASSERT_EQ(config.producers.count, 2);
  EXPECT_STREQ(config.producers[0].text, "Other Firm");
  // Pictures are appended, so a pod without any leaves the common part's one in place.
  EXPECT_EQ(config.picture_urls.count, 1);
}

// Covers the four combinations of a given and a missing (-1) weight. The third shows that a
// missing weight does not erase, the fourth that the part's weight wins when both are given.
TEST(MergePart, OverrideWeight) {
  struct {
    int config, part, merged;
  } cases[] = {
      {-1, -1, -1},
      {-1, 40000, 40000},
      {50000, -1, 50000},
      {50000, 40000, 40000},
  };
  for (const auto& c : cases) {
    design_config config;
    config.override_weight = c.config;
    design_part part;
    part.override_weight = c.part;
    config.merge_part(part);
    EXPECT_EQ(config.override_weight, c.merged) << c.config << " " << c.part;
  }
}

// Each case is one merge at the left arm, starting from the arm type written into the
// configuration.
TEST(MergePart, ArmActuators) {
  // arm_type holds rows of the arm table, not counts, so the row for three actuators has to be
  // looked up.
  int arm3 = arm_code::find_count(3);
  // A change of -2 on an unset arm counts down from the complete five to arm3. After a dynamic arm
  // the size of the change plays no part, so -1 gives arm5 and not arm4.
  struct {
    int arm_type;  // before the merge; -1 not yet set
    int change;    // the part's change at the left arm
    const char* merged;
  } cases[] = {
      {-1, 0, "arm5"},  // a standard arm
      {-1, -2, "arm3"},
      {-1, arm_dynamic, "dynamic"},
      {arm_dynamic, -1, "arm5"},  // a fixed change ends the dynamic arm
      {arm3, 1, "arm4"},
      {arm3, 0, "arm3"},
  };
  for (const auto& c : cases) {
    design_config config;
    config.arm_type[loc_la] = c.arm_type;
    design_part part;
    part.arm_change[loc_la] = c.change;
    config.merge_part(part);
    EXPECT_EQ(arm_code_of(config.arm_type[loc_la]), c.merged) << c.arm_type << " " << c.change;
    // The right arm has neither a type nor a change, yet the merge must still settle it as a
    // complete arm.
    EXPECT_EQ(arm_code_of(config.arm_type[loc_ra]), "arm5");
  }
}

}  // namespace

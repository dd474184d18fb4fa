/*
 * Runs place_fixed_slots on small designs from the placement fixture and checks what it returns,
 * writes and places. The first test walks a table of legal and illegal hits and cockpit locations,
 * the second follows single hit bits to slot entries, and the third inspects the labels. Each
 * design gets its cockpit reset before anything is placed, and hits or locations are set after
 * that.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"

namespace {

TEST(FixedSlots, CockpitGyroscopeAndActuators) {
  // One row sets the inputs and gives the expected return value, message and slot summary. In the
  // failing rows the summary holds what was placed before the failure, which pins down the order
  // of the checks.
  struct fixed_case {
    const char* cockpit_at;
    int cockpit_hits, gyro_hits, la_hits, ll_hits;
    int result;
    const char* message;
    const char* placed;
  };
  // The second row hits the last legal slot of each part: bit 4 of five cockpit slots, bit 3 of
  // the gyroscope, bit 2 of three left arm actuators and bit 3 of the left leg. The illegal rows
  // go one bit further.
  const fixed_case cases[] = {
      {"", 0, 0, 0, 0, 0, "", "h=5 ct=4 la=3 ra=4 ll=4 rl=4"},
      {"rt", 0b10001, 0b1000, 0b100, 0b1000, 0, "", "ct=4 rt=5 la=3 ra=4 ll=4 rl=4"},
      {"ct", 0, 0, 0, 0, 100, ";;m:the cockpit cannot be relocated to \"ct\".", ""},
      {"", 1 << 5, 0, 0, 0, 2, ";;m:illegal cockpit hit.", ""},
      {"", 0, 1 << 4, 0, 0, 2, ";;m:illegal gyroscope hit.", "h=5"},
      {"", 0, 0, 8, 0, 2, ";;m:illegal hit in left arm", "h=5 ct=4"},
      {"", 0, 0, 0, 1 << 4, 2, ";;m:illegal hit in ll", "h=5 ct=4 la=3 ra=4"},
  };
  for (const fixed_case& c : cases) {
    // A fresh design per row keeps slots and messages of one case out of the next.
    placement_design d(design_mech);
    d.config.cockpit.reset(0);
    d.config.cockpit.where = locations_of(c.cockpit_at);
    d.config.cockpit.where.hits = c.cockpit_hits;
    d.config.gyro_hits = c.gyro_hits;
    d.config.arm_hits[loc_la] = c.la_hits;
    d.config.leg_hits[loc_ll] = c.ll_hits;
    EXPECT_EQ(d.place_fixed_slots(d.message), c.result) << c.message;
    EXPECT_STREQ(d.message, c.message);
    EXPECT_EQ(d.placed(), c.placed) << c.message;
    if (c.result == 0) {
      EXPECT_EQ(d.config.legs, 2);
      EXPECT_EQ(d.queue.count, 0);
    }
  }
}

TEST(FixedSlots, HitsFollowTheirSlots) {
  placement_design d(design_mech);
  d.config.cockpit.reset(0);
  // Bits 0 and 4 are set, so the first and fifth head entries must be hit and the second must not.
  d.config.cockpit.where.hits = 0b10001;
  d.config.leg_hits[loc_rl] = 0b10;
  ASSERT_EQ(d.place_fixed_slots(d.message), 0);
  EXPECT_EQ(d.config.slots[loc_h].entries[0].ref.value, 1);
  EXPECT_EQ(d.config.slots[loc_h].entries[1].ref.value, 0);
  EXPECT_EQ(d.config.slots[loc_h].entries[4].ref.value, 1);
  EXPECT_EQ(d.config.slots[loc_rl].entries[1].ref.value, 1);
  EXPECT_EQ(d.config.slots[loc_rl].entries[0].ref.value, 0);
}

// The record sheet, the data sheet and the overfull-location message show
// slot labels as they stand (after the "#x" marks): none may hold the count
// markup of a readout name.
TEST(FixedSlots, LabelsCarryNoCountMarkup) {
  placement_design d(design_mech);
  d.config.cockpit.reset(0);
  ASSERT_EQ(d.place_fixed_slots(d.message), 0);
  for (int l = 0; l < location_count; ++l) {
    for (int i = 0; i < d.config.slots[l].entries.count; ++i) {
      const char* label = d.config.slots[l].entries[i].label;
      EXPECT_EQ(std::string(label).find('['), std::string::npos) << location_table[l].code << " " << i;
    }
  }
  const location_slots& ct = d.config.slots[loc_ct];
  // The count is asserted before the loop, since the label and kind checks below would pass
  // unnoticed on an empty list.
  ASSERT_EQ(ct.entries.count, 4);
  for (int i = 0; i < ct.entries.count; ++i) {
    EXPECT_STREQ(ct.entries[i].label, "#lGyroscope");
    EXPECT_EQ(ct.entries[i].ref.kind, component_gyroscope);
  }
}

}  // namespace

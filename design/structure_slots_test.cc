/*
 * Checks how the slots of internal structure and musculature are divided between the locations a
 * design gives and the placement queue. A table of cases covers short and surplus location lists,
 * with and without the rule override, and a second test follows the hit bits through both paths.
 * Each case builds a fresh design, so slots, queue and used overrides do not carry over.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"

namespace {

constexpr int endo_steel = 1;  // 14 slots
constexpr int tsm = 2;         // 6 slots

TEST(StructureSlots, GivenLocationsPlacedRestQueuedOrDropped) {
  struct slot_case {
    const char* structure;
    int structure_hits;
    const char* muscles;
    const char* overrides;
    int result;
    const char* message;
    const char* placed;
    int queued;
    const char* used;
  };
  // In the first case 14 - 3 structure slots and all 6 muscle slots wait. In the second the
  // override drops the 11 structure slots, while the muscles, whose own rule is not overridden,
  // still queue 6 - 2 = 4.
  const slot_case cases[] = {
      {"la,ra,ct", 0b100, "", "", 0, "", "ct=1 la=1 ra=1", 11 + 6, ""},
      {"la,ra,ct", 0, "ll,rl", "istruct_size", 0, "", "ct=1 la=1 ra=1 ll=1 rl=1", 4, "istruct_size"},
      {"h,h,h,ct,ct,ct,ct,ct,ct,ct,ct,ct,ct,ct,ct", 0, "", "", 2,
       ";;m:internal structure needs 14 critical slots, you specified 15 locations.;;t:rule;;r:istruct_size",
       "", 0, ""},
      {"", 0, "la,la,la,la,la,la,la", "", 2,
       ";;m:musculature needs 6 critical slots, you specified 7 locations.;;t:rule;;r:muscle_size", "", 14, ""},
      {"", 0, "la,la,la,la,la,la,la", "muscle_size", 0, "", "la=7", 14, "muscle_size"},
  };
  for (const slot_case& c : cases) {
    placement_design d(design_mech);
    d.config.internal_structure.reset(endo_steel);
    d.config.internal_structure.where = locations_of(c.structure);
    // Set after the locations, because assigning them replaces the hits too.
    d.config.internal_structure.where.hits = c.structure_hits;
    d.config.muscles.reset(tsm);
    d.config.muscles.where = locations_of(c.muscles);
    d.override_rules(c.overrides);
    EXPECT_EQ(d.place_structure_slots(d.message, d.queue), c.result) << c.structure << " " << c.muscles;
    EXPECT_STREQ(d.message, c.message);
    EXPECT_EQ(d.placed(), c.placed) << c.structure << " " << c.muscles;
    EXPECT_EQ(d.queue.count, c.queued) << c.structure << " " << c.muscles;
    EXPECT_STREQ(d.used(), c.used);
  }
}

TEST(StructureSlots, HitBitsFollowTheirSlots) {
  placement_design d(design_mech);
  d.config.internal_structure.reset(endo_steel);
  d.config.internal_structure.where = locations_of("la,ra");
  // Bit 0 is clear for la, bit 1 marks ra, and bit 2 marks the third slot, the first one queued.
  d.config.internal_structure.where.hits = 0b110;
  d.config.muscles.reset(0);
  ASSERT_EQ(d.place_structure_slots(d.message, d.queue), 0);
  EXPECT_EQ(d.config.slots[loc_la].entries[0].ref.value, 0);
  EXPECT_EQ(d.config.slots[loc_ra].entries[0].ref.value, 1);
  // The 14 structure slots less the two placed; muscle type 0 adds none.
  ASSERT_EQ(d.queue.count, 12);
  EXPECT_EQ(d.queue[0].ref.value, 1);  // slot 3
  EXPECT_EQ(d.queue[0].ref.sub_index, 2);
  EXPECT_EQ(d.queue[1].ref.value, 0);
}

}  // namespace

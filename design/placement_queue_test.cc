/*
 * Puts weapons from the weapon table into fresh configurations and reads back the slot lists:
 * entries, used counts, references and labels. The placement tests call place_item directly, while
 * the queue tests build records with queue_placement and then either place one through
 * place_pending or sort them with compare_placements. Each test has its own configuration and
 * queue, so no test depends on another having run. The last test covers calls that have to end the
 * process with a panic.
 */
#include "design/placement_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "design/design_config.h"
#include "design/placement_fixture.h"
#include "lib/exact_stderr.h"
#include "texts/multi_language_text.h"

namespace {

const void* texts_of(const char* weapon) { return weapon_rows()[weapon_row_of(weapon)].texts; }

// Joins kind, index, sub-index and value with slashes, so one string comparison checks a whole
// reference; the last number is 1 where the position's hit bit was set.
std::string ref_text(const slot_entry& entry) {
  return std::to_string(entry.ref.kind) + "/" + std::to_string(entry.ref.index) + "/" +
         std::to_string(entry.ref.sub_index) + "/" + std::to_string(entry.ref.value);
}

TEST(PlaceItem, MaskPicksThePositionsAndCarriesTheirHitBits) {
  // The 3 passed for slots counts placed positions, not visited ones: the walk covers positions 0
  // to 3 and skips 2. The sub-index still advances over the gap, so it runs 10, 11, 13, and hit
  // bit 3 arrives as the value 1 of the third entry.
  design_config config;
  // take_mask 1011: positions 0, 1 and 3; the hit of position 3 travels with it.
  place_item(config, loc_ct, texts_of("ac5"), component_weapon, 4, 10, 0b1000, 4, 0, 1, 3, 0b1011);
  const location_slots& ct = config.slots[loc_ct];
  ASSERT_EQ(ct.entries.count, 3);
  EXPECT_EQ(ct.used, 3);
  EXPECT_EQ(ref_text(ct.entries[0]), "7/4/10/0");
  EXPECT_EQ(ref_text(ct.entries[1]), "7/4/11/0");
  EXPECT_EQ(ref_text(ct.entries[2]), "7/4/13/1");
}

TEST(PlaceItem, EachSlotHasItsOwnLabel) {
  design_config config;
  // Slot-split label: the launcher slots, then the fire control.
  place_item(config, loc_lt, texts_of("lrm10a"), component_weapon, 0, 0, 0, 3, 2, 1, -1,
             take_all_slots);
  const location_slots& lt = config.slots[loc_lt];
  ASSERT_EQ(lt.entries.count, 3);
  std::string first = lt.entries[0].label;
  std::string last = lt.entries[2].label;
  EXPECT_EQ(std::string(lt.entries[1].label), first);
  EXPECT_NE(last, first);
  // The item number 2 ends up as a suffix on every slot's label, whatever part of the label spec
  // the slot uses.
  EXPECT_EQ(first.substr(first.size() - 3), " #2");
  EXPECT_EQ(last.substr(last.size() - 3), " #2");
  EXPECT_EQ(lt.entries[2].number, 2);
  EXPECT_EQ(lt.entries[0].item, texts_of("lrm10a"));
}

TEST(PlaceItem, LabelsCountFromTheGivenFirstSlot) {
  design_config config;
  // Only the third slot of the Artemis launcher, placed on its own.
  place_item(config, loc_h, texts_of("lrm10a"), component_weapon, 0, 2, 0, 3, 0, 3, 1,
             take_all_slots);
  // The reference for the comparison: all three slots placed from label 1, so its entry 2 carries
  // the third label, which the single slot above reaches with label_start 3.
  design_config whole;
  place_item(whole, loc_h, texts_of("lrm10a"), component_weapon, 0, 0, 0, 3, 0, 1, 3,
             take_all_slots);
  EXPECT_STREQ(config.slots[loc_h].entries[0].label, whole.slots[loc_h].entries[2].label);
}

TEST(PlaceItem, FollowsLinksWithinItsOwnConfiguration) {
  design_config config;
  config.slots[loc_f].link = loc_any;
  config.slots[loc_t].link = loc_f;  // a chain: t -> f -> any
  place_item(config, loc_t, texts_of("ml"), component_weapon, 0, 0, 0, 1, 0, 1, 1, take_all_slots);
  EXPECT_EQ(config.slots[loc_t].entries.count, 0);
  EXPECT_EQ(config.slots[loc_f].entries.count, 0);
  EXPECT_EQ(config.slots[loc_any].used, 1);

  // A copy links to its own lists, never to the original's.
  design_config copy = config;
  place_item(copy, loc_f, texts_of("ml"), component_weapon, 1, 0, 0, 1, 0, 1, 1, take_all_slots);
  // The copy starts with the slot already used in the original and adds one, giving 2, while the
  // original stays at 1.
  EXPECT_EQ(copy.slots[loc_any].used, 2);
  EXPECT_EQ(config.slots[loc_any].used, 1);
}

TEST(PlacementQueue, QueuedRecordsAndPlacingThem) {
  placement_queue queue;
  // Only the address matters here: the record has to hand back the same pointer.
  int chosen = loc_any;
  pending_part& part = queue_placement(queue, texts_of("ac5"), component_weapon, 3, 0, 0b0100, 4,
                                       0, 1, -1, &chosen, 0x30, take_all_slots);
  EXPECT_EQ(part.slots, 4);  // -1: all of them
  EXPECT_EQ(part.count, 4);
  EXPECT_EQ(part.candidates, 0);
  EXPECT_EQ(part.excluded, 0x30);
  EXPECT_EQ(part.location_out, &chosen);
  design_config config;
  // The location is passed in by the caller; the record supplies the rest. Hit bits 0b0100 mark
  // position 2, hence the value 1 in entry 2 below.
  place_pending(config, loc_rt, queue[0]);
  ASSERT_EQ(config.slots[loc_rt].entries.count, 4);
  EXPECT_EQ(ref_text(config.slots[loc_rt].entries[2]), "7/3/2/1");
  clear_placements(queue);
  EXPECT_EQ(queue.count, 0);
}

TEST(PlacementQueue, Order) {
  // The index identifies each record after sorting. The first three tie at 0 candidates, so
  // exclusion and then size decide among them; the fourth has the most slots, 9, yet its 3
  // candidates put it last.
  placement_queue queue;
  queue_placement(queue, nullptr, 7, 0, 0, 0, 2, 0, 1, 2, nullptr, 0, take_all_slots);
  queue_placement(queue, nullptr, 7, 1, 0, 0, 1, 0, 1, 1, nullptr, 0x10, take_all_slots);
  queue_placement(queue, nullptr, 7, 2, 0, 0, 5, 0, 1, 5, nullptr, 0, take_all_slots);
  queue_placement(queue, nullptr, 7, 3, 0, 0, 9, 0, 1, 9, nullptr, 0, take_all_slots).candidates = 3;
  queue.sort(compare_placements);
  EXPECT_EQ(queue[0].ref.index, 1);  // excluded locations first
  EXPECT_EQ(queue[1].ref.index, 2);  // then the larger part
  EXPECT_EQ(queue[2].ref.index, 0);
  EXPECT_EQ(queue[3].ref.index, 3);  // more candidates come last
}

// EXPECT_EXIT runs each call in a child process, so nothing placed there reaches this
// configuration and every case starts with empty slot lists.
TEST(PlaceItemDeathTest, BrokenCallsAreInternalErrors) {
  design_config config;
  const void* ml = texts_of("ml");
  // A mask with fewer set bits than slots stops, it does not loop.
  EXPECT_EXIT(place_item(config, loc_ct, ml, 7, 0, 0, 0, 3, 0, 1, 3, 0b11),
              testing::ExitedWithCode(255), "^panic in placement_queue\\.cc in line [0-9]+\n$");
  // A hit on a position placed elsewhere.
  EXPECT_EXIT(place_item(config, loc_ct, ml, 7, 0, 0, 0b10, 3, 0, 1, 2, 0b101),
              testing::ExitedWithCode(255), "^panic in placement_queue\\.cc in line [0-9]+\n$");
  // Hits behind the last slot name the item.
  std::string name = text_of(weapon_rows()[weapon_row_of("ml")].texts[1]);
  // With all mask bits set, the mask cannot be what stops this call: one slot uses up bit 0, and
  // hit bit 1 is left over.
  EXPECT_EXIT(place_item(config, loc_ct, ml, 7, 0, 0, 0b10, 1, 0, 1, 1, take_all_slots),
              testing::ExitedWithCode(255),
              stderr_then_panic("text: " + name + "\n", "placement_queue.cc"));
  // The two links form a ring, so following them never reaches a location without a link.
  config.slots[loc_f].link = loc_r;
  config.slots[loc_r].link = loc_f;
  EXPECT_EXIT(place_item(config, loc_f, ml, 7, 0, 0, 0, 1, 0, 1, 1, take_all_slots),
              testing::ExitedWithCode(255), "^panic in placement_queue\\.cc in line [0-9]+\n$");
}

}  // namespace

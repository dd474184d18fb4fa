/*
 * Runs the slot allocator and the overfull check on a small mech design whose location capacities
 * are set by hand. Parts are queued in the pass state, allocate_slots() spreads them over the
 * locations, and the tests look at the placements, the message and the restart request. The
 * overfull tests skip the queue and put items straight into a location, since placing does not
 * check the room. A result of 0 is not proof of success: it also comes back when the pass is to be
 * restarted.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"
#include "design/walker_completion.h"
#include "lib/measured_characters.h"
#include "tables/rule_table.h"
#include "texts/multi_language_text.h"

namespace {

// The address of a weapon's texts doubles as the identity of the part, so tests compare pointers
// to tell which weapon sits in a slot.
const int* texts_of(const char* weapon) { return weapon_rows()[weapon_row_of(weapon)].texts; }

std::string label_of(const char* weapon) { return text_of(texts_of(weapon)[0]); }

// A fresh pass state has no restart left to offer, so running out of room fails at once unless a
// test sets the budgets itself.
class allocation : public testing::Test {
 protected:
  allocation() : design(design_mech) {}
  // Bit l of excluded bars location l. The returned entry lets a test set further fields, such as
  // location_out, before allocating.
  pending_part& queue(const char* weapon, int slots, int excluded = 0) {
    return queue_placement(state.queue, texts_of(weapon), component_weapon, 0, 0, 0, slots, 0, 1, slots, nullptr,
                           excluded, take_all_slots);
  }
  int allocate() { return design.allocate_slots(design.message, state); }
  // The weapon of the first slot of a location, "" when it is empty.
  const void* first_item(int location) const {
    const location_slots& slots = design.config.slots[location];
    return slots.entries.count > 0 ? slots.entries[0].item : nullptr;
  }

  placement_design design;
  walker_pass_state state;
};

// The search starts one past the previous choice, which is 0 at first, so location 1 (ct) comes
// before h. Eight parts fill one round and the ninth lands on ct again.
TEST_F(allocation, PartsGoRoundTheLocationsFromTheCentreTorso) {
  for (int i = 0; i < 9; ++i) queue("ml", 1);
  ASSERT_EQ(allocate(), 0) << design.message;
  // ct, lt, rt, la, ra, ll, rl, then past the locations a mech lacks to h
  // and on to ct again.
  EXPECT_EQ(design.placed(), "h=1 ct=2 lt=1 rt=1 la=1 ra=1 ll=1 rl=1");
  // Despite its name the field sums the slots of every part handled, here nine times 1, even
  // though all of them fitted.
  EXPECT_EQ(design.slot_overflow, 9);
  EXPECT_EQ(state.restart, walker_no_restart);
}

TEST_F(allocation, LargerAndExcludingPartsGoFirstAmongEqualCandidates) {
  queue("ml", 1);
  queue("ppc", 2);
  // Excluding the turret, which a mech lacks, leaves as many candidates.
  queue("ac20", 1, 1 << loc_t);
  ASSERT_EQ(allocate(), 0) << design.message;
  EXPECT_EQ(first_item(loc_ct), texts_of("ac20"));
  EXPECT_EQ(first_item(loc_lt), texts_of("ppc"));
  EXPECT_EQ(design.config.slots[loc_lt].used, 2);
  EXPECT_EQ(first_item(loc_rt), texts_of("ml"));
  // The unassigned list keeps the queue in the order it was filled.
  ASSERT_EQ(state.unassigned.count, 3);
  // The list is copied before the queue is sorted, so ml, queued first but placed last, still
  // heads it.
  EXPECT_EQ(state.unassigned[0].item, texts_of("ml"));
}

TEST_F(allocation, AFullLocationIsPassedOverAndTheChoiceWrittenBack) {
  // From ct onwards ct and lt have 0 slots and rt has 1, while the part needs 2. That makes la the
  // first location with room.
  design.config.slots[loc_lt].capacity = 0;
  design.config.slots[loc_rt].capacity = 1;
  design.config.slots[loc_ct].capacity = 0;
  int where = -1;
  queue("ppc", 2).location_out = &where;
  ASSERT_EQ(allocate(), 0) << design.message;
  EXPECT_EQ(where, loc_la);
}

TEST_F(allocation, NoRoomNamesThePartItsExcludedLocationsAndTheRestOfTheQueue) {
  for (int l = 0; l < location_count; ++l) design.config.slots[l].capacity = l == loc_ct ? 1 : 0;
  // All bits but that of ct are set, and ct is too small, so ppc has no candidate and is tried
  // before ml, which has one. Both are therefore still waiting when it fails: 2 items with 2 + 1
  // slots. Barred locations that a mech lacks are left out of the message.
  queue("ppc", 2, ~(1 << loc_ct));
  queue("ml", 1);
  EXPECT_EQ(allocate(), 100);
  EXPECT_EQ(std::string(design.message), ";;m:not enough slots for " + label_of("ppc") +
                                             " (2 slots) (not in h,lt,rt,la,ra,ll,rl) (total rest of 2 items/3 slots in queue)");
}

// Each failed run uses up one reserve: first the actuator budget goes from 1 to 0, then the
// alternative counter. Those runs return 0 with nothing placed, so the caller has to look at
// state.restart. The part stays queued, which lets the same call be repeated.
TEST_F(allocation, NoRoomRestartsWithFewerActuatorsThenTheAlternative) {
  for (int l = 0; l < location_count; ++l) design.config.slots[l].capacity = 0;
  queue("ml", 1);
  state.dynamic_mask = 1;
  state.actuator_budget = 1;
  state.alternative_flag = 1;
  state.alternative_counter = 1;
  EXPECT_EQ(allocate(), 0);
  EXPECT_EQ(state.restart, walker_restart_restore);
  EXPECT_EQ(state.actuator_budget, 0);
  state.restart = walker_no_restart;
  EXPECT_EQ(allocate(), 0);
  EXPECT_EQ(state.restart, walker_restart_arm_setup);
  EXPECT_EQ(state.alternative_counter, 0);
  // Both are spent: the failure stands.
  state.restart = walker_no_restart;
  EXPECT_EQ(allocate(), 100);
  EXPECT_EQ(state.restart, walker_no_restart);
  EXPECT_EQ(std::string(design.message).find(";;m:not enough slots"), 0u) << design.message;
}

TEST_F(allocation, UnderTheSlotOverrideAPartTakesAFullLocation) {
  design.override_rules("mech_slot_maxima");
  // Zeroing the capacity does not make a location one the type lacks: under the override the
  // allocator looks at the slots in the design table instead.
  for (int l = 0; l < location_count; ++l) design.config.slots[l].capacity = 0;
  queue("ml", 1);
  queue("ml", 1);
  ASSERT_EQ(allocate(), 0) << design.message;
  // Locations the type lacks stay empty.
  EXPECT_EQ(design.placed(), "ct=1 lt=1");
  EXPECT_STREQ(design.used(), "mech_slot_maxima");
}

// Starts from 1 to show that the other bits survive: the mark adds 2, giving 3, or is cleared,
// leaving 1.
TEST_F(allocation, TheSlotStateTellsWhetherOnlyMarkedLabelsWereQueued) {
  design.slot_state = 1;
  queue("ml", 1);
  ASSERT_EQ(allocate(), 0);
  // A weapon's own label carries no mark.
  EXPECT_EQ(design.slot_state, label_of("ml").rfind("#w", 0) == 0 ? 3 : 1);
  clear_placements(state.queue);
  // In an empty queue no label contradicts the mark, so it counts as marked. The queue must be
  // cleared by hand because allocation leaves its entries in place.
  ASSERT_EQ(allocate(), 0);
  EXPECT_EQ(design.slot_state, 3);
}

TEST_F(allocation, TheSlotsOfEachLocationEndInComponentOrder) {
  design.config.slots[loc_ct].capacity = 2;
  // Component 4 is already there when component 1 is added behind it, so the order 1, 4 can come
  // only from the sort at the end of allocation.
  place_item(design.config, loc_ct, texts_of("ml"), component_weapon, 4, 0, 0, 1, 0, 1, 1, take_all_slots);
  queue_placement(state.queue, texts_of("ml"), component_weapon, 1, 0, 0, 1, 0, 1, 1, nullptr, ~(1 << loc_ct),
                  take_all_slots);
  ASSERT_EQ(allocate(), 0) << design.message;
  ASSERT_EQ(design.config.slots[loc_ct].entries.count, 2);
  EXPECT_EQ(design.config.slots[loc_ct].entries[0].ref.index, 1);
  EXPECT_EQ(design.config.slots[loc_ct].entries[1].ref.index, 4);
}

// Four one-slot items sit in a location of 3. Neighbours with the same label share a line, here
// slots 1 to 3, and a single slot gets five blanks in place of the range so that the names line
// up. Only la has room to report.
TEST_F(allocation, AnOverfullLocationListsItsSlotsAndTheRoomElsewhere) {
  for (int l = 0; l < location_count; ++l) design.config.slots[l].capacity = 0;
  design.config.slots[loc_ct].capacity = 3;
  design.config.slots[loc_la].capacity = 2;
  for (int i = 0; i < 3; ++i) {
    place_item(design.config, loc_ct, texts_of("ml"), component_weapon, i, 0, 0, 1, 0, 1, 1, take_all_slots);
  }
  place_item(design.config, loc_ct, texts_of("ppc"), component_weapon, 3, 0, 0, 1, 0, 1, 1, take_all_slots);
  std::string ml = design.config.slots[loc_ct].entries[0].label;
  std::string ppc = design.config.slots[loc_ct].entries[3].label;
  EXPECT_EQ(design.check_overfull_locations(design.message, state), 100);
  std::string expected = "\n 1- 3: " + ml + "\n 4     " + ppc + "\n(free slots in other locations: " +
                         text_of(location_table[loc_la].text) + ": 2)";
  std::string message = design.message;
  EXPECT_NE(message.find(";;r:slot_maxima"), std::string::npos) << message;
  EXPECT_NE(message.find(expected), std::string::npos) << message;
  EXPECT_NE(message.find("(4 slots) than free critical-slots (3)"), std::string::npos) << message;
}

// The list of an overfull location's slots is written in time that grows
// with its slots: ten times the slots, about ten times the characters
// measured, where an append that measures the whole list so far gives a
// hundred times.
TEST_F(allocation, AnOverfullLocationsListGrowsWithItsSlots) {
  auto measured_for = [this](int slots) {
    design.config.slots[loc_ct].entries.clear();
    // Clearing the entries does not touch the used count, so it is reset separately before the
    // location is filled again.
    design.config.slots[loc_ct].used = 0;
    design.config.slots[loc_ct].capacity = 1;
    for (int i = 0; i < slots; ++i) {
      // Alternating, so that no two neighbours make one line.
      place_item(design.config, loc_ct, texts_of(i % 2 == 0 ? "ml" : "ppc"), component_weapon, i, 0, 0, 1, 0, 1, 1,
                 take_all_slots);
    }
    long long before = characters_measured();
    EXPECT_EQ(design.check_overfull_locations(design.message, state), 100);
    return characters_measured() - before;
  };
  long long small = measured_for(30);
  long long large = measured_for(300);
  ASSERT_GT(small, 0);
  // Ten times the slots should cost about ten times the measuring. The factor 12 leaves some room,
  // for instance for slot numbers that grow to three digits, and is still far below the
  // hundredfold of quadratic growth.
  EXPECT_LE(large, 12 * small) << small << " characters measured for 30 slots, " << large << " for 300";
}

// One slot is used where none is free. With no restart to ask for, the check passes over the
// location, leaves the message empty and returns 0.
TEST_F(allocation, AnOverfullLocationUnderTheOverrideIsOnlyRecorded) {
  design.override_rules("mech_slot_maxima");
  design.config.slots[loc_ct].capacity = 0;
  place_item(design.config, loc_ct, texts_of("ml"), component_weapon, 0, 0, 0, 1, 0, 1, 1, take_all_slots);
  EXPECT_EQ(design.check_overfull_locations(design.message, state), 0);
  EXPECT_STREQ(design.used(), "mech_slot_maxima");
  EXPECT_STREQ(design.message, "");
}

}  // namespace

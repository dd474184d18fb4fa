/*
 * Builds small walkers weapon by weapon and runs the mount step on them, comparing its return
 * code, message, placed slots, group numbers and added weight. The fixture sets direction and hits
 * after adding each weapon, because groups are formed from them only when the step runs. Results
 * are 0 for accepted, 2 for a refused mount and 100 for a broken location rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "design/placement_fixture.h"

namespace {

// Row indexes into direction_table, so they must follow that table's order.
constexpr int front_mount = 0;
constexpr int firepad_mount = 4;  // "ofp"
constexpr int flip_mount = 5;

class mount_design : public placement_design {
 public:
  mount_design() : placement_design(design_mech) {}
  weapon_item& mounted(const char* code, const char* where, int direction, int hits = 0) {
    weapon_item& weapon = add_weapon(code, where);
    weapon.direction = direction;
    weapon.direction_hits = hits;
    return weapon;
  }
  // Both arms are changed because the flip check looks at each arm, whichever one holds the
  // weapon.
  void flipping_arms() {
    config.arm_type[loc_ra] = arm_code::find_count(3);
    config.arm_type[loc_la] = arm_code::find_count(3);
  }
  int mounts() {
    // An accepted design writes no message, so the buffer must start empty for comparisons with
    // "".
    message[0] = '\0';
    return place_weapon_mounts(message, queue);
  }
};

TEST(WeaponMounts, FirepadGroupsAreNumberedWeighedAndGetTheirSlots) {
  mount_design d;
  d.mounted("ml", "rt", firepad_mount, 0b10);
  d.mounted("ml", "rt", firepad_mount);
  d.mounted("ml", "lt", firepad_mount);
  d.mounted("ml", "ct", front_mount);
  ASSERT_EQ(d.mounts(), 0) << d.message;
  EXPECT_EQ(d.placed(), "la=2 ra=2");
  // A mount with a known location is placed at once; only one left at any_location is queued.
  EXPECT_EQ(d.queue.count, 0);
  EXPECT_EQ(d.config.weapons[0].sheet_order, 1);
  EXPECT_EQ(d.config.weapons[1].sheet_order, 1);
  EXPECT_EQ(d.config.weapons[2].sheet_order, 2);
  EXPECT_EQ(d.config.weapons[3].sheet_order, 0);
  // 1 ton each plus a tenth of the group's weapons.
  EXPECT_EQ(d.running_weight, 1200 + 1100);
  // Hits are ORed over the group, and bit k marks the mount's slot k: 0b10 hits the second slot,
  // entries[1].
  EXPECT_EQ(d.config.slots[loc_ra].entries[1].ref.value, 1);
}

TEST(WeaponMounts, RefusedMounts) {
  struct mount_case {
    const char* codes[2];
    const char* where[2];
    int directions[2];
    int hits;
    bool flipping;
    int result;
    const char* message;
  };
  // Limits are inclusive: two lpl weigh 7 tons each, exactly the 14 allowed, and pass. "lt,lt"
  // counts as split since entries are counted, not distinct locations. Hits 0b100 lie beyond the
  // mount's two slots.
  const mount_case cases[] = {
      {{"ac10", nullptr}, {"rt", ""}, {firepad_mount, 0}, 0, false, 2,
       ";;m:weapons with direction \"ofp\" are limited to 6 slots (7 used)."},
      {{"lpl", "lpl"}, {"rt", "rt"}, {firepad_mount, firepad_mount}, 0, false, 0, ""},
      {{"lpl", "lpl"}, {"lt", "lt,lt"}, {firepad_mount, firepad_mount}, 0, false, 2,
       ";;m:weapons with direction \"ofp\" cannot be split."},
      {{"ml", nullptr}, {"", ""}, {firepad_mount, 0}, 0, false, 2,
       ";;m:weapons with direction \"ofp\" cannot have \"any\" as location."},
      {{"ml", nullptr}, {"ct", ""}, {firepad_mount, 0}, 0, false, 100,
       ";;m:weapons with direction \"ofp\" must be rt/lt mounted"},
      {{"ml", nullptr}, {"rt", ""}, {firepad_mount, 0}, 0b100, false, 2, ";;m:illegal hit in direction \"ofp\""},
      {{"ml", nullptr}, {"ra", ""}, {flip_mount, 0}, 0, false, 2,
       ";;m:direction \"flip\" need arms which can flip to the back."},
      {{"ml", nullptr}, {"ra", ""}, {flip_mount, 0}, 0, true, 0, ""},
      {{"ml", "ml"}, {"ra", "la"}, {flip_mount, front_mount}, 0, true, 2,
       ";;m:if using direction \"flip\" all weapons in the appropriate locations must have this direction."},
      {{"ml", nullptr}, {"rt", ""}, {flip_mount, 0}, 0, true, 100,
       ";;m:weapons with direction \"flip\" must be ra/la mounted (ml)"},
  };
  for (const mount_case& c : cases) {
    mount_design d;
    if (c.flipping) d.flipping_arms();
    for (int i = 0; i < 2; ++i) {
      if (c.codes[i] != nullptr) d.mounted(c.codes[i], c.where[i], c.directions[i], i == 0 ? c.hits : 0);
    }
    EXPECT_EQ(d.mounts(), c.result) << c.message;
    EXPECT_STREQ(d.message, c.message);
  }
}

// A weapon over lt and rt overlaps both groups of its firepad and counts in
// each: the rt group (5 + 2 slots) breaks its limit before the split weapon
// itself is refused, though the lt group (1 + 2) keeps to it.
TEST(WeaponMounts, ASplitWeaponCountsInEveryGroupItOverlaps) {
  mount_design d;
  d.mounted("ml", "lt", firepad_mount);
  d.mounted("lrm20", "rt", firepad_mount);
  // Added last on purpose: weapons are checked in list order, so an earlier split weapon would be
  // refused before any group limit was reached.
  d.mounted("lpl", "lt,rt", firepad_mount);
  EXPECT_EQ(d.mounts(), 2);
  EXPECT_STREQ(d.message, ";;m:weapons with direction \"ofp\" are limited to 6 slots (7 used).");
}

// Slots are checked before weight, so this group stays within them (2 + 2 + 1 of 6) while its
// 15000 thousandths of a ton exceed 14000.
TEST(WeaponMounts, GroupWeightLimitInHundredths) {
  mount_design d;
  d.mounted("lpl", "rt", firepad_mount);
  d.mounted("lpl", "rt", firepad_mount);
  d.mounted("ml", "rt", firepad_mount);
  EXPECT_EQ(d.mounts(), 2);
  EXPECT_STREQ(d.message, ";;m:weapons with direction \"ofp\" are limited to 140.00 slots (150.00 used).");
}

}  // namespace

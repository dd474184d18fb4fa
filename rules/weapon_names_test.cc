#include "rules/weapon_names.h"

#include <gtest/gtest.h>

#include "rules/fire_fixture.h"

namespace {

// hawk carries ml (la), ac20 (rt), ml (ra); completion numbers the two lasers.
class weapon_names : public fire_rules {
 protected:
  void SetUp() override {
    fire_rules::SetUp();
    mech(hawk).config.weapons[0].code_number = 1;
    mech(hawk).config.weapons[2].code_number = 2;
  }
};

TEST_F(weapon_names, labels_carry_the_number_completion_gave_never_the_list_position) {
  EXPECT_STREQ(weapon_label(hawk, 0).text, "ml-1");
  EXPECT_STREQ(weapon_label(hawk, 1).text, "ac20");
  EXPECT_STREQ(weapon_label(hawk, 2).text, "ml-2");
  // A PPC put between the two lasers changes no label.
  mech(hawk).config.weapons.insert(1);
  mech(hawk).fire_orders.insert(1);
  set_weapon(hawk, 1, "ppc", {loc_rt});
  EXPECT_STREQ(weapon_label(hawk, 0).text, "ml-1");
  EXPECT_STREQ(weapon_label(hawk, 1).text, "ppc");
  EXPECT_STREQ(weapon_label(hawk, 3).text, "ml-2");
}

TEST_F(weapon_names, a_label_is_found_exactly) {
  struct {
    const char* label;
    int weapon;
  } cases[] = {
      {"ml-1", 0}, {"ac20", 1}, {"ml-2", 2}, {"ML-1", -1}, {"ml", -1}, {"ml-3", -1}, {"", -1}, {"ac20 ", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(find_weapon_by_label(hawk, c.label), c.weapon) << c.label;
}

TEST_F(weapon_names, the_long_name_lists_each_location_once_in_order_of_first_appearance) {
  int laser = add_weapon_to(hawk, "ll", {loc_rt, loc_ra, loc_rt});
  EXPECT_STREQ(weapon_name_with_locations(hawk, laser).text, "Large Laser (Right Torso/Right Arm)");
  EXPECT_STREQ(weapon_name_with_locations(hawk, 0).text, "Medium Laser (Left Arm)");
}

TEST_F(weapon_names, a_location_is_busy_while_one_of_its_weapons_has_a_target) {
  EXPECT_EQ(weapon_aimed_from(hawk, loc_la), 0);
  order(hawk, 0).target = crow;
  EXPECT_EQ(weapon_aimed_from(hawk, loc_la), 1);
  EXPECT_EQ(weapon_aimed_from(hawk, loc_ra), 0);
  // A hex to clear or to set on fire keeps the weapon just as busy.
  order(hawk, 0).target = target_none;
  order(hawk, 2).target = target_ignite_hex;
  EXPECT_EQ(weapon_aimed_from(hawk, loc_ra), 1);
  EXPECT_EQ(weapon_aimed_from(hawk, loc_la), 0);
  // Another mech's orders count for that mech only.
  EXPECT_EQ(weapon_aimed_from(crow, loc_ra), 0);
}

}  // namespace

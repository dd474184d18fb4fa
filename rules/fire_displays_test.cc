/*
 * Compares the complete text sent to hawk's owner for both commands, and checks that asking for a
 * to-hit number leaves the fire order alone. The scene is fixed in SetUp, so accepted shots at
 * crow share one set of modifier lines.
 */
#include "rules/fire_displays.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/fire_fixture.h"

namespace {

// hawk's left-arm laser (ml-1) at crow, known to red as mech1, 3 hexes
// ahead through a light wood.
class fire_displays : public fire_rules {
 protected:
  // The code numbers make the labels ml-1 and ml-2, and the alias is the name under which red
  // knows crow.
  void SetUp() override {
    fire_rules::SetUp();
    mech(hawk).config.weapons[0].code_number = 1;
    mech(hawk).config.weapons[2].code_number = 2;
    teams[red].views.edit(crow).alias = "mech1";
    moving_through_wood(hawk, crow);
  }
  // The lines add up to the number in the heading: 4 + 0 + 0 + 1 + 1 = 6.
  static constexpr const char* laser_lines =
      "hawk:     4  base tohit-number\n"
      "hawk:    +0  attacker did not move\n"
      "hawk:    +0  short range\n"
      "hawk:    +1  light wood (0505,1)\n"
      "hawk:    +1  target moved 3 hexes\n";
};

TEST_F(fire_displays, tohit_shows_the_number_and_the_lines_and_leaves_the_order) {
  // The order starts on a different target and hex, so a restore that missed either field would
  // show.
  order(hawk, 0).target = target_clear_hex;
  order(hawk, 0).target_hex = hex_position(7, 7, 1);
  show_tohit(hawk, crow, 0, hex_position());
  EXPECT_EQ(sent_to(red), std::string("hawk: weapon \"ml-1\" shooting at mech \"mech1\": tohit-number 6\n") + laser_lines);
  EXPECT_EQ(order(hawk, 0).target, target_clear_hex);
  EXPECT_EQ(order(hawk, 0).target_hex, hex_position(7, 7, 1));
}

TEST_F(fire_displays, a_refused_tohit_gives_the_reason_and_also_leaves_the_order) {
  order(hawk, 2).target = crow;
  order(hawk, 2).target_hex = hex_position(7, 7, 1);
  // The damage stays hidden behind the first refusal, since the hex is tested earlier; it appears
  // once the target is crow.
  mech(hawk).config.weapons[2].where.hits = 1;
  show_tohit(hawk, target_ignite_hex, 2, hex_position(40, 40, 1));
  EXPECT_EQ(sent_to(red),
            "hawk: weapon \"ml-2\" can't shoot at hex \"4040,1\" to set on fire: hex \"4040,1\" is not on the "
            "battlefield.\n");
  EXPECT_EQ(order(hawk, 2).target, crow);
  EXPECT_EQ(order(hawk, 2).target_hex, hex_position(7, 7, 1));
  show_tohit(hawk, crow, 2, hex_position());
  // sent_to holds only the new message here, so each answer is compared on its own.
  EXPECT_EQ(sent_to(red), "hawk: weapon \"ml-2\" can't shoot at mech \"mech1\": weapon is damaged\n");
  show_tohit(hawk, hawk, 0, hex_position());
  EXPECT_EQ(sent_to(red), "hawk: weapon \"ml-1\" can't shoot at mech \"hawk\": a mech cannot fire at itself.\n");
  EXPECT_EQ(order(hawk, 0).target, target_none);
}

TEST_F(fire_displays, firedetail_explains_an_aimed_weapon_and_names_one_not_aimed) {
  show_firedetail(hawk, 0);
  EXPECT_EQ(sent_to(red), "hawk: weapon \"ml-1\" is not aimed.\n");
  order(hawk, 0).target = crow;
  show_firedetail(hawk, 0);
  EXPECT_EQ(sent_to(red), std::string("hawk: weapon \"ml-1\" is aimed at mech \"mech1\": tohit-number 6\n") + laser_lines);
}

}  // namespace

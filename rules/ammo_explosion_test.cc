#include "rules/ammo_explosion.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/scripted_random.h"
#include "rules/fire_fixture.h"

namespace {

// The first n lines of a text.
std::string first_lines(const std::string& text, int n) {
  size_t end = 0;
  for (int i = 0; i < n && end != std::string::npos; ++i) end = text.find('\n', end == 0 && i == 0 ? 0 : end + 1);
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

// hawk's own bins turned into small ones: bin 0 one shot of AC/2 ammunition
// in the left torso, bin 1 one shot of AC/2 in the right torso, bin 2 the
// gauss ammunition (which never explodes) in the right torso.
class ammo_explosion : public fire_rules {
 protected:
  void SetUp() override {
    fire_rules::SetUp();
    design_config& unit = mech(hawk).config;
    unit.ammunition[0].code = ammo_row("ac2");
    unit.ammunition[0].shots_used = 44;
    unit.ammunition[1].code = ammo_row("ac2");
    unit.ammunition[1].shots_used = 44;
  }
  int bin_hit(int bin) { return mech(hawk).config.ammunition[bin].bin.hits; }
};

TEST_F(ammo_explosion, tied_types_are_listed_once_each_on_one_line_and_one_is_drawn) {
  add_bin_to(hawk, "lb2x", loc_lt, 44);
  int third = add_bin_to(hawk, "ac2", loc_lt, 44);  // the first type again keeps the tie
  scripted_random dice;
  dice.expect(2, 0);            // the AC/2 ammunition
  dice.expect(3, 2);            // the third of the fullest bins: the left torso
  dice.expect_dice(6, {2, 3});  // criticals of the left torso: none
  dice.expect_dice(6, {4, 4});  // the pilot stays conscious
  explode_ammo(hawk);
  EXPECT_EQ(sent_to(red),
            "hawk: ammos with highest point value are: Ammo (AC/2), Ammo (LB 2-X AC)\n"
            "hawk: ammo explosion caused by \"Ammo (AC/2)\".\n"
            "hawk: possible locations for explosion: Left Torso (2), Right Torso\n"
            "hawk: ammo explodes in \"Left Torso\".\n"
            "hawk: ammo explosion of \"Ammo (AC/2)\" in \"Left Torso\":\n"
            "hawk: 1 shots of Ammo (AC/2) = 2 points\n"
            "hawk: 1 shots of Ammo (AC/2) = 2 points\n"
            "hawk: total damage 4 points\n"
            "hawk: damaged during ammo exp: Left Torso -> critical hit\n"
            "hawk: critical hit to location Left Torso:\n"
            "hawk: rolling how many criticals section will take: 2W6 = 5 -> 0 criticals\n"
            "hawk: ammo explosion. pilotrix takes 2 points of damage. pilotrix has taken 2 points damage and needs a "
            "roll of 5 to be conscious. roll (2D6) 8 => pilotrix is conscious.\n"
            "hawk: \n");
  // Every bin of the type in that location went up, the other torso's stays.
  EXPECT_EQ(bin_hit(0), 1);
  EXPECT_EQ(bin_hit(third), 1);
  EXPECT_EQ(bin_hit(1), 0);
}

TEST_F(ammo_explosion, a_more_dangerous_type_found_later_replaces_the_list) {
  add_bin_to(hawk, "lb2x", loc_lt, 44);
  int ac5 = add_bin_to(hawk, "ac5", loc_rt, 19);
  scripted_random dice;
  dice.expect(1, 0);            // the only bin of the AC/5 ammunition
  dice.expect_dice(6, {1, 1});  // criticals: none
  dice.expect_dice(6, {6, 6});  // the pilot
  explode_ammo(hawk);
  EXPECT_EQ(first_lines(sent_to(red), 3),
            "hawk: ammo explosion caused by \"Ammo (AC/5)\".\n"
            "hawk: possible locations for explosion: Right Torso\n"
            "hawk: ammo explodes in \"Right Torso\".\n");
  EXPECT_EQ(bin_hit(ac5), 1);
  EXPECT_EQ(bin_hit(1), 0);
}

TEST_F(ammo_explosion, only_the_fullest_bins_of_the_type_are_candidates) {
  int fuller = add_bin_to(hawk, "ac2", loc_ra, 42);  // three shots left
  scripted_random dice;
  dice.expect(1, 0);
  dice.expect_dice(6, {1, 1});
  dice.expect_dice(6, {6, 6});
  explode_ammo(hawk);
  EXPECT_EQ(first_lines(sent_to(red), 3),
            "hawk: ammo explosion caused by \"Ammo (AC/2)\".\n"
            "hawk: possible locations for explosion: Right Arm\n"
            "hawk: ammo explodes in \"Right Arm\".\n");
  EXPECT_EQ(bin_hit(fuller), 1);
}

TEST_F(ammo_explosion, empty_destroyed_and_harmless_bins_never_explode) {
  design_config& unit = mech(hawk).config;
  unit.ammunition[0].shots_used = 45;
  unit.ammunition[1].bin.hits = 1;
  scripted_random dice;  // nothing is drawn
  explode_ammo(hawk);
  EXPECT_EQ(sent_to(red), "hawk: no ammo to explode.\n");
  EXPECT_EQ(bin_hit(2), 0);
}

}  // namespace

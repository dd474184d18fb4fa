/*
 * Checks how a name typed by a team becomes a mech index, or -1 with a message, and when the
 * spotted, own-mech and usable checks refuse. The tests set views, turns and pilot states
 * directly, then compare the result and the exact text sent. Reading sent_to uses up what it
 * returns, so an expectation covers only the messages since the last read.
 */
#include "game/mech_lookup.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"

namespace {

class mech_lookup : public two_sides {
 protected:
  int wolf = -1;

  void SetUp() override {
    // gtest calls only this override, so the base set-up has to be run from here.
    two_sides::SetUp();
    wolf = add_mech(blue, "wolf");
  }
};

TEST_F(mech_lookup, names_are_found_ignoring_case_among_the_teams_own_aliases) {
  EXPECT_EQ(find_mech_by_name(red, "HAWK"), hawk);
  EXPECT_EQ(find_mech_by_name(blue, "Wolf"), wolf);
  EXPECT_EQ(sent_to(red), "");
  // A name only the other team uses, and a mech never shown to red.
  EXPECT_EQ(find_mech_by_name(red, "crow"), -1);
  // Red's view of wolf has an empty alias, and an empty name must not match it.
  EXPECT_EQ(find_mech_by_name(red, ""), -1);
  EXPECT_EQ(sent_to(red), "mech \"crow\" is unknown.\nmech \"\" is unknown.\n");
}

TEST_F(mech_lookup, a_name_with_format_directives_is_answered_as_it_stands) {
  std::string name = "%s%n%d" + std::string(3000, '%');
  EXPECT_EQ(find_mech_by_name(red, name.c_str()), -1);
  EXPECT_EQ(sent_to(red), "mech \"" + name + "\" is unknown.\n");
}

// The alias a team would hand out next is the name of one of its own
// mechs: the alias passes over it, so each name finds its own mech.
TEST_F(mech_lookup, an_own_name_in_the_way_of_the_next_alias_keeps_finding_the_own_mech) {
  int mech5 = add_mech(red, "mech5");
  teams[red].alias_counter = 4;
  EXPECT_STREQ(teams[red].name_on_sight(crow).text, "mech6");
  EXPECT_EQ(find_mech_by_name(red, "mech5"), mech5);
  EXPECT_EQ(find_mech_by_name(red, "MECH6"), crow);
}

TEST_F(mech_lookup, a_mech_counts_as_spotted_this_turn_or_last_turn_while_placing) {
  teams[red].name_on_sight(crow);  // mech1
  teams[red].views.edit(crow).turn_seen = 3;
  // Seen in turn 3, crow still counts in turn 4 while placing, but not in turn 4's movement, nor
  // in turn 5.
  struct {
    int turn, phase, expected;
  } cases[] = {
      {3, phase_placing, crow}, {3, phase_movement, crow}, {3, phase_physical, crow},
      {4, phase_placing, crow}, {4, phase_movement, -1},   {5, phase_placing, -1},
  };
  for (const auto& c : cases) {
    game_turn = c.turn;
    game_phase = c.phase;
    EXPECT_EQ(check_mech_spotted(red, "MECH1"), c.expected) << c.turn << "/" << c.phase;
    EXPECT_EQ(sent_to(red), c.expected == -1 ? "you did not spot mech \"MECH1\" this turn.\n" : "");
  }
  // The lookup fails first, so the spotting message is not sent.
  EXPECT_EQ(check_mech_spotted(red, "mech9"), -1);
  EXPECT_EQ(sent_to(red), "mech \"mech9\" is unknown.\n");
}

TEST_F(mech_lookup, own_mech_check_refuses_another_teams_mech) {
  // Red needs an alias for wolf, here mech1, or the lookup would fail before ownership is
  // compared.
  teams[red].name_on_sight(wolf);
  EXPECT_EQ(check_own_mech(red, "hawk"), hawk);
  EXPECT_EQ(check_own_mech(red, "mech1"), -1);
  EXPECT_EQ(check_own_mech(red, "nobody"), -1);
  EXPECT_EQ(sent_to(red), "mech \"mech1\" does not belong to your team.\nmech \"nobody\" is unknown.\n");
}

TEST_F(mech_lookup, an_unconscious_or_dead_pilot_comes_before_a_shutdown) {
  // Row three has both a pilot in state 2 and a shut-down mech, yet only the pilot is reported.
  struct {
    int pilot_state, shut_down, usable;
    const char* told;
  } cases[] = {
      {1, 0, 1, ""},
      {1, 1, 0, "hawk: can't use mech \"hawk\". mech is shutdown.\n"},
      {2, 1, 0, "hawk: can't use mech \"hawk\". pilotrix is not conscious.\n"},
      {0, 0, 0, "hawk: can't use mech \"hawk\". pilotrix is not conscious.\n"},
  };
  for (const auto& c : cases) {
    game_mechs[hawk].config.pilot_state = c.pilot_state;
    game_mechs[hawk].config.shut_down = c.shut_down;
    EXPECT_EQ(check_mech_usable(hawk), c.usable);
    EXPECT_EQ(sent_to(red), c.told);
  }
  EXPECT_EQ(sent_to(blue), "");
}

}  // namespace

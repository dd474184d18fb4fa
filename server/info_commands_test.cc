/*
 * Checks the exact replies a player gets from the reporting mech commands. Each test starts from
 * the same two mechs, changes weapons, bins, heat or fire orders directly in the game records,
 * sends a command through the dispatchers for own or foreign mechs, and compares what was sent to
 * the red team. The commands are thus tested together with their dispatch, not by calling their
 * functions.
 */
#include "server/info_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/field_fixture.h"
#include "rules/weapon_tohit.h"
#include "server/command_table.h"
#include "server/command_words.h"
#include "server/mech_commands.h"

namespace {

// red's hawk (Medium Laser in la, Autocannon 20 in rt, Medium Laser in ra) faces
// blue's crow five hexes south on open ground.
class info_commands : public field_game {
 protected:
  int red = -1, blue = -1, hawk = -1, crow = -1;
  void SetUp() override {
    field_game::SetUp();
    place_field();
    red = add_team("red");
    blue = add_team("blue");
    hawk = mech_at(red, "hawk", 5, 5, south);
    crow = mech_at(blue, "crow", 5, 10, north);
    for (int m : {hawk, crow}) {
      game_mechs[m].attacker_move_text = " +0  attacker did not move";
      game_mechs[m].target_move_text = " +0  target moved 0 hexes ";
    }
    // Visibility is rebuilt once both mechs stand on the field, and before red's view of the crow
    // is updated and named. That name is why the expected texts say "mech1" and not "crow".
    rebuild_visibility();
    update_mech_view(red, crow);
    teams[red].name_on_sight(crow);
  }
  // A reference to the live record, so what a test changes here is what the next command reports.
  design_config& unit() { return game_mechs[hawk].config; }
  // Expects the dispatcher to return 1 even for refused argument words. Tests call this repeatedly
  // and compare with a single reply each time, so sent_to has to hand over only what came since
  // its last call.
  std::string run(int code, std::initializer_list<const char*> words = {}) {
    EXPECT_EQ(run_own_mech_command(red, code, words_of(words), hawk), 1);
    return sent_to(red);
  }
};

// Damage is looked at before the phase, so "damaged" shows in each of these phases. An intact
// weapon gets an empty state, which leaves the blank after its colon at the line's end.
TEST_F(info_commands, weapons_outside_the_fire_phase_name_only_damaged_weapons) {
  unit().weapons[1].where.hits = 1;
  for (int phase : {phase_placing, phase_movement, phase_physical}) {
    game_phase = phase;
    EXPECT_EQ(run(command_weapons), to_owner("hawk",
                                             "your mech \"hawk\" has the following weapons:\n"
                                             "Medium Laser (Left Arm): \n"
                                             "Autocannon 20 (Right Torso): damaged\n"
                                             "Medium Laser (Right Arm): \n"));
  }
}

// The three weapons cover three states: aimed at a mech, aimed at a hex, and no order given. The
// expected numbers come from weapon_tohit itself, so this test checks that each number reaches the
// right line, not the to-hit rules.
TEST_F(info_commands, weapons_in_the_fire_phase_show_each_target_and_its_tohit_number) {
  game_phase = phase_fire;
  game_mechs[hawk].fire_orders[0].target = crow;
  game_mechs[hawk].fire_orders[1].target = target_ignite_hex;
  game_mechs[hawk].fire_orders[1].target_hex = {5, 8, 1};
  memarr<string2> lines;
  int at_mech = 0, at_hex = 0;
  weapon_tohit(hawk, 0, lines, at_mech);
  weapon_tohit(hawk, 1, lines, at_hex);
  EXPECT_EQ(run(command_weapons),
            to_owner("hawk", "your mech \"hawk\" has the following weapons:\n"
                             "Medium Laser (Left Arm): aimed at mech \"mech1\": " + std::to_string(at_mech) + "\n"
                             "Autocannon 20 (Right Torso): aimed at hex \"0508,1\" to set on fire: " + std::to_string(at_hex) + "\n"
                             "Medium Laser (Right Arm): not aimed\n"));
  // Both numbers start at 0, so comparing them with the reply would also pass if weapon_tohit
  // wrote nothing; this line rules that out for the shot at the mech.
  EXPECT_GT(at_mech, 2);
}

TEST_F(info_commands, ammoinfo_lists_each_ammunition_once_with_its_bins_in_bin_order) {
  // Bins: AC/20 in lt, AC/10 in rt, Gauss in rt; one more AC/20 in rt, an
  // empty AC/20 and a destroyed Gauss bin in ct, which are left out.
  add_bin(unit(), "ac20", loc_rt);
  add_bin(unit(), "ac20", loc_ct);
  add_bin(unit(), "gr", loc_ct);
  // Bins 0 to 2 belong to the design and 3 to 5 were added above. Bin 0 keeps 3 of its 5 shots,
  // bin 4 keeps none, and bin 5 is destroyed. Bin 3 joins the line of bin 0, although two other
  // kinds lie between them.
  unit().ammunition[0].shots_used = 2;
  unit().ammunition[4].shots_used = 5;
  unit().ammunition[5].bin.hits = 1;
  EXPECT_EQ(run(command_ammoinfo), to_owner("hawk",
                                             "Ammo (AC/20) (ac20):Left Torso 3, Right Torso 5\n"
                                             "Ammo (AC/10) (ac10):Right Torso 10 (not used anymore)\n"
                                             "Ammo (Gauss Rifle) (gr):Right Torso 8 (not used anymore)\n"));
  // A damaged weapon uses no ammunition.
  unit().weapons[1].where.hits = 1;
  // Only the AC/20 line changes: its one weapon is now damaged, while the other two kinds had no
  // weapon to fire them before either.
  EXPECT_EQ(run(command_ammoinfo), to_owner("hawk",
                                             "Ammo (AC/20) (ac20):Left Torso 3, Right Torso 5 (not used anymore)\n"
                                             "Ammo (AC/10) (ac10):Right Torso 10 (not used anymore)\n"
                                             "Ammo (Gauss Rifle) (gr):Right Torso 8 (not used anymore)\n"));
}

TEST_F(info_commands, ammoinfo_answers_when_no_bin_has_a_shot_left) {
  // Both ways a bin drops out are mixed here: bins 0 and 2 are shot empty, bin 1 is destroyed with
  // its shots unspent.
  unit().ammunition[0].shots_used = 5;
  unit().ammunition[1].bin.hits = 1;
  unit().ammunition[2].shots_used = 8;
  const std::string none = to_owner("hawk", "your mech \"hawk\" has no useable ammo.\n");
  EXPECT_EQ(run(command_ammoinfo), none);
  // Some bundled designs carry no ammunition at all.
  unit().ammunition.clear();
  EXPECT_EQ(run(command_ammoinfo), none);
}

TEST_F(info_commands, heat_gives_the_overview_and_changes_nothing) {
  // A heat other than zero, so that a command which reset it would be noticed.
  unit().heat = 7;
  std::string overview = run(command_heat);
  EXPECT_THAT(overview, testing::StartsWith("hawk: overview of heat for mech \"hawk\":\n"));
  EXPECT_EQ(unit().heat, 7);
}

TEST_F(info_commands, mechinfo_to_an_own_mech_is_the_data_sheet) {
  EXPECT_THAT(run(command_mechinfo), testing::StartsWith("hawk: mech \"hawk\" is a \"\".\n"));
}

TEST_F(info_commands, mechinfo_to_another_teams_mech_is_the_identification) {
  // Called directly because run goes through the dispatcher for own mechs, which would not reach
  // the identification.
  EXPECT_EQ(run_foreign_mech_command(red, command_mechinfo, words_of({}), crow), 1);
  EXPECT_EQ(sent_to(red),
            "your computer cannot identify mech \"mech1\".\n"
            "until now this mech has used the following weapons:\n"
            "you can see the following damages:\n");
}

TEST_F(info_commands, any_argument_word_gets_the_usage_reply) {
  for (int code : {command_mechinfo, command_weapons, command_heat, command_ammoinfo}) {
    std::string answer = run(code, {"now"});
    // Only the common start of the usage replies is compared; the code is printed to tell which
    // command failed.
    EXPECT_THAT(answer, testing::StartsWith("syntax error:\n<mech>:")) << code;
  }
}

}  // namespace

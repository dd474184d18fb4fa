/*
 * Runs attack, attackdetail and attacknot for red's mech hawk the way the dispatcher would, then
 * checks the text red was sent and, where a declaration is at stake, the kind, target and weapon
 * stored in hawk's record. The fixture puts the game in the physical phase, marks both mechs as
 * spotted this turn and gives hawk a hatchet. The tests change a condition or two, issue a command
 * through run_own_mech_command and compare. A refused command must leave the stored declaration as
 * it was.
 */
#include "server/attack_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/physical_kinds.h"
#include "rules/physical_test_support.h"
#include "rules/weapon_names.h"
#include "server/command_table.h"
#include "server/mech_commands.h"
#include "tables/location_table.h"
#include "unitrules/mech_fixture.h"

namespace {

// Indexes that serve hawk's weapon list and its fire_orders alike, so they depend on the order in
// which the fixture mounts the weapons.
constexpr int medium_laser_la = 0, medium_laser_ra = 2;

// hawk (red's) declares its attacks on crow, which red knows as mech7.
class attack_commands : public physical_pair {
 public:
  using two_sides::crow;
  using two_sides::red;
  // Index of the hatchet in hawk's weapon list, -1 until SetUp has mounted it. The refusal test
  // mounts it anew for each case and stores the index again.
  int hatchet = -1;

  void SetUp() override {
    physical_pair::SetUp();
    game_phase = phase_physical;
    // Red spotted both mechs this turn.
    teams[red].views.edit(hawk).turn_seen = game_turn;
    // Without this mark an attack on crow is answered with "you did not spot mech"; the refusal
    // table sets it to 0 to get that reply.
    teams[red].views.edit(crow).turn_seen = game_turn;
    hatchet = carry("hatchet", loc_ra);
  }

  // Weapons and fire orders are parallel lists, so a mounted weapon needs an order at the same
  // index; insert(-1) appends one. The result is the index of the last weapon, which counts on
  // add_weapon appending as well.
  int carry(const char* code, int location) {
    add_weapon(attacker().config, code, location);
    attacker().fire_orders.insert(-1);
    return attacker().config.weapons.count - 1;
  }

  // The command as the dispatcher hands it over; what red read.
  std::string command(int code, std::vector<const char*> arguments) {
    memarr<string2> words;
    for (const char* word : arguments) words.insert(-1) = word;
    // 1 means that the command was handled, not that it was accepted: refusals and usage replies
    // return 1 too.
    EXPECT_EQ(run_own_mech_command(red, code, words, hawk), 1);
    // The expectations compare single replies, so they count on sent_to handing over what red got
    // since the previous call.
    return sent_to(red);
  }
  std::string attack(std::vector<const char*> arguments) { return command(command_attack, arguments); }

  // kind, target and weapon of hawk's declaration.
  std::string declaration() {
    // A kick at crow with no weapon stored reads "6 <crow> -1"; after attacknot the string starts
    // with "0 -1".
    return std::to_string(attacker().attack_kind) + " " + std::to_string(attacker().attack_target) + " " +
           std::to_string(attacker().attack_weapon);
  }
};

// The answer is the part of the reply that differs between cases; the test puts the fixed
// beginning and the full stop around it.
struct declared_case {
  const char* target;
  const char* word;
  const char* answer;
  int kind;
};

// The cases share one fixture without a reset, so each has to overwrite the declaration before it.
// Target and attack word match in any case, as "MECH7" with "PUNCH/LA" shows, while the reply uses
// the name red knows. The weapon stays -1 because no word here names one.
TEST_F(attack_commands, an_attack_word_declares_its_kind_and_shows_the_declaration) {
  const declared_case cases[] = {
      {"mech7", "kick", "kick at mech \"mech7\"", attack_kick},
      {"MECH7", "PUNCH/LA", "punch with left arm at mech \"mech7\"", attack_left_arm},
      {"mech7", "punch/ra", "punch with right arm at mech \"mech7\"", attack_right_arm},
      {"mech7", "Punch", "punch with both arms at mech \"mech7\"", attack_both_arms},
      {"mech7", "club", "club at mech \"mech7\"", attack_club},
  };
  // (A push reads the landscape for the hex behind the target; the command
  // tests of the server declare one.)
  for (const declared_case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(attack({c.target, c.word}), std::string("hawk: your mech \"hawk\" is set to ") + c.answer + ".\n");
    EXPECT_EQ(declaration(), std::to_string(c.kind) + " " + std::to_string(crow) + " -1");
  }
}

// A weapon's label stands where an attack word would; the stored kind is then 5, with the weapon's
// index beside it. The later steps build on this declaration, so their order matters.
TEST_F(attack_commands, a_weapon_label_declares_an_attack_with_that_weapon) {
  std::string label = weapon_label(hawk, hatchet).text;
  EXPECT_EQ(attack({"mech7", label.c_str()}),
            "hawk: your mech \"hawk\" is set to attack \"mech7\" with \"Hatchet (Right Arm)\".\n");
  EXPECT_EQ(declaration(), "5 " + std::to_string(crow) + " " + std::to_string(hatchet));
  // Another kind keeps the stored weapon.
  attack({"mech7", "kick"});
  EXPECT_EQ(declaration(), "6 " + std::to_string(crow) + " " + std::to_string(hatchet));
  // Without words the declaration is shown, also for a mech that cannot act.
  attacker().config.shut_down = 1;
  EXPECT_EQ(attack({}), "hawk: your mech \"hawk\" is set to kick at mech \"mech7\".\n");
  // No attack reads "to do nothing", once.
  command(command_attacknot, {});
  EXPECT_EQ(attack({}), "hawk: your mech \"hawk\" is set to do nothing.\n");
}

// The setup spoils a condition on the fixture, or does nothing where the words alone cause the
// refusal. The words are bare pointers, so strings made at run time must outlive the table; the
// test holds them in locals declared before it.
struct refused_case {
  const char* name;
  std::function<void(attack_commands&)> setup;
  std::vector<const char*> words;
  std::string answer;
};

// The table also fixes the order of the checks: a two-arm punch asks the left arm before the
// right, and hawk attacking itself with "bite" is refused for the target, not for the unknown
// word.
TEST_F(attack_commands, a_refused_attack_leaves_the_previous_declaration) {
  std::string laser = weapon_label(hawk, medium_laser_la).text;
  std::string upper_hatchet = weapon_label(hawk, hatchet).text;
  // The copy differs from the real label in case alone, so nothing else can make the lookup fail.
  for (char& c : upper_hatchet) c = static_cast<char>(toupper(c));
  auto nothing = [](attack_commands&) {};
  const std::vector<refused_case> cases = {
      {"the left arm is asked first and refuses a two-arm punch",
       [](attack_commands& f) { f.view().firing_arcs[0] = arc_right; }, {"mech7", "punch"},
       "hawk: can't use \"Left Arm\" to punch: not in matching firing arc\n"},
      {"both arms refuse: the left one is named", [](attack_commands& f) { f.view().firing_arcs[0] = arc_rear; },
       {"mech7", "punch"}, "hawk: can't use \"Left Arm\" to punch: not in matching firing arc\n"},
      {"then the right arm", [](attack_commands& f) { f.attacker().fire_orders[medium_laser_ra].target = f.crow; },
       {"mech7", "punch"}, "hawk: can't use \"Right Arm\" to punch: \"Right Arm\" used in fire phase\n"},
      {"one arm alone", [](attack_commands& f) { f.view().firing_arcs[0] = arc_left; }, {"mech7", "punch/ra"},
       "hawk: can't use \"Right Arm\" to punch: not in matching firing arc\n"},
      {"kick", [](attack_commands& f) { f.view().kick_refusal = "target not on matching elevation level"; },
       {"mech7", "kick"}, "hawk: can't kick: target not on matching elevation level\n"},
      {"club", [](attack_commands& f) { f.view().club_refusal = "mechs must be adjacent for physical attacks"; },
       {"mech7", "club"}, "hawk: can't club: mechs must be adjacent for physical attacks\n"},
      {"push", [](attack_commands& f) { f.view().push_refusal = "can't push prone warstriders"; },
       {"mech7", "push"}, "hawk: can't push: can't push prone warstriders\n"},
      {"a weapon not made for close combat", nothing, {"mech7", laser.c_str()},
       "hawk: can't attack with weapon: weapon \"" + std::string(weapon_name_with_locations(hawk, medium_laser_la).text) +
           "\" is not made for physical combat\n"},
      {"labels are compared exactly", nothing, {"mech7", upper_hatchet.c_str()},
       "hawk: unknown attack mode \"" + upper_hatchet + "\".\n"},
      {"neither an attack word nor a label", nothing, {"mech7", "bite"}, "hawk: unknown attack mode \"bite\".\n"},
      {"an unknown target", nothing, {"mech9", "kick"}, "mech \"mech9\" is unknown.\n"},
      {"an unspotted target", [](attack_commands& f) { teams[f.red].views.edit(f.crow).turn_seen = 0; },
       {"mech7", "kick"}, "you did not spot mech \"mech7\" this turn.\n"},
      {"the mech itself", nothing, {"hawk", "kick"}, "hawk: a mech cannot attack itself.\n"},
      {"the mech itself with a word that is no attack", nothing, {"HAWK", "bite"},
       "hawk: a mech cannot attack itself.\n"},
      {"a mech that cannot act", [](attack_commands& f) { f.attacker().config.pilot_state = 2; }, {"mech7", "kick"},
       "hawk: can't use mech \"hawk\". pilotrix is not conscious.\n"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    arrange();
    attacker().fire_orders.clear();
    // One fresh order for each weapon brings both lists to equal length before carry adds to both;
    // otherwise the hatchet and its order would stand at different indexes.
    for (int w = 0; w < attacker().config.weapons.count; ++w) attacker().fire_orders.insert(-1);
    hatchet = carry("hatchet", loc_ra);
    // A known declaration is planted here and read back after the refusal. Had the kick case been
    // stored, for instance, the kind would read 6 in place of 7.
    attacker().attack_kind = attack_push;
    attacker().attack_target = crow;
    attacker().attack_weapon = 1;
    teams[red].views.edit(crow).turn_seen = game_turn;
    // Runs after the preparation so that its change stands: the unspotted case sets back to 0 the
    // turn_seen written just above.
    c.setup(*this);
    EXPECT_EQ(attack(c.words), c.answer);
    EXPECT_EQ(declaration(), "7 " + std::to_string(crow) + " 1");
  }
}

TEST_F(attack_commands, a_refusal_that_ends_in_a_line_feed_keeps_it) {
  // With the kick's other modifiers this gives 3 base + 1 for walking + 2 for the legs line + 8 =
  // 14, the number in the refusal.
  target().target_move_mod = 8;
  // The refusal brings its own line feed and the reply adds another, hence the second line with
  // nothing but the prefix.
  EXPECT_EQ(attack({"mech7", "kick"}), "hawk: can't kick: to-hit number would be 14\nhawk: \n");
}

// The number at the head of a block is the sum of its lines: 4 + 1 + 1 + 2 = 8 for the punch, 3 +
// 1 + 2 + 2 = 8 for the kick.
TEST_F(attack_commands, attackdetail_explains_the_declared_attack) {
  EXPECT_EQ(command(command_attackdetail, {}), "hawk: your mech \"hawk\" is not set to attack physicaly.\n");
  attack({"mech7", "punch"});
  std::string block_lines =
      "hawk:     4  base to-hit number for punch\n"
      "hawk:    +1  attacker walked\n"
      "hawk:    +1  upper body line\n"
      "hawk:    +2  target moved 3-4 hexes\n";
  // A two-arm punch shows the right arm and then the left arm.
  EXPECT_EQ(command(command_attackdetail, {}), "hawk: punch with right arm at \"mech7\": 8\n" + block_lines +
                                                   "hawk: punch with left arm at \"mech7\": 8\n" + block_lines);
  attack({"mech7", "kick"});
  EXPECT_EQ(command(command_attackdetail, {}),
            "hawk: kick at \"mech7\": 8\n"
            "hawk:     3  base to-hit number for kick\n"
            "hawk:    +1  attacker walked\n"
            "hawk:    +2  legs line\n"
            "hawk:    +2  target moved 3-4 hexes\n");
  // Explaining needs a mech that can act, whereas showing and withdrawing a declaration work on a
  // shut-down one too.
  attacker().config.shut_down = 1;
  EXPECT_EQ(command(command_attackdetail, {}), "hawk: can't use mech \"hawk\". mech is shutdown.\n");
}

TEST_F(attack_commands, attacknot_withdraws_the_declaration_and_keeps_the_weapon) {
  attack({"mech7", weapon_label(hawk, hatchet).text});
  attacker().config.shut_down = 1;
  EXPECT_EQ(command(command_attacknot, {}), "hawk: your mech \"hawk\" is set to do nothing.\n");
  // The kind goes to 0 and the target to -1 but the weapon index remains, so a stored weapon does
  // not by itself mean that an attack is declared.
  EXPECT_EQ(declaration(), "0 -1 " + std::to_string(hatchet));
  // No declaration is left, yet the answer is about the shutdown: that check comes before the one
  // for a declared attack.
  EXPECT_EQ(command(command_attackdetail, {}), "hawk: can't use mech \"hawk\". mech is shutdown.\n");
}

// attack takes no words or two, the other two commands none. The kick declared first must survive
// all four replies, so a wrong count may not touch the declaration.
TEST_F(attack_commands, a_wrong_number_of_words_gets_the_usage_reply) {
  attack({"mech7", "kick"});
  const std::vector<std::pair<int, std::vector<const char*>>> cases = {
      {command_attack, {"mech7"}},
      {command_attack, {"mech7", "kick", "now"}},
      {command_attackdetail, {"mech7"}},
      {command_attacknot, {"now"}},
  };
  for (const auto& [code, words] : cases) {
    std::string usage;
    // The usage is looked up rather than spelled out, so rewording a help line needs no change
    // here.
    for (const command_row& row : command_table) {
      if (row.code == code) usage = row.usage;
    }
    EXPECT_EQ(command(code, words), "syntax error:\n" + usage) << code;
  }
  EXPECT_EQ(declaration(), "6 " + std::to_string(crow) + " -1");
}

}  // namespace

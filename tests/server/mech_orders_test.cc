// Movement and physical attack orders as players give them: two teams on a
// small field of their own, the scripted server rolling the dice of the
// file. Red's hawk (MJ-2-h, a hatchet in its right arm) stands at 0508,1
// facing north; blue's crow (AG-4-d, five jump jets) stands right in front
// of it, at 0507,1 facing south. A wall of level 4 runs down column 3.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

class mech_orders : public testing::Test {
 protected:
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  line_client red;
  line_client blue;

  // The wind, then the initiative of each turn: red rolls 12, blue 2.
  virtual int turns() const { return 1; }

  void SetUp() override {
    dice_script dice;
    dice.wind(0);
    for (int turn = 0; turn < turns(); ++turn) dice.roll(12).roll(2);
    start_scripted(server, "map field {\n   defaultground normal;\n   level 4 0301-0317;\n}\n", dice);
    red.connect_to(4000);
    red.read_until("add>> ");
    blue.connect_to(4000);
    blue.read_until("add>> ");
    red.read_for(200ms);
    order(red, "addmech hawk 0508:0507 MJ-2-h.mech", "add");
    order(blue, "addmech crow 0507:0508 AG-4-d.mech", "add");
    next_phase("move");
  }

  // The answer to one line, up to the prompt that follows it.
  static std::string order(line_client& connection, const std::string& line, const std::string& phase) {
    connection.send_text(line + "\n");
    std::string text = connection.read_until("\n" + phase + ">> ");
    return text.substr(0, text.size() - phase.size() - 4);
  }

  // Both teams ready; what comes up to the prompt of the phase that follows.
  void next_phase(const std::string& phase) {
    red.send_text("ready\n");
    red.read_until("> ");
    blue.send_text("ready\n");
    red.read_until("\n" + phase + ">> ");
    blue.read_until("\n" + phase + ">> ");
  }

  std::string hawk(const std::string& words, const std::string& phase) { return order(red, "hawk: " + words, phase); }
};

TEST_F(mech_orders, movemech_explains_each_step_and_ends_with_the_points_left) {
  EXPECT_EQ(hawk("movemech", "move"), "syntax error:\n<mech>: movemech <dirs> ...            : move a mech\n");
  EXPECT_EQ(hawk("movemech r TL", "move"),
            "hawk: turn right: 1 movement point\n"
            "hawk:             new position: 0508,1 (heading to 0607,1)\n"
            "hawk: new position: 0508,1 (heading to 0607,1) torso twisted left\n"
            "hawk: Available movement points: Walk 4, Run 7\n");
  // The first refused step ends the command; the step before it stays done.
  EXPECT_EQ(hawk("movemech tf x l", "move"),
            "hawk: new position: 0508,1 (heading to 0607,1)\n"
            "hawk: x\n"
            "hawk: ^\n"
            "hawk: unknown movement command\n"
            "hawk: movement canceled at \"x\"; the steps before it stay done: tf.\n");
  EXPECT_EQ(hawk("movemech l", "move"),
            "hawk: turn left: 1 movement point\n"
            "hawk:            new position: 0508,1 (heading to 0507,1)\n"
            "hawk: Available movement points: Walk 3, Run 6\n");
}

TEST_F(mech_orders, movemech_refuses_hexes_off_the_landscape) {
  EXPECT_EQ(hawk("movemech j1718:1717", "move"),
            "hawk: j1718:1717\n"
            "hawk:  ^\n"
            "hawk: can't jump out of map\n"
            "hawk: movement canceled.\n");
  EXPECT_EQ(hawk("movemech j0509,7:0508", "move"),
            "hawk: the landscape doesn't contain a map 7\n"
            "hawk: movement canceled.\n");
  // Nothing was spent.
  EXPECT_EQ(hawk("movemech tr", "move"),
            "hawk: new position: 0508,1 (heading to 0507,1) torso twisted right\n"
            "hawk: Available movement points: Walk 5, Run 8\n");
}

TEST_F(mech_orders, attack_declares_explains_and_withdraws_a_physical_attack) {
  next_phase("fire");
  next_phase("phys");
  EXPECT_EQ(hawk("attack", "phys"), "hawk: your mech \"hawk\" is set to do nothing.\n");
  EXPECT_EQ(hawk("attackdetail", "phys"), "hawk: your mech \"hawk\" is not set to attack physicaly.\n");
  EXPECT_EQ(hawk("attack mech1 punch", "phys"), "hawk: your mech \"hawk\" is set to punch with both arms at mech \"mech1\".\n");
  // The right arm first, then the left; neither mech moved.
  const std::string arm_lines =
      "hawk:     4  base to-hit number for punch\n"
      "hawk:    +0  attacker did not move\n"
      "hawk:    +0  target moved 0 hexes \n";
  EXPECT_EQ(hawk("attackdetail", "phys"), "hawk: punch with right arm at \"mech1\": 4\n" + arm_lines +
                                              "hawk: punch with left arm at \"mech1\": 4\n" + arm_lines);
  EXPECT_EQ(hawk("attack MECH1 hatchet", "phys"),
            "hawk: your mech \"hawk\" is set to attack \"mech1\" with \"Hatchet (Right Arm)\".\n");
  EXPECT_EQ(hawk("attack mech1 Kick", "phys"), "hawk: your mech \"hawk\" is set to kick at mech \"mech1\".\n");
  EXPECT_EQ(hawk("attacknot", "phys"), "hawk: your mech \"hawk\" is set to do nothing.\n");
  EXPECT_EQ(order(blue, "crow: attack mech1 push", "phys"),
            "crow: your mech \"crow\" is set to push at mech \"mech1\".\n");
}

TEST_F(mech_orders, attack_refuses_bad_targets_and_words_and_keeps_the_declaration) {
  next_phase("fire");
  next_phase("phys");
  hawk("attack mech1 kick", "phys");
  EXPECT_EQ(hawk("attack mech1 HATCHET", "phys"), "hawk: unknown attack mode \"HATCHET\".\n");
  EXPECT_EQ(hawk("attack mech1 bite", "phys"), "hawk: unknown attack mode \"bite\".\n");
  EXPECT_EQ(hawk("attack mech1 ml-1", "phys"),
            "hawk: can't attack with weapon: weapon \"Medium Laser (Left Arm)\" is not made for physical combat\n");
  EXPECT_EQ(hawk("attack mech9 kick", "phys"), "mech \"mech9\" is unknown.\n");
  EXPECT_EQ(hawk("attack crow kick", "phys"), "mech \"crow\" is unknown.\n");
  EXPECT_EQ(hawk("attack hawk kick", "phys"), "hawk: a mech cannot attack itself.\n");
  EXPECT_EQ(hawk("attack mech1", "phys"),
            "syntax error:\n"
            "<mech>: attack [<target> <attack>]     : set target for and kind of physical attack\n"
            "                                       : show tohit modifier of physical attack\n");
  EXPECT_EQ(hawk("attack", "phys"), "hawk: your mech \"hawk\" is set to kick at mech \"mech1\".\n");
  EXPECT_TRUE(server.running());
}

class mech_orders_two_turns : public mech_orders {
 protected:
  int turns() const override { return 2; }
};

TEST_F(mech_orders_two_turns, attack_refuses_a_mech_not_spotted_this_turn) {
  next_phase("fire");
  next_phase("phys");
  next_phase("add");
  next_phase("move");
  // Crow jumps behind the wall, out of hawk's sight.
  EXPECT_EQ(order(blue, "crow: movemech j0207:0206", "move"),
            "crow: jump: 5 usable jumpjets\n"
            "crow:       the following way was used:\n"
            "crow:       0507,1\n"
            "crow:       0407,1\n"
            "crow:       0308,1\n"
            "crow:       0207,1\n"
            "crow:       new position: 0207,1 (heading to 0206,1)\n"
            "crow: Available movement points: none\n");
  next_phase("fire");
  next_phase("phys");
  EXPECT_EQ(hawk("attack mech1 kick", "phys"), "you did not spot mech \"mech1\" this turn.\n");
  EXPECT_EQ(hawk("attack", "phys"), "hawk: your mech \"hawk\" is set to do nothing.\n");
  EXPECT_TRUE(server.running());
}

// On the north edge of the same field: red's hawk at 0402,1 faces blue's
// crow at 0401,1, and behind crow blue's wren stands at 0400,1, where north,
// northeast and northwest lie off the map. A push of crow would leave wren no
// hex to go to: it is refused as a push off the map is, and after the phase
// every mech stands on a hex of its own.
class push_at_the_edge : public mech_orders {
 protected:
  void SetUp() override {
    dice_script dice;
    dice.wind(0);
    for (int turn = 0; turn < 2; ++turn) dice.roll(12).roll(2);
    start_scripted(server, "map field {\n   defaultground normal;\n}\n", dice);
    red.connect_to(4000);
    red.read_until("add>> ");
    blue.connect_to(4000);
    blue.read_until("add>> ");
    red.read_for(200ms);
    order(red, "addmech hawk 0402:0401 MJ-2-h.mech", "add");
    order(blue, "addmech crow 0401:0402 AG-4-d.mech", "add");
    order(blue, "addmech wren 0400:0401 AG-4-d.mech", "add");
    next_phase("move");
  }
};

TEST_F(push_at_the_edge, a_push_that_leaves_a_mech_in_the_way_no_hex_is_refused) {
  next_phase("fire");
  next_phase("phys");
  EXPECT_EQ(hawk("attack mech1 push", "phys"), "hawk: can't push: a mech in the way would be pushed out of map\n");
  EXPECT_EQ(hawk("attack", "phys"), "hawk: your mech \"hawk\" is set to do nothing.\n");
  next_phase("add");
  const std::string listing = order(red, "mechs", "add");
  EXPECT_THAT(listing, testing::HasSubstr("hawk at 0402,1"));
  EXPECT_THAT(listing, testing::HasSubstr(" at 0401,1"));
  EXPECT_THAT(listing, testing::HasSubstr(" at 0400,1"));
}

}  // namespace

// Aiming and firing as players type it: two line clients on the scripted
// server, on a small battlefield of one open sheet with a light wood on
// 0707, and mechs of the bundled designs.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

// red: hawk (WK-9-t) on 0505 facing south, wing (QL-1-a) on 0501 facing
// south, which alone sees owl. blue: crow (AG-4-d) on 0509 in hawk's front
// (red's mech1) and owl (QL-1-a) on 0503 behind hawk (red's mech2).
// Wind and initiative come from the dice file. SetUp ends in the movement
// phase; open_fire starts the weapon fire.
class fire_phase : public testing::Test {
 protected:
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  line_client red, blue;
  // The battlefield, which a fixture built on this one may change before
  // SetUp starts the server.
  std::string map_text = "map field {\n   defaultground normal;\n   ground wood_l 0707;\n}\n";
  std::string sheets = one_field_sheet;

  void SetUp() override {
    // The wind, then two dice for red (12) and two for blue (2).
    start_scripted(server, map_text, dice_script().wind(0).roll(12).roll(2), sheets);

    join_red_and_blue(red, blue);
    say(red, "addmech hawk 0505:0506 WK-9-t.mech", "add>> ");
    say(red, "addmech wing 0501:0502 QL-1-a.mech", "add>> ");
    say(blue, "addmech crow 0509:0508 AG-4-d.mech", "add>> ");
    say(blue, "addmech owl 0503:0502 QL-1-a.mech", "add>> ");
    say(red, "ready", "add> ");
    blue.read_until("add>> ");
    say(blue, "ready", "move>> ");
    red.read_until("move>> ");
  }

  // Ends the movement, in which the test may have moved mechs.
  void open_fire() {
    say(red, "ready", "move> ");
    blue.read_until("move>> ");
    say(blue, "ready", "fire>> ");
    red.read_until("fire>> ");
  }

  // What the player reads after the line, up to the next prompt (which is
  // left out).
  static std::string say(line_client& player, const std::string& line, const std::string& prompt = "fire>> ") {
    player.send_text(line + "\n");
    std::string text = player.read_until("\n" + prompt);
    return text.substr(0, text.size() - prompt.size() - 1);
  }
  std::string red_says(const std::string& line) { return say(red, line); }
};

TEST_F(fire_phase, players_aim_by_label_in_any_case_and_take_aims_back) {
  open_fire();
  EXPECT_EQ(red_says("hawk: tohit mech1"),
            "hawk: your mech \"hawk\" can fire the following weapons at \"mech1\":\n"
            "hawk: Long-Range Missiles 15 (Left Torso): hits at 7 -> \"lrm15-1\"\n"
            "hawk: Long-Range Missiles 15 (Right Torso): hits at 7 -> \"lrm15-2\"\n"
            "hawk: Particle Projection Cannon (Right Arm): hits at 4 -> \"ppc\"\n"
            "hawk: Large Laser (Left Arm): hits at 4 -> \"ll\"\n"
            "hawk: Medium Laser (Center Torso): hits at 6 -> \"ml-1\"\n"
            "hawk: Medium Laser (Head): hits at 6 -> \"ml-3\"\n"
            "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n");

  // A first "fire" that aims nothing leaves no primary target behind.
  EXPECT_EQ(red_says("hawk: fire clear0508 lrm15-1"),
            "hawk: mech \"hawk\" has no weapon \"lrm15-1\" available for firing at \"clear0508\": terrain cannot be "
            "cleared\n");
  EXPECT_EQ(red_says("hawk: fire"), "none of your weapons is aimed.\n");

  EXPECT_EQ(red_says("hawk: fire mech1 PPC ppc Ll"),
            "hawk: weapon \"Particle Projection Cannon (Right Arm)\" fires at mech \"mech1\".\n"
            "hawk: weapon \"Large Laser (Left Arm)\" fires at mech \"mech1\".\n"
            "hawk: mech \"hawk\" has no weapon \"ppc\" available for firing at \"mech1\".\n");
  EXPECT_EQ(red_says("hawk: fire clear0707 lrm15-1 LRM15-2"),
            "hawk: weapon \"Long-Range Missiles 15 (Left Torso)\" fires at hex \"0707,1\" to clear.\n"
            "hawk: weapon \"Long-Range Missiles 15 (Right Torso)\" fires at hex \"0707,1\" to clear.\n");
  // The listing is the team's overview, without the mech's name in front.
  EXPECT_EQ(red_says("hawk: fire"),
            "Long-Range Missiles 15 (Left Torso): hits at 5 -> \"lrm15-1\"\n"
            "Long-Range Missiles 15 (Right Torso): hits at 5 -> \"lrm15-2\"\n"
            "Particle Projection Cannon (Right Arm): hits at 4 -> \"ppc\"\n"
            "Large Laser (Left Arm): hits at 4 -> \"ll\"\n");

  // Labels outside "fire" are compared exactly.
  EXPECT_EQ(red_says("hawk: firenot PPC LL"),
            "hawk: mech \"hawk\" has no weapon \"PPC\".\n"
            "hawk: mech \"hawk\" has no weapon \"LL\".\n");
  EXPECT_EQ(red_says("hawk: firenot ppc ll"),
            "hawk: removed target for weapon \"Particle Projection Cannon (Right Arm)\".\n"
            "hawk: removed target for weapon \"Large Laser (Left Arm)\".\n"
            "hawk: primary target set to \"hex \"0707,1\" to clear\" (randomly choosen).\n");
  EXPECT_EQ(red_says("hawk: tohitdetail mech1 ppc"),
            "hawk: weapon \"ppc\" shooting at mech \"mech1\": tohit-number 5\n"
            "hawk:     4  base tohit-number\n"
            "hawk:    +0  attacker did not move\n"
            "hawk:    +0  short range\n"
            "hawk:    +1  secondary target\n"
            "hawk:    +0  target moved 0 hexes \n");
  EXPECT_EQ(red_says("hawk: firenot lrm15-2 lrm15-1"),
            "hawk: removed target for weapon \"Long-Range Missiles 15 (Right Torso)\".\n"
            "hawk: removed target for weapon \"Long-Range Missiles 15 (Left Torso)\".\n"
            "hawk: primary target deleted.\n");
  // Nothing aimed: "firedetail" says so, and the prompt follows.
  EXPECT_EQ(red_says("hawk: firedetail"), "hawk: none of your weapons is aimed.\n");
}

TEST_F(fire_phase, bad_input_gets_its_message_and_aims_nothing) {
  open_fire();
  const std::string self = "hawk: a mech cannot fire at itself.\n";
  struct {
    const char* line;
    std::string answer;
  } cases[] = {
      {"hawk: fire nobody", "unknown target \"nobody\".\n"},
      {"hawk: tohit mech3", "unknown target \"mech3\".\n"},
      {"hawk: fire clear 0707", "clear\n     ^\ndigit expected\n"},
      {"hawk: fire fire0707x", "error in coordinate.\n"},
      {"hawk: tohitdetail fire0707,2 ppc", "the landscape doesn't contain a map 2\n"},
      {"hawk: fire clear9999", "hex \"9999,1\" lies outside its map.\n"},
      {"hawk: tohit hawk", self},
      {"hawk: tohitdetail Hawk", self},
      {"hawk: fire hawk ppc", self},
      {"hawk: los hawk", "hawk: line of sight can only be traced between different mechs.\n"},
      {"hawk: los mech3", "mech \"mech3\" is unknown.\n"},
      {"mech1: los hawk", "the command \"los\" does not seem to be fully implemented. sorry.\n"},
      {"hawk: tohit", "syntax error:\n<mech>: tohit <target>                 : show tohit modifiers of all unaimed "
                      "weapons for firing at <target>\n"},
      {"hawk: fire mech1 gauss", "hawk: mech \"hawk\" has no weapon \"gauss\" available for firing at \"mech1\".\n"},
      {"hawk: tohitdetail mech1 gauss", "hawk: your mech \"hawk\" has no weapon \"gauss\".\n"},
      {"hawk: firedetail gauss", "hawk: your mech \"hawk\" has no weapon \"gauss\".\n"},
      {"hawk: firenot gauss", "hawk: mech \"hawk\" has no weapon \"gauss\".\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(red_says(c.line), c.answer) << c.line;
  EXPECT_EQ(red_says("hawk: fire"), "none of your weapons is aimed.\n");
  EXPECT_TRUE(server.running());
  // The other side heard nothing of it.
  EXPECT_EQ(blue.read_for(100ms), "");
}

TEST_F(fire_phase, a_mech_that_went_prone_is_told_it_has_one_arm_to_fire_with) {
  EXPECT_EQ(say(red, "hawk: movemech p", "move>> "),
            "hawk: go prone: 1 movement point\n"
            "hawk:           new position: 0505,1 (heading to 0506,1) (prone)\n"
            "hawk: Available movement points: Walk 3, Run 5\n");
  open_fire();
  EXPECT_EQ(red_says("hawk: tohit mech1"),
            "hawk: your mech \"hawk\" can fire the following weapons at \"mech1\":\n"
            "hawk: Long-Range Missiles 15 (Left Torso): hits at 10 -> \"lrm15-1\"\n"
            "hawk: Long-Range Missiles 15 (Right Torso): hits at 10 -> \"lrm15-2\"\n"
            "hawk: Particle Projection Cannon (Right Arm): hits at 7 -> \"ppc\"\n"
            "hawk: Large Laser (Left Arm): hits at 7 -> \"ll\"\n"
            "hawk: Medium Laser (Center Torso): hits at 9 -> \"ml-1\"\n"
            "hawk: Medium Laser (Head): hits at 9 -> \"ml-3\"\n"
            "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n"
            "hawk: you can only use the weapons of one arm.\n");
  // The right arm's cannon comes first in weapon order and takes the arm.
  EXPECT_EQ(red_says("hawk: fire mech1 ll ppc"),
            "hawk: weapon \"Particle Projection Cannon (Right Arm)\" fires at mech \"mech1\".\n"
            "hawk: mech \"hawk\" has no weapon \"ll\" available for firing at \"mech1\": only one arm is useable and "
            "the other arm is already used\n");
}

// The same battlefield with the wood on 0707 burning from the start, and a
// wall of level 4 on 0307-0310, south-west of hawk.
class fire_phase_by_burning_wood : public fire_phase {
 public:
  fire_phase_by_burning_wood() {
    map_text = "map field {\n   defaultground normal;\n   ground wood_l 0707;\n   level 4 0307-0310;\n}\n";
    sheets += "   fire 0707,1;\n";
  }
};

TEST_F(fire_phase_by_burning_wood, a_weapon_named_to_fire_is_told_why_it_cannot_as_tohit_tells_it) {
  open_fire();
  EXPECT_EQ(red_says("hawk: tohit fire0707"),
            "hawk: your mech \"hawk\" can fire the following weapons at \"fire0707\":\n"
            "hawk: Long-Range Missiles 15 (Left Torso): target already on fire\n"
            "hawk: Long-Range Missiles 15 (Right Torso): target already on fire\n"
            "hawk: Particle Projection Cannon (Right Arm): target already on fire\n"
            "hawk: Large Laser (Left Arm): target already on fire\n"
            "hawk: Medium Laser (Center Torso): target already on fire\n"
            "hawk: Medium Laser (Head): target already on fire\n"
            "hawk: Medium Laser (Center Torso): weapon is not in matching firing arc\n");

  const std::string none = "hawk: mech \"hawk\" has no weapon ";
  struct {
    const char* line;
    std::string answer;
  } cases[] = {
      {"hawk: fire fire0707 ppc", none + "\"ppc\" available for firing at \"fire0707\": target already on fire\n"},
      // Each word naming a refused weapon gets the reason; a word naming no
      // weapon gets none.
      {"hawk: fire fire0707 LL ml-2 gauss ll",
       none + "\"LL\" available for firing at \"fire0707\": target already on fire\n" + none +
           "\"ml-2\" available for firing at \"fire0707\": weapon is not in matching firing arc\n" + none +
           "\"gauss\" available for firing at \"fire0707\".\n" + none +
           "\"ll\" available for firing at \"fire0707\": target already on fire\n"},
      // The other reasons a target is refused for come the same way.
      {"hawk: fire fire0508 lrm15-1",
       none + "\"lrm15-1\" available for firing at \"fire0508\": terrain cannot be set on fire\n"},
      {"hawk: fire clear0508 lrm15-2",
       none + "\"lrm15-2\" available for firing at \"clear0508\": terrain cannot be cleared\n"},
      {"hawk: fire clear0505 ml-1", none + "\"ml-1\" available for firing at \"clear0505\": target out of range\n"},
      {"hawk: fire mech2 ml-3",
       none + "\"ml-3\" available for firing at \"mech2\": weapon is not in matching firing arc\n"},
      {"hawk: fire fire0311 ppc",
       none + "\"ppc\" available for firing at \"fire0311\": blocked by adjacent terrain level 4 (0310,1)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(red_says(c.line), c.answer) << c.line;
  // Nothing was aimed, so no primary target was left behind either.
  EXPECT_EQ(red_says("hawk: fire"), "none of your weapons is aimed.\n");
  EXPECT_EQ(red_says("hawk: tohit mech1").find("(secondary target)"), std::string::npos);
}

}  // namespace

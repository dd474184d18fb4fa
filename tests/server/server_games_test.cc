// Whole games through the built server: a game played to its winner with
// every roll pinned (placing, movement, fire, a physical attack), as the
// players and a display client read it.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Open ground with a light wood on 0508, where blue's mech stands.
const std::string field_map =
    "map field {\n"
    "   defaultground normal;\n"
    "   ground wood_l 0508;\n"
    "}\n";

const std::string spotting = "spotting mechs. this may take a while.\nyou spot the following mechs:\n";

// Red's hawk (BF-100-a: an autocannon 20, lasers, a hatchet) walks up to
// blue's wisp (QL-1-a, 20 tons) in the wood and destroys it in the third
// turn. Red plays from 127.0.0.1 with a display, blue from 127.0.0.2.
TEST(whole_game, red_wins_in_the_third_turn_with_every_roll_pinned) {
  dice_script dice;
  dice.wind(0)
      .roll(9).roll(5)    // turn 1: red, blue
      .roll(5).roll(7)    // hawk's autocannon misses, the ground roll does nothing
      .roll(4).roll(2)    // its laser misses, the ground roll sets the wood on fire
      .roll(9).roll(7)    // wisp's laser hits hawk in the center torso
      .roll(10).roll(3)   // turn 2
      .roll(10)           // hawk's laser hits,
      .roll(3).roll(7)    // wisp's misses, its ground roll does nothing
      .roll(9)            // hawk's hit goes to wisp's left leg
      .roll(10).roll(7)   // the hatchet hits the center torso
      .roll(8).roll(6)    // turn 3
      .roll(11).roll(7)   // the autocannon hits the center torso
      .roll(2);           // wisp falls as it goes
  server_process server(VOK_SCRIPTED_SERVER_PROGRAM);
  start_scripted(server, field_map, dice);

  side red("team#1", "127.0.0.1");
  red.line.until("\nadd>> ");
  side blue("team#2", "127.0.0.2");
  blue.line.until("\nadd>> ");
  red.line.until("\nadd>> ");
  line_client display;
  display.adopt(connect_from("127.0.0.1", 4001));
  EXPECT_THAT(display.read_until("landend\n"), testing::StartsWith("version 0\nlandbegin\n"));
  red.line.says("teamname red", "\nadd>> ");
  red.name = "red";
  blue.line.until("\nadd>> ");
  blue.line.says("teamname blue", "\nadd>> ");
  blue.name = "blue";
  red.line.until("\nadd>> ");

  // Turn 1.
  EXPECT_EQ(red.line.says("addmech hawk 0503:0504 BF-100-a.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(blue.line.says("addmech wisp 0508:0507 QL-1-a.mech", "\nadd>> "),
            "wisp: your mech \"wisp\" appears on the battlefield.\n\nadd>> ");
  std::vector<std::string> results = everybody_ready({&red, &blue}, "add", "move");
  EXPECT_EQ(results, std::vector<std::string>(
                         2, "initiative has been rolled in the following order:\n1. red (9)\n2. blue (5)\n"));
  EXPECT_EQ(red.line.says("hawk: movemech f", "\nmove>> "),
            "hawk: forward: entering \"normal\": 1 movement point\n"
            "hawk:          new position: 0504,1 (heading to 0505,1)\n"
            "hawk: Available movement points: Walk 2, Run 4\n\nmove>> ");
  blue.line.says("wisp: movemech r l", "\nmove>> ");
  results = everybody_ready({&red, &blue}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: hawk)\n");
  EXPECT_EQ(results[1], spotting + "mech1 at 0504,1 (heading to 0505,1) (spotted by: wisp)\n");
  EXPECT_EQ(red.line.says("hawk: fire mech1 ac20 ml-1", "\nfire>> "),
            "hawk: weapon \"Autocannon 20 (Right Torso)\" fires at mech \"mech1\".\n"
            "hawk: weapon \"Medium Laser (Right Arm)\" fires at mech \"mech1\".\n\nfire>> ");
  blue.line.says("wisp: fire mech1 ml-1", "\nfire>> ");

  // Each team reads the shots as it sees them; the damage goes to the
  // owner after the last shot; the wood set on fire goes to every team and
  // to the display.
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_EQ(results[0],
            "mech \"hawk\" shoots \"Autocannon 20\" at \"mech1\": missed (to-hit number: 8, roll: 5)\n"
            "mech \"hawk\" shoots \"Medium Laser\" at \"mech1\": missed (to-hit number: 8, roll: 4) (hex set on fire)\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"hawk\": hit\n" +
                owner_lines("hawk", "\napplying damage to mech \"hawk\" made by \"Medium Laser\":\n"
                                    "5 points go to Center Torso\n"
                                    "Center Torso has now: armor: 31/36  back: 0/0  internal: 31/31\n") +
                "hex \"0508,1\" is set on fire.\n");
  EXPECT_EQ(results[1],
            "mech \"mech1\" shoots \"Autocannon 20\" at \"wisp\": missed\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"wisp\": missed\n"
            "mech \"wisp\" shoots \"Medium Laser\" at \"mech1\": hit (to-hit number: 7, roll: 9)\n"
            "hex \"0508,1\" is set on fire.\n");
  EXPECT_EQ(display.read_until("\n"), "fire 5,9 1\n");

  // The turn ends with the heat of moving and firing, and the smoke of the
  // fire drifts with the wind from the north.
  results = everybody_ready({&red, &blue}, "phys", "add");
  std::string smoke =
      "fires do not spread.\n"
      "hex \"0507,1\" is filled with one level smoke.\n"
      "hex \"0407,1\" is filled with one level smoke.\n"
      "hex \"0607,1\" is filled with one level smoke.\n";
  EXPECT_EQ(results[0], owner_lines("hawk", "\ncalculating heat for mech \"hawk\":\n  0  old heat level\n"
                                            " +1  mech walked\n +7  fired Autocannon 20\n +3  fired Medium Laser\n"
                                            "-20  heat reduced by 20 working heatsinks\n---\n  0  new heat level\n") +
                            smoke);
  EXPECT_EQ(results[1], owner_lines("wisp", "\ncalculating heat for mech \"wisp\":\n  0  old heat level\n"
                                            " +1  mech walked\n +3  fired Medium Laser\n"
                                            "-10  heat reduced by 10 working heatsinks\n---\n  0  new heat level\n") +
                            smoke);

  // Turn 2: hawk walks up to the burning wood.
  results = everybody_ready({&red, &blue}, "add", "move");
  EXPECT_EQ(results[0], "initiative has been rolled in the following order:\n1. red (10)\n2. blue ( 3)\n");
  EXPECT_THAT(red.line.says("hawk: movemech f f f", "\nmove>> "),
              EndsWith("hawk:          new position: 0507,1 (heading to 0508,1)\n"
                       "hawk: Available movement points: Walk 0, Run 2\n\nmove>> "));
  everybody_ready({&red, &blue}, "move", "fire");
  red.line.says("hawk: fire mech1 ml-1", "\nfire>> ");
  blue.line.says("wisp: fire mech1 ml-2", "\nfire>> ");
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_EQ(results[0],
            "mech \"hawk\" shoots \"Medium Laser\" at \"mech1\": hit (to-hit number: 6, roll: 10)\n"
            "mech \"mech1\" shoots \"Medium Laser\" at \"hawk\": missed\n");
  EXPECT_EQ(results[1],
            "mech \"mech1\" shoots \"Medium Laser\" at \"wisp\": hit\n"
            "mech \"wisp\" shoots \"Medium Laser\" at \"mech1\": missed (to-hit number: 7, roll: 3)\n" +
                owner_lines("wisp", "\napplying damage to mech \"wisp\" made by \"Medium Laser\":\n"
                                    "5 points go to Left Leg\nLeft Leg has now: armor: 1/6  internal: 4/4\n"));
  EXPECT_EQ(red.line.says("hawk: attack mech1 hatchet", "\nphys>> "),
            "hawk: your mech \"hawk\" is set to attack \"mech1\" with \"Hatchet (Left Arm)\".\n\nphys>> ");
  results = everybody_ready({&red, &blue}, "phys", "add");
  EXPECT_THAT(results[0],
              testing::StartsWith("mech \"hawk\" attacks mech \"mech1\" with weapon: hit (tohit-number: 6, roll: 10)\n"
                                  "\nhawk: calculating heat for mech \"hawk\":\n"));
  EXPECT_THAT(results[1], testing::StartsWith("mech \"mech1\" attacks mech \"wisp\" with weapon: hit\n" +
                                              owner_lines("wisp", "\napplying damage to mech \"wisp\" made by "
                                                                  "\"attack with weapon\":\n")));
  // Standing in the burning wood heats the wisp.
  EXPECT_THAT(results[1], HasSubstr("wisp:  +5  mech is in burning hex \"0508,1\"\n"));

  // Turn 3: the autocannon destroys the wisp's center torso; the wreck
  // falls, leaves the game with its team, and red is the winner.
  everybody_ready({&red, &blue}, "add", "move");
  everybody_ready({&red, &blue}, "move", "fire");
  red.line.says("hawk: fire mech1 ac20", "\nfire>> ");
  red.line.send("ready");
  red.line.until("\nfire> ");
  blue.line.until("\nfire>> ");
  blue.line.send("ready");
  std::string last;
  EXPECT_TRUE(red.line.closed(&last));
  EXPECT_EQ(last, all_ready(team_ready("blue")) +
                      "mech \"hawk\" shoots \"Autocannon 20\" at \"mech1\": hit (to-hit number: 5, roll: 11)\n"
                      "the following mech moved:\n"
                      "mech1 at 0508,1 (heading to 0507,1) (prone) (spotted by: hawk)\n"
                      "mech \"mech1\" destroyed.\n"
                      "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\ngoodbye!\n");
  EXPECT_TRUE(blue.line.closed(&last));
  EXPECT_THAT(last, testing::StartsWith(all_ready(ok_ready()) +
                                        "mech \"mech1\" shoots \"Autocannon 20\" at \"wisp\": hit\n" +
                                        owner_lines("wisp", "\napplying damage to mech \"wisp\" made by "
                                                            "\"Autocannon 20\":\n20 points go to Center Torso\n")));
  EXPECT_THAT(last, HasSubstr("wisp: section destroyed: Center Torso\n"));
  EXPECT_THAT(last, EndsWith("your mech \"wisp\" is now at 0508,1 (heading to 0507,1) (prone).\n"
                             "wisp: MECH/PILOTRIX DESTROYED.\nTEAM HAS LOST LAST MECH.\ngoodbye!\n"));
  EXPECT_EQ(server.wait_exit(5000ms), 0);
  std::string log = server.log();
  EXPECT_THAT(log, EndsWith(":: game was shutdown\n"));
  // Every roll of the file was used, none was missing.
  EXPECT_THAT(log, Not(HasSubstr("scripted dice")));
  // The display feed of the fire phase is echoed once for each team.
  EXPECT_THAT(log, HasSubstr(">fire 5,9 1\n<\n>fire 5,9 1\n<\n"));
}

}  // namespace

// Whole turns through the built server, every roll pinned: the phases cycle
// with their prompts as the teams get ready, placing ends with the
// initiative, movement with the spotting, the turn with the heat; a team
// that joins during a turn waits for the next one, a team that leaves lets
// the others go on, and the last team is the winner.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

class whole_turns : public testing::Test {
 protected:
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};

  // The log has no word of the scripted dice: no draw was missing or asked
  // with another bound, and none was left over.
  void expect_every_roll_used() { EXPECT_THAT(server.log(), Not(HasSubstr("scripted dice"))); }
};

TEST_F(whole_turns, phases_cycle_with_their_prompts_until_the_last_team_wins) {
  dice_script dice;
  dice.wind(2)
      .dice({4, 4}).dice({3, 5})               // turn 1: 8 and 8,
      .dice({2, 3}).dice({4, 6})               //   rolled again: 5 and 10
      .dice({6, 6}).dice({1, 1}).dice({2, 2})  // turn 2, three teams: 12, 2, 4
      .dice({3, 3}).dice({4, 4});              // turn 3: 6 and 8
  start_scripted(server, field_map, dice);

  side one("team#1");
  EXPECT_EQ(one.line.until("\nadd>> "), welcome_of(1, "you are the first team in this game.\n") + "\nadd>> ");
  side two("team#2");
  EXPECT_EQ(two.line.until("\nadd>> "), welcome_of(2, "the 1 other team in this game is:\nteam#1\n") + "\nadd>> ");
  EXPECT_EQ(one.line.until("\nadd>> "), "team#2 has joined your game.\n\nadd>> ");

  // Turn 1. Placing: a lone "ready" waits for the other team; the last one
  // rolls the initiative, tied rolls again among the tied teams.
  EXPECT_EQ(one.line.says("addmech hawk 0503:0504 AG-4-d.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(two.line.says("addmech crow 0508:0507 FN-3-s.mech", "\nadd>> "),
            "crow: your mech \"crow\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(one.line.says("ready", "\nadd> "), ok_ready() + but_team("team#2") + "\nadd> ");
  EXPECT_EQ(two.line.until("\nadd>> "), team_ready("team#1") + but_you() + "\nadd>> ");
  std::string initiative = "initiative has been rolled in the following order:\n1. team#2 (8 10)\n2. team#1 (8  5)\n";
  EXPECT_EQ(two.line.says("ready", "\nmove>> "), all_ready(ok_ready()) + initiative + "\nmove>> ");
  EXPECT_EQ(one.line.until("\nmove>> "), all_ready(team_ready("team#2")) + initiative + "\nmove>> ");

  // A team that joins now waits for the next placing phase and does not
  // hold up the others.
  side three("team#3");
  three.playing = false;
  EXPECT_EQ(three.line.until("\nwait>> "),
            welcome_of(3, "the 2 other teams in this game are:\nteam#1\nteam#2\n") + please_wait + "\nwait>> ");
  EXPECT_EQ(one.line.until("\nmove>> "), "team#3 has joined your game.\n\nmove>> ");
  EXPECT_EQ(two.line.until("\nmove>> "), "team#3 has joined your game.\n\nmove>> ");
  EXPECT_EQ(one.line.says("mechs", "\nmove>> "),
            "your mechs:\nhawk at 0503,1 (heading to 0504,1)\n     not moved\n\nother mechs:\nnone\n\nmove>> ");

  // Movement ends with the spotting: each side sees the other's mech ahead.
  std::vector<std::string> results = everybody_ready({&one, &two, &three}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: hawk)\n");
  EXPECT_EQ(results[1], spotting + "mech1 at 0503,1 (heading to 0504,1) (spotted by: crow)\n");
  EXPECT_EQ(results[2], spotting + "none\n");
  EXPECT_EQ(one.line.says("mechs", "\nfire>> "),
            "your mechs:\nhawk at 0503,1 (heading to 0504,1)\n\nother mechs:\n"
            "mech1 at 0508,1 (heading to 0507,1) (spotted by: hawk)\n\nfire>> ");

  // No fire declared, no physical attack: the turn ends with the heat.
  results = everybody_ready({&one, &two, &three}, "fire", "phys");
  EXPECT_EQ(results, std::vector<std::string>(3, ""));
  results = everybody_ready({&one, &two, &three}, "phys", "add");
  EXPECT_EQ(results[0], cool_heat_report("hawk", 10));
  EXPECT_EQ(results[1], cool_heat_report("crow", 10));
  EXPECT_EQ(results[2], "");

  // Turn 2: the waiting team plays from this placing phase on.
  EXPECT_EQ(three.line.says("addmech owl 0903:0904 BKR-2-c.mech", "\nadd>> "),
            "owl: your mech \"owl\" appears on the battlefield.\n\nadd>> ");
  results = everybody_ready({&one, &two, &three}, "add", "move");
  EXPECT_EQ(results, std::vector<std::string>(3, "initiative has been rolled in the following order:\n"
                                                 "1. team#1 (12)\n2. team#3 ( 4)\n3. team#2 ( 2)\n"));
  results = everybody_ready({&one, &two, &three}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: hawk)\n");
  EXPECT_EQ(results[1], spotting +
                            "mech1 at 0503,1 (heading to 0504,1) (spotted by: crow)\n"
                            "mech2 at 0903,1 (heading to 0904,1) (spotted by: crow)\n");
  EXPECT_EQ(results[2], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: owl)\n");

  // The third team leaves while the others are ready: the phase ends for
  // the teams that stay.
  EXPECT_EQ(one.line.says("ready", "\nfire> "),
            ok_ready() + " 1 of the 3 teams are ready. phase will be finished when all teams are ready.\n\nfire> ");
  two.line.until("\nfire>> ");
  three.line.until("\nfire>> ");
  EXPECT_EQ(two.line.says("ready", "\nfire> "), ok_ready() + but_team("team#3") + "\nfire> ");
  one.line.until("\nfire> ");
  three.line.until("\nfire>> ");
  EXPECT_EQ(three.line.quits(), "goodbye!\n");
  EXPECT_EQ(one.line.until("\nphys>> "), "team \"team#3\" has left the game.\n\nphys>> ");
  EXPECT_EQ(two.line.until("\nphys>> "), "team \"team#3\" has left the game.\n\nphys>> ");
  results = everybody_ready({&one, &two}, "phys", "add");
  EXPECT_EQ(results[0], cool_heat_report("hawk", 10));
  EXPECT_EQ(results[1], cool_heat_report("crow", 10));

  // Turn 3: the second team leaves during the movement; the end of the
  // movement finds one team left, the winner, and the server ends.
  results = everybody_ready({&one, &two}, "add", "move");
  EXPECT_EQ(results, std::vector<std::string>(
                         2, "initiative has been rolled in the following order:\n1. team#2 (8)\n2. team#1 (6)\n"));
  EXPECT_EQ(two.line.quits(), "goodbye!\n");
  EXPECT_EQ(one.line.until("\nmove>> "), "team \"team#2\" has left the game.\n\nmove>> ");
  one.line.send("ready");
  std::string last;
  EXPECT_TRUE(one.line.closed(&last));
  EXPECT_EQ(last, all_ready(ok_ready()) + "YOU ARE THE LAST TEAM WITH MECHS AND CONSIDERED WINNER.\ngoodbye!\n");
  EXPECT_EQ(server.wait_exit(5000ms), 0);
  EXPECT_THAT(server.log(), EndsWith(":: game was shutdown\n"));
  expect_every_roll_used();
}

TEST_F(whole_turns, teams_left_waiting_alone_play_from_the_next_placing_phase_at_once) {
  dice_script dice;
  dice.wind(0).roll(8).roll(9)  // turn 1
      .roll(7).roll(6);         // turn 2
  start_scripted(server, field_map, dice);
  {
    side one("team#1");
    side two("team#2");
    one.line.until("team#2 has joined your game.\n\nadd>> ");
    two.line.until("\nadd>> ");
    one.line.says("addmech hawk 0503:0504 AG-4-d.mech", "\nadd>> ");
    two.line.says("addmech crow 0508:0507 FN-3-s.mech", "\nadd>> ");
    everybody_ready({&one, &two}, "add", "move");

    // The two teams that play the turn leave it to a team that waits.
    side three("team#3");
    three.line.until("\nwait>> ");
    one.line.until("\nmove>> ");
    two.line.until("\nmove>> ");
    one.line.quits();
    EXPECT_EQ(three.line.until("\nwait>> "), "team \"team#1\" has left the game.\n\nwait>> ");
    two.line.until("\nmove>> ");
    two.line.quits();
    EXPECT_EQ(three.line.until("\nadd>> "),
              "team \"team#2\" has left the game.\n" + spotting + "none\n\nadd>> ");
    EXPECT_EQ(three.line.says("ready", "\nadd>> "),
              "there should be at least one other team to play with you.\n\nadd>> ");

    // It plays the next turn with a newcomer, and both leave in its movement.
    side four("team#4");
    four.line.until("\nadd>> ");
    three.line.until("\nadd>> ");
    three.line.says("addmech owl 0903:0904 BKR-2-c.mech", "\nadd>> ");
    four.line.says("addmech kite 0908:0907 FN-3-s.mech", "\nadd>> ");
    everybody_ready({&three, &four}, "add", "move");
    three.line.quits();
    four.line.until("\nmove>> ");
    four.line.quits();
  }
  // Nobody is left in the movement phase; the next player need not wait
  // and is not told to.
  side five("team#5");
  EXPECT_EQ(five.line.until("\nadd>> "), welcome_of(5, "you are the first team in this game.\n") + "\nadd>> ");
  EXPECT_EQ(five.line.says("addmech hawk 0503:0504 AG-4-d.mech", "\nadd>> "),
            "hawk: your mech \"hawk\" appears on the battlefield.\n\nadd>> ");
  EXPECT_EQ(server.stop(), 0);
  expect_every_roll_used();
}

// The wind is named for where it comes from: from the south-east it drives
// the fire of 0705 north-west at the end of the turn. Its north-western
// neighbour 0604 is tried first and catches, then 0504 beyond it; the woods
// south-east, north-east and south of the fire are never tried, and the
// smoke drifts north-west.
TEST_F(whole_turns, fire_and_smoke_spread_away_from_where_the_wind_comes_from) {
  const std::string woods =
      "map field {\n   defaultground normal;\n"
      "   ground wood_l 0604;\n   ground wood_l 0504;\n   ground wood_l 0605;\n   ground wood_l 0704;\n"
      "   ground wood_l 0805;\n   ground wood_l 0804;\n   ground wood_l 0706;\n}\n";
  dice_script dice;
  dice.wind(2).roll(8).roll(9)      // from the south-east; the initiative
      .dice({4, 5}).dice({6, 6})    // 0604 (9 needed) and 0504 (12) catch,
      .dice({1, 1}).dice({1, 1});   // 0605 and 0704 (11) do not
  start_scripted(server, woods, dice, "   map 1 field;\n   fire 0705,1;\n");
  side one("team#1");
  arrived(one);
  side two("team#2");
  arrived(two, {&one});
  EXPECT_EQ(one.line.says("wind", "\nadd>> "), "wind is coming from southeast.\n\nadd>> ");
  one.line.says("addmech hawk 1210:1209 AG-4-d.mech", "\nadd>> ");
  two.line.says("addmech crow 1215:1214 FN-3-s.mech", "\nadd>> ");
  everybody_ready({&one, &two}, "add", "move");
  everybody_ready({&one, &two}, "move", "fire");
  everybody_ready({&one, &two}, "fire", "phys");
  std::vector<std::string> results = everybody_ready({&one, &two}, "phys", "add");
  const std::string spread =
      "hex \"0604,1\" has been set on fire.\n"
      "hex \"0504,1\" has been set on fire.\n"
      "hex \"0604,1\" is filled with one level smoke.\n"
      "hex \"0605,1\" is filled with one level smoke.\n"
      "hex \"0704,1\" is filled with one level smoke.\n"
      "hex \"0504,1\" is filled with one level smoke.\n"
      "hex \"0505,1\" is filled with one level smoke.\n"
      "hex \"0603,1\" is filled with one level smoke.\n"
      "hex \"0403,1\" is filled with one level smoke.\n"
      "hex \"0404,1\" is filled with one level smoke.\n"
      "hex \"0503,1\" is filled with one level smoke.\n";
  EXPECT_EQ(results[0], cool_heat_report("hawk", 10) + spread);
  EXPECT_EQ(results[1], cool_heat_report("crow", 10) + spread);
  EXPECT_EQ(one.line.says("wind", "\nadd>> "), "wind is coming from southeast.\n\nadd>> ");
  EXPECT_EQ(server.stop(), 0);
  expect_every_roll_used();
}

}  // namespace

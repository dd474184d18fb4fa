// What a team hears of a mech that its fallen mech came to see, through the
// built server with every roll pinned. A fall after weapon fire turns the
// fallen mech, and what it now sees it sees without a report; a team is told
// of a mech only as it is shown it, so when that mech moves out of sight
// again the team hears nothing of it, knows no name for it, and every
// command that lists, aims at or describes mechs answers as for a mech it
// never met, and the server stays.

#include <gmock/gmock.h>

#include "tests/server/game_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Red's F stands on 0505 facing north; blue's X stands three hexes behind
// it, facing it, with blue's P on its north-west side. X's autocannon hits
// F's back, F falls two hexsides right and now faces X; then X pushes P and
// steps to 0407, out of F's forward arc.
TEST(sight_after_falls, a_mech_that_leaves_a_fallen_mechs_sight_unshown_is_no_news_and_no_name) {
  dice_script dice;
  dice.wind(0)
      .roll(9).roll(5)     // turn 1: red, blue
      .roll(12).roll(7)    // X's autocannon hits F's centre torso from behind,
      .roll(2)             //   no critical hit
      .roll(2).roll(12)    // F fails its piloting roll, its pilot is spared
      .draw(6, 2)          // F falls two hexsides right: it faces south-east
      .dice({3, 3})        // the fall's two clusters go to the centre torso
      .roll(12).roll(12)   // X's push hits, P keeps standing
      .roll(9).roll(5);    // turn 2
  server_process server(VOK_SCRIPTED_SERVER_PROGRAM);
  start_scripted(server, "map field {\n   defaultground normal;\n}\n", dice);

  side red("team#1", "127.0.0.1");
  arrived(red);
  side blue("team#2", "127.0.0.2");
  arrived(blue, {&red});
  name_sides({{&red, "red"}, {&blue, "blue"}});
  red.line.says("addmech F 0505:0504 BF-100-a.mech", "\nadd>> ");
  blue.line.says("addmech X 0508:0507 BF-100-a.mech", "\nadd>> ");
  blue.line.says("addmech P 0407:0307 BF-100-a.mech", "\nadd>> ");
  everybody_ready({&red, &blue}, "add", "move");
  std::vector<std::string> results = everybody_ready({&red, &blue}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "none\n");
  EXPECT_EQ(results[1], spotting + "mech1 at 0505,1 (heading to 0504,1) (spotted by: X)\n");

  blue.line.says("X: fire mech1 ac20", "\nfire>> ");
  results = everybody_ready({&red, &blue}, "fire", "phys");
  EXPECT_THAT(results[0], HasSubstr(to_owner("F", "mech \"F\" falls down (2 hexsides right):\n")));
  EXPECT_THAT(results[0], HasSubstr("your mech \"F\" is now at 0505,1 (heading to 0605,1) (prone).\n"));
  const std::string red_knows_nothing = "your mechs:\nF at 0505,1 (heading to 0605,1) (prone)\n\nother mechs:\nnone\n";
  EXPECT_EQ(red.line.says("mechs", "\nphys>> "), red_knows_nothing + "\nphys>> ");

  EXPECT_EQ(blue.line.says("X: attack P push", "\nphys>> "), "X: your mech \"X\" is set to push at mech \"P\".\n\nphys>> ");
  results = everybody_ready({&red, &blue}, "phys", "add");
  EXPECT_THAT(results[1], HasSubstr("your mech \"X\" is now at 0407,1 (heading to 0406,1).\n"));
  EXPECT_THAT(results[0], Not(HasSubstr("line of sight")));
  EXPECT_EQ(results[0], cool_heat_report("F", 20));

  // Red was never shown X: it has no name for it, and the readers of its
  // mechs answer as for a mech it never met.
  EXPECT_EQ(red.line.says("mechs", "\nadd>> "), red_knows_nothing + "\nadd>> ");
  EXPECT_EQ(red.line.says("mech1: mechinfo", "\nadd>> "), "mech \"mech1\" is unknown.\n\nadd>> ");
  everybody_ready({&red, &blue}, "add", "move");
  results = everybody_ready({&red, &blue}, "move", "fire");
  EXPECT_EQ(results[0], spotting + "none\n");
  const struct {
    const char* asked;
    const char* answer;
  } aims[] = {
      {.asked = "F: los mech1",         .answer = "mech \"mech1\" is unknown.\n"},
      {.asked = "F: tohit mech1",       .answer = "unknown target \"mech1\".\n"},
      {.asked = "F: tohitdetail mech1", .answer = "unknown target \"mech1\".\n"},
      {.asked = "F: fire mech1",        .answer = "unknown target \"mech1\".\n"},
  };
  for (const auto& aim : aims) {
    EXPECT_EQ(red.line.says(aim.asked, "\nfire>> "), std::string(aim.answer) + "\nfire>> ") << aim.asked;
  }
  EXPECT_EQ(red.line.says("mechs", "\nfire>> "),
            "your mechs:\nF at 0505,1 (heading to 0605,1) (prone)\n\nother mechs:\nnone\n\nfire>> ");
  EXPECT_EQ(server.stop(), 0);
  EXPECT_THAT(server.log(), Not(HasSubstr("scripted dice")));
}

}  // namespace

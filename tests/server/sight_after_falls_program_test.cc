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

const std::string open_field = "map field {\n   defaultground normal;\n}\n";

// The rolls of the turn in which X's autocannon fells red's F and X pushes
// P, after the turn's initiative.
dice_script& fall_and_push(dice_script& dice) {
  return dice
      .roll(12).roll(7)    // X's autocannon hits F's centre torso from behind,
      .roll(2)             //   no critical hit
      .roll(2).roll(12)    // F fails its piloting roll, its pilot is spared
      .draw(6, 2)          // F falls two hexsides right: it faces south-east
      .dice({3, 3})        // the fall's two clusters go to the centre torso
      .roll(12).roll(12);  // X's push hits, P keeps standing
}

// Red's F stands on 0505 facing north; blue's X stands three hexes behind
// it, facing it, with blue's P on its north-west side. X's autocannon hits
// F's back, F falls two hexsides right and now faces X; then X pushes P and
// steps to 0407, out of F's forward arc.
// Red's F and blue's X and P, placed as given on the open field by their
// joined, named teams, and the placing phase of turn 1 ended.
struct falls_game {
  falls_game(const dice_script& dice, const std::string& f_placed, const std::string& p_placed)
      : started((start_scripted(server, open_field, dice), true)) {
    arrived(blue, {&red});
    name_sides({{&red, "red"}, {&blue, "blue"}});
    red.line.says("addmech F " + f_placed + " BF-100-a.mech", "\nadd>> ");
    blue.line.says("addmech X 0508:0507 BF-100-a.mech", "\nadd>> ");
    blue.line.says("addmech P " + p_placed + " BF-100-a.mech", "\nadd>> ");
    everybody_ready({&red, &blue}, "add", "move");
  }
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  bool started;  // the server runs before the sides connect
  side red{"team#1", "127.0.0.1"};
  bool red_arrived = (arrived(red), true);  // red is the first team: blue connects after it came
  side blue{"team#2", "127.0.0.2"};
};

TEST(sight_after_falls, a_mech_that_leaves_a_fallen_mechs_sight_unshown_is_no_news_and_no_name) {
  dice_script dice;
  dice.wind(0).roll(9).roll(5);         // turn 1: red, blue
  fall_and_push(dice).roll(9).roll(5);  // turn 2
  falls_game game(dice, "0505:0504", "0407:0307");
  server_process& server = game.server;
  side& red = game.red;
  side& blue = game.blue;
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

// Red knows X and P from turn 1, when F faced them. In turn 2 F turns about
// and the spotting shows red neither; X's autocannon hits F's back, F falls
// two hexsides right and faces south-east, and now sees X and P with no
// report. Then X pushes P and steps into P's hex. Red was not shown X or P
// this turn, so it was told nothing of them to take back: of a mech that
// leaves F's sight it hears nothing, a mech that stays in sight is shown to
// it as a gain and not as a move.
TEST(sight_after_falls, a_mech_known_from_an_earlier_turn_but_not_shown_this_turn_moves_without_news) {
  const struct {
    const char* name;
    const char* p_placed;     // P's addmech placement, in front of X
    const char* p_at;         // where red's F spots P in turn 1
    const char* pushed_to;    // P's hex and heading after the push
    const char* red_hears;    // red's news of the push
    const char* red_spots;    // red's spotting in turn 3
  } cases[] = {
      {.name = "P at X's front left: X steps out of F's sight",
       .p_placed = "0407:0307",
       .p_at = "0407,1 (heading to 0307,1)",
       .pushed_to = "0307,1 (heading to 0206,1)",
       .red_hears = "",
       .red_spots = "none\n"},
      {.name = "P at X's front right: X and P stay in F's sight",
       .p_placed = "0607:0606",
       .p_at = "0607,1 (heading to 0606,1)",
       .pushed_to = "0707,1 (heading to 0706,1)",
       .red_hears = "you gain line of sight to the following mech:\n"
                    "mech1 at 0607,1 (heading to 0606,1) (spotted by: F)\n"
                    "you gain line of sight to the following mech:\n"
                    "mech2 at 0707,1 (heading to 0706,1) (spotted by: F)\n",
       .red_spots = "mech1 at 0607,1 (heading to 0606,1) (spotted by: F)\n"
                    "mech2 at 0707,1 (heading to 0706,1) (spotted by: F)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dice_script dice;
    dice.wind(0).roll(9).roll(5).roll(9).roll(5);  // turns 1 and 2: red, blue
    fall_and_push(dice).roll(9).roll(5);           // turn 3
    falls_game game(dice, "0505:0506", c.p_placed);
    server_process& server = game.server;
    side& red = game.red;
    side& blue = game.blue;
    std::vector<std::string> results = everybody_ready({&red, &blue}, "move", "fire");
    ASSERT_EQ(results[0], spotting + "mech1 at 0508,1 (heading to 0507,1) (spotted by: F)\nmech2 at " + c.p_at +
                              " (spotted by: F)\n");
    everybody_ready({&red, &blue}, "fire", "phys");
    everybody_ready({&red, &blue}, "phys", "add");

    everybody_ready({&red, &blue}, "add", "move");
    red.line.says("F: movemech r r r", "\nmove>> ");
    results = everybody_ready({&red, &blue}, "move", "fire");
    ASSERT_EQ(results[0], spotting + "none\n");
    blue.line.says("X: fire mech1 ac20", "\nfire>> ");
    results = everybody_ready({&red, &blue}, "fire", "phys");
    ASSERT_THAT(results[0], HasSubstr("your mech \"F\" is now at 0505,1 (heading to 0605,1) (prone).\n"));

    EXPECT_EQ(blue.line.says("X: attack P push", "\nphys>> "), "X: your mech \"X\" is set to push at mech \"P\".\n\nphys>> ");
    results = everybody_ready({&red, &blue}, "phys", "add");
    ASSERT_THAT(results[1], HasSubstr(std::string("your mech \"P\" is now at ") + c.pushed_to + ".\n"));
    EXPECT_EQ(results[0].substr(0, results[0].find("\nF: calculating heat")), c.red_hears);

    everybody_ready({&red, &blue}, "add", "move");
    results = everybody_ready({&red, &blue}, "move", "fire");
    EXPECT_EQ(results[0], spotting + c.red_spots);
    EXPECT_EQ(server.stop(), 0);
    EXPECT_THAT(server.log(), Not(HasSubstr("scripted dice")));
  }
}

}  // namespace

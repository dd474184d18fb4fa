// Jumps on the proving ground: the way search within the range of the jets
// that are not under water, the refusals, and what a jump leaves open.

#include <functional>
#include <string>
#include <vector>

#include "rules/movement.h"
#include "rules/movement_test_support.h"

namespace {

using jumping = proving_ground;

// One accepted jump: the mech's start, the step word, and the report and pools it must leave
// behind.
struct jump_case {
  const char* name;
  hex_position start;
  // Runs after the mech has been placed, so it can override what placing set. Null keeps the mech
  // as placed.
  std::function<void(game_mech&)> prepare;
  const char* step;
  std::string report;
  const char* pools;
};

// A jump that finds a way costs 3 points whatever its length: walk 5 becomes 2, run 8 becomes 5,
// jump 3 becomes 0. That holds for landing on the own hex and for a mech with one usable jet. The
// modes drop from 7 to 4, the jump bit alone, and "moved" stays 0 because charge() counts straight
// steps.
TEST_F(jumping, jumps_take_the_first_way_found_and_every_jump_point) {
  // The six blanks are the width of the label "jump: ", which detail() repeats after every line
  // feed. The listed way begins with the starting hex, so three hexes of distance give four lines.
  const std::string way = "jump: 3 usable jumpjets\n" + pad(6) + "the following way was used:\n" + pad(6);
  const std::vector<jump_case> cases = {
      {"three hexes north", {5, 10, 1}, nullptr, "j0507:0506",
       way + "0510,1\n" + pad(6) + "0509,1\n" + pad(6) + "0508,1\n" + pad(6) + "0507,1\n" + pad(6) +
           "new position: 0507,1 (heading to 0506,1)\n",
       "walk 2 run 5 jump 0 modes 4 moved 0"},
      {"onto the own hex, turning", {5, 10, 1}, nullptr, "J0510:0610",
       way + "0510,1\n" + pad(6) + "new position: 0510,1 (heading to 0610,1)\n", "walk 2 run 5 jump 0 modes 4 moved 0"},
      {"too far", {5, 10, 1}, nullptr, "j0506:0505",
       "jump: 3 usable jumpjets\n" + pad(6) + "no way found\n" + pad(6) + "new position: 0510,1 (heading to 0509,1)\n",
       "walk 5 run 8 jump 3 modes 7 moved 0"},
      {"from depth 1 only the torso jets", {5, 15, 1}, nullptr, "j0514:0513",
       "jump: 1 usable jumpjets, 2 jumpjets are submerged in water\n" + pad(6) + "the following way was used:\n" +
           pad(6) + "0515,1\n" + pad(6) + "0514,1\n" + pad(6) + "new position: 0514,1 (heading to 0513,1)\n",
       "walk 2 run 5 jump 0 modes 4 moved 0"},
      {"from depth 1 out of range", {5, 15, 1}, nullptr, "j0513:0512",
       "jump: 1 usable jumpjets, 2 jumpjets are submerged in water\n" + pad(6) + "no way found\n" + pad(6) +
           "new position: 0515,1 (heading to 0514,1)\n",
       "walk 5 run 8 jump 3 modes 7 moved 0"},
      {"down from a hill", {10, 10, 1}, nullptr, "j1009:1008",
       way + "1010,1\n" + pad(6) + "1009,1\n" + pad(6) + "new position: 1009,1 (heading to 1008,1)\n",
       "walk 2 run 5 jump 0 modes 4 moved 0"},
      {"a hill higher than the range above the landing hex",
       {10, 10, 1},
       [](game_mech& m) { m.config.working_jump = m.jump_left[0] = 1; },
       "j1009:1008",
       "jump: 1 usable jumpjets\n" + pad(6) + "no way found\n" + pad(6) + "new position: 1010,1 (heading to 1009,1)\n",
       "walk 5 run 8 jump 1 modes 7 moved 0"},
  };
  for (const jump_case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place(c.start, 0);
    if (c.prepare) c.prepare(mech());
    // The cases without a way expect an empty answer too. Such a jump is no refusal: its report
    // says "no way found", and the mech keeps its place, its facing and all its points.
    EXPECT_STREQ(move(c.step).text, "");
    EXPECT_EQ(report.text, c.report);
    EXPECT_EQ(pools(), c.pools);
  }
}

// One jump that must be refused, with the complete answer expected for it.
struct refused_jump {
  const char* name;
  std::function<void(game_mech&)> prepare;
  const char* step;
  // The landscape's own messages, such as the one for map 3, come without the echoed word and
  // caret.
  std::string refusal;
};

TEST_F(jumping, refused_jumps_change_nothing) {
  const std::vector<refused_jump> cases = {
      {"landing hex off the landscape", nullptr, "j2020:2019", "j2020:2019\n ^\ncan't jump out of map\n"},
      {"landing hex in row 0 of an odd column", nullptr, "j0100:0101", "j0100:0101\n ^\ncan't jump out of map\n"},
      {"no facing hex", nullptr, "j0509", "j0509\n     ^\n':' expected\n\n"},
      {"facing hex not adjacent", nullptr, "j0509:0507", "0509,1 is not adjacent to 0507,1\n"},
      {"more after the facing hex", nullptr, "j0509:0508x", "j0509:0508x\n          ^\nend of string expected\n"},
      {"landing map missing", nullptr, "j0509,3:0508", "the landscape doesn't contain a map 3\n"},
      {"no jump jets", [](game_mech& m) { m.config.jump = 0; }, "j0509:0508",
       "j0509:0508\n^\nthis mech is not jump capable.\n"},
      {"every jet destroyed",
       [](game_mech& m) { m.config.working_jump = m.jump_left[0] = 0; },
       "j0509:0508", "j0509:0508\n^\nthis mech is not jump capable at the moment.\n"},
      {"jumped already",
       [](game_mech& m) {
         // An empty jump pool together with the jump mode is what an earlier jump leaves, so the
         // case needs no real jump first.
         m.jump_left[0] = 0;
         m.movement_modes = mode_jump;
       },
       "j0509:0508", "j0509:0508\n^\na mech can only jump once in a turn.\n"},
      {"points spent walking", [](game_mech& m) { m.jump_left[0] = 2; }, "j0509:0508",
       "j0509:0508\n^\njumping can't be combined with other movement.\n"},
      {"prone", [](game_mech& m) { m.config.placement.prone = 1; }, "j0509:0508",
       "j0509:0508\n^\nprone warstriders can't jump.\n"},
      {"walking only", [](game_mech& m) { m.movement_modes = mode_walk; }, "j0509:0508",
       "j0509:0508\n^\njumping can't be combined with other movement.\n"},
      {"under deep water", [](game_mech& m) { m.config.placement.position = {6, 15, 1}; }, "j0614:0613",
       "j0614:0613\n^\nmech can't jump because all jumpjets are submerged in water.\n"},
  };
  for (const refused_jump& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place({5, 10, 1}, 0);
    if (c.prepare) c.prepare(mech());
    // Taken after prepare, whose changes belong to the starting state and must not count as the
    // step's doing.
    std::string before = state();
    EXPECT_EQ(move(c.step).text, c.refusal);
    EXPECT_STREQ(report.text, "");
    EXPECT_EQ(state(), before);
    // Nothing of the landing hex was read: the step said only where it started.
    EXPECT_EQ(moved_from, std::string("moving from ") + mech().config.placement.position.to_text().text + "\n");
  }
}

// In jump mode check_points lets a step through if it is the jump itself or costs nothing. Without
// that rule the pools, already charged in full, could sink without limit.
TEST_F(jumping, after_a_jump_only_steps_that_cost_nothing_are_accepted) {
  place({5, 10, 1}, 0);
  move_all({"j0508:0507"});
  std::string jumped = state();
  for (const char* word : {"f", "b", "r", "l", "p", "sl"}) {
    SCOPED_TRACE(word);
    // On two legs "sl" would be refused for the number of legs, which would hide the refusal
    // tested here. The legs are set back so that the later steps run on the usual mech.
    mech().config.legs = 4;
    EXPECT_EQ(move(word).text, std::string(word) + "\n^\ncan't combine this with previous movement\n");
    mech().config.legs = 2;
    EXPECT_EQ(state(), jumped);
  }
  // A second jump gets a message of its own instead of the general one about previous movement.
  EXPECT_EQ(move("j0507:0506").text, std::string("j0507:0506\n^\na mech can only jump once in a turn.\n"));
  // A torso twist costs 0 points, so it passes in jump mode and the pools below still show the
  // jump's charge alone.
  EXPECT_STREQ(move("tr").text, "");
  EXPECT_EQ(pools(), "walk 2 run 5 jump 0 modes 4 moved 0");
}

// After "f" or "r" the modes are still 7, so the one point missing from the jump pool must give
// the earlier step away. After "b" the mode is walking only as well.
TEST_F(jumping, after_walking_or_turning_a_jump_is_refused_as_other_movement) {
  for (const char* word : {"f", "b", "r"}) {
    SCOPED_TRACE(word);
    restart();
    place({5, 10, 1}, 0);
    move_all({word});
    std::string walked = state();
    EXPECT_EQ(move("j0507:0506").text, std::string("j0507:0506\n^\njumping can't be combined with other movement.\n"));
    EXPECT_EQ(state(), walked);
  }
}

TEST_F(jumping, check_only_and_charge_only) {
  place({5, 10, 1}, 0);
  std::string before = state();
  // The second call starts from the same state as the first, because checking alone charged
  // nothing.
  EXPECT_STREQ(move("j0508:0507", move_check_only).text, "");
  EXPECT_EQ(state(), before);
  EXPECT_STREQ(move("j0508:0507", move_charge_only).text, "");
  // The two-hex jump pays its 3 points and sets mode 4, but the position, the heading and the
  // empty path stay: finish_step returns before it carries the step out.
  EXPECT_EQ(state(), "walk 2 run 5 jump 0 modes 4 moved 0 | 0510,1 (heading to 0509,1) start facing 0 | path | "
                     "checks 0 | heat 0 | skidded 0 | ");
}

}  // namespace

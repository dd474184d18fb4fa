// move_mech on the proving ground: turns, straight steps, the steps in
// place, the points check and the refusals, in the three apply modes.

#include "rules/movement.h"

#include <string>
#include <vector>

#include "lib/scripted_random.h"
#include "rules/movement_test_support.h"
#include "tables/location_table.h"

namespace {

using movement = proving_ground;

// The lines of a piloting roll that the step writes under its label of
// width indent, for a roll with one modifier line.
std::string roll_lines(int indent, const std::string& modifier, int total, int roll, bool success) {
  // The label "piloting skill roll: " is 21 characters wide, so the modifiers, the rule and the
  // total line up under the base value.
  std::string under = pad(indent + 21);
  // The total is padded to three columns, like " +0" in a modifier line: two blanks before 5, one
  // before 10. The text ends with the blanks that detail() adds after the last line feed, so
  // whatever the step reports next follows directly.
  return "piloting skill roll:   5  base value\n" + under + modifier + "\n" + under + "---\n" + under +
         (total < 10 ? "  " : " ") + std::to_string(total) + "  total, dice roll: " + std::to_string(roll) +
         (success ? " success\n" : " failed\n") + pad(indent);
}

// One step that must be accepted. The same row serves all three apply modes, though they don't
// compare the same fields.
struct accepted_case {
  const char* name;
  hex_position start;
  int facing;
  // Steps that bring the mech into the wanted state, such as prone or short of points. Their cost
  // is part of the expected pools.
  std::vector<const char*> before;  // accepted first
  const char* step;
  // Empty when the step must not roll, as on a road through rubble.
  std::vector<int> dice;  // faces shown by the step's dice
  // Compared when the step is carried out, because the line with the new position is written at
  // the very end of finish_step.
  std::string report;
  // What is left after the step. The modes are bits, walk 1, run 2 and jump 4, so 7 means that all
  // are still open.
  const char* pools;
};

// A step's cost comes off all three pools at once, and they may go below zero: entering water of
// depth 2 costs 4, so walk 5, run 8 and jump 3 become 1, 4 and -1. In the running case five steps
// use up the walking points. The sixth finds walk 0 below its cost of 1, so check_points switches
// to mode 2, and the pools end at -1, 2 and -3.
TEST_F(movement, accepted_steps_report_charge_and_move_in_each_apply_mode) {
  const std::string forward = "forward: ";
  // On slopes the cost is the sum of two report lines: two levels up onto normal ground is 1 + 2 =
  // 3, which takes walk from 5 to 2. Turns leave "moved" at 0, since charge() counts straight
  // steps. A road replaces the terrain's cost and its roll, but not the cost of the elevation.
  const std::vector<accepted_case> cases = {
      {"forward on normal ground", {5, 10, 1}, 0, {}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) + "new position: 0509,1 (heading to 0508,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 1"},
      {"upper case back: walking only", {5, 10, 1}, 0, {}, "B", {},
       "back: entering \"normal\": 1 movement point\n" + pad(6) +
           "(movement type set to \"walk\" due to backward movement)\n" + pad(6) +
           "new position: 0511,1 (heading to 0510,1)\n",
       "walk 4 run 7 jump 2 modes 1 moved 1"},
      {"turn right", {5, 10, 1}, 0, {}, "r", {},
       "turn right: 1 movement point\n" + pad(12) + "new position: 0510,1 (heading to 0609,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 0"},
      {"turn left", {5, 10, 1}, 0, {}, "L", {},
       "turn left: 1 movement point\n" + pad(11) + "new position: 0510,1 (heading to 0409,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 0"},
      {"light wood", {1, 16, 1}, 0, {}, "f", {},
       forward + "entering \"light wood\": 2 movement points\n" + pad(9) + "new position: 0115,1 (heading to 0114,1)\n",
       "walk 3 run 6 jump 1 modes 7 moved 1"},
      {"heavy wood", {2, 16, 1}, 0, {}, "f", {},
       forward + "entering \"heavy wood\": 3 movement points\n" + pad(9) + "new position: 0215,1 (heading to 0214,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 1"},
      {"rough", {3, 16, 1}, 0, {}, "f", {},
       forward + "entering \"rough\": 2 movement points\n" + pad(9) + "new position: 0315,1 (heading to 0314,1)\n",
       "walk 3 run 6 jump 1 modes 7 moved 1"},
      {"rubble asks for a roll", {4, 16, 1}, 0, {}, "f", {3, 4},
       forward + "entering \"rubble\": 2 movement points\n" + pad(9) +
           roll_lines(9, " +0 entering ground \"rubble\"", 5, 7, true) + "new position: 0415,1 (heading to 0414,1)\n",
       "walk 3 run 6 jump 1 modes 7 moved 1"},
      {"water 1: no running, a roll at -1", {5, 16, 1}, 0, {}, "f", {2, 2},
       forward + "entering \"water, depth 1\": 2 movement points\n" + pad(9) +
           "(movement type set to \"walk\" due to terrain)\n" + pad(9) +
           roll_lines(9, " -1 entering ground \"water, depth 1\"", 4, 4, true) +
           "new position: 0515,1 (heading to 0514,1)\n",
       "walk 3 run 6 jump 1 modes 1 moved 1"},
      {"water 2", {6, 16, 1}, 0, {}, "f", {1, 4},
       forward + "entering \"water, depth 2\": 4 movement points\n" + pad(9) +
           "(movement type set to \"walk\" due to terrain)\n" + pad(9) +
           roll_lines(9, " +0 entering ground \"water, depth 2\"", 5, 5, true) +
           "new position: 0615,1 (heading to 0614,1)\n",
       "walk 1 run 4 jump -1 modes 1 moved 1"},
      {"water 3", {7, 16, 1}, 0, {}, "f", {6, 6},
       forward + "entering \"water, depth 3\": 4 movement points\n" + pad(9) +
           "(movement type set to \"walk\" due to terrain)\n" + pad(9) +
           roll_lines(9, " +1 entering ground \"water, depth 3\"", 6, 12, true) +
           "new position: 0715,1 (heading to 0714,1)\n",
       "walk 1 run 4 jump -1 modes 1 moved 1"},
      {"one level up", {10, 12, 1}, 0, {}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) + "elevation change 1 levels: 1 movement point\n" +
           pad(9) + "new position: 1011,1 (heading to 1010,1)\n",
       "walk 3 run 6 jump 1 modes 7 moved 1"},
      {"two levels up", {10, 11, 1}, 0, {}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) +
           "elevation change 2 levels: 2 movement points\n" + pad(9) + "new position: 1010,1 (heading to 1009,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 1"},
      {"two levels down", {10, 10, 1}, 3, {}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) +
           "elevation change -2 levels: 2 movement points\n" + pad(9) + "new position: 1011,1 (heading to 1012,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 1"},
      {"along a road", {8, 13, 1}, 0, {}, "f", {},
       forward + " using road: 1 movement point\n" + pad(9) + "new position: 0812,1 (heading to 0811,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 1"},
      {"a road through rubble: no roll", {14, 16, 1}, 0, {}, "f", {},
       forward + " using road: 1 movement point\n" + pad(9) + "new position: 1415,1 (heading to 1414,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 1"},
      {"a road two levels up", {14, 14, 1}, 0, {}, "f", {},
       forward + " using road: 1 movement point\n" + pad(9) + "elevation change 2 levels: 2 movement points\n" +
           pad(9) + "new position: 1413,1 (heading to 1412,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 1"},
      {"a road two levels down", {14, 12, 1}, 0, {}, "f", {},
       forward + " using road: 1 movement point\n" + pad(9) + "elevation change -2 levels: 2 movement points\n" +
           pad(9) + "new position: 1411,1 (heading to 1410,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 1"},
      {"crossing a road is no road step", {7, 10, 1}, 1, {}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) + "new position: 0809,1 (heading to 0909,1)\n",
       "walk 4 run 7 jump 2 modes 7 moved 1"},
      {"walking points run out: the mech runs", {5, 10, 1}, 0, {"f", "f", "f", "f", "f"}, "f", {},
       forward + "entering \"normal\": 1 movement point\n" + pad(9) +
           "(movement type set to \"run\" due to need of movement points)\n" + pad(9) +
           "new position: 0504,1 (heading to 0503,1)\n",
       "walk -1 run 2 jump -3 modes 2 moved 6"},
      {"torso twist right", {5, 10, 1}, 0, {}, "TR", {}, "new position: 0510,1 (heading to 0509,1) torso twisted right\n",
       "walk 5 run 8 jump 3 modes 7 moved 0"},
      {"torso twist back to the front", {5, 10, 1}, 0, {"tl"}, "tf", {}, "new position: 0510,1 (heading to 0509,1)\n",
       "walk 5 run 8 jump 3 modes 7 moved 0"},
      {"go prone", {5, 10, 1}, 0, {"tl"}, "p", {},
       "go prone: 1 movement point\n" + pad(10) + "new position: 0510,1 (heading to 0509,1) (prone)\n",
       "walk 4 run 7 jump 2 modes 7 moved 0"},
      {"a prone mech turns", {5, 10, 1}, 0, {"p"}, "r", {},
       "turn right: 1 movement point\n" + pad(12) + "new position: 0510,1 (heading to 0609,1) (prone)\n",
       "walk 3 run 6 jump 1 modes 7 moved 0"},
      {"stand up facing the hex", {5, 10, 1}, 0, {"p"}, "SU0610", {3, 4},
       "stand up: 2 movement points\n" + pad(10) + "piloting skill roll:   5  base value\n" + pad(31) + "---\n" +
           pad(31) + "  5  total, dice roll: 7 success\n" + pad(10) + "new position: 0510,1 (heading to 0610,1)\n",
       "walk 2 run 5 jump 0 modes 7 moved 0"},
  };
  for (const accepted_case& c : cases) {
    for (int apply_mode : {move_apply, move_check_only, move_charge_only}) {
      SCOPED_TRACE(std::string(c.name) + " in apply mode " + std::to_string(apply_mode));
      // Each apply mode needs a fresh start, or the points charged in one mode would falsify the
      // next.
      restart();
      place(c.start, c.facing);
      move_all(c.before);
      std::string before = state();
      // Kept as text, so that it still tells the old placement after the step has run.
      std::string standing = placement().to_text(land).text;
      // Not always 0: the five steps before the running case have already left five hexes in the
      // path.
      int path_length = mech().path.count;
      // The step's rolls are made while it is checked, in every mode.
      scripted_random dice;
      // The faces are queued one die at a time, so {3, 4} stands for one roll of 7 with two dice.
      for (int face : c.dice) dice.expect_dice(6, {face});
      EXPECT_STREQ(move(c.step, apply_mode).text, "");
      // Fails if a scripted die was left over, which shows that the roll is made in the checking
      // and charging modes too.
      dice.verify();
      if (apply_mode == move_apply) {
        EXPECT_EQ(report.text, c.report);
        EXPECT_EQ(pools(), c.pools);
      } else if (apply_mode == move_check_only) {
        EXPECT_EQ(state(), before);
      } else {
        // Charging alone must cost exactly what the full step costs, the changed movement mode and
        // the hex counter included.
        EXPECT_EQ(pools(), c.pools);
        EXPECT_EQ(placement().to_text(land).text, standing);
        // The path grows when the mech leaves its hex, which charging alone does not do.
        EXPECT_EQ(mech().path.count, path_length);
      }
    }
  }
}

// One step that must be refused, and the exact answer to it.
struct refused_case {
  const char* name;
  hex_position start;
  int facing;
  // These must all be accepted. Pairs of "r" and "l" are a way to spend points without changing
  // the hex or the final facing.
  std::vector<const char*> before;
  const char* step;
  // The echoed word, a line with a caret under the place of the error, and the message. An empty
  // word leaves the first line empty.
  std::string refusal;
};

// Refusals come from two places: the check of the step's kind, and check_points once that check
// has passed. Both must leave the mech alone, since up to then the step has worked on its own copy
// of the placement.
TEST_F(movement, refused_steps_answer_the_echoed_word_and_change_nothing) {
  // The message about points names a reason for not running only while the mech itself could still
  // run. Four turns leave 1 walking point; backing into light wood costs 2, so 1 is missing and
  // the backward movement is blamed. Entering water of depth 2 costs 4, so 3 are missing and the
  // terrain is blamed. After five steps back the mech is already in walking mode, and the reason
  // is left out.
  const std::vector<refused_case> cases = {
      {"unknown word", {5, 10, 1}, 0, {}, "x", "x\n^\nunknown movement command\n"},
      {"empty word", {5, 10, 1}, 0, {}, "", "\n^\nunknown movement command\n"},
      {"prone mechs do not walk", {5, 10, 1}, 0, {"p"}, "f", "f\n^\ncan't move while prone\n\n"},
      {"sidesteps need four legs", {5, 10, 1}, 0, {}, "sl", "sl\n^\nonly four legged mechs can do sidesteps\n"},
      {"off the map", {0, 0, 1}, 0, {}, "f", "f\n^\ncan't walk out of map\n"},
      {"three levels up", {10, 9, 1}, 3, {}, "f", "f\n^\ncan't change elevation by more than two levels\n"},
      {"back and up", {10, 12, 1}, 3, {}, "b", "b\n^\ncan't combine backward movement and elevation change\n"},
      {"back after running", {5, 10, 1}, 0, {"f", "f", "f", "f", "f", "f"}, "b",
       "b\n^\ncan't combine this with previous movement\n"},
      {"water after running", {5, 16, 1}, 0, {"r", "l", "r", "l", "r", "l"}, "f",
       "f\n^\ncan't combine this with previous movement\n"},
      {"backward need of running", {1, 14, 1}, 0, {"r", "l", "r", "l"}, "b",
       "b\n^\nmovement points exceeded (can't set movement type to \"run\" due to backward movement) (1 point more "
       "needed)\n"},
      {"terrain need of running", {6, 16, 1}, 0, {"r", "l", "r", "l"}, "F",
       "F\n^\nmovement points exceeded (can't set movement type to \"run\" due to terrain) (3 points more needed)\n"},
      {"walking only, points out", {5, 5, 1}, 0, {"b", "b", "b", "b", "b"}, "r",
       "r\n^\nmovement points exceeded (1 point more needed)\n"},
      {"running points out", {5, 10, 1}, 0, {"r", "r", "r", "r", "r", "r", "r", "r"}, "f",
       "f\n^\nmovement points exceeded (1 point more needed)\n"},
      {"prone twist", {5, 10, 1}, 0, {"p"}, "tl", "tl\n^\nprone mechs can't torso twist\n"},
      {"no turret", {5, 10, 1}, 0, {}, "t0509", "t0509\n^\nmech does not have a turret\n"},
      {"turret hex not adjacent", {5, 10, 1}, 0, {}, "t0508", "t0508\n^\nposition not adjacent\n"},
      {"turret hex with more", {5, 10, 1}, 0, {}, "t0509x", "t0509x\n     ^\nend of string expected\n"},
      {"turret hex badly typed", {5, 10, 1}, 0, {}, "t05a9", "t05a9\n   ^\ndigit expected\n"},
      {"turret hex on no map", {5, 10, 1}, 0, {}, "t0509,7", "the landscape doesn't contain a map 7\n"},
      {"already prone", {5, 10, 1}, 0, {"p"}, "p", "p\n^\nyou are already prone\n"},
      {"stand up while standing", {5, 10, 1}, 0, {}, "su0509", "su0509\n^\nyou are not prone\n"},
      {"stand up facing afar", {5, 10, 1}, 0, {"p"}, "su0512", "su0512\n^\nposition not adjacent\n"},
      {"stand up with more", {5, 10, 1}, 0, {"p"}, "su0509:", "su0509:\n      ^\nend of string expected\n"},
      {"stand up without a hex", {5, 10, 1}, 0, {"p"}, "su", "su\n  ^\ndigit expected\n"},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    place(c.start, c.facing);
    move_all(c.before);
    std::string before = state();
    // A refused step must clear the report, not just leave it untouched; the old text here would
    // reveal the difference.
    report = "left over";
    EXPECT_EQ(move(c.step).text, c.refusal);
    EXPECT_STREQ(report.text, "");
    EXPECT_EQ(state(), before);
  }
}

// Rolls happen while the step's kind is checked, before the points are counted. Their outcome is
// held in the step, so a refusal afterwards discards it.
TEST_F(movement, a_roll_made_while_checking_a_refused_step_is_dropped_with_it) {
  place({4, 16, 1}, 0);
  // The step back closes running, and the four steps cost 1 point each: 5 - 4 = 1. Rubble costs 2,
  // so the next step lacks one point.
  move_all({"b", "r", "l", "f"});  // walking only, one point left, south of the rubble
  std::string before = state();
  {
    scripted_random dice;
    dice.expect_dice(6, {1, 1});  // entering the rubble: failed, but the step is refused anyway
    EXPECT_EQ(move("f").text, std::string("f\n^\nmovement points exceeded (1 point more needed)\n"));
  }
  EXPECT_STREQ(report.text, "");
  // Neither a fall nor a charge may show: finish_step does both after check_points has agreed.
  EXPECT_EQ(state(), before);

  // A stand-up without the points leaves no heat line.
  place({5, 10, 1}, 0);
  // Set directly instead of with a "p" step, which would cost a point.
  mech().config.placement.prone = 1;
  mech().walk_left = 0;
  // Standing up costs 2. With walk 0 the step turns to running, and 2 - 1 leaves one point
  // missing.
  mech().run_left = 1;
  before = state();
  scripted_random dice;
  // The roll succeeds, so the refusal can't be put down to a failed attempt.
  dice.expect_dice(6, {6, 6});
  EXPECT_EQ(move("su0509").text, std::string("su0509\n^\nmovement points exceeded (1 point more needed)\n"));
  EXPECT_STREQ(report.text, "");
  // The heat line is added in charge(), which a step without enough points does not reach.
  EXPECT_EQ(state(), before);
}

// The words are cut short, run on too long, or name hexes and maps far outside the landscape. What
// matters is that all of them are refused; the wording of the answers is left open.
TEST_F(movement, badly_typed_words_are_refused_without_reading_off_the_landscape) {
  place({0, 0, 1}, 0);
  // Gives the mech a turret, since otherwise the "t" words would be refused for lack of one before
  // their hex mattered.
  mech().config.slots[loc_t].capacity = 2;
  std::string before = state();
  for (const char* word : {"t", "su", "j", "j:", "jx", "t0000,", "t9999", "t0000,99999999999999", "su0001,1x",
                           "j9999:9998", "j0000:9999", "j0000,1:0001,2", "tt", "ff", "sll", "rr", "pp", "-", "%s"}) {
    SCOPED_TRACE(word);
    EXPECT_STRNE(move(word).text, "");
    EXPECT_STREQ(report.text, "");
    // The starting hex is logged before the word is looked at, so even a senseless word produces
    // this line.
    EXPECT_EQ(moved_from, "moving from 0000,1\n");
    EXPECT_EQ(state(), before);
  }
}

TEST_F(movement, every_step_says_where_it_starts_on_standard_error) {
  place({5, 10, 1}, 0);
  // The line names the hex the step starts from, so the step to 0509 still logs 0510.
  move("f");
  EXPECT_EQ(moved_from, "moving from 0510,1\n");
  move("x");
  EXPECT_EQ(moved_from, "moving from 0509,1\n");
  // Checking alone logs as well. A second check would start from 0509 again, as the mech has not
  // moved.
  move("f", move_check_only);
  EXPECT_EQ(moved_from, "moving from 0509,1\n");
}

// start_facing follows the facing after every carried out step except a turn, so after "r" it
// still tells how the mech faced when it last moved.
TEST_F(movement, a_step_remembers_where_the_mech_stood_and_a_turn_keeps_the_last_move_facing) {
  place({5, 10, 1}, 0);
  move_all({"f", "r"});
  EXPECT_EQ(state(),
            "walk 3 run 6 jump 1 modes 7 moved 1 | 0509,1 (heading to 0608,1) start facing 0 | path 0510,1 | checks 0 "
            "| heat 0 | skidded 0 | ");
  // The step forward copies the facing of 1 into start_facing, and the twist, not being a turn,
  // sets the same value again.
  move_all({"f", "tr"});
  // The path is indexed below, so the test has to stop here if the entry does not exist. The turn
  // added no entry, because the mech stayed on its hex.
  ASSERT_EQ(mech().path.count, 2);
  EXPECT_EQ(mech().path[1].position, (hex_position{5, 9, 1}));
  // The path stores the whole placement at the moment of leaving: the mech stood on 0509 already
  // turned right.
  EXPECT_EQ(mech().path[1].facing, 1);
  EXPECT_EQ(placement().start_facing, 1);
}

// Turns follow the same points check as straight steps. Walk 0 is below the cost of 1, so the mode
// becomes running, and the point still comes off all three pools, walk ending at -1.
TEST_F(movement, a_turn_without_walking_points_switches_to_running_and_charges_every_pool) {
  place({5, 10, 1}, 0);
  mech().walk_left = 0;
  EXPECT_STREQ(move("r").text, "");
  EXPECT_EQ(std::string(report.text), "turn right: 1 movement point\n" + pad(12) +
                                          "(movement type set to \"run\" due to need of movement points)\n" + pad(12) +
                                          "new position: 0510,1 (heading to 0609,1)\n");
  EXPECT_EQ(pools(), "walk -1 run 7 jump 2 modes 2 moved 0");
}

// A sidestep pays its own extra point plus the terrain's: 1 + 1 = 2, so walk goes from 5 to 3. The
// hex changes but the facing does not, and the report gives both parts of the cost.
TEST_F(movement, four_legged_mechs_sidestep_for_one_point_more) {
  place({5, 10, 1}, 0);
  mech().config.legs = 4;
  EXPECT_STREQ(move("sl").text, "");
  EXPECT_EQ(std::string(report.text), "sidestep left: 1 movement point\n" + pad(15) +
                                          "entering \"normal\": 1 movement point\n" + pad(15) +
                                          "new position: 0409,1 (heading to 0408,1)\n");
  EXPECT_EQ(pools(), "walk 3 run 6 jump 1 modes 7 moved 1");
  // The exact opposite of "sl", so the mech is back on 0510. Being backward it also closes
  // running, and the second charge of 2 takes jump from 1 to -1. The capitals show that case is
  // ignored.
  EXPECT_STREQ(move("SRB").text, "");
  EXPECT_EQ(std::string(report.text), "sidestep right back: 1 movement point\n" + pad(21) +
                                          "entering \"normal\": 1 movement point\n" + pad(21) +
                                          "(movement type set to \"walk\" due to backward movement)\n" + pad(21) +
                                          "new position: 0510,1 (heading to 0509,1)\n");
  EXPECT_EQ(pools(), "walk 1 run 4 jump -1 modes 1 moved 2");
}

TEST_F(movement, a_turret_turns_toward_an_adjacent_hex) {
  place({5, 10, 1}, 0);
  mech().config.slots[loc_t].capacity = 2;
  EXPECT_STREQ(move("T0610").text, "");
  EXPECT_STREQ(report.text, "new position: 0510,1 (heading to 0509,1) turret pointing to 0610,1\n");
  // Counting hexsides clockwise from 0 at 0509, 0609 is 1 and 0610 is 2.
  EXPECT_EQ(placement().turret_facing, 2);
  // Turning the turret is free and leaves all modes open.
  EXPECT_EQ(pools(), "walk 5 run 8 jump 3 modes 7 moved 0");
}

// The heat is due on leaving a burning hex, not on entering one or acting in it.
TEST_F(movement, leaving_a_burning_hex_heats_the_mech_once_per_step) {
  place({3, 12, 1}, 0);
  // The twist stays on the hex and adds nothing. The step forward leaves 0312 and adds 2. The step
  // back leaves 0311 and returns to the fire without adding more.
  move_all({"tr", "f", "b"});
  EXPECT_EQ(mech().config.movement_roll_modifier, 2);
  ASSERT_EQ(mech().config.movement_roll_reasons.count, 1);
  EXPECT_STREQ(mech().config.movement_roll_reasons[0].text, " +2  moved out of burning hex \"0312,1\"");
  // The turn again adds nothing, but leaving 0312 a second time brings another line and 2 + 2 = 4.
  move_all({"r", "f"});
  EXPECT_EQ(mech().config.movement_roll_modifier, 4);
  EXPECT_EQ(mech().config.movement_roll_reasons.count, 2);
}

// A fall is part of an accepted step: the answer is empty, the points are paid, and the report
// tells what happened. The levels fallen are the elevation change of the step, here 1.
TEST_F(movement, a_failed_roll_in_water_lets_the_mech_fall_the_levels_it_went_down) {
  place({12, 15, 1}, 0);
  // The expected last line shows the mech prone and names no twist, so the twist must be gone
  // after the fall.
  mech().config.placement.torso_twist = 1;
  scripted_random dice;
  // The script follows the order of rolling, not that of the report: fall() rolls for the pilot
  // first and then works out direction and damage, while the report prints the damage first.
  dice.expect_dice(6, {1, 3});  // entering: 4 against 5, failed
  dice.expect_dice(6, {4, 4});  // the pilot: 8 against 6
  dice.expect(6, 0);            // same direction
  dice.expect_dice(6, {3, 3});  // two clusters on the center torso
  EXPECT_STREQ(move("f").text, "");
  // The pilot's target is the base of 5, plus 0 kept from entering the water, plus 1 for the level
  // fallen, which makes 6.
  EXPECT_EQ(std::string(report.text),
            "forward: entering \"water, depth 2\": 4 movement points\n" + pad(9) +
                "elevation change -1 levels: 1 movement point\n" + pad(9) +
                "(movement type set to \"walk\" due to terrain)\n" + pad(9) +
                roll_lines(9, " +0 entering ground \"water, depth 2\"", 5, 4, false) +
                "mech \"hawk\" falls down (same direction):\n"
                "taking damage for falling 1 levels: 2*5\n"
                "clustering 10 points damage in 5 points cluster\n"
                "5 points go to Center Torso\n"
                "Center Torso has now: armor: 15/20  back: 6/6  internal: 16/16\n"
                "5 points go to Center Torso\n"
                "Center Torso has now: armor: 10/20  back: 6/6  internal: 16/16\n"
                "making piloting skill roll to prevent damage by falling to pilotrix:\n"
                "piloting skill roll:   5  base value\n" +
                pad(21) + " +0 entering ground \"water, depth 2\"\n" + pad(21) + " +1  fallen 1 levels\n" + pad(21) +
                "---\n" + pad(21) + "  6  total, dice roll: 8 success\n"
                "no damage to pilotrix.\n"
                "new position: 1214,1 (heading to 1213,1) (prone)\n");
  // Water of depth 2 costs 4 and the level down 1, so 5 points leave walk 0, run 3 and jump -2.
  EXPECT_EQ(pools(), "walk 0 run 3 jump -2 modes 1 moved 1");
  // Both clusters of 5 count toward the damage of the turn.
  EXPECT_EQ(mech().config.turn_damage, 10);
}

// A failed stand-up falls 0 levels, which is still a fall: a fall_depth of -1 is what stands for
// none. Zero levels do 1*5 points of damage, where one level does 2*5.
TEST_F(movement, a_failed_stand_up_falls_where_it_lies_and_still_costs_heat) {
  place({5, 10, 1}, 0);
  move_all({"p"});
  scripted_random dice;
  dice.expect_dice(6, {1, 1});  // standing up: 2 against 5, failed
  dice.expect_dice(6, {1, 2});  // the pilot: 3 against 5, hurt
  dice.expect(6, 1);            // 1 hexside right
  dice.expect_dice(6, {5});     // right arm
  dice.expect_dice(6, {2, 1});  // consciousness: 3 needed, 3 rolled
  EXPECT_STREQ(move("su0509").text, "");
  // The mech asked to face 0509 but ends up heading to 0609, because the fall turned it by one
  // hexside.
  EXPECT_EQ(std::string(report.text),
            "stand up: 2 movement points\n" + pad(10) + "piloting skill roll:   5  base value\n" + pad(31) + "---\n" +
                pad(31) + "  5  total, dice roll: 2 failed\n" + pad(10) +
                "mech \"hawk\" falls down (1 hexside right):\n"
                "taking damage for falling 0 levels: 1*5\n"
                "5 points go to Right Arm\n"
                "Right Arm has now: armor: 5/10  internal: 8/8\n"
                "making piloting skill roll to prevent damage by falling to pilotrix:\n"
                "piloting skill roll:   5  base value\n" +
                pad(21) + " +0  fallen 0 levels\n" + pad(21) + "---\n" + pad(21) +
                "  5  total, dice roll: 3 failed\n"
                "pilotrix takes 1 points of damage. pilotrix has taken 1 points damage and needs a roll of 3 to be "
                "conscious. roll (2D6) 3 => pilotrix is conscious.\n"
                "new position: 0510,1 (heading to 0609,1) (prone)\n");
  // charge() adds this before the fall is rolled, yet the pilot's target in the report above is
  // still 5: the heat modifier does not enter that roll.
  EXPECT_EQ(mech().config.movement_roll_modifier, 1);
  ASSERT_EQ(mech().config.movement_roll_reasons.count, 1);
  EXPECT_STREQ(mech().config.movement_roll_reasons[0].text, " +1  trying to stand");
}

// Several checks in a row must be independent: each starts from the mech as it really stands, not
// from the result of the check before.
TEST_F(movement, check_only_changes_nothing) {
  place({5, 16, 1}, 0);
  move_all({"tr", "r", "l"});
  std::string before = state();
  // This step enters water and rolls without a script. Its answer is empty whatever the dice show,
  // since a failed roll means a fall and not a refusal.
  EXPECT_STREQ(move("f", move_check_only).text, "");
  EXPECT_STREQ(move("b", move_check_only).text, "");
  EXPECT_STREQ(move("p", move_check_only).text, "");
  EXPECT_EQ(state(), before);
  // A roll is still made while the step is checked; it changes nothing.
  place({5, 16, 1}, 0);
  // Placing the mech anew has changed its state, so the earlier text no longer serves for
  // comparison.
  before = state();
  scripted_random dice;
  dice.expect_dice(6, {1, 1});
  EXPECT_STREQ(move("f", move_check_only).text, "");
  EXPECT_EQ(state(), before);
  // Checking alone gives the same refusal text as carrying the step out.
  EXPECT_EQ(move("x", move_check_only).text, std::string("x\n^\nunknown movement command\n"));
}

// The caller of this mode moves the mech itself, so the counter and the mode must be right
// although the hex stays the same.
TEST_F(movement, charge_only_pays_the_points_the_mode_and_the_counter_and_leaves_the_mech) {
  place({3, 12, 1}, 0);
  EXPECT_STREQ(move("b", move_charge_only).text, "");
  // "moved" is 1 and the mode is walking, but there is no heat although 0312 burns: that is added
  // when the mech really leaves the hex.
  EXPECT_EQ(state(), "walk 4 run 7 jump 2 modes 1 moved 1 | 0312,1 (heading to 0311,1) start facing 0 | path | "
                     "checks 0 | heat 0 | skidded 0 | ");
  // A stand-up's heat is charged too.
  place({3, 12, 1}, 0);
  mech().config.placement.prone = 1;
  scripted_random dice;
  dice.expect_dice(6, {6, 6});
  EXPECT_STREQ(move("su0311", move_charge_only).text, "");
  // The mech is still prone after paying 2 points, as getting it up is left to the caller.
  EXPECT_EQ(state(), "walk 3 run 6 jump 1 modes 7 moved 0 | 0312,1 (heading to 0311,1) (prone) start facing 0 | "
                     "path | checks 0 | heat 1 [ +1  trying to stand] | skidded 0 | ");
}

// The search compares the column, row and map of every mech in the game, whatever its team.
TEST_F(movement, mechs_are_found_by_their_hex) {
  place({5, 10, 1}, 0);
  int crow = add_mech(add_team("blue"), "crow");
  place(crow, {7, 3, 1}, 0);
  EXPECT_TRUE(mech_at_position(5, 10, 1));
  EXPECT_TRUE(mech_at_position(7, 3, 1));
  EXPECT_FALSE(mech_at_position(5, 9, 1));
  // The same column and row on another map is a different hex.
  EXPECT_FALSE(mech_at_position(5, 10, 2));
  move_all({"f"});
  // Positions are read from the mechs at each call, so the hex left behind is free at once.
  EXPECT_FALSE(mech_at_position(5, 10, 1));
  EXPECT_TRUE(mech_at_position(5, 9, 1));
}

}  // namespace

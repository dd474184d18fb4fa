/*
 * Runs "movemech" through the command entry for a team's own mech and compares both the text the
 * team reads and the state the mech is left in. Every fixture test starts with hawk on hex 0510
 * facing north, with 5 walking and 8 running points, so the expected numbers are these less the
 * steps taken. The last test calls movement_points_line directly with hand-set modes and points.
 */
#include "server/move_command.h"

#include <gtest/gtest.h>

#include <string>

#include "game/field_fixture.h"
#include "server/command_table.h"
#include "server/command_words.h"
#include "server/mech_commands.h"
#include "server/movement_end.h"

namespace {

class movemech_command : public field_game {
 protected:
  int red = -1;
  int hawk = -1;

  // start_movement comes last because it takes the start hex and the points from the mech as it
  // then stands.
  void SetUp() override {
    field_game::SetUp();
    place_field();
    game_phase = phase_movement;
    red = add_team("red");
    hawk = mech_at(red, "hawk", 5, 10, north);
    game_mechs[hawk].config.placement.start_facing = north;
    // Every mode open, walking 5, running 8.
    start_movement(hawk);
  }

  // The command as the dispatcher hands it over; what the team read.
  std::string movemech(std::initializer_list<const char*> steps) {
    // What the command writes to stderr is captured and dropped; only the text sent to the team is
    // compared.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_own_mech_command(red, command_movemech, words_of(steps), hawk), 1);
    testing::internal::GetCapturedStderr();
    return sent_to(red);
  }
};

// Each turn moves the heading by one hexside and costs a point like the step forward, so three
// points go from both allowances: 5 - 3 = 2 and 8 - 3 = 5.
TEST_F(movemech_command, each_step_is_explained_in_turn_and_the_points_left_follow) {
  EXPECT_EQ(movemech({"r", "R", "f"}),
            to_owner("hawk", "turn right: 1 movement point\n" + std::string(12, ' ') +
                                 "new position: 0510,1 (heading to 0609,1)\n"
                                 "turn right: 1 movement point\n" + std::string(12, ' ') +
                                 "new position: 0510,1 (heading to 0610,1)\n"
                                 "forward: entering \"normal\": 1 movement point\n" + std::string(9, ' ') +
                                 "new position: 0610,1 (heading to 0711,1)\n"
                                 "Available movement points: Walk 2, Run 5\n"));
  EXPECT_EQ(place_of(hawk), "0610,1 (heading to 0711,1)");
}

TEST_F(movemech_command, the_first_refused_step_ends_the_command_without_the_points_line) {
  EXPECT_EQ(movemech({"f", "x", "f"}),
            to_owner("hawk", "forward: entering \"normal\": 1 movement point\n" + std::string(9, ' ') +
                                 "new position: 0509,1 (heading to 0508,1)\n"
                                 "x\n^\nunknown movement command\n"
                                 "movement canceled at \"x\"; the steps before it stay done: f.\n"));
  // The step before the refusal stays done, the one after it is not tried.
  EXPECT_EQ(place_of(hawk), "0509,1 (heading to 0508,1)");
  // Only the first "f" was charged, 5 - 1 = 4; the refused word costs nothing.
  EXPECT_EQ(game_mechs[hawk].walk_left, 4);
  EXPECT_EQ(game_mechs[hawk].path.count, 1);
}

// The size test must come first: the subtraction is unsigned and would wrap round for a text
// shorter than the end.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(movemech_command, a_bare_hex_is_no_step_word) {
  // The way search serves jumps only: a hex alone is not walked to.
  EXPECT_EQ(movemech({"0508"}), to_owner("hawk", "0508\n^\nunknown movement command\nmovement canceled.\n"));
  EXPECT_EQ(place_of(hawk), "0510,1 (heading to 0509,1)");
}

// Walking and running points are spent together. Two steps leave 3 and 6; four more make six in
// all, which leaves 8 - 6 = 2 to run and drops the walking part from the line.
TEST_F(movemech_command, steps_of_later_commands_add_up) {
  EXPECT_TRUE(ends_with(movemech({"f", "f"}), "hawk: Available movement points: Walk 3, Run 6\n"));
  // Three more use up the walking points; the fourth step is run.
  std::string second = movemech({"f", "f", "f", "f"});
  EXPECT_NE(second.find("(movement type set to \"run\" due to need of movement points)"), std::string::npos);
  EXPECT_TRUE(ends_with(second, "hawk: Available movement points: Run 2\n")) << second;
  EXPECT_EQ(place_of(hawk), "0504,1 (heading to 0503,1)");
}

// This reply goes to the team and not to the mech's owner by name, hence no "hawk: " in front.
TEST_F(movemech_command, no_step_word_gets_the_usage_reply_without_prefix) {
  EXPECT_EQ(movemech({}), "syntax error:\n<mech>: movemech <dirs> ...            : move a mech\n");
  EXPECT_EQ(game_mechs[hawk].walk_left, 5);
}

TEST_F(movemech_command, an_unusable_mech_is_refused_before_any_step) {
  game_mechs[hawk].config.shut_down = 1;
  EXPECT_EQ(movemech({"f"}), "hawk: can't use mech \"hawk\". mech is shutdown.\n");
  EXPECT_EQ(place_of(hawk), "0510,1 (heading to 0509,1)");
  // The mech is still shut down here, so this also shows that the pilot's state is reported ahead
  // of the shutdown.
  game_mechs[hawk].config.pilot_state = 2;
  EXPECT_EQ(movemech({"f"}), "hawk: can't use mech \"hawk\". pilotrix is not conscious.\n");
  EXPECT_EQ(game_mechs[hawk].walk_left, 5);
}

struct points_case {
  // A set of bits: 1 opens walking, 2 running, and 4 alone opens neither, so 7 has them all.
  int modes;
  int walk_left;
  int run_left;
  const char* line;
};

// Zero and negative differ for walking: 0 is printed as "Walk 0", below 0 the part is left out.
// Running prints a number only above 0.
TEST(movement_points_line, tells_the_modes_still_open_and_never_a_negative_allowance) {
  const points_case cases[] = {
      {.modes = 7, .walk_left = 4,  .run_left = 6,  .line = "Walk 4, Run 6"},
      {.modes = 7, .walk_left = 0,  .run_left = 0,  .line = "Walk 0, none"},
      {.modes = 7, .walk_left = 0,  .run_left = 3,  .line = "Walk 0, Run 3"},
      {.modes = 1, .walk_left = 3,  .run_left = 6,  .line = "Walk 3, run not available"},
      {.modes = 1, .walk_left = -1, .run_left = 2,  .line = "run not available"},
      {.modes = 2, .walk_left = -2, .run_left = 1,  .line = "Run 1"},
      {.modes = 2, .walk_left = -3, .run_left = 0,  .line = "none"},
      {.modes = 4, .walk_left = -5, .run_left = -2, .line = "none"},
      {.modes = 0, .walk_left = 5,  .run_left = 8,  .line = "none"},
      // Running open with the running points below zero: none, no number.
      {.modes = 7, .walk_left = 2,  .run_left = -1, .line = "Walk 2, none"},
      {.modes = 2, .walk_left = -4, .run_left = -1, .line = "none"},
  };
  for (const points_case& c : cases) {
    game_mech mech;
    mech.movement_modes = c.modes;
    mech.walk_left = c.walk_left;
    mech.run_left = c.run_left;
    EXPECT_EQ(std::string(movement_points_line(mech).text), std::string("Available movement points: ") + c.line + "\n")
        << c.modes << " " << c.walk_left << " " << c.run_left;
  }
}

}  // namespace

#include "server/dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "game/visibility.h"
#include "server/command_table.h"

namespace {

using testing::StartsWith;

class dispatching : public two_sides {
 protected:
  std::string run(const char* line, int phase = phase_placing) {
    game_phase = phase;
    dispatch_command(red, line);
    return sent_to(red);
  }
};

const char* const help_line = "help                                   : print this list of commands\n";

TEST_F(dispatching, the_command_word_matches_in_any_case_and_only_whole) {
  EXPECT_THAT(run("help"), StartsWith(help_line));
  EXPECT_THAT(run("HELP"), StartsWith(help_line));
  EXPECT_THAT(run("Help"), StartsWith(help_line));
  EXPECT_EQ(run("hel"), "unknown command \"hel\". with \"help\" you will get a list of available commands.\n");
}

TEST_F(dispatching, odd_lines_are_unknown_commands) {
  struct {
    const char* line;
    const char* word;
  } cases[] = {{"", ""}, {":help", ":help"}, {"  : help", ""}, {"move 1", "move"}, {"100%s%n", "100%s%n"}};
  for (const auto& c : cases) {
    game_phase = phase_placing;
    dispatch_command(red, c.line);
    EXPECT_EQ(sent_to(red), std::string("unknown command \"") + c.word +
                                "\". with \"help\" you will get a list of available commands.\n")
        << c.line;
  }
}

TEST_F(dispatching, the_phase_is_checked_before_the_prefix) {
  EXPECT_EQ(run("movemech 1", phase_movement), "the command \"movemech\" is cannot be used in this way.\n");
  EXPECT_EQ(run("movemech 1", phase_placing), "the command \"movemech\" is not available in this game phase.\n");
  EXPECT_EQ(run("hawk: addmech x 0304:0305 d"), "the command \"addmech\" is cannot be used in this way.\n");
  // The position's colon has blanks before it: no prefix, and addmech is
  // only for the placing phase.
  EXPECT_EQ(run("addmech x1 0304:0305 design", phase_fire),
            "the command \"addmech\" is not available in this game phase.\n");
}

TEST_F(dispatching, a_prefix_chooses_the_executor_by_the_owner) {
  teams[red].name_on_sight(crow);  // red knows crow as mech1
  copy_mech_damage_view(red, crow);
  // mechinfo to another team's mech is its identification, to an own mech
  // the data sheet.
  EXPECT_THAT(run("MECH1: mechinfo"), StartsWith("your computer cannot identify mech \"mech1\".\n"));
  EXPECT_THAT(run("Hawk: mechinfo"), StartsWith("hawk: mech \"hawk\" is a \""));
  // Neither mech executor serves these: the not-implemented answer names the
  // command, not the prefix.
  EXPECT_EQ(run("mech1: los hawk", phase_fire),
            "the command \"los\" does not seem to be fully implemented. sorry.\n");
  EXPECT_EQ(run("hawk :  help"), "the command \"help\" does not seem to be fully implemented. sorry.\n");
  EXPECT_EQ(run("crow: help"), "mech \"crow\" is unknown.\n");
}

TEST_F(dispatching, a_quoted_word_is_one_argument_without_its_quotes) {
  EXPECT_EQ(run("teamname \"red one\""), "ok. you change your teamname to \"red one\".\n");
  EXPECT_EQ(teams[red].name.text, std::string("red one"));
  EXPECT_EQ(sent_to(blue), "\"red\" changes the teamname to \"red one\".\n");
}

// The lines that tell other teams of the team at once wait while they have
// not been told it joined; the others, a mech's commands among them, do not.
TEST(line_tells_others, names_the_commands_that_tell_the_other_teams) {
  struct {
    const char* line;
    bool tells;
  } const cases[] = {
      {"teamname red", true}, {"TEAMNAME red", true}, {"teamname", true}, {"ready", true},
      {"setup", true},        {"addmech hawk 0101 lct-1v", true},     {"quit", false},
      {"help", false},        {"teams", false},
      {"hawk: ready", false}, {"readyx", false},      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(line_tells_others(c.line), c.tells) << c.line;
}

}  // namespace

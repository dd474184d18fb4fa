/*
 * Plays command lines through dispatch_command as one team or another and compares the replies,
 * and the notices the other teams get, with the exact expected text. Reading a team's output with
 * sent_to also empties it, so the order of the reads is part of each scenario. Where the reply is
 * not enough, the cases look at the shared game state in teams, clients and game_mechs, or set it
 * beforehand instead of playing a game up to that point. One group calls refuse_name directly,
 * without a game.
 */
#include "server/team_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battlefield/battlefield_test_support.h"
#include "game/game_fixture.h"
#include "server/command_table.h"
#include "server/dispatcher.h"

namespace {

using testing::HasSubstr;

class team_commands : public two_sides {
 protected:
  // Returns all the team was sent since its output was last read, not just the answer to this
  // line. A notice still unread from another team's command would come first in the result and
  // break an exact comparison.
  std::string run(int team_index, const char* line) {
    dispatch_command(team_index, line);
    return sent_to(team_index);
  }
};

TEST_F(team_commands, help_lists_all_thirty_usage_lines_and_takes_no_word) {
  std::string all;
  // The expected text comes from the table itself, so a command added or moved there needs no
  // change here.
  for (const command_row& row : command_table) all += row.usage;
  EXPECT_EQ(run(red, "help"), all);
  EXPECT_EQ(run(red, "help me"),
            "syntax error:\nhelp                                   : print this list of commands\n");
}

TEST_F(team_commands, wrong_word_counts_get_the_usage_reply) {
  struct {
    const char* line;
    const char* usage;
  } cases[] = {
      {"teamname a b", "teamname [name]                        : display or change your teamname\n"},
      {"teams x", "teams                                  : list all teams in the game\n"},
      {"wind now", "wind                                   : show wind direction\n"},
      {"hexinfo", "hexinfo <position>                     : give information about a single hex\n"},
      {"addmech a 0304:0305", "addmech <name> <position> <mech>       : add a new mech to the game\n"},
      {"ready now", "ready                                  : tell the other players you are finished with the current gamephase\n"},
  };
  // The line is printed with a failure, since all cases share this one expectation.
  for (const auto& c : cases) EXPECT_EQ(run(red, c.line), std::string("syntax error:\n") + c.usage) << c.line;
}

TEST_F(team_commands, teamname_shows_keeps_or_changes_the_name) {
  EXPECT_EQ(run(red, "teamname"), "your teamname is \"red\".");
  // Giving the present name again must not use up the allowance: the real change right after it
  // still has to succeed. That change differs in case alone, so the comparison is case-sensitive.
  EXPECT_EQ(run(red, "teamname red"), "ok. you do not change your teamname.");
  EXPECT_EQ(sent_to(blue), "");
  EXPECT_EQ(run(red, "teamname RED"), "ok. you change your teamname to \"RED\".\n");
  EXPECT_EQ(sent_to(blue), "\"red\" changes the teamname to \"RED\".\n");
  // Every other team hears of a change: a second one within the second is
  // refused, and nobody hears of it.
  EXPECT_EQ(run(red, "teamname %s%n"), "a team may change its name once a second. your teamname stays \"RED\".\n");
  EXPECT_EQ(sent_to(blue), "");
  // Each team has its own allowance.
  EXPECT_EQ(run(blue, "teamname navy"), "ok. you change your teamname to \"navy\".\n");
  EXPECT_EQ(sent_to(red), "\"blue\" changes the teamname to \"navy\".\n");
  // Fresh allowances take the place of waiting out the second.
  clients[red].allowances = sender_allowances();
  // The name must come out literally. Used as a format string, it would make the output read and
  // write through arguments that do not exist.
  EXPECT_EQ(run(red, "teamname %s%n"), "ok. you change your teamname to \"%s%n\".\n");
  EXPECT_EQ(sent_to(blue), "\"RED\" changes the teamname to \"%s%n\".\n");
}

TEST_F(team_commands, names_too_long_with_control_characters_or_a_colon_are_refused) {
  const char* refusal = "a name may have at most 32 characters and no control characters.\n";
  std::string longest(32, 'x');
  EXPECT_EQ(run(red, ("teamname " + longest).c_str()), "ok. you change your teamname to \"" + longest + "\".\n");
  // Refused names do not count as changes.
  clients[red].allowances = sender_allowances();
  // With the allowance renewed, a refusal from here on comes from the check of the name and not
  // from the limit on changes. This name has 33 characters, one too many.
  EXPECT_EQ(run(red, ("teamname " + longest + "y").c_str()), refusal);
  EXPECT_EQ(run(red, "teamname a\x1b[2Jb"), refusal);
  // Delete lies above the printable ASCII characters, so a check for codes below the space alone
  // would let it through.
  EXPECT_EQ(run(red, "teamname a\x7f"), refusal);
  EXPECT_EQ(run(red, "teamname a:b"),
            "a team name may not hold a \":\": setup lines name their team before the first \":\".\n");
  EXPECT_EQ(teams[red].name.text, longest);
  sent_to(blue);
}

// The controls that turn the text's direction, and the line and paragraph
// separators, are refused as the other controls are; the code points just
// outside their ranges stay allowed.
TEST(refuse_name, the_controls_of_the_texts_direction_are_refused_and_their_neighbours_allowed) {
  const std::string refusal = "a name may have at most 32 characters and no control characters.\n";
  struct {
    const char* code_point;
    // The UTF-8 form of the code point. For U+202A, e2 gives 2, 80 gives 0 and aa gives the low
    // six bits 2a, together 202A.
    const char* bytes;
    bool refused;
  } cases[] = {
      {"U+202A", "\xe2\x80\xaa", true},  // left-to-right embedding, the first
      {"U+202C", "\xe2\x80\xac", true},
      {"U+202E", "\xe2\x80\xae", true},  // right-to-left override, the last of the first range
      {"U+202F", "\xe2\x80\xaf", false},
      {"U+2065", "\xe2\x81\xa5", false},
      {"U+2066", "\xe2\x81\xa6", true},  // left-to-right isolate
      {"U+2068", "\xe2\x81\xa8", true},
      {"U+2069", "\xe2\x81\xa9", true},  // pop directional isolate, the last
      {"U+206A", "\xe2\x81\xaa", false},
      {"U+061B", "\xd8\x9b", false},
      {"U+061C", "\xd8\x9c", true},  // Arabic letter mark
      {"U+061D", "\xd8\x9d", false},
      {"U+200D", "\xe2\x80\x8d", false},
      {"U+200E", "\xe2\x80\x8e", true},  // left-to-right mark
      {"U+200F", "\xe2\x80\x8f", true},  // right-to-left mark
      {"U+2010", "\xe2\x80\x90", false},
      {"U+2027", "\xe2\x80\xa7", false},
      {"U+2028", "\xe2\x80\xa8", true},  // line separator
      {"U+2029", "\xe2\x80\xa9", true},  // paragraph separator
  };
  for (const auto& c : cases) {
    // Each code point is tried alone and between letters, so that a check of just the first or
    // last character fails here.
    for (const std::string& name : {std::string(c.bytes), "red" + std::string(c.bytes) + "der"}) {
      // An empty text means that the name is allowed.
      EXPECT_EQ(refuse_name(name.c_str()).text, c.refused ? refusal : std::string()) << c.code_point;
    }
  }
}

TEST_F(team_commands, teams_marks_the_asking_team) {
  EXPECT_EQ(run(blue, "teams"), "teams in the game are:\nred\nblue (yourself)\n");
}

TEST_F(team_commands, wind_names_the_direction) {
  const char* texts[] = {"north", "northeast", "southeast", "south", "southwest", "northwest"};
  for (int d = 0; d < 6; ++d) {
    wind_direction = d;
    EXPECT_EQ(run(red, "wind"), std::string("wind is coming from ") + texts[d] + ".\n");
  }
}

TEST_F(team_commands, ready_while_placing_needs_another_team_and_an_own_mech) {
  int green = add_team("green");
  EXPECT_EQ(run(green, "ready"), "you need at least one mech to finish this phase.\n");
  EXPECT_EQ(run(red, "ready"),
            "ok. you are ready. 1 of the 3 teams are ready. phase will be finished when all teams are ready.\n");
  sent_to(blue);

  game_phase = phase_movement;
  // A mech is needed only while placing, so green passes now without one. Its output was not read
  // after red became ready, hence the search for a part of the text.
  EXPECT_THAT(run(green, "ready"), HasSubstr("ok. you are ready."));
}

TEST_F(team_commands, the_only_team_cannot_end_the_placing_phase) {
  dispatch_command(blue, "quit");
  EXPECT_EQ(sent_to(red), "team \"blue\" has left the game.\n");
  // The server has dropped blue's client, so the test's own list must lose the same entry for
  // later indexes to match.
  peers.erase(peers.begin() + blue);
  EXPECT_EQ(run(red, "ready"), "there should be at least one other team to play with you.\n");
  EXPECT_EQ(teams[red].ready, 0);
}

TEST_F(team_commands, a_waiting_team_does_not_count_for_ready) {
  int late = add_team("late");
  teams[late].active = 0;
  game_phase = phase_movement;
  // Of the three teams the waiting one is left out, which leaves blue alone missing. The reply
  // then names that team instead of giving a count.
  EXPECT_EQ(run(red, "ready"),
            "ok. you are ready. all teams but team \"blue\" are ready. phase will be finished when team \"blue\" is "
            "ready.\n");
  // A waiting team is not counted, but it still hears the news.
  EXPECT_EQ(sent_to(late), "team \"red\" is ready. all teams but team \"blue\" are ready. phase will be finished when team "
                           "\"blue\" is ready.\n");
  EXPECT_EQ(sent_to(blue),
            "team \"red\" is ready. all teams but you are ready. phase will be finished when you are ready.\n");
}

TEST_F(team_commands, mechs_lists_own_mechs_with_their_movement_and_the_others_known) {
  game_phase = phase_movement;
  game_mech& hawk_mech = game_mechs[hawk];
  // The state is judged against this value: 4 points left to walk means not moved, 1 or 0 left
  // means walked.
  hawk_mech.config.current_walk = 4;
  struct {
    int modes;
    int walk_left;
    int run_left;
    const char* state;
  } cases[] = {
      {7, 4, 6, "not moved"},
      {7, 1, 6, "walked, 1 movement point left"},
      {3, 0, 6, "walked, 0 movement points left"},
      {2, -1, 3, "ran, 3 movement points left"},
      {4, -1, -1, "jumped"},
  };
  for (const auto& c : cases) {
    hawk_mech.movement_modes = c.modes;
    hawk_mech.walk_left = c.walk_left;
    hawk_mech.run_left = c.run_left;
    std::string listing = run(red, "mechs");
    // The line feeds on both sides make the state match a whole line and not the beginning of a
    // longer one.
    EXPECT_THAT(listing, HasSubstr(std::string("\n     ") + c.state + "\n")) << c.state;
    EXPECT_THAT(listing, testing::EndsWith("\nother mechs:\nnone\n"));
  }
}

TEST_F(team_commands, quit_removes_the_team_its_mechs_and_renumbers_later_owners) {
  int green = add_team("green");
  int owl = add_mech(green, "owl");
  // The target leaves with blue, so the order must end up without one. A kept index would point at
  // another mech or past the end.
  game_mechs[owl].fire_orders.insert(-1).target = crow;
  EXPECT_EQ(run(blue, "quit"), "goodbye!\n");
  EXPECT_EQ(teams.count, 2);
  EXPECT_EQ(clients.count, 2);
  // Stops the case here on a wrong count, because the next lines index the second mech.
  ASSERT_EQ(game_mechs.count, 2);
  // Green moves from index 2 to 1 when blue goes, and so does its mech; the owner has to follow.
  EXPECT_EQ(game_mechs[1].owner, 1);
  EXPECT_EQ(game_mechs[1].fire_orders.last().target, target_none);
  EXPECT_EQ(teams[1].views[1].alias.text, std::string("owl"));
  EXPECT_EQ(sent_to(0), "team \"blue\" has left the game.\n");
  peers.erase(peers.begin() + blue);
  // Green's connection has index 1 only after the erase above.
  EXPECT_EQ(sent_to(1), "team \"blue\" has left the game.\n");
}

// landinfo answers with the picture where it fits what one answer may hold
// (the 4,096 bytes of the output buffer), else with the reason; a landscape
// without maps (which no load lets through) still gets an answer.
TEST_F(team_commands, landinfo_answers_the_layout_or_why_not) {
  map sheet;
  start_map(sheet, "field");
  sheet.finish();
  landscape land;
  current_landscape = &land;
  EXPECT_EQ(run(red, "landinfo"), "the landscape holds no map.\n");
  // Corner to corner: each map's 0000 on the 1617 of the one before.
  auto place = [&](int number) {
    // The first map has no earlier one to be joined to.
    if (number == 1) {
      add_maps(land, {placed_map(sheet, 1)});
    } else {
      add_maps(land, {placed_map(sheet, number, 0, {0, 0, number}, {16, 17, number - 1})});
    }
  };
  place(1);
  std::string one = run(red, "landinfo");
  // 18 rows of 17 characters and a line feed, 324 in all.
  EXPECT_EQ(one.size(), 18u * 18u);
  EXPECT_TRUE(one.starts_with("1 1 1 1 1 1 1 1 1\n11111111111111111\n")) << one;
  place(2);
  place(3);
  // 52 rows of 49 characters and a line feed.
  EXPECT_EQ(run(red, "landinfo").size(), 52u * 50u);
  // Neighbours share a corner hex, so a further map adds 17 rows and 16 columns. Four maps make 69
  // rows of 65 characters and a line feed: 69 * 66 = 4554, past the limit, where three maps took
  // 2600.
  place(4);
  EXPECT_EQ(run(red, "landinfo"),
            "the layout of this landscape has 4554 characters, more than the 4096 one answer may hold.\n");
}

}  // namespace

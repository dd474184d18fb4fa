// A game that holds all the mechs it may have, as players meet it: a team
// that cannot place for want of room watches, the others play on without
// it, and it places once there is room.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>

#include "tests/server/server_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// What a team that cannot place is told, when it begins to watch and when
// it says ready.
const std::string watching =
    "the game holds its 64 mechs, the most it may have: your team cannot place and watches. the others do not "
    "wait for it, and it places in the first placing phase in which there is room.\n";
const std::string room =
    "there is room in the game now: your team may place its mechs, and the placing phase waits for its ready.\n";

// The end of a phase with 64 mechs (their spotting, their heat) takes a
// while in a checked build on a busy host.
constexpr std::chrono::milliseconds patient = 30s;

class full_game : public testing::Test {
 protected:
  server_process server;
  // team#1, team#2, ... in the order they joined; a team gone is null.
  std::vector<std::unique_ptr<line_client>> teams;

  void SetUp() override { server.start(); }

  line_client& team(int number) { return *teams[static_cast<size_t>(number - 1)]; }

  // A new team joins: what it reads up to its first prompt; each team in
  // the game reads the news of it up to the prompt it is at.
  std::string join(const std::string& newcomer_prompt, const std::string& others_prompt = "add>> ") {
    teams.push_back(std::make_unique<line_client>(4000));
    std::string greeting = teams.back()->read_until(newcomer_prompt, patient);
    const std::string news = "team#" + std::to_string(teams.size()) + " has joined your game.\n";
    for (size_t i = 0; i + 1 < teams.size(); ++i) {
      if (!teams[i]) continue;
      EXPECT_THAT(teams[i]->read_until(news, patient), EndsWith(news));
      teams[i]->read_until(others_prompt, patient);
    }
    return greeting;
  }

  // Four teams join and team#1 places sixteen mechs for each of them with
  // the setup script; each team reads the answers to its lines.
  void fill_the_game() {
    for (int i = 0; i < 4; ++i) join("add>> ");
    std::string script;
    for (int side = 1; side <= 4; ++side) {
      const int row = 4 * side - 2;  // 02, 06, 10, 14, each facing the row below
      for (int column = 1; column <= 16; ++column) {
        char line[80];
        snprintf(line, sizeof line, "team#%d:addmech m%d %02d%02d:%02d%02d AG-4-d.mech\n", side, column, column, row,
                 column, row + 1);
        script += line;
      }
    }
    server.write_file("setup", script);
    team(1).send_text("setup\n");
    for (int side = 1; side <= 4; ++side) {
      team(side).read_until("m16: your mech \"m16\" appears on the battlefield.\n", patient);
      team(side).read_until("add>> ", patient);
    }
  }

  // What the team reads after the line, up to and with the prompt.
  std::string says(int number, const std::string& line, const std::string& prompt) {
    team(number).send_text(line + "\n");
    return team(number).read_until(prompt, patient);
  }

  // Once there is room, team#5 places a mech, and when team#1 to team#3
  // are ready the phase waits for it: each ready is heard, the last but
  // team#5's naming it.
  void places_and_is_waited_for() {
    EXPECT_THAT(says(5, "addmech x 0104:0105 AG-4-d.mech", "\nadd>> "),
                StartsWith("x: your mech \"x\" appears on the battlefield.\n"));
    for (int side = 1; side <= 3; ++side) {
      team(side).send_text("ready\n");
      team(side).read_until("add> ", patient);
    }
    const std::string but_you =
        "team \"team#3\" is ready. all teams but you are ready. phase will be finished when you are ready.\n\nadd>> ";
    EXPECT_THAT(team(5).read_until(but_you, patient), EndsWith(but_you));
  }

  // The teams given, all those with mechs, say ready one after another;
  // the last ends the phase. Every team in the game reads each ready up to
  // the prompt it is then at (the next phase's after the last; for the
  // watcher, team number watcher, the waiting prompt, and after the last
  // the prompt given); what the watcher read of each ready is returned.
  std::vector<std::string> ready(const std::vector<int>& sides, const std::string& phase, const std::string& next,
                                 int watcher, const std::string& watcher_after = "\nwait>> ") {
    std::vector<std::string> watched;
    std::vector<int> done;
    for (int side : sides) {
      done.push_back(side);
      const bool last = done.size() == sides.size();
      team(side).send_text("ready\n");
      for (size_t i = 0; i < teams.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (!teams[i]) continue;
        const bool is_ready = std::find(done.begin(), done.end(), number) != done.end();
        std::string prompt = number == watcher ? (last ? watcher_after : "\nwait>> ")
                             : last            ? "\n" + next + ">> "
                             : is_ready        ? "\n" + phase + "> "
                                               : "\n" + phase + ">> ";
        std::string text = teams[i]->read_until(prompt, patient);
        if (last) {
          EXPECT_THAT(text, HasSubstr(" all teams are ready. next phase begins.\n")) << "team#" << number;
        }
        if (number == watcher) watched.push_back(text);
      }
    }
    return watched;
  }
};

// A team that joins the full game while it places is told why it cannot
// place; its addmech and its ready are refused, the four teams with mechs
// end the placing without it, and it sits out the turn. The next placing
// phase, still full, tells it again and again ends without it; when a team
// leaves, it is told there is room, places, and is waited for.
TEST_F(full_game, a_team_that_cannot_place_is_not_waited_for_and_places_once_there_is_room) {
  fill_the_game();
  std::string greeting = join("\nwait>> ");
  EXPECT_THAT(greeting, HasSubstr("you are team#5\nthe 4 other teams in this game are:\n"));
  EXPECT_THAT(greeting, EndsWith(watching + "\nwait>> "));
  EXPECT_EQ(says(5, "addmech x 0104:0105 AG-4-d.mech", "\nwait>> "),
            "the game may have at most 64 mechs.\n\nwait>> ");
  EXPECT_EQ(says(5, "ready", "\nwait>> "), watching + "\nwait>> ");

  // The count leaves the watcher out: four teams, and the fourth ends it.
  std::vector<std::string> heard = ready({1, 2, 3, 4}, "add", "move", 5);
  EXPECT_EQ(heard[0], "team \"team#1\" is ready. 1 of the 4 teams are ready. phase will be finished when all "
                      "teams are ready.\n\nwait>> ");
  EXPECT_THAT(heard[3], HasSubstr("initiative has been rolled in the following order:\n"));

  // It has no part in the turn, and is not taken for a team that lost its
  // last mech when the movement ends.
  EXPECT_EQ(says(5, "ready", "\nwait>> "),
            "your team waits for the next turn. it takes part from its placing phase on.\n\nwait>> ");
  ready({1, 2, 3, 4}, "move", "fire", 5);
  ready({1, 2, 3, 4}, "fire", "phys", 5);
  heard = ready({1, 2, 3, 4}, "phys", "add", 5);
  EXPECT_THAT(heard[3], EndsWith(watching + "\nwait>> "));
  EXPECT_EQ(says(5, "ready", "\nwait>> "), watching + "\nwait>> ");

  // A team leaves while the others place: its sixteen mechs go, and the
  // watcher may place in this very phase, which now waits for it.
  team(4).send_text("quit\n");
  EXPECT_TRUE(team(4).closed_within(patient));
  teams[3].reset();
  const std::string left = "team \"team#4\" has left the game.\n";
  for (int side = 1; side <= 3; ++side) {
    EXPECT_THAT(team(side).read_until(left, patient), EndsWith(left));
    team(side).read_until("add>> ", patient);
  }
  EXPECT_THAT(team(5).read_until("\nadd>> ", patient), EndsWith(left + room + "\nadd>> "));
  places_and_is_waited_for();
  EXPECT_THAT(says(5, "ready", "\nmove>> "), StartsWith("ok. you are ready. all teams are ready. next phase begins.\n"));
}

// A team that leaves during the turn frees its places for the next placing
// phase: the team that watched is not told it watches again, places and is
// waited for. The leave comes while the others wait for it to end the
// movement, and ends it.
TEST_F(full_game, a_team_that_leaves_during_the_turn_makes_room_for_the_next_placing_phase) {
  fill_the_game();
  EXPECT_THAT(join("\nwait>> "), EndsWith(watching + "\nwait>> "));
  ready({1, 2, 3, 4}, "add", "move", 5);
  for (int side = 1; side <= 3; ++side) {
    team(side).send_text("ready\n");
    for (int reader = 1; reader <= 5; ++reader) {
      team(reader).read_until(reader == 5 ? "\nwait>> " : reader <= side ? "\nmove> " : "\nmove>> ", patient);
    }
  }
  team(4).send_text("quit\n");
  EXPECT_TRUE(team(4).closed_within(patient));
  teams[3].reset();
  const std::string left = "team \"team#4\" has left the game.\n";
  for (int side = 1; side <= 3; ++side) {
    EXPECT_THAT(team(side).read_until("\nfire>> ", patient), StartsWith(left)) << "team#" << side;
  }
  EXPECT_THAT(team(5).read_until("\nwait>> ", patient), StartsWith(left));
  ready({1, 2, 3}, "fire", "phys", 5);
  std::vector<std::string> heard = ready({1, 2, 3}, "phys", "add", 5, "\nadd>> ");
  EXPECT_THAT(heard.back(), testing::Not(HasSubstr(watching)));
  places_and_is_waited_for();
}

}  // namespace

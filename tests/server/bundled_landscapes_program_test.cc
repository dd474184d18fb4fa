// Placing on the bundled battlefields as players do it: the server as
// "make run" starts it on "landscape standart", and on the four-sheet
// landscape the way the README tells. A hex that sheets share has a name on
// each of them, and no spelling lets a second mech onto a hex another mech
// holds: mechs placed together could never be separated or reach each
// other.

#include <gmock/gmock.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;

// What the player reads after the line, without the prompt.
std::string says(line_client& player, const std::string& line, const std::string& prompt = "add>> ") {
  player.send_text(line + "\n");
  std::string text = player.read_until("\n" + prompt);
  return text.substr(0, text.size() - prompt.size() - 1);
}

std::string appears(const std::string& name) {
  return name + ": your mech \"" + name + "\" appears on the battlefield.\n";
}

std::string no_design(const std::string& name, const std::string& file) {
  return "the design of mech \"" + name + "\" cannot be loaded (there is no design file \"" + file +
         "\"). the mech is withdrawn.\n";
}

std::string off(const std::string& typed) { return "hex " + typed + " is not on the battlefield.\n"; }

std::string held(const std::string& typed, const std::string& own = "") {
  return "hex " + typed + (own.empty() ? "" : " (" + own + ")") +
         " is held by another mech: no two mechs may be placed on one hex.\n";
}

// Two teams, team#1 and team#2, both at their placing prompt.
void join(line_client& one, line_client& two) {
  one.connect_to(4000);
  one.read_until("add>> ");
  two.connect_to(4000);
  two.read_until("add>> ");
  one.read_until("add>> ");
}

// A placement and its answer; team 0 or 1.
struct placing {
  int team;
  const char* line;
  std::string answer;
};

void place_all(line_client* teams[2], const std::vector<placing>& steps) {
  for (const placing& step : steps) {
    EXPECT_EQ(says(*teams[step.team], step.line), step.answer) << step.line;
    // The other team hears nothing of it, whether placed or refused.
    EXPECT_EQ(teams[1 - step.team]->read_for(50ms), "") << step.line;
  }
}

// The README's commands that make the four-sheet landscape the one the
// server plays: the indented lines that follow its sentence about it, run
// from the top of a copy of the tree.
std::string readme_commands() {
  std::ifstream readme(source_dir() + "/README.md");
  std::string line, commands;
  bool found = false;
  while (std::getline(readme, line)) {
    if (line.find("To play the four-sheet landscape") != std::string::npos) {
      found = true;
      continue;
    }
    if (!found) continue;
    if (line.rfind("    ", 0) == 0) {
      commands += line.substr(4) + "\n";
    } else if (!commands.empty()) {
      break;
    }
  }
  EXPECT_FALSE(commands.empty()) << "the README says nothing of playing the four-sheet landscape";
  return commands;
}

// The tree's resources become a copy of the bundled ones.
void copy_resources(server_process& server) {
  std::string resources = server.tree() + "/resources";
  ASSERT_EQ(unlink(resources.c_str()), 0);
  std::string copy = "cp -r '" + source_dir() + "/resources' '" + resources + "'";
  ASSERT_EQ(system(copy.c_str()), 0);
}

TEST(bundled_landscapes, no_mech_is_placed_on_a_hex_another_mech_holds_in_any_spelling) {
  server_process server;
  server.start();
  line_client one, two;
  join(one, two);
  line_client* teams[2] = {&one, &two};
  // The bundled landscape: the fen and the ridge east of it share the
  // column 16 of the fen, which is column 0 of the ridge; a hex named
  // without its map lies on map 1.
  place_all(teams, {
                       {0, "addmech a1 0505:0504 QL-1-a.mech", appears("a1")},
                       // Any other refusal comes first: a team learns of a
                       // hex held by a mech it cannot see only by a placement
                       // that would otherwise be made.
                       {1, "addmech b1 0505:0506 XX-1-a.mech", no_design("b1", "XX-1-a.mech")},
                       {1, "addmech b1 0505:0506 QL-1-a.mech", held("0505,1")},
                       {1, "addmech b1 0505,1:0506,1 QL-1-a.mech", held("0505,1")},
                       // The team's own mech holds it just as well.
                       {0, "addmech a2 0505:0504 QL-1-a.mech", held("0505,1")},
                       {0, "addmech a2 1608,1:1609,1 QL-1-a.mech", appears("a2")},
                       {1, "addmech b1 0008,2:0007,2 QL-1-a.mech", held("0008,2")},
                       {1, "addmech b1 1608:1607 QL-1-a.mech", held("1608,1", "0008,2")},
                       {0, "addmech a3 0012,2:0112,2 QL-1-a.mech", appears("a3")},
                       {1, "addmech b1 1612:1611 QL-1-a.mech", held("1612,1", "0012,2")},
                       // The hex beside it is free.
                       {1, "addmech b1 0506:0505 QL-1-a.mech", appears("b1")},
                       {1, "addmech b1 1608:1607 QL-1-a.mech", "you have already a mech with name \"b1\".\n"},
                   });
  // The setup script places through addmech: its lines are refused alike,
  // each to its own team, and the lines after a refused one still run.
  server.write_file("setup",
                    "team#1:addmech s1 0909:0908 QL-1-a.mech\n"
                    "team#2:addmech s2 0909,1:0910,1 QL-1-a.mech\n"
                    "team#2:addmech s3 1608,1:1607,1 QL-1-a.mech\n"
                    "team#2:addmech s4 0910:0911 QL-1-a.mech\n");
  EXPECT_EQ(says(one, "setup"), appears("s1"));
  EXPECT_EQ(two.read_until("\nadd>> "), held("0909,1") + held("1608,1", "0008,2") + appears("s4") + "\nadd>> ");
  EXPECT_EQ(says(one, "mechs"),
            "your mechs:\na1 at 0505,1 (heading to 0504,1)\na2 at 0008,2 (heading to 0009,2)\n"
            "a3 at 0012,2 (heading to 0112,2)\ns1 at 0909,1 (heading to 0908,1)\n\nother mechs:\nnone\n");
  EXPECT_EQ(says(two, "mechs"),
            "your mechs:\nb1 at 0506,1 (heading to 0505,1)\ns4 at 0910,1 (heading to 0911,1)\n\nother mechs:\nnone\n");
  EXPECT_TRUE(server.running());
}

// The README's way to another landscape, and the placements on it: the
// seam of two sheets side by side, and that of the fen, turned upside down
// under the upland, whose reference hex 1617 is the upland's 0817.
TEST(bundled_landscapes, the_four_sheet_landscape_is_played_as_the_readme_says) {
  server_process server;
  copy_resources(server);
  std::string run = "cd '" + server.tree() + "' && set -e\n" + readme_commands();
  ASSERT_EQ(system(run.c_str()), 0) << run;
  server.start();
  line_client one, two;
  join(one, two);
  line_client* teams[2] = {&one, &two};
  // All four sheets are there.
  for (const char* hex : {"0505,1", "0505,2", "0505,3", "0505,4"}) {
    EXPECT_THAT(says(one, std::string("hexinfo ") + hex), HasSubstr("terrain of level")) << hex;
  }
  place_all(teams, {
                       {0, "addmech c1 1608,1:1609,1 QL-1-a.mech", appears("c1")},
                       {1, "addmech d1 0008,2:0007,2 QL-1-a.mech", held("0008,2")},
                       {0, "addmech c2 0817,2:0816,2 QL-1-a.mech", appears("c2")},
                       {1, "addmech d1 1617,3:1616,3 QL-1-a.mech", held("1617,3")},
                       {1, "addmech d1 0817,2:0717,2 QL-1-a.mech", held("0817,2", "1617,3")},
                       {1, "addmech d1 0007,2:0008,2 QL-1-a.mech", appears("d1")},
                   });
  EXPECT_EQ(says(one, "mechs"),
            "your mechs:\nc1 at 0008,2 (heading to 0009,2)\nc2 at 1617,3 (heading to 0816,2)\n\nother mechs:\nnone\n");
  // Past the edge of the sheet it names, a hex is off the battlefield for
  // hexinfo as for addmech, though another sheet lies there.
  for (const char* hex : {"2417,2", "4017,1"}) {
    EXPECT_EQ(says(one, std::string("hexinfo ") + hex), off(hex)) << hex;
    std::string line = std::string("addmech c3 ") + hex + ":" + std::string(hex).replace(2, 2, "16") + " QL-1-a.mech";
    EXPECT_EQ(says(one, line), off(hex)) << line;
  }
  EXPECT_TRUE(server.running());
}

// The file an index line names is found and read, but defines another
// landscape: the start ends, naming the file and what it defines.
TEST(bundled_landscapes, an_index_line_naming_a_file_of_another_landscape_is_refused_with_what_it_defines) {
  server_process server;
  copy_resources(server);
  std::string rewrite = "cd '" + server.tree() +
                        "/resources' && sed -i 's/^landscape standart .*/landscape standart fourfold.land/' content";
  ASSERT_EQ(system(rewrite.c_str()), 0);
  EXPECT_EQ(server.start_and_wait(), 1);
  // Each line of the message is a line of the log.
  std::string log = server.log();
  for (const char* line : {":: while loading resource \"landscape standart\":\n",
                           ":: could not locate resource \"landscape standart\" in the file the index names for it.\n",
                           ":: file \"../resources/fourfold.land\" defines \"landscape fourfold\".\n"}) {
    EXPECT_THAT(log, HasSubstr(line));
  }
}

// hexinfo and addmech agree on where the battlefield ends: a hex lies on it
// under a name only on the sheet that name gives. Off it: row 18 below the
// fen, column 17 beyond the ridge, a hex far from every sheet, and hexes
// named on the fen past its edge where the ridge lies (2509,1 would be the
// ridge's 0909,2). On it: both names of a hex of the shared column; addmech
// goes on to the design there.
TEST(bundled_landscapes, hexinfo_and_addmech_agree_on_where_the_battlefield_ends) {
  server_process server;
  server.start();
  line_client one(4000);
  one.read_until("add>> ");
  struct {
    const char* hex;
    const char* beside;  // a neighbour, for addmech's facing
    bool on;
  } cases[] = {
      {"0018,1", "0017,1", false}, {"1705,2", "1605,2", false}, {"9999,1", "9998,1", false},
      {"1708,1", "1608,1", false}, {"1705,1", "1704,1", false}, {"2509,1", "2510,1", false},
      {"3005,1", "3004,1", false}, {"3217,1", "3216,1", false},
      {"1608,1", "1607,1", true},  {"0008,2", "0007,2", true},  {"0909,2", "0910,2", true},
  };
  for (const auto& c : cases) {
    std::string info = says(one, std::string("hexinfo ") + c.hex);
    std::string placed = says(one, std::string("addmech m ") + c.hex + ":" + c.beside + " XX-1-a.mech");
    if (c.on) {
      EXPECT_THAT(info, HasSubstr("terrain of level")) << c.hex;
      EXPECT_EQ(placed, no_design("m", "XX-1-a.mech")) << c.hex;
    } else {
      EXPECT_EQ(info, off(c.hex));
      EXPECT_EQ(placed, off(c.hex));
    }
  }
  EXPECT_TRUE(server.running());
}

}  // namespace

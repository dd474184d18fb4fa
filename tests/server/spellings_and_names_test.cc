// Hexes and names as players type them. Two sheets of open ground side by
// side share a column: column 16 of sheet 1 is column 0 of sheet 2, so each
// hex of it has two names ("1608,1" and "0008,2"), and a hex typed without a
// map number lies on the sheet the command reads it for. Every command that
// reads a hex must take either name for the one hex, and every name a team
// gives a mech must reach that mech and no other.

#include <gmock/gmock.h>

#include <cstring>

#include "tests/server/game_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Open ground with light wood on the shared hex, which both sheets name
// 1608 and 0008.
const std::string open_ground = "map field {\n   defaultground normal;\n   ground wood_l 0008;\n   ground wood_l 1608;\n}\n";
const std::string two_sheets = "   map 1 field;\n   map 2 field 0000 on 1600,1;\n";

// Red and blue, each on a command connection of its own; red rolls 12 for
// the initiative of every turn, blue 2.
class two_sheet_game : public testing::Test {
 protected:
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  line_client red;
  line_client blue;

  void start(int turns, const std::string& sheets = two_sheets) {
    dice_script dice;
    dice.wind(0);
    for (int turn = 0; turn < turns; ++turn) dice.roll(12).roll(2);
    start_scripted(server, open_ground, dice, sheets);
    join_red_and_blue(red, blue);
  }

  // The answer to one line, up to the prompt that follows it.
  static std::string order(line_client& connection, const std::string& line, const std::string& phase) {
    connection.send_text(line + "\n");
    std::string text = connection.read_until("\n" + phase + ">> ");
    return text.substr(0, text.size() - phase.size() - 4);
  }

  // Both teams ready, red first; what each reads of the end of the phase.
  std::pair<std::string, std::string> next_phase(const std::string& phase) {
    red.send_text("ready\n");
    red.read_until("> ");
    blue.read_until(">> ");
    blue.send_text("ready\n");
    std::string blue_text = blue.read_until("\n" + phase + ">> ");
    std::string red_text = red.read_until("\n" + phase + ">> ");
    return {red_text, blue_text};
  }
};

// The fault: stacking compared names, so a mech placed on, or jumping to, a
// shared hex under one sheet's name stood beside a mech there under the
// other's, for good. Red's mechs are placed in every spelling by addmech
// and by the setup script; a blue mech reaches each one's hex by walking
// (whose step names the hex as the landscape does) or by a jump typed in
// another spelling; every blue mech must go back where it came from.
TEST_F(two_sheet_game, stacking_finds_one_hex_under_every_name_for_addmech_setup_walks_and_jumps) {
  struct {
    const char* how;          // "addmech" or "setup"
    const char* red_place;    // red's position word
    const char* shared_hex;   // the hex's own name
    const char* blue_place;   // blue's position word
    const char* blue_steps;   // blue's movement onto the shared hex
    const char* blue_back;    // where blue's mech is sent back to
  } cases[] = {
      {"addmech", "1602,1:1603,1", "0002,2", "0102,2:0002,2", "f", "0102,2 (heading to 0002,2)"},
      {"addmech", "0004,2:1605,1", "0004,2", "0304,2:0303,2", "j1604,1:1605,1", "0304,2 (heading to 0303,2)"},
      {"addmech", "1606:1607", "0006,2", "0306,2:0305,2", "j0006,2:0007,2", "0306,2 (heading to 0305,2)"},
      {"setup", "1610,1:1611,1", "0010,2", "0310,2:0309,2", "j0010:0011", "0310,2 (heading to 0309,2)"},
      {"setup", "1612:1613", "0012,2", "1512,1:1612,1", "f", "1512,1 (heading to 0012,2)"},
      {"setup", "0014,2:0015,2", "0014,2", "1314,1:1313,1", "j1614:1615", "1314,1 (heading to 1313,1)"},
  };
  start(1);
  std::string script;
  int number = 0;
  for (const auto& c : cases) {
    ++number;
    std::string red_line = "addmech r" + std::to_string(number) + " " + c.red_place + " AG-4-d.mech";
    std::string blue_line = "addmech b" + std::to_string(number) + " " + c.blue_place + " AG-4-d.mech";
    if (std::string(c.how) == "setup") {
      script += "red:" + red_line + "\nblue:" + blue_line + "\n";
      continue;
    }
    order(red, red_line, "add");
    blue.read_for(100ms);
    order(blue, blue_line, "add");
    red.read_for(100ms);
  }
  server.write_file("setup", script);
  order(red, "setup", "add");
  blue.read_until("add>> ");

  // Each mech stands under the hex's own name, however it was typed.
  std::string listing = order(red, "mechs", "add");
  number = 0;
  for (const auto& c : cases) {
    ++number;
    EXPECT_THAT(listing, HasSubstr("r" + std::to_string(number) + " at " + c.shared_hex + " ")) << c.red_place;
  }

  next_phase("move");
  number = 0;
  for (const auto& c : cases) {
    ++number;
    std::string name = "b" + std::to_string(number);
    std::string moved = order(blue, name + ": movemech " + c.blue_steps, "move");
    EXPECT_THAT(moved, HasSubstr("new position: " + std::string(c.shared_hex) + " ")) << c.blue_steps;
    red.read_for(50ms);
  }
  auto [red_text, blue_text] = next_phase("fire");
  number = 0;
  for (const auto& c : cases) {
    ++number;
    std::string n = std::to_string(number);
    EXPECT_THAT(red_text, HasSubstr("r" + n + ": removed other mechs from " + c.shared_hex + ".\n")) << c.red_place;
    EXPECT_THAT(blue_text, HasSubstr("b" + n + ": your mech \"b" + n + "\" was moved to " + c.blue_back +
                                     " due to stacking.\n"))
        << c.blue_steps;
  }
  EXPECT_TRUE(server.running());
}


// Sheets set corner to corner share one hex, which is the last row and
// column of the first and the first of the second: a jump typed under the
// second sheet's name lands on a mech placed under the first's.
TEST_F(two_sheet_game, the_one_hex_of_sheets_set_corner_to_corner_is_one_hex_under_either_name) {
  start(1, "   map 1 field;\n   map 2 field 0000 on 1617,1;\n");
  EXPECT_EQ(order(red, "addmech hawk 1617,1:1616,1 AG-4-d.mech", "add"),
            "hawk: your mech \"hawk\" appears on the battlefield.\n");
  order(blue, "addmech crow 0203,2:0202,2 AG-4-d.mech", "add");
  red.read_for(100ms);
  EXPECT_EQ(order(red, "mechs", "add"), "your mechs:\nhawk at 0000,2 (heading to 1616,1)\n\nother mechs:\nnone\n");
  next_phase("move");
  EXPECT_THAT(order(blue, "crow: movemech j0000,2:0001,2", "move"), HasSubstr("new position: 0000,2 "));
  red.read_for(50ms);
  auto [red_text, blue_text] = next_phase("fire");
  EXPECT_THAT(red_text, HasSubstr("hawk: removed other mechs from 0000,2.\n"));
  EXPECT_THAT(blue_text, HasSubstr("crow: your mech \"crow\" was moved to 0203,2 (heading to 0202,2) due to stacking.\n"));
}

// The answer with every name of the shared hex 1608,1 = 0008,2 (with and
// without its map number) written as "<hex>".
std::string with_hex_named(std::string text) {
  for (const char* spelling : {"1608,1", "0008,2", "1608", "0008"}) {
    for (size_t at = text.find(spelling); at != std::string::npos; at = text.find(spelling, at)) {
      text.replace(at, strlen(spelling), "<hex>");
    }
  }
  return text;
}

// The class of the fault: every command that reads a hex, given the shared
// hex under each of its names, answers as for the hex's own name, and a
// hex typed without its map lies on the sheet of the mech that reads it.
// Red's scout stands at 0108,2, next to the shared hex; blue's crow at
// 0508,2.
TEST_F(two_sheet_game, every_command_that_reads_a_hex_takes_each_name_of_a_shared_hex) {
  struct {
    const char* phase;
    const char* command;  // %s is the hex
    const char* answer;   // part of the answer under the hex's own name
    bool without_map;     // a hex without its map number is read too
    const char* before;   // a line before each, nullptr for none
  } cases[] = {
      {"add", "hexinfo %s", "Hex <hex> is \"wood_l\" terrain of level 0.", false, nullptr},
      {"move", "scout: movemech su%s", "you are not prone", true, nullptr},
      {"move", "scout: movemech t%s", "mech does not have a turret", true, nullptr},
      {"fire", "scout: tohit clear%s", "Projection Cannon (Right Arm): hits at 3 -> \"ppc\"", true, nullptr},
      {"fire", "scout: tohit fire%s", "Projection Cannon (Right Arm): hits at 3 -> \"ppc\"", true, nullptr},
      {"fire", "scout: tohitdetail clear%s", "+3  short range, 2 fields less than minimum range", true, nullptr},
      {"fire", "scout: fire fire%s", "fires at hex \"<hex>\" to set on fire", true, "scout: firenot"},
  };
  start(2);
  order(red, "addmech scout 0108,2:0008,2 AG-4-d.mech", "add");
  blue.read_for(100ms);
  order(blue, "addmech crow 0508,2:0507,2 AG-4-d.mech", "add");
  red.read_for(100ms);
  std::string phase = "add";
  for (const auto& c : cases) {
    if (c.phase != phase) {
      next_phase(c.phase);
      phase = c.phase;
    }
    std::vector<std::string> spellings = {"0008,2", "1608,1"};
    if (c.without_map) spellings.push_back("0008");
    std::string own;
    for (const std::string& spelling : spellings) {
      if (c.before != nullptr) order(red, c.before, phase);
      char line[80];
      snprintf(line, sizeof line, c.command, spelling.c_str());
      std::string answer = with_hex_named(order(red, line, phase));
      if (own.empty()) {
        own = answer;
        EXPECT_THAT(own, HasSubstr(c.answer)) << line;
      }
      EXPECT_EQ(answer, own) << line;
    }
  }
  // The sheet a hex without its map lies on is the reading mech's: 1608
  // from scout on sheet 2 is a hex far off.
  order(red, "scout: firenot", "fire");
  next_phase("phys");
  next_phase("add");
  next_phase("move");
  EXPECT_THAT(order(red, "scout: movemech su1608", "move"), HasSubstr("position not adjacent"));
  EXPECT_TRUE(server.running());
}


// Every name a player may choose either commands its mech and no other, or
// is refused with the reason. A name the team already uses is never handed
// out as the alias of a mech it spots, also when the name was given after
// the game began; a new name equal to an alias handed out is refused.
TEST_F(two_sheet_game, every_name_a_team_chooses_reaches_its_own_mech_or_is_refused_with_the_reason) {
  struct {
    const char* typed;  // the name word as the player types it
    const char* name;   // the name the mech then has; nullptr: refused
    const char* refusal;
  } cases[] = {
      {"mech1", "mech1", nullptr},
      {"MECH3", "MECH3", nullptr},
      {"0508", "0508", nullptr},
      {"kr\xc3\xa4h", "kr\xc3\xa4h", nullptr},
      {"a:b", nullptr, "the name of a mech may not hold a blank or a \":\": orders name their mech before the first \":\".\n"},
      {"\"a b\"", nullptr, "the name of a mech may not hold a blank or a \":\": orders name their mech before the first \":\".\n"},
      {"\"\"", nullptr, "the name of a mech may not be empty.\n"},
      {"Mech1", nullptr, "you have already a mech with name \"Mech1\".\n"},
      {"fire1", nullptr, "the name of a mech may not start with \"clear\" or \"fire\"."},
  };
  start(2);
  int column = 1;
  for (const auto& c : cases) {
    char position[32];
    snprintf(position, sizeof position, "%02d05,1:%02d06,1", column, column);
    std::string answer = order(red, std::string("addmech ") + c.typed + " " + position + " AG-4-d.mech", "add");
    if (c.name == nullptr) {
      EXPECT_EQ(answer, c.refusal) << c.typed;
      continue;
    }
    EXPECT_EQ(answer, std::string(c.name) + ": your mech \"" + c.name + "\" appears on the battlefield.\n") << c.typed;
    column += 2;
  }
  for (const auto& c : cases) {
    if (c.name == nullptr) continue;
    // An own-mech command under the name reaches the mech.
    EXPECT_THAT(order(red, std::string(c.name) + ": heat", "add"), testing::StartsWith(std::string(c.name) + ": "))
        << c.name;
  }
  order(blue, "addmech crow 0512,1:0511,1 AG-4-d.mech", "add");
  order(blue, "addmech kite 0712,1:0711,1 AG-4-d.mech", "add");
  red.read_for(200ms);

  // Red spots blue's mechs under the numbers its own names leave free.
  next_phase("move");
  auto [spotted, blue_spotted] = next_phase("fire");
  EXPECT_THAT(spotted, HasSubstr("mech2 at 0512,1 (heading to 0511,1)")) << spotted;
  EXPECT_THAT(spotted, HasSubstr("mech4 at 0712,1 (heading to 0711,1)")) << spotted;
  std::string listing = order(red, "mechs", "fire");
  for (const auto& c : cases) {
    if (c.name != nullptr) {
      EXPECT_THAT(listing, HasSubstr(std::string("\n") + c.name + " at ")) << c.name;
    }
  }
  EXPECT_THAT(listing, Not(HasSubstr("\nmech1 at 0512,1")));
  // Each name, the one that looks like a hex too, names the team's own
  // mech as a target.
  for (const auto& c : cases) {
    if (c.name == nullptr) continue;
    std::string viewer = std::string(c.name) == "mech1" ? "MECH3" : "mech1";
    std::string answer = order(red, viewer + ": los " + c.name, "fire");
    EXPECT_THAT(answer, HasSubstr(std::string("\"") + c.name + "\"")) << c.name;
    EXPECT_THAT(answer, Not(HasSubstr("unknown"))) << c.name;
  }
  // The enemy's alias aims at the enemy.
  EXPECT_THAT(order(red, "MECH3: tohit mech2", "fire"), HasSubstr("fire the following weapons at \"mech2\""));
  EXPECT_THAT(order(red, "MECH3: tohitdetail mech2", "fire"), HasSubstr("+0  target moved 0 hexes"));

  // The next turn's placing: a name equal to an alias handed out is
  // refused; a name one past the last number is taken, and the next mech
  // spotted passes over it.
  next_phase("phys");
  next_phase("add");
  EXPECT_EQ(order(red, "addmech MECH2 1305,1:1306,1 AG-4-d.mech", "add"),
            "you already know another team's mech as \"MECH2\". choose another name.\n");
  EXPECT_EQ(order(red, "addmech mech5 1305,1:1306,1 AG-4-d.mech", "add"),
            "mech5: your mech \"mech5\" appears on the battlefield.\n");
  order(blue, "addmech owl 0912,1:0911,1 AG-4-d.mech", "add");
  red.read_for(200ms);
  next_phase("move");
  std::tie(spotted, blue_spotted) = next_phase("fire");
  EXPECT_THAT(spotted, HasSubstr("mech6 at 0912,1 (heading to 0911,1)")) << spotted;
  EXPECT_TRUE(server.running());
}

}  // namespace

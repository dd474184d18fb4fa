// The mech information and weapon setting commands as players meet them:
// the scripted-dice server, bundled designs, and a known-designs file
// "is1" written by the design database's own writer.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "design/vokbase.h"
#include "lib/test_files.h"
#include "server/design_loading.h"
#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// A completed configuration of a bundled design, read as the server reads it.
design_config bundled_design(const server_process& server, const char* file) {
  // gtest's ASSERT macros only work in functions returning void, so the checks here are EXPECTs. A
  // design that fails to load is reported, and the code still runs on to restore the directory and
  // return config.
  design_config config;
  char saved[PATH_MAX];
  // The working directory belongs to the whole test process. It is remembered here and restored
  // after the load, or relative paths used later in the test would start from the server's
  // directory.
  EXPECT_NE(getcwd(saved, sizeof saved), nullptr);
  EXPECT_EQ(chdir(server.bin().c_str()), 0);
  EXPECT_TRUE(load_design_by_name(file, config)) << file;
  EXPECT_EQ(chdir(saved), 0);
  return config;
}

// gtest builds a new fixture for each test, so no test sees another's server, files or players.
// Files the server needs at its start must be written before start(), and start() must come before
// the first ask(). The clients are declared after the server and are therefore destroyed before
// it.
class mech_info_program : public testing::Test {
 protected:
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  line_client red, blue;

  // The wind, then the initiative of the two teams: red 8, blue 4.
  void start() {
    // The dice file has to exist before the server is started with its name as argument. The lines
    // are used up in order, so a roll added before the initiative would shift the results of both
    // teams.
    server.write_file("dice", "5 0\n6 3\n6 3\n6 1\n6 1\n");
    server.start({"dice"});
    red.connect_to(4000);
    red.read_until("add>> ");
    blue.connect_to(4000);
    blue.read_until("add>> ");
    // Blue's arrival gives red another prompt. It is read away here, else red's first ask() would
    // stop at this old prompt and return the wrong text.
    red.read_until("add>> ");
  }
  // Sends one command and returns its answer without the blank line and prompt that close it. The
  // prompt must be the one that ends this answer: "add>> " while the player still acts, "add> "
  // once the player is ready. Neither text contains the other, so the two cannot be confused.
  std::string ask(line_client& player, const std::string& line, const char* prompt = "add>> ") {
    player.send_text(line + "\n");
    std::string answer = player.read_until(prompt);
    // Cuts the prompt and the newline before it: for "add>> " that is 6 + 1 = 7 characters, so
    // "none\n\nadd>> " becomes "none\n". If the text is shorter than that, the unsigned length
    // wraps round and substr returns it whole.
    return answer.substr(0, answer.size() - strlen(prompt) - 1);
  }
};

// Every answer of the owner's commands, as the owner of the named unit
// reads it.
std::string to_owner_of(const char* name, std::initializer_list<const char*> lines) {
  std::string text;
  // The conversion to std::string is needed because name, ": " and line are all character
  // pointers, which + cannot join. The prefix goes on each line of a table too, not just on its
  // first.
  for (const char* line : lines) text += std::string(name) + ": " + line + "\n";
  return text;
}

// Every answer of the owner's commands, as hawk's owner reads it.
std::string to_hawk(std::initializer_list<const char*> lines) { return to_owner_of("hawk", lines); }

// Runs the commands in the add phase, where hawk has ammunition and moth has none. The comparisons
// are of whole answers, so column widths and trailing spaces count.
TEST_F(mech_info_program, the_information_commands_on_a_bundled_design) {
  start();
  EXPECT_THAT(ask(red, "addmech hawk 0812:0811 IB-8-c.mech"),
              StartsWith("hawk: your mech \"hawk\" appears on the battlefield.\n"));
  // The name is typed in capitals and answered as "hawk", so unit names are found regardless of
  // case. The blank line between the speed report and the armour table carries no name, which is
  // why to_hawk is called twice with a bare newline between.
  EXPECT_EQ(ask(red, "HAWK: mechinfo"),
            to_hawk({"mech \"hawk\" is a \"IB-8 ironbark c\".",
                     "speed: 4/6/0(0)",
                     "speed now: 4/6/0(0)",
                     "heatlevel: 0"}) +
                "\n" +
                to_hawk({"armor:",
                         // The design has no rear armour: none was destroyed.
                         "location      armor  internal  rear",
                         "Head          9/9    3/3       ",
                         "Center Torso  15/15  22/22     6/6 ",
                         "Left Torso    13/13  15/15     6/6 ",
                         "Right Torso   13/13  15/15     6/6 ",
                         "Left Arm      19/19  11/11     ",
                         "Right Arm     19/19  11/11     ",
                         "Left Leg      19/19  15/15     ",
                         "Right Leg     19/19  15/15     "}));
  // Nothing follows the colon in this phase, but the space after it is still sent. In the fire
  // phase the same place holds the aim, such as "not aimed".
  EXPECT_EQ(ask(red, "hawk: weapons"), to_hawk({"your mech \"hawk\" has the following weapons:",
                                                "Ultra Autocannon 5 (Right Torso): ",
                                                "Long-Range Missiles 20 (Left Torso): ",
                                                "Medium Laser (Right Arm): ",
                                                "Medium Laser (Left Arm): ",
                                                "Sword (Left Arm): "}));
  // Heat does not fall below zero: level 0 less 14 for the heatsinks gives 0 points after the
  // round, not -14.
  EXPECT_EQ(ask(red, "hawk: heat"), to_hawk({"overview of heat for mech \"hawk\":",
                                             "  0  current level",
                                             "-14  heat reduced by 14 working heatsinks",
                                             "---",
                                             "  0  points after round"}));
  // Two bins of one ammunition are two entries of its line.
  EXPECT_EQ(ask(red, "hawk: ammoinfo"), to_hawk({"Ammo (Ultra AC/5) (ac5u):Right Torso 20, Right Torso 20",
                                                 "Ammo (LRM-20) (lrm20):Left Torso 6, Left Torso 6"}));
  // A design without ammunition gets an answer too, and the prompt after it.
  EXPECT_THAT(ask(red, "addmech moth 0814:0813 QL-1-b.mech"), StartsWith("moth: your mech \"moth\" appears"));
  EXPECT_EQ(ask(red, "moth: ammoinfo"), "moth: your mech \"moth\" has no useable ammo.\n");
  // An extra word is refused with the usage line instead of being ignored. Syntax errors come
  // without the "hawk: " prefix, so to_hawk is not used for them.
  EXPECT_EQ(ask(red, "hawk: mechinfo now"), "syntax error:\n<mech>: mechinfo                       : lists stats of a mech\n");
  EXPECT_EQ(ask(red, "hawk: ammoinfo lt"),
            "syntax error:\n<mech>: ammoinfo                       : print all ammo in mech\n");
  // Nothing of it is written to "is1".
  EXPECT_EQ(server.stop(), 0);
  struct stat status;
  // The file is looked for after the server has stopped, so that one written during shutdown would
  // be noticed as well.
  EXPECT_NE(stat((server.bin() + "/is1").c_str(), &status), 0);
}

// Designs the game cannot play, or cannot read, are refused with the reason
// in one line, and no mech appears.
TEST_F(mech_info_program, designs_that_cannot_be_added_are_refused_with_their_reason) {
  // The server is already running when the two designs below are written, so addmech has to find
  // them at the time of the command.
  start();
  server.write_design("faulty.mech", "this is no design\n");
  std::ifstream bundled(source_dir() + "/mech/allmechs/AG-4-d.mech");
  server.write_design("AG-4-d.mech", std::string(std::istreambuf_iterator<char>(bundled), {}) + "arm=la:2\n");
  // What an operator keeps beside the server is no design, "./" or not.
  server.write_file("operator-notes.txt", "db_password=hunter2\n");
  // Each row is a command and its complete answer. The player is told the file name as typed and a
  // short reason, while the path and the offending text go to the log, which is checked further
  // down.
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"addmech gnat 0812:0811 GW-15-b.vehicle",
       "the design of mech \"gnat\" cannot be loaded (a vehicle cannot take part in the game: only the design type "
       "mech has hit tables). the mech is withdrawn.\n"},
      {"addmech gnat 0812:0811 QM-45-c.vehicle",
       "the design of mech \"gnat\" cannot be loaded (a vehicle cannot take part in the game: only the design type "
       "mech has hit tables). the mech is withdrawn.\n"},
      {"addmech pipit 0814:0813 DT-20-a.air",
       "the design of mech \"pipit\" cannot be loaded (a conventional aircraft cannot take part in the game: only "
       "the design type mech has hit tables). the mech is withdrawn.\n"},
      {"addmech mule 0814:0813 TB-4-a.mech",
       "the design of mech \"mule\" cannot be loaded (a quad cannot take part in the game: only the design type mech "
       "has hit tables). the mech is withdrawn.\n"},
      // A design file the reader once ended the server on.
      {"addmech moth 0814:0813 ./AG-4-d.mech",
       "the design of mech \"moth\" cannot be loaded (an error occured in line 18 of \"./AG-4-d.mech\": the "
       "\"arm\" statement is not valid). the mech is withdrawn.\n"},
      {"addmech moth 0814:0813 XX-1-a.mech",
       "the design of mech \"moth\" cannot be loaded (there is no design file \"XX-1-a.mech\"). the mech is "
       "withdrawn.\n"},
      {"addmech moth 0814:0813 ../setup",
       "the design of mech \"moth\" cannot be loaded (a design is named by its file name in the design "
       "directory). the mech is withdrawn.\n"},
      {"addmech moth 0814:0813 ./faulty.mech",
       "the design of mech \"moth\" cannot be loaded (an error occured in line 1 of \"./faulty.mech\": the line "
       "is no statement of the design format). the mech is withdrawn.\n"},
      {"addmech moth 0304:0305 ./operator-notes.txt",
       "the design of mech \"moth\" cannot be loaded (there is no design file \"./operator-notes.txt\"). the mech "
       "is withdrawn.\n"},
      // The hex a mech faces must be a neighbour on the battlefield.
      {"addmech moth 0101:0100 AG-4-d.mech", "hex 0100,1 is not on the battlefield.\n"},
  };
  // All rows run on one server and use the names gnat and moth several times, so a refusal must
  // leave the name and hex free for the next row. The last row is refused for its hex and has no
  // sentence about the design being withdrawn.
  for (const auto& c : cases) EXPECT_EQ(ask(red, c.line), c.answer) << c.line;
  EXPECT_EQ(ask(red, "mechs"), "your mechs:\nnone\n\nother mechs:\nnone\n");
  // A design that is added prints its notes and summary: into the log, in
  // the log's form.
  EXPECT_THAT(ask(red, "addmech crow 0808:0809 HB-4-g.mech"), StartsWith("crow: your mech \"crow\" appears"));
  EXPECT_EQ(server.stop(), 0);
  std::string log = server.log();
  // The log keeps the whole report; the operator's file is read by nobody.
  EXPECT_THAT(log, HasSubstr(":: design \"./faulty.mech\" refused: an error occured in line 1 of "
                             "\"../mech/allmechs/faulty.mech\": this is no design unknown command \"this is no "
                             "design\"\n"));
  // The report on faulty.mech quotes the line it failed on. The text of operator-notes.txt must
  // not get into the log that way, so its content is searched for here.
  EXPECT_THAT(log, Not(HasSubstr("hunter2")));
  // Counts the lines checked in the loop. Without the count, a log that held none of them would
  // let the test pass with nothing examined.
  int completion_lines = 0;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    // For a last line without a newline, end is npos and the length far too large, which substr
    // cuts to the end of the log.
    std::string line = log.substr(start, end - start);
    if (line.find("not all ammo printed") != std::string::npos || line.find("HB-4 harrowby g") != std::string::npos) {
      ++completion_lines;
      // MatchesRegex has to match the whole line, hence the closing ".*". The single dots in the
      // time stamp accept a day padded with a space as well as one of two digits.
      EXPECT_THAT(line, testing::MatchesRegex("^[A-Z][a-z][a-z] [A-Z][a-z][a-z] .. ..:..:.. :: .*")) << line;
    }
    // Must come before start is advanced: npos + 1 is 0, and the loop would begin the log again
    // without end.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  EXPECT_GT(completion_lines, 0) << log;
}

// The known-designs file that the build makes from the bundled designs,
// beside the server as "make run" starts it, identifies a bundled design.
TEST_F(mech_info_program, the_built_is1_identifies_a_bundled_design) {
  std::string built = read_file(VOK_BUILT_KNOWN_DESIGNS);
  // Stops at once if the build left no usable file. Otherwise the failure would show only in the
  // fire phase, as a mech that is not identified.
  ASSERT_FALSE(built.empty());
  server.write_file("is1", built);
  start();
  ask(red, "addmech hawk 0812:0811 IB-8-c.mech");
  ask(blue, "addmech crow 0808:0809 QL-1-a.mech");
  // Red's answer ends in the waiting prompt "add> ", as blue is not ready yet. Blue's "ready"
  // completes the phase and brings both to "move>> ", so it is sent without ask() and both prompts
  // are read afterwards. The move phase goes the same way.
  ask(red, "ready", "add> ");
  blue.send_text("ready\n");
  red.read_until("move>> ");
  blue.read_until("move>> ");
  ask(red, "ready", "move> ");
  blue.send_text("ready\n");
  EXPECT_THAT(red.read_until("fire>> "), HasSubstr("you spot the following mechs:\nmech1 at "));
  blue.read_until("fire>> ");
  // Red sees blue's crow only as "mech1", the name given when it was spotted, and has to use that
  // name in commands.
  EXPECT_THAT(ask(red, "mech1: mechinfo", "fire>> "),
              StartsWith("your computer identifies mech \"mech1\" as an \"QL-1 Quillet A\".\n"));
  EXPECT_EQ(server.stop(), 0);
}

// The exchanges share one mech and build on each other: "ultra" set by the second is what the
// third reads back. A new row must fit the settings left by the rows above it.
TEST_F(mech_info_program, weapon_settings_on_a_bundled_design) {
  start();
  ask(red, "addmech hawk 0812:0811 IB-8-c.mech");
  struct exchange {
    const char* line;
    // A std::string, not a pointer, because to_hawk returns a temporary that is gone before the
    // loop below reads the answers.
    std::string answer;
  } exchanges[] = {
    {"hawk: weaponmode ac5u", to_hawk({"Weapon \"Ultra Autocannon 5 (Right Torso)\" is in \"normal\" mode."})},
    {"hawk: weaponmode ac5u ULTRA",
     to_hawk({"Weapon \"Ultra Autocannon 5 (Right Torso)\" has been set to \"ultra\" mode."})},
    {"hawk: weaponmode ac5u", to_hawk({"Weapon \"Ultra Autocannon 5 (Right Torso)\" is in \"ultra\" mode."})},
    {"hawk: weaponmode AC5U ultra", to_hawk({"mech \"hawk\" has no weapon \"AC5U\"."})},
    {"hawk: weaponmode ml-2 pulse", to_hawk({"weapon \"Medium Laser (Left Arm)\" has no \"pulse\" mode."})},
    {"hawk: ammomode lrm20",
     to_hawk({"ammo \"Ammo (LRM-20)\" in weapon \"Long-Range Missiles 20 (Left Torso)\" is in \"normal\" mode."})},
    {"hawk: ammomode ml-1 normal", to_hawk({"Weapon \"Medium Laser (Right Arm)\" does not use ammo."})},
    {"hawk: ammotype lrm20", to_hawk({"Weapon \"Long-Range Missiles 20 (Left Torso)\" currently uses \"Ammo (LRM-20)\"."})},
    {"hawk: ammotype lrm20 ac5",
     to_hawk({"Ammo \"Ammo (AC/5)\" does not fit for weapon \"Long-Range Missiles 20 (Left Torso)\"."})},
    {"hawk: ammotype lrm20 lrm", to_hawk({"Unknown ammo \"lrm\""})},
    {"hawk: ammotype lrm20 LRM20", to_hawk({"Weapon \"Long-Range Missiles 20 (Left Torso)\" uses now \"Ammo (LRM-20)\".",
                                             "ammo feed for weapon \"Long-Range Missiles 20 (Left Torso)\" has been set "
                                             "to: Left Torso."})},
    {"hawk: ammofeed ac5u", to_hawk({"ammo feed for weapon \"Ultra Autocannon 5 (Right Torso)\" is set to: Right Torso."})},
    {"hawk: ammofeed ac5u rt", to_hawk({"ammo feed for weapon \"Ultra Autocannon 5 (Right Torso)\" has been set to: "
                                        "Right Torso."})},
    {"hawk: ammofeed lrm20 lt lt", to_hawk({"Location \"Left Torso\" used two or more times."})},
    {"hawk: ammofeed lrm20 ct", to_hawk({"Location \"Center Torso\" has no useable ammo of type \"Ammo (LRM-20)\"."})},
    {"hawk: ammofeed lrm20 hip", to_hawk({"Unknown location \"hip\""})},
    {"hawk: ammofeed ml-1", to_hawk({"Weapon \"Medium Laser (Right Arm)\" does not use ammo.",
                                     "ammo feed for weapon \"Medium Laser (Right Arm)\" is set to: ."})},
    {"hawk: ammofeed", "syntax error:\n<mech>: ammofeed <weapon> [<locs> ...] : show/set ammo feed for weapon\n"},
  };
  // The rows also fix what is matched by case: the mode "ULTRA" and the ammunition "LRM20" are
  // accepted in capitals, the weapon "AC5U" is not. Choosing an ammunition type sets the feed
  // again too, so that answer has two lines.
  for (const exchange& e : exchanges) EXPECT_EQ(ask(red, e.line), e.answer) << e.line;
}

// Blue's crow is an HB-4-g, and is1 holds two designs of that type, so red is told the type and
// both candidates instead of one design.
TEST_F(mech_info_program, another_teams_mech_is_identified_against_is1_which_stays_as_it_was) {
  // Two designs of crow's family and one of another, as the print tool
  // writes them.
  {
    // The inner block ends the life of this database before the file's state is recorded and the
    // server starts.
    vokbase written((server.bin() + "/is1").c_str(), 0);
    design_config harrowby = bundled_design(server, "HB-4-g.mech");
    written.entries.insert(-1).fill(harrowby);
    vokbaseentry& variant = written.entries.insert(-1);
    // fill() has to come before the two lines below, which replace the name and weapons it took
    // from the same design. Without them the second entry would equal the first.
    variant.fill(harrowby);
    // name and weapons must be arrays for this use of sizeof; with pointers it would give the size
    // of the pointer.
    snprintf(variant.name, sizeof variant.name, "HB-4 Harrowby X");
    snprintf(variant.weapons, sizeof variant.weapons, "2mpl");
    // An entry of another type, which must be absent from the list red gets for mech1.
    written.entries.insert(-1).fill(bundled_design(server, "IB-8-c.mech"));
    string2 message;
    ASSERT_EQ(written.save(&message), 1) << message.text;
  }
  std::string is1 = server.bin() + "/is1";
  // The inode and the bytes are taken before the server starts, to be compared after it has
  // stopped.
  struct stat before;
  ASSERT_EQ(stat(is1.c_str(), &before), 0);
  std::string bytes = read_file(is1);

  start();
  ask(red, "addmech hawk 0812:0811 IB-8-c.mech");
  ask(blue, "addmech crow 0808:0809 HB-4-g.mech");
  ask(red, "ready", "add> ");
  blue.send_text("ready\n");
  red.read_until("move>> ");
  blue.read_until("move>> ");
  ask(red, "ready", "move> ");
  blue.send_text("ready\n");
  EXPECT_THAT(red.read_until("fire>> "), HasSubstr("you spot the following mechs:\nmech1 at "));
  blue.read_until("fire>> ");

  // No shot has been fired yet, so the headings for weapons used and damage seen stand with
  // nothing below them.
  EXPECT_EQ(ask(red, "Mech1: mechinfo", "fire>> "),
            "your computer identifies mech \"mech1\" as type \"Harrowby\".\n"
            "your computer knows the following mechs of that type:\n"
            "HB-4 Harrowby G\n"
            "HB-4 Harrowby X\n"
            "until now this mech has used the following weapons:\n"
            "you can see the following damages:\n");
  EXPECT_EQ(ask(red, "mech1: mechinfo now", "fire>> "),
            "syntax error:\n<mech>: mechinfo                       : lists stats of a mech\n");
  // In the fire phase every weapon tells whether it is aimed.
  EXPECT_EQ(ask(red, "hawk: weapons", "fire>> "), to_hawk({"your mech \"hawk\" has the following weapons:",
                                                          "Ultra Autocannon 5 (Right Torso): not aimed",
                                                          "Long-Range Missiles 20 (Left Torso): not aimed",
                                                          "Medium Laser (Right Arm): not aimed",
                                                          "Medium Laser (Left Arm): not aimed",
                                                          "Sword (Left Arm): not aimed"}));

  EXPECT_EQ(server.stop(), 0);
  struct stat after;
  ASSERT_EQ(stat(is1.c_str(), &after), 0);
  // The same inode shows that no new file was put in place of is1, and the same bytes show that
  // its content was not changed in place. Each check catches what the other could miss.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file(is1), bytes);
}

}  // namespace

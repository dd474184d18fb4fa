// The setup script as players meet it: the file "setup" beside the server,
// run by one team's "setup" line, its lines answered to the teams they name.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <cstdio>

#include "tests/server/server_harness.h"

namespace {

class setup_script : public testing::Test {
 protected:
  server_process server;
  line_client first, second;

  void SetUp() override {
    server.start();
    first.connect_to(4000);
    first.read_until("add>> ");
    second.connect_to(4000);
    second.read_until("add>> ");
    first.read_until("team#2 has joined your game.\n\nadd>> ");
  }

  // What the player reads after the line, up to and with its next prompt.
  static std::string says(line_client& player, const std::string& line) {
    player.send_text(line + "\n");
    return player.read_until("add>> ");
  }
};

// The whole file is checked before any line runs: a NUL byte in line 2
// refuses the script, and line 1, good as it is, does not run.
TEST_F(setup_script, a_nul_byte_in_a_line_refuses_the_whole_script) {
  server.write_file("setup", std::string("team#1:teamname red\nteam#1:teamname") + '\0' + "blue\n");
  EXPECT_EQ(says(first, "setup"), "error in setup file: line 2 holds a NUL byte.\n\nadd>> ");
  EXPECT_EQ(says(first, "teams"), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
}

// A line may have 1,023 characters, its line end not counted (a carriage
// return before the line feed is part of the line end); one more refuses the
// script at its line, before any line runs.
TEST_F(setup_script, a_line_past_its_bound_refuses_the_script_at_its_line) {
  const std::string none_for_you = "the setup file has no command for your team.\n\nadd>> ";
  const std::string at_bound = '#' + std::string(1022, 'x');
  struct {
    const char* name;
    std::string script;
    std::string answer;
  } const cases[] = {
      {"at the bound", "team#2:wind\n" + at_bound + "\n", none_for_you},
      {"at the bound, with a carriage return", "team#2:wind\n" + at_bound + "\r\n", none_for_you},
      {"one past the bound", "team#1:teamname red\n" + at_bound + "x\n",
       "error in setup file: line 2 is longer than 1023 characters.\n\nadd>> "},
      {"one past, with a carriage return", "team#1:teamname red\n" + at_bound + "x\r\n",
       "error in setup file: line 2 is longer than 1023 characters.\n\nadd>> "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.write_file("setup", c.script);
    EXPECT_EQ(says(first, "setup"), c.answer);
    if (c.answer == none_for_you) {
      EXPECT_THAT(second.read_until("add>> "), testing::StartsWith("wind is coming from "));
    }
  }
  EXPECT_EQ(says(first, "teams"), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
}

// A command line of exactly 1,023 characters runs whole, its last character
// too, with either line end: the blanks before a command's words are passed
// over, so a line cut short by one would rename the team "blu" and ask for
// hex "0101,".
TEST_F(setup_script, a_command_line_at_the_bound_runs_whole) {
  auto at_bound = [](const std::string& command, const std::string& word) {
    return command + std::string(1023 - command.size() - word.size(), ' ') + word;
  };
  const std::string hex_0101 = says(first, "hexinfo 0101,1");
  ASSERT_THAT(hex_0101, testing::StartsWith("Hex 0101,1"));
  server.write_file("setup", at_bound("team#1:teamname", "blue") + "\n");
  EXPECT_EQ(says(first, "setup"), "ok. you change your teamname to \"blue\".\n\nadd>> ");
  server.write_file("setup", at_bound("blue:hexinfo", "0101,1") + "\r\n");
  EXPECT_EQ(says(first, "setup"), hex_0101);
}

// A script whose lines end with a carriage return alone is refused at its
// first such line, before any line runs: read by line feeds it would be one
// line, all of it hidden behind a leading comment, or the first command
// taking the others for its words.
TEST_F(setup_script, a_script_with_carriage_returns_alone_between_its_lines_is_refused) {
  auto refused_at = [](int line) {
    return "error in setup file: line " + std::to_string(line) +
           " holds a carriage return that does not end it: the lines of the setup file end with a line feed.\n"
           "\nadd>> ";
  };
  struct {
    const char* name;
    std::string script;
    int line;
  } const cases[] = {
      {"a comment first", "# placing\rteam#1:teamname red\rteam#2:wind\r", 1},
      {"commands alone", "team#1:teamname red\rteam#2:wind\r", 1},
      {"after lines ended by line feeds", "team#1:teamname red\nteam#2:wind\rteam#2:wind\n", 2},
      {"in a comment", "team#1:teamname red\n# placing\rsecond\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.write_file("setup", c.script);
    EXPECT_EQ(says(first, "setup"), refused_at(c.line));
  }
  EXPECT_EQ(says(first, "teams"), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
}

// Names may repeat, so a script line cannot tell which of the teams that
// share its name it is for. Here team#1 takes the name red before team#2
// does: a line for red that an earlier line made shared is passed over, and
// a script with a line for a name shared already is refused before any line
// runs, each told to the runner. No mech is placed for either team.
TEST_F(setup_script, a_line_for_a_name_two_teams_hold_places_nothing) {
  auto shared = [](const std::string& name) {
    return "2 teams are named \"" + name + "\": a setup line cannot tell which of them it is for.\n";
  };
  EXPECT_EQ(says(first, "teamname red"), "ok. you change your teamname to \"red\".\n\nadd>> ");
  second.read_until("add>> ");
  server.write_file("setup",
                    "red:wind\n"
                    "team#2:teamname red\n"
                    "red:addmech m1 0304:0305 AG-4-d.mech\n");
  EXPECT_EQ(says(second, "setup"), "ok. you change your teamname to \"red\".\nsetup line 3 is not run: " + shared("red") +
                                       "\nadd>> ");
  EXPECT_THAT(first.read_until("\"team#2\" changes the teamname to \"red\".\n"),
              testing::StartsWith("wind is coming from "));
  first.read_until("add>> ");
  server.write_file("setup", "RED:addmech m2 0506:0507 AG-4-d.mech\n");
  // The name as the line has it.
  EXPECT_EQ(says(second, "setup"), "error in setup file: " + shared("RED") + "\nadd>> ");
  for (line_client* team : {&first, &second}) {
    EXPECT_EQ(says(*team, "mechs"), "your mechs:\nnone\n\nother mechs:\nnone\n\nadd>> ");
  }
}

// A line as long as the file may be is passed over as it is read, never
// held: the script is refused at that line, and the server's peak size
// grows by far less than the line.
TEST_F(setup_script, a_line_of_many_megabytes_is_refused_without_being_held) {
  const size_t line_length = (16 << 20) - 64;
  server.write_file("setup", "# placing\nteam#1:teamname " + std::string(line_length, 'r') + "\nteam#1:teamname red\n");
  const long before = status_kilobytes(server.pid(), "VmHWM:");
  EXPECT_EQ(says(first, "setup"), "error in setup file: line 2 is longer than 1023 characters.\n\nadd>> ");
  const long grown = status_kilobytes(server.pid(), "VmHWM:") - before;
  EXPECT_LT(grown, static_cast<long>(line_length / 1024 / 8)) << "the peak grew by " << grown << " kB";
  EXPECT_EQ(says(first, "teams"), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
}

// A script as long as the file may be, of the shortest lines, is read a line
// at a time as it runs: the run stops when its answers pass their limit, as
// the count of all its lines says, and the server's peak size grows by far
// less than the script.
TEST_F(setup_script, a_script_of_a_million_short_lines_is_not_held) {
  const std::string line = "team#1:teams\n";
  const int lines = static_cast<int>(((16 << 20) - 64) / line.size());
  std::string script;
  script.reserve(lines * line.size());
  for (int i = 0; i < lines; ++i) script += line;
  server.write_file("setup", script);
  script = std::string();
  const long before = status_kilobytes(server.pid(), "VmHWM:");
  std::string answer = says(first, "setup");
  const long grown = status_kilobytes(server.pid(), "VmHWM:") - before;
  int ran = 0;
  for (size_t at = answer.find("teams in the game are:\n"); at != std::string::npos;
       at = answer.find("teams in the game are:\n", at + 1)) {
    ++ran;
  }
  EXPECT_GT(ran, 0);
  EXPECT_LT(ran, lines);
  EXPECT_THAT(answer, testing::EndsWith("setup stopped after " + std::to_string(ran) + " of its " +
                                        std::to_string(lines) +
                                        " lines: their answers came to more than 65536 bytes.\n\nadd>> "));
  EXPECT_LT(grown, 4 * 1024L) << "the peak grew by " << grown << " kB";
}

// Every "setup" line is answered, also when no line of the script is for the
// team that ran it; the lines for others are answered to them.
TEST_F(setup_script, a_team_without_a_line_in_the_script_is_answered_too) {
  const std::string none_for_you = "the setup file has no command for your team.\n\nadd>> ";
  struct {
    const char* name;
    std::string script;
    std::string to_second;  // "" when the script says nothing to team#2
  } cases[] = {
      {"comments alone", "# nothing to place yet\n", ""},
      {"an empty file", "", ""},
      {"lines for another team", "# the other side\nteam#2:wind\n", "wind is coming from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.write_file("setup", c.script);
    EXPECT_EQ(says(first, "setup"), none_for_you);
    if (!c.to_second.empty()) {
      EXPECT_THAT(second.read_until("add>> "), testing::StartsWith(c.to_second));
    }
  }
  // A line of its own is its answer.
  server.write_file("setup", "team#2:wind\nteam#1:teamname red\n");
  EXPECT_EQ(says(first, "setup"), "ok. you change your teamname to \"red\".\n\nadd>> ");
  // Both answers of the script reach team#2 before its next prompt.
  std::string to_second = second.read_until("add>> ");
  EXPECT_THAT(to_second, testing::StartsWith("wind is coming from "));
  EXPECT_THAT(to_second, testing::EndsWith("\n\"team#1\" changes the teamname to \"red\".\n\nadd>> "));
}

// A script's addmech lines meet the limit of a team as typed ones do: the
// sixteen lines before it place their mechs, the line past it is refused
// with the limit, and the script goes on.
TEST_F(setup_script, the_mech_past_a_teams_limit_is_refused_by_its_line) {
  std::string script;
  // Each on a hex of its own, 0005 to 1605 (no two mechs share a hex).
  for (int i = 1; i <= 17; ++i) {
    char position[16];
    snprintf(position, sizeof position, "%02d05:%02d06", i - 1, i - 1);
    script += "team#1:addmech m" + std::to_string(i) + " " + position + " AG-4-d.mech\n";
  }
  script += "team#1:teamname red\n";
  server.write_file("setup", script);
  std::string answer = says(first, "setup");
  for (int i = 1; i <= 16; ++i) {
    std::string name = 'm' + std::to_string(i);
    EXPECT_THAT(answer, testing::HasSubstr(name + ": your mech \"" + name + "\" appears on the battlefield.\n"));
  }
  EXPECT_THAT(answer, testing::EndsWith("\na team may have at most 16 mechs.\n"
                                        "ok. you change your teamname to \"red\".\n\nadd>> "));
  std::string listing = says(first, "mechs");
  EXPECT_THAT(listing, testing::HasSubstr("\nm16 at 1505,1 (heading to 1506,1)\n"));
  EXPECT_THAT(listing, testing::Not(testing::HasSubstr("m17")));
}

// A refused name is answered without a line feed, as the prompt follows it
// after a typed line; in a script each line's answer ends on its own line.
TEST_F(setup_script, each_lines_answer_ends_on_a_line_of_its_own) {
  const std::string refused_name = "the name of a mech may not start with \"clear\" or \"fire\".";
  EXPECT_EQ(says(first, "addmech fire1 0304:0305 AG-4-d.mech"), refused_name + "\nadd>> ");
  server.write_file("setup",
                    "team#1:addmech fire1 0304:0305 AG-4-d.mech\n"
                    "team#1:addmech clear 0304:0305 AG-4-d.mech\n"
                    "team#1:addmech m1 0918,2:0917,2 AG-4-d.mech\n"
                    "team#1:hexinfo 1605\n"
                    "team#1:teamname red\n");
  EXPECT_EQ(says(first, "setup"), refused_name + "\n" + refused_name + "\n" +
                                      "hex 0918,2 is not on the battlefield.\n"
                                      "error in coordinate\n"
                                      "ok. you change your teamname to \"red\".\n\nadd>> ");
}

// A line that renames its team leaves the script's later lines of that name
// with no team: they are passed over, and the run is not taken for one of a
// file written over.
TEST_F(setup_script, lines_of_a_team_renamed_by_the_script_are_passed_over) {
  server.write_file("setup", "team#1:teamname red\nteam#1:wind\nteam#2:teamname blue\n");
  EXPECT_EQ(says(first, "setup"),
            "ok. you change your teamname to \"red\".\n\"team#2\" changes the teamname to \"blue\".\n\nadd>> ");
  EXPECT_EQ(says(first, "teams"), "teams in the game are:\nred (yourself)\nblue\n\nadd>> ");
}

// A script reads each design once for its whole run: lines refused after the
// design is read (a hex already held) are answered as typed ones are, but do
// not read the file again, while the next run reads it afresh.
TEST_F(setup_script, a_run_reads_each_design_once) {
  const std::string held = "hex 0304,1 is held by another mech: no two mechs may be placed on one hex.\n";
  auto withdrawn = [](const std::string& mech, int line) {
    return "the design of mech \"" + mech + "\" cannot be loaded (an error occured in line " + std::to_string(line) +
           " of \"broken.mech\": the line is no statement of the design format). the mech is withdrawn.\n";
  };
  auto count = [](const std::string& text, const std::string& part) {
    int found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
  };
  server.write_design("broken.mech", "no statement\n");
  std::string script = "team#1:addmech m1 0304:0305 AG-4-d.mech\n";
  for (int i = 2; i <= 20; ++i) script += "team#1:addmech m" + std::to_string(i) + " 0304:0305 AG-4-d.mech\n";
  for (int i = 1; i <= 3; ++i) script += "team#1:addmech b" + std::to_string(i) + " 0304:0305 broken.mech\n";
  // A design that cannot be opened is looked for once too.
  ASSERT_EQ(mkdir((server.bin() + "/../mech/allmechs/dir.mech").c_str(), 0755), 0);
  for (int i = 1; i <= 3; ++i) script += "team#1:addmech d" + std::to_string(i) + " 0304:0305 dir.mech\n";
  server.write_file("setup", script);

  std::string answer = says(first, "setup");
  EXPECT_THAT(answer, testing::StartsWith("m1: your mech \"m1\" appears on the battlefield.\n"));
  EXPECT_EQ(count(answer, held), 19);
  for (int i = 1; i <= 3; ++i) EXPECT_THAT(answer, testing::HasSubstr(withdrawn("b" + std::to_string(i), 1)));
  // The design's summary line and the refusal of the broken file, each once.
  EXPECT_EQ(count(server.log(), "AG-4 ashgrove d"), 1);
  EXPECT_EQ(count(server.log(), "design \"broken.mech\" refused: "), 1);
  EXPECT_EQ(count(answer, "the design file \"dir.mech\" cannot be read"), 3);
  EXPECT_EQ(count(server.log(), "design \"dir.mech\" refused: "), 1);

  // The file changed between runs is read as it is now.
  server.write_design("broken.mech", "\n\nno statement\n");
  std::string again = says(first, "setup");
  EXPECT_THAT(again, testing::StartsWith("you have already a mech with name \"m1\".\n"));
  EXPECT_EQ(count(again, held), 19);
  for (int i = 1; i <= 3; ++i) EXPECT_THAT(again, testing::HasSubstr(withdrawn("b" + std::to_string(i), 3)));
  EXPECT_EQ(count(server.log(), "AG-4 ashgrove d"), 2);
  EXPECT_EQ(count(server.log(), "design \"broken.mech\" refused: "), 2);
}

// A "setup" that is no regular file, or one too large to read, is refused
// by its name and kind at once: the server never waits on a FIFO, and never
// reads /dev/zero without end.
TEST_F(setup_script, a_setup_that_is_no_regular_file_is_refused_by_its_kind) {
  const std::string setup = server.bin() + "/setup";
  struct {
    const char* name;
    std::function<bool()> make;
    std::string answer;
  } const cases[] = {
      {"FIFO", [&] { return mkfifo(setup.c_str(), 0600) == 0; }, "setup: is a FIFO\n"},
      {"directory", [&] { return mkdir(setup.c_str(), 0700) == 0; }, "setup: is a directory\n"},
      {"link to /dev/zero", [&] { return symlink("/dev/zero", setup.c_str()) == 0; },
       "setup: is a character device\n"},
      {"16 MB and a byte",
       [&] {
         server.write_file("setup", "");
         return truncate(setup.c_str(), (16 << 20) + 1) == 0;
       },
       "setup: is 16777217 bytes long, more than the 16777216 read of such a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make());
    EXPECT_EQ(says(first, "setup"), c.answer + "\nadd>> ");
    std::filesystem::remove(setup);
  }
}

// What the player reads after "setup" of a script whose first line is
// changed by change once the check has read it (at the check's first read);
// the comments after it give the check time. The script was written long
// ago, as a script is: a write now shows in its time. Empty, after a
// failure, when the change could not be made.
constexpr timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};

// Asks the server with ask while, on a thread of its own, change is made to
// a file once the server first touches the watched file as the event mask
// says (reads it, opens it); what ask got, and in changed whether the change
// was made.
std::string asked_while_changed(const std::string& watched, uint32_t event_mask, const std::function<bool()>& change,
                                const std::function<std::string()>& ask, bool& changed) {
  changed = false;
  const int watch = inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(inotify_add_watch(watch, watched.c_str(), event_mask), 0);
  std::thread writer([&] {
    char event[4096];
    pollfd ready = {watch, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1 || read(watch, event, sizeof event) <= 0) return;
    changed = change();
  });
  std::string answer = ask();
  writer.join();
  close(watch);
  return answer;
}

std::string setup_changed_during_its_check(server_process& server, line_client& player,
                                           const std::function<bool(const std::string&)>& change) {
  const std::string setup = server.bin() + "/setup";
  std::string script = "team#1:hexinfo 0101,1\n";
  for (int i = 0; i < 1500000; ++i) script += "#comment\n";
  script += "team#1:hexinfo 0303,1\n";
  server.write_file("setup", script);
  EXPECT_EQ(utimensat(AT_FDCWD, setup.c_str(), long_ago, 0), 0);
  bool changed = false;
  std::string answer = asked_while_changed(
      setup, IN_ACCESS, [&] { return change(setup); },
      [&] {
        player.send_text("setup\n");
        return player.read_until("add>> ");
      },
      changed);
  EXPECT_TRUE(changed);
  return changed ? answer : std::string();
}

// A script written over in place while it is checked (the same file, its
// length kept, as an editor that saves in place does) is not the script that
// was checked: the run ends before any line of it runs that the check did not
// see, with a word, whether the new line is well-formed or names a team that
// is not in the game, and whether or not its written time is set back.
TEST_F(setup_script, a_script_written_over_in_place_during_its_check_ends_the_run) {
  struct {
    const char* name;
    std::string written;  // over the first line, as long as it
    bool time_set_back;   // and the file's written time set back after it, as a copy keeping times does
  } const cases[] = {
      {"a line of the team's own", "team#1:hexinfo 0202,1\n", false},
      {"a line of a team not in the game", "nosuch:hexinfo 0101,1\n", false},
      {"a line of the team's own, the time set back", "team#1:hexinfo 0202,1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = setup_changed_during_its_check(server, first, [&](const std::string& setup) {
      const int file = open(setup.c_str(), O_WRONLY);
      if (file < 0) return false;
      bool written = pwrite(file, c.written.data(), c.written.size(), 0) == static_cast<ssize_t>(c.written.size());
      if (c.time_set_back) written = written && futimens(file, long_ago) == 0;
      close(file);
      return written;
    });
    EXPECT_THAT(answer, testing::EndsWith("the setup file changed since it was checked.\n\nadd>> "));
    EXPECT_THAT(answer, testing::Not(testing::HasSubstr("Hex 0202,1")));
    EXPECT_THAT(answer, testing::Not(testing::HasSubstr("Hex 0303,1")));
    EXPECT_THAT(answer, testing::Not(testing::HasSubstr("no team")));
  }
}

// A file whose bytes stay those checked runs whole, though during its check
// its name was given to an identical copy, its mode changed or a link made to
// it (each of which moves the time its inode changed).
TEST_F(setup_script, a_script_whose_bytes_stay_those_checked_runs_whole) {
  struct {
    const char* name;
    std::function<bool(const std::string&)> change;
  } const cases[] = {
      {"the name given to an identical copy",
       [](const std::string& setup) {
         const std::string copy = setup + ".copy";
         std::filesystem::copy_file(setup, copy, std::filesystem::copy_options::overwrite_existing);
         return rename(copy.c_str(), setup.c_str()) == 0;
       }},
      {"its mode changed", [](const std::string& setup) { return chmod(setup.c_str(), 0600) == 0; }},
      {"a link made to it",
       [](const std::string& setup) { return link(setup.c_str(), (setup + ".bak").c_str()) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer = setup_changed_during_its_check(server, first, c.change);
    EXPECT_THAT(answer, testing::StartsWith("Hex 0101,1"));
    EXPECT_THAT(answer, testing::HasSubstr("Hex 0303,1"));
    EXPECT_THAT(answer, testing::Not(testing::HasSubstr("setup stopped")));
  }
}

// A script written over in place once its run has begun (the check done, the
// run's first lines read and run) ends the run before the next line it reads:
// the last line, far past the run's first block, is not the one checked. The
// first line places a mech, which opens its design: that is when the last
// line is written over; the comments between give the run time.
TEST_F(setup_script, a_script_written_over_in_place_during_its_run_ends_the_run) {
  const std::string setup = server.bin() + "/setup";
  const std::string design = server.bin() + "/../mech/allmechs/AG-4-d.mech";
  const std::string last_line = "team#1:hexinfo 0303,1\n";
  const std::string written = "team#1:hexinfo 0202,1\n";
  std::string script = "team#1:addmech m1 0304:0305 AG-4-d.mech\n";
  for (int i = 0; i < 1500000; ++i) script += "#comment\n";
  script += last_line;
  server.write_file("setup", script);
  const off_t last_at = static_cast<off_t>(script.size() - last_line.size());
  bool rewritten = false;
  std::string answer = asked_while_changed(
      design, IN_OPEN,
      [&] {
        const int file = open(setup.c_str(), O_WRONLY);
        if (file < 0) return false;
        bool whole = pwrite(file, written.data(), written.size(), last_at) == static_cast<ssize_t>(written.size());
        close(file);
        return whole;
      },
      [&] { return says(first, "setup"); }, rewritten);
  ASSERT_TRUE(rewritten);
  EXPECT_THAT(answer, testing::StartsWith("m1: your mech \"m1\" appears on the battlefield.\n"));
  EXPECT_THAT(answer, testing::EndsWith("setup stopped after 1 of its 2 lines: the setup file changed since it was "
                                        "checked.\n\nadd>> "));
  EXPECT_THAT(answer, testing::Not(testing::HasSubstr("Hex 0202,1")));
}

}  // namespace

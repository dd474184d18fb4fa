// voKsim as players meet it: two or more line clients on the command port,
// a display client on the display port, and the log on standard error.

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <memory>

#include "tests/server/server_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Sheets of the landscape that loads for a good while: 100,000 took 8
// seconds in the checked build, far longer than the three seconds a
// signal is given to end the program.
constexpr int large_landscape_sheets = 200000;

const std::string unknown_empty = "unknown command \"\". with \"help\" you will get a list of available commands.\n";

class voksim : public testing::Test {
 protected:
  server_process server;
  void SetUp() override { server.start(); }
};

TEST_F(voksim, players_are_welcomed_prompted_and_answered) {
  line_client first(4000);
  EXPECT_EQ(first.read_until("add>> "), welcome_of(1, "you are the first team in this game.\n") + "\nadd>> ");
  line_client second(4000);
  EXPECT_EQ(second.read_until("add>> "),
            welcome_of(2, "the 1 other team in this game is:\nteam#1\n") + "\nadd>> ");
  EXPECT_EQ(first.read_until("add>> "), "team#2 has joined your game.\n\nadd>> ");

  second.send_text("teamname blue\n");
  EXPECT_EQ(second.read_until("add>> "), "ok. you change your teamname to \"blue\".\n\nadd>> ");
  EXPECT_EQ(first.read_until("add>> "), "\"team#2\" changes the teamname to \"blue\".\n\nadd>> ");
  first.send_text("teams\n");
  EXPECT_EQ(first.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\nblue\n\nadd>> ");

  first.send_text("quit\n");
  std::string last;
  EXPECT_TRUE(first.closed_within(3000ms, &last));
  EXPECT_EQ(last, "goodbye!\n");
  EXPECT_EQ(second.read_until("add>> "), "team \"team#1\" has left the game.\n\nadd>> ");
  second.send_text("teams\n");
  EXPECT_EQ(second.read_until("add>> "), "teams in the game are:\nblue (yourself)\n\nadd>> ");
  EXPECT_THAT(server.log(), HasSubstr(":: received (0) team#1:teams\n"));
}

TEST_F(voksim, lines_are_cut_at_any_line_end_and_trimmed_of_blanks) {
  line_client player(4000);
  line_client other(4000);
  other.read_until("add>> ");
  player.read_until("team#2 has joined your game.\n");
  player.read_until("add>> ");

  player.send_text("   wind  \r\n");
  EXPECT_THAT(player.read_until("add>> "), StartsWith("wind is coming from "));
  // A carriage return in one read and its line feed in the next (the
  // server has answered the line before the line feed is sent): one line
  // end, and the next answer is the next line's. Line ends sent after
  // that are more of the same line end, as in one read: no line; a blank
  // between line ends is an empty line, answered.
  player.send_text("teams\r");
  EXPECT_THAT(player.read_until("add>> "), StartsWith("teams in the game are:\n"));
  player.send_text("\nwind\n");
  EXPECT_THAT(player.read_until("add>> "), StartsWith("wind is coming from "));
  player.send_text("\r\n");
  player.send_text("teams\n");
  EXPECT_THAT(player.read_until("add>> "), StartsWith("teams in the game are:\n"));
  player.send_text(" \r\n");
  EXPECT_EQ(player.read_until("add>> "), unknown_empty + "\nadd>> ");
  // Several line ends between two lines give the two lines only, each
  // answered in its turn with the prompt after it.
  player.send_text("hexinfo 0512,1\n\r\n\r\rhexinfo 0512\n");
  EXPECT_EQ(player.read_until("error in coordinate"),
            "Hex 0512,1 is \"normal\" terrain of level 0.\n\nadd>> error in coordinate");
  EXPECT_EQ(player.read_until("add>> "), "\nadd>> ");
  // A line sent in two pieces is taken when its line end comes; tabs stay.
  player.send_text("team");
  EXPECT_EQ(player.read_for(300ms), "");
  player.send_text("s\t\n");
  EXPECT_EQ(player.read_until("add>> "),
            "unknown command \"teams\t\". with \"help\" you will get a list of available commands.\n\nadd>> ");
}

// The longest line fits the buffer with its line end; a longer one is
// told once, with the prompt, and passed over up to its end.
TEST_F(voksim, a_line_longer_than_the_buffer_is_told_and_passed_over_to_its_end) {
  const std::string too_long = "your line was longer than 4095 characters and has been ignored.\n";
  line_client player(4000);
  player.read_until("add>> ");
  const std::string longest(4095, 'v');
  const std::string longest_unknown =
      "unknown command \"" + longest + "\". with \"help\" you will get a list of available commands.\n\nadd>> ";
  player.send_text(longest + "\n");
  EXPECT_EQ(player.read_until("add>> "), longest_unknown);
  // With a carriage return and a line feed, the buffer holds the line and
  // its carriage return, and the line feed comes in the next read: one
  // answer and one prompt, then the next line's.
  player.send_text(longest + "\r\nwind\n");
  EXPECT_EQ(player.read_until("add>> "), longest_unknown);
  EXPECT_THAT(player.read_until("add>> "), StartsWith("wind is coming from "));
  player.send_text(std::string(4096, 'w') + "\n");
  EXPECT_EQ(player.read_until("add>> "), too_long + "\nadd>> ");
  player.send_text(std::string(5000, 'w') + "\nwind\n");
  std::string answer = player.read_until("wind is coming from ");
  EXPECT_EQ(answer.substr(0, too_long.size()), too_long);
  player.read_until("add>> ");
  // One line in pieces of a full buffer each is told once.
  player.send_text(std::string(4096, 'x'));
  std::this_thread::sleep_for(100ms);
  player.send_text(std::string(4096, 'y') + "\rteams\n");
  std::string told = player.read_until("teams in the game are:\nteam#1 (yourself)\n\nadd>> ");
  for (size_t at; (at = told.find("\nadd>> ")) != std::string::npos;) told.erase(at, 7);
  EXPECT_EQ(told, too_long + "teams in the game are:\nteam#1 (yourself)\n");
  EXPECT_THAT(server.log(), HasSubstr(":: too long a line from 0 on port 0, dropped\n"));
}

TEST_F(voksim, the_display_port_sends_the_map_to_the_player_of_the_same_identity) {
  line_client stranger(4001);
  std::string refusal;
  EXPECT_TRUE(stranger.closed_within(3000ms, &refusal));
  EXPECT_EQ(refusal, "disconnected:  No client connected from your site\n");
  EXPECT_THAT(server.log(), HasSubstr("new connection from localhost on port 1\n"));
  EXPECT_THAT(server.log(), HasSubstr(":: unknown address, closing connection\n"));

  line_client player(4000);
  player.read_until("add>> ");
  line_client display(4001);
  std::string feed = display.read_until("landend\n");
  EXPECT_THAT(feed, StartsWith("version 0\nlandbegin\nland "));
  int lines = 0;
  for (char c : feed) lines += c == '\n';
  EXPECT_GT(lines, 3);
  std::istringstream each(feed);
  std::string line;
  int row = 0;
  while (std::getline(each, line)) {
    if (row >= 2 && row < lines - 1) {
      EXPECT_THAT(line, StartsWith("land ")) << row;
    }
    ++row;
  }

  // A second display connection replaces the first, which is closed.
  line_client replacement(4001);
  EXPECT_THAT(replacement.read_until("landend\n"), StartsWith("version 0\n"));
  EXPECT_TRUE(display.closed_within(3000ms));

  // Two players from here: the display cannot tell them apart.
  line_client twin(4000);
  twin.read_until("add>> ");
  line_client ambiguous(4001);
  EXPECT_TRUE(ambiguous.closed_within(3000ms, &refusal));
  EXPECT_EQ(refusal, "disconnected:  Identification on your site not unique\n");
  EXPECT_THAT(server.log(), HasSubstr(":: connection address not unique, closing connection\n"));
}

// Each display connection is sent the whole map: a player may open a few
// at once and then one a second. One past that is told so and closed, and
// the display the player has stays.
TEST_F(voksim, a_player_opens_a_few_displays_at_once_and_then_one_a_second) {
  line_client player(4000);
  player.read_until("add>> ");
  std::unique_ptr<line_client> kept;
  std::string refusal;
  int opened = 0;
  auto start = test_clock::now();
  for (int k = 0; k < 20 && refusal.empty(); ++k) {
    auto display = std::make_unique<line_client>(4001);
    std::string said = display->read_until("\n");
    if (said == "version 0\n") {
      display->read_until("landend\n");
      ++opened;
      kept = std::move(display);
    } else {
      refusal = said;
    }
  }
  double seconds = std::chrono::duration<double>(test_clock::now() - start).count();
  EXPECT_EQ(refusal, "disconnected:  Too many display connections, one more each second\n");
  EXPECT_GE(opened, 4);
  EXPECT_LE(opened, 4 + static_cast<int>(seconds) + 1);
  EXPECT_THAT(server.log(), HasSubstr(":: too many displays for 0, closing connection\n"));
  // The last display accepted is still the player's: the changes of the
  // landscape would go to it.
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(kept->closed_within(300ms));
  std::this_thread::sleep_for(1100ms);
  line_client later(4001);
  EXPECT_THAT(later.read_until("landend\n"), StartsWith("version 0\n"));
}

TEST_F(voksim, a_lost_connection_makes_its_team_leave) {
  line_client first(4000);
  first.read_until("add>> ");
  line_client second(4000);
  second.read_until("add>> ");
  first.read_until("add>> ");
  second.reset();
  EXPECT_EQ(first.read_until("add>> "), "team \"team#2\" has left the game.\n\nadd>> ");
  EXPECT_THAT(server.log(), HasSubstr(":: disconnection of 1 on port 0\n"));
  EXPECT_THAT(server.log(), HasSubstr(":: removing client from game.\n"));
  first.send_text("teams\n");
  EXPECT_EQ(first.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\n\nadd>> ");
}

TEST_F(voksim, a_signal_shuts_the_game_down_and_a_new_game_binds_at_once) {
  line_client first(4000);
  first.read_until("add>> ");
  line_client second(4000);
  second.read_until("add>> ");
  EXPECT_EQ(server.stop(SIGTERM), 0);
  EXPECT_TRUE(first.closed_within(3000ms));
  std::string log = server.log();
  EXPECT_THAT(log, HasSubstr(":: game set up on port 4000/4001\n"));
  EXPECT_THAT(log, HasSubstr(":: program got termination signal\n"));
  EXPECT_THAT(log, EndsWith(":: game was shutdown\n"));

  server.start();
  line_client again(4000);
  EXPECT_EQ(again.read_until("add>> "), welcome_of(1, "you are the first team in this game.\n") + "\nadd>> ");
  EXPECT_EQ(server.stop(SIGINT), 0);
  EXPECT_THAT(server.log(), HasSubstr(":: program interrupted by user\n"));
}

TEST(voksim_start, a_taken_port_or_a_missing_landscape_ends_the_start_with_status_1) {
  {
    server_process server;
    int blocker = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(4001);
    int reuse = 1;
    setsockopt(blocker, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ASSERT_EQ(bind(blocker, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(blocker, 1), 0);
    int status = server.start_and_wait();
    close(blocker);
    EXPECT_EQ(status, 1);
    // The text of a fatal error is a log line too.
    EXPECT_THAT(server.log(), testing::MatchesRegex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                                    ":: server: bind port unsuccessfull: Address already in use\n"));
  }
  {
    server_process server;
    unlink((server.tree() + "/resources").c_str());
    EXPECT_EQ(server.start_and_wait(), 1);
    EXPECT_THAT(server.log(), HasSubstr("game set up on port 4000/4001"));
    EXPECT_THAT(server.log(), HasSubstr("standart"));
  }
}

// A signal that comes while a large landscape loads ends the program at
// once, with the log lines of a shutdown; the loading is not waited for.
TEST(voksim_start, a_signal_while_the_landscape_loads_ends_the_program_at_once) {
  server_process server;
  std::string resources = server.tree() + "/resources";
  ASSERT_EQ(unlink(resources.c_str()), 0);
  ASSERT_EQ(mkdir(resources.c_str(), 0755), 0);
  std::ofstream(resources + "/content") << "landscape standart long.land\nmap field field.map\n";
  std::ofstream(resources + "/field.map") << "map field {\n   defaultground normal;\n}\n";
  // Sheets in rows of 200, each sharing its border column with the one
  // before, each row north of the one before (a landscape's span holds no
  // longer row).
  std::ofstream land(resources + "/long.land");
  land << "landscape standart {\n   map 1 field;\n";
  for (int sheet = 2; sheet <= large_landscape_sheets; ++sheet) {
    if ((sheet - 1) % 200 != 0) {
      land << "   map " << sheet << " field 0000 on 1600," << sheet - 1 << ";\n";
    } else {
      land << "   map " << sheet << " field 0018 on 0000," << sheet - 200 << ";\n";
    }
  }
  land << "}\n";
  land.close();

  server.begin();
  ASSERT_TRUE(server.wait_for_log(":: game set up on port 4000/4001\n"));
  EXPECT_EQ(server.stop(SIGTERM, 3000ms), 0);
  std::string log = server.log();
  EXPECT_THAT(log, HasSubstr(":: program got termination signal\n"));
  EXPECT_THAT(log, EndsWith(":: game was shutdown\n"));
  EXPECT_THAT(log, Not(HasSubstr("playing on landscape")));
}

// Memory too short for what the start-up needs beside the main thread (the
// stack of the thread that loads the landscape, here made larger than any
// memory by the stack limit the program inherits) ends the start with one
// message and status 1, like any failed allocation, never an abort.
TEST(voksim_start, no_room_for_the_setting_up_ends_the_start_with_one_message_and_status_1) {
  server_process server;
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &saved), 0);
  rlimit huge = saved;
  huge.rlim_cur = rlim_t{1} << 40;
  if (huge.rlim_max != RLIM_INFINITY && huge.rlim_max < huge.rlim_cur) huge.rlim_max = huge.rlim_cur;
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &huge), 0);
  int status = server.start_and_wait();
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &saved), 0);
  EXPECT_EQ(status, 1);
  EXPECT_THAT(server.log(), testing::MatchesRegex("([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                                  ":: [^\n]*\n)*"
                                                  "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                                  ":: cannot start setting up the game: [^\n]+\n"));
}

}  // namespace

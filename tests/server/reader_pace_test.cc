// Every text goes to a player at the pace it reads, whatever its size: the
// report of a turn that fills a landscape of many burning maps with smoke
// reaches both players and the display whole, and a player's answers wait
// for it to read them, each followed by its prompt.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "tests/server/game_harness.h"

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// count sheets of open ground side by side, each sharing its first column
// with the last of the one before, every hex burning and none smoking.
std::string burning_sheets(int count) {
  std::string text;
  for (int sheet = 1; sheet <= count; ++sheet) {
    text += sheet == 1 ? "   map 1 field;\n"
                       : "   map " + std::to_string(sheet) + " field 0000 on 1600," + std::to_string(sheet - 1) + ";\n";
  }
  for (int sheet = 1; sheet <= count; ++sheet) {
    text += "   fire";
    for (int column = sheet == 1 ? 0 : 1; column <= 16; ++column) {
      for (int row = column % 2 == 1 ? 1 : 0; row <= 17; ++row) {
        char hex[16];
        snprintf(hex, sizeof hex, " %02d%02d,%d", column, row, sheet);
        text += hex;
      }
    }
    text += ";\n";
  }
  return text;
}

// A display connection from the address, which belongs to the player
// connected from there.
class display_reader {
 public:
  explicit display_reader(const char* source) { line_.adopt(connect_from(source, 4001)); }
  std::string until(const std::string& text, std::chrono::milliseconds limit = 20000ms) {
    return line_.read_until(text, limit);
  }
  // What comes until it holds count lines, or 20 seconds have gone.
  std::string lines(int count) {
    std::string text;
    auto end = test_clock::now() + 20000ms;
    while (count_of(text, "\n") < count && test_clock::now() < end) text += line_.read_for(100ms);
    return text;
  }

 private:
  line_client line_;
};

// 60 sheets burn from edge to edge and no hex smokes yet: the end of the
// turn fills nearly every hex with smoke, a report of some 750 kB to each
// team and 250 kB to a display, far more than a socket holds. Both
// players, reading all the while, get all of it and stay in the game.
TEST(reader_pace, a_turn_that_fills_many_burning_maps_with_smoke_reaches_every_reading_player) {
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  const int sheets = 60;
  dice_script dice;
  dice.wind(0).dice({4, 4}).dice({3, 5}).dice({2, 3}).dice({4, 6});
  start_scripted(server, "map field { defaultground normal; }\n", dice, burning_sheets(sheets));

  side one("team#1", "127.0.0.1");
  arrived(one);
  display_reader display("127.0.0.1");
  EXPECT_THAT(display.until("landend\n"), testing::StartsWith("version 0\nlandbegin\n"));
  side two("team#2", "127.0.0.2");
  arrived(two, {&one});
  one.line.says("addmech hawk 0503:0504 AG-4-d.mech", "\nadd>> ");
  two.line.says("addmech crow 0508:0507 FN-3-s.mech", "\nadd>> ");
  everybody_ready({&one, &two}, "add", "move");
  everybody_ready({&one, &two}, "move", "fire");
  everybody_ready({&one, &two}, "fire", "phys");
  std::vector<std::string> reports = everybody_ready({&one, &two}, "phys", "add");

  // Every hex burns: the fire spreads nowhere. With the wind from the
  // north, smoke fills every hex that has a hex of the landscape to its
  // south, south-east or south-west: all but the southern hexes of the
  // even columns, one in each of the 16 sheets + 1 columns' every other.
  const int hexes = 298 * sheets - 18 * (sheets - 1);
  const int smoked = hexes - (8 * sheets + 1);
  for (const std::string& report : reports) {
    EXPECT_EQ(count_of(report, "fires do not spread.\n"), 1);
    EXPECT_EQ(count_of(report, "\" is filled with one level smoke.\n"), smoked);
    EXPECT_GT(report.size(), 700000u);
  }
  std::string changes = display.lines(smoked);
  EXPECT_EQ(count_of(changes, "smoke "), smoked);
  EXPECT_EQ(count_of(changes, " 1\n"), smoked);
  EXPECT_EQ(count_of(changes, "\n"), smoked);

  EXPECT_EQ(one.line.says("teams", "\nadd>> "), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
  EXPECT_EQ(two.line.says("teams", "\nadd>> "), "teams in the game are:\nteam#1\nteam#2 (yourself)\n\nadd>> ");
  EXPECT_THAT(server.log(), Not(HasSubstr("disconnection of")));
  EXPECT_THAT(server.log(), Not(HasSubstr("scripted dice")));
}

// A player reads the report of a turn's end at a slow pace of its own (its
// socket holds a few kB); meanwhile players join from many addresses, name
// themselves and leave, and the news of it waits for the slow reader
// behind the report, until far more of it waits than a peer that stops
// reading may leave unread. It keeps reading, so it stays: it gets the
// whole report, all the news behind it and the answer to its next line.
TEST(reader_pace, a_slow_reader_stays_while_the_news_piles_up_behind_a_long_report) {
  server_process server{VOK_SCRIPTED_SERVER_PROGRAM};
  const int sheets = 60;
  dice_script dice;
  dice.wind(0).dice({4, 4}).dice({3, 5}).dice({2, 3}).dice({4, 6});
  start_scripted(server, "map field { defaultground normal; }\n", dice, burning_sheets(sheets));

  side slow("team#1", "127.0.0.1", 4096);
  arrived(slow);
  side fast("team#2", "127.0.0.2");
  arrived(fast, {&slow});
  slow.line.says("addmech hawk 0503:0504 AG-4-d.mech", "\nadd>> ");
  fast.line.says("addmech crow 0508:0507 FN-3-s.mech", "\nadd>> ");
  everybody_ready({&slow, &fast}, "add", "move");
  everybody_ready({&slow, &fast}, "move", "fire");
  everybody_ready({&slow, &fast}, "fire", "phys");
  slow.line.says("ready", done("phys"));
  fast.line.until(waiting("phys"));
  fast.line.send("ready");

  // The slow player reads some 5 kB a second throughout; the fast one
  // reads all that comes.
  std::string slow_got, fast_got;
  const auto begun = test_clock::now();
  auto read_along = [&] {
    auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(test_clock::now() - begun).count();
    size_t due = static_cast<size_t>(gone) * 5;
    if (due > slow_got.size()) slow_got += slow.line.read_at_most(std::min<size_t>(due - slow_got.size(), 4096));
    fast_got += fast.line.read_at_most(1 << 20);
  };
  // Each joiner's new name waits until its join is told, so that each is
  // told of, join, name and leave: some 165 bytes of news a joiner.
  const int joiners = 1000;
  const int at_once = 50;
  auto name_of = [](int k) {
    std::string name = "joiner-" + std::to_string(k) + "-";
    name.resize(32, '.');
    return name;
  };
  for (int first = 0; first < joiners; first += at_once) {
    std::vector<std::unique_ptr<line_client>> crowd;
    for (int k = first; k < first + at_once; ++k) {
      std::string source = "127.1." + std::to_string(k / 200) + "." + std::to_string(k % 200 + 1);
      crowd.push_back(std::make_unique<line_client>());
      crowd.back()->adopt(connect_from(source.c_str(), 4000));
    }
    for (int k = 0; k < at_once; ++k) {
      crowd[k]->read_until("add>> ");
      crowd[k]->send_text("teamname " + name_of(first + k) + "\n");
    }
    for (int k = 0; k < at_once; ++k) crowd[k]->read_until("ok. you change your teamname");
    read_along();
  }
  // Every joiner has left. The news of joins and leaves goes out at the
  // news rate. A last newcomer stays until the fast player has read
  // of its join, then quits: once the fast player has read of that, all
  // the news has gone out, and all of it waits for the slow one, which has
  // not yet read the whole report.
  line_client last;
  last.adopt(connect_from("127.2.0.1", 4000));
  std::string greeting = last.read_until("add>> ");
  size_t number_at = greeting.find("you are team#");
  ASSERT_NE(number_at, std::string::npos);
  const std::string last_name = greeting.substr(number_at + 8, greeting.find('\n', number_at) - number_at - 8);
  auto fast_reads_until = [&](const std::string& wanted) {
    for (auto end = test_clock::now() + 60s; fast_got.find(wanted) == std::string::npos && test_clock::now() < end;) {
      std::this_thread::sleep_for(10ms);
      read_along();
    }
    ASSERT_THAT(fast_got, HasSubstr(wanted));
  };
  fast_reads_until(last_name + " has joined your game.\n");
  last.send_text("quit\n");
  EXPECT_TRUE(last.closed_within(5000ms));
  const std::string last_left = "team \"" + last_name + "\" has left the game.\n";
  fast_reads_until(last_left);
  ASSERT_FALSE(slow.line.is_closed());
  ASSERT_THAT(slow_got, Not(HasSubstr("has joined your game.")));

  // Now it reads all of it, and is answered as ever.
  auto slow_reads_until = [&](const std::string& wanted) {
    for (auto end = test_clock::now() + 60s; slow_got.find(wanted) == std::string::npos && test_clock::now() < end;) {
      std::string piece = slow.line.read_at_most(1 << 20);
      if (piece.empty()) std::this_thread::sleep_for(10ms);
      slow_got += piece;
    }
    EXPECT_THAT(slow_got, HasSubstr(wanted));
  };
  slow_reads_until(last_left + "\nadd>> ");
  const int hexes = 298 * sheets - 18 * (sheets - 1);
  EXPECT_EQ(count_of(slow_got, "\" is filled with one level smoke.\n"), hexes - (8 * sheets + 1));
  EXPECT_EQ(count_of(slow_got, "\" changes the teamname to \""), joiners);
  // Each join told is followed by its leave, as the fast player was told.
  int joins_told = count_of(slow_got, " has joined your game.\n");
  EXPECT_EQ(joins_told, count_of(fast_got, " has joined your game.\n"));
  EXPECT_EQ(count_of(slow_got, " has left the game.\n"), joins_told);
  // The news behind the report: twice the 64 kB of news a peer that stops
  // reading may leave unread.
  size_t news_begins = slow_got.rfind('\n', std::min(slow_got.find(" has joined your game.\n"),
                                                      slow_got.find("\" changes the teamname to \""))) + 1;
  EXPECT_GT(slow_got.size() - news_begins, 128u * 1024);
  slow.line.send("teams");
  slow_reads_until("teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
  EXPECT_THAT(server.log(), Not(HasSubstr("disconnection of 0 on port 0")));
  EXPECT_THAT(server.log(), Not(HasSubstr("output to 0 on port 0")));
}

// A player that sends many lines whose answers come to far more than its
// socket holds, and reads only later: its lines wait while their answers
// wait, so nothing piles up, and it reads every answer in order, each
// followed by its prompt and none cut into by one.
TEST(reader_pace, answers_wait_for_the_player_to_read_them_and_the_next_line_waits_with_them) {
  server_process server;
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  player.send_text("help\n");
  const std::string help = player.read_until("\nadd>> ");
  const std::string answer = help.substr(0, help.size() - std::string("\nadd>> ").size());
  ASSERT_GT(answer.size(), 1000u);

  const int lines = 1000;
  std::string burst;
  for (int k = 0; k < lines; ++k) burst += "help\n";
  player.send_text(burst);
  std::this_thread::sleep_for(2000ms);
  std::string got;
  auto end = test_clock::now() + 60000ms;
  while (count_of(got, answer) < lines && test_clock::now() < end) got += player.read_for(200ms);
  EXPECT_EQ(count_of(got, answer), lines);
  // Between prompts only whole answers.
  size_t at = 0;
  for (size_t prompt; (prompt = got.find("\nadd>> ", at)) != std::string::npos; at = prompt + 7) {
    std::string between = got.substr(at, prompt - at);
    ASSERT_EQ(between.size() % answer.size(), 0u) << between.substr(0, 200);
    for (size_t k = 0; k < between.size(); k += answer.size()) {
      ASSERT_EQ(between.compare(k, answer.size(), answer), 0) << "at " << at + k;
    }
  }
  EXPECT_EQ(at, got.size());
  EXPECT_THAT(server.log(), Not(HasSubstr("disconnection of")));
  EXPECT_TRUE(server.running());
}

}  // namespace

// voKsim on landscapes other than the bundled one: a battlefield of many
// maps, whose layout is larger than one answer may hold and whose display
// feed is long, and a landscape that places no map at all.

#include <gmock/gmock.h>

#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "tests/server/server_harness.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The server's tree with its own resources: a map of plain open ground and
// the landscape "standart" as given.
void use_landscape(server_process& server, const std::string& landscape_text) {
  std::string resources = server.tree() + "/resources";
  ASSERT_EQ(unlink(resources.c_str()), 0);
  ASSERT_EQ(mkdir(resources.c_str(), 0755), 0);
  std::ofstream(resources + "/content") << "landscape standart standart.land\nmap plain plain.map\n";
  std::ofstream(resources + "/plain.map") << "map plain { defaultground normal; }\n";
  std::ofstream(resources + "/standart.land") << landscape_text;
}

// count copies of the plain map corner to corner, each with its 0000 on the 1617
// of the one before: a layout of (17 count + 1) rows of 16 count + 1
// characters, and 298 count - (count - 1) hexes in the feed.
std::string corner_to_corner(int count) {
  std::string text = "landscape standart {\n   map 1 plain;\n";
  for (int number = 2; number <= count; ++number) {
    text += "   map " + std::to_string(number) + " plain 0000 on 1617," + std::to_string(number - 1) + ";\n";
  }
  return text + "}\n";
}

TEST(voksim_landscape, a_layout_too_large_for_one_answer_is_refused_and_the_player_stays) {
  server_process server;
  const int count = 8;
  use_landscape(server, corner_to_corner(count));
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  player.send_text("landinfo\n");
  EXPECT_EQ(player.read_until("add>> "),
            "the layout of this landscape has 17810 characters, more than the 4096 one answer may hold.\n\nadd>> ");
  player.send_text("teams\n");
  EXPECT_EQ(player.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\n\nadd>> ");

  // The display gets every hex of every map, each once.
  line_client display(4001);
  std::string feed = display.read_until("landend\n", 20000ms);
  EXPECT_THAT(feed, StartsWith("version 0\nlandbegin\nland 0,0 0017,1 "));
  int lines = 0;
  for (char c : feed) lines += c == '\n';
  EXPECT_EQ(lines, 298 * count - (count - 1) + 3);
  EXPECT_THAT(feed, HasSubstr("\nland 16,0 0000,2 "));
  EXPECT_TRUE(server.running());
}

// The fire statements that set every hex of columns 01-15 and rows 01-15
// of maps 1 to count on fire: 225 count changes.
std::string every_hex_burning(int count) {
  std::string text;
  for (int number = 1; number <= count; ++number) {
    text += "   fire";
    for (int column = 1; column <= 15; ++column) {
      for (int row = 1; row <= 15; ++row) {
        char hex[48];
        snprintf(hex, sizeof hex, " %02d%02d,%d", column, row, number);
        text += hex;
      }
    }
    text += ";\n";
  }
  return text;
}

// landchanges answers as landinfo does: the changes where they fit one
// answer, else their number and the limit; the player stays either way.
TEST(voksim_landscape, changes_too_many_for_one_answer_are_refused_and_the_player_stays) {
  struct {
    int maps;
    std::string fires;
    std::string answer;
  } cases[] = {
      {1, "   fire 0101,1 0202,1;\n", "Burning hexes: 0101,1 0202,1\n"},
      // A hex named again stays where it was first named.
      {1, "   fire 1003,1;\n   fire 1005,1;\n   fire 1003,1;\n", "Burning hexes: 1003,1 1005,1\n"},
      {200, every_hex_burning(150),
       "the 33750 changes of this landscape take more than the 4096 characters one answer may hold.\n"},
  };
  for (const auto& c : cases) {
    server_process server;
    std::string landscape = corner_to_corner(c.maps);
    use_landscape(server, landscape.substr(0, landscape.size() - 2) + c.fires + "}\n");
    server.start();
    line_client player(4000);
    player.read_until("add>> ", 20000ms);
    player.send_text("landchanges\n");
    EXPECT_EQ(player.read_until("add>> ", 20000ms), c.answer + "\nadd>> ") << c.maps << " maps";
    player.send_text("wind\n");
    EXPECT_THAT(player.read_until("add>> "), HasSubstr("wind is coming from "));
    EXPECT_TRUE(server.running());
  }
}

// A map number with no character of its own shows as '*'.
TEST(voksim_landscape, the_layout_shows_a_map_of_the_largest_number) {
  server_process server;
  use_landscape(server, "landscape standart {\n   map 2147483647 plain;\n}\n");
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  player.send_text("landinfo\n");
  std::string layout = player.read_until("add>> ");
  EXPECT_THAT(layout, StartsWith("* * * * * * * * *\n*****************\n"));
  EXPECT_EQ(layout.size(), 18u * 18u + std::string("\nadd>> ").size());
  player.send_text("hexinfo 0512,2147483647\n");
  EXPECT_EQ(player.read_until("add>> "), "Hex 0512,2147483647 is \"normal\" terrain of level 0.\n\nadd>> ");
  EXPECT_TRUE(server.running());
}

TEST(voksim_landscape, a_landscape_without_maps_ends_the_start_with_status_1) {
  server_process server;
  use_landscape(server, "landscape standart { }\n");
  EXPECT_EQ(server.start_and_wait(), 1);
  EXPECT_THAT(server.log(), HasSubstr("the landscape places no map\n"));
}

TEST(voksim_landscape, the_bundled_landscape_is_laid_out) {
  server_process server;
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  player.send_text("landinfo\n");
  std::string layout = player.read_until("add>> ");
  // Two maps side by side sharing a column: 18 rows of 33 characters.
  EXPECT_THAT(layout, StartsWith("1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2\n" + std::string(16, '1') + std::string(17, '2') +
                                 "\n"));
  EXPECT_EQ(layout.size(), 18u * 34u + std::string("\nadd>> ").size());
}

// A display that does not read at first: the feed of 100 maps (some 1.3 MB)
// is far more than its socket takes, and it waits in the display's backlog
// instead of losing the display; the game goes on meanwhile, and changes of
// the landscape would follow the feed.
TEST(voksim_landscape, a_feed_larger_than_the_socket_takes_goes_as_the_display_reads) {
  server_process server;
  const int count = 100;
  use_landscape(server, corner_to_corner(count));
  server.start();
  line_client player(4000);
  player.read_until("add>> ");
  line_client display(4001);
  EXPECT_TRUE(server.wait_for_log("new connection from localhost on port 1"));
  std::this_thread::sleep_for(1500ms);
  player.send_text("teams\n");
  EXPECT_EQ(player.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\n\nadd>> ");
  std::string feed = display.read_until("landend\n", 60000ms);
  EXPECT_THAT(feed, StartsWith("version 0\nlandbegin\nland 0,0 0017,1 normal 0 "));
  int lines = 0;
  for (char c : feed) lines += c == '\n';
  EXPECT_EQ(lines, 298 * count - (count - 1) + 3);
  EXPECT_THAT(server.log(), testing::Not(HasSubstr("disconnection of 0 on port 1")));
  EXPECT_TRUE(server.running());
}

// Reads what comes in pieces of at most piece bytes until the text ends
// with wanted.
std::string read_in_pieces(int fd, size_t piece, const std::string& wanted) {
  std::string text;
  std::vector<char> buffer(piece);
  while (text.size() < wanted.size() || text.compare(text.size() - wanted.size(), wanted.size(), wanted) != 0) {
    pollfd readable = {.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&readable, 1, 30000) <= 0) break;
    ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    text.append(buffer.data(), static_cast<size_t>(n));
  }
  return text;
}

// The feed of 200 maps (some 2.6 MB) is made a line at a time as each
// display's socket takes it: while a display that reads nothing has it all
// still to come, another player is answered and the server holds no copy
// of it; a display that reads in small pieces gets
// the very bytes of one that reads at once, every hex once; and the
// server's peak size grows by far less than the feed through it all.
TEST(voksim_landscape, the_feed_is_made_as_each_display_takes_it) {
  // Freed memory is reused at once, so that the resident size is what the
  // server holds.
  std::string sanitizer = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (sanitizer + (sanitizer.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  server_process server;
  const int count = 200;
  use_landscape(server, corner_to_corner(count));
  server.start();
  line_client player, other;
  player.adopt(connect_from("127.0.0.1", 4000));
  player.read_until("add>> ", 20000ms);
  other.adopt(connect_from("127.0.0.2", 4000));
  other.read_until("add>> ");
  player.send_text("teams\n");
  player.read_until("team#2\n\nadd>> ");
  const long before = status_kilobytes(server.pid(), "VmRSS:");

  // A display for each player: one opened from each address.
  line_client idle;
  idle.adopt(connect_from("127.0.0.1", 4001));
  int slow = connect_from("127.0.0.2", 4001);
  ASSERT_NE(slow, -1);
  EXPECT_TRUE(server.wait_for_log("new connection from localhost on port 1"));
  player.send_text("teams\n");
  EXPECT_EQ(player.read_until("add>> "), "teams in the game are:\nteam#1 (yourself)\nteam#2\n\nadd>> ");
  const long feed_kilobytes = 2600;
  const long held_early = status_kilobytes(server.pid(), "VmHWM:") - before;
  EXPECT_LT(held_early, feed_kilobytes / 2);

  std::string slowly = read_in_pieces(slow, 512, "landend\n");
  close(slow);
  std::string at_once = idle.read_until("landend\n", 60000ms);
  EXPECT_TRUE(slowly == at_once) << slowly.size() << " bytes read slowly, " << at_once.size() << " at once";
  EXPECT_GT(at_once.size(), static_cast<size_t>(feed_kilobytes) * 1000);
  EXPECT_THAT(at_once, StartsWith("version 0\nlandbegin\nland 0,0 0017,1 normal 0 0 0 0 0 0 0 0 0\nland 0,1 "));
  EXPECT_THAT(at_once, HasSubstr("\nland 16,0 0000,2 normal 0 0 0 0 0 0 0 0 0\n"));
  std::set<std::string> hexes;
  int lines = 0;
  for (size_t at = 0; at < at_once.size(); at = at_once.find('\n', at) + 1) {
    ++lines;
    if (at_once.compare(at, 5, "land ") == 0) hexes.insert(at_once.substr(at, at_once.find(' ', at + 5) - at));
  }
  EXPECT_EQ(lines, 298 * count - (count - 1) + 3);
  EXPECT_EQ(hexes.size(), static_cast<size_t>(298 * count - (count - 1)));
  const long held = status_kilobytes(server.pid(), "VmHWM:") - before;
  EXPECT_LT(held, feed_kilobytes / 2);
  printf("the server's peak grew by %ld kB with the feed unsent, %ld kB in all\n", held_early, held);
  EXPECT_TRUE(server.running());
}

// Several displays of a landscape of many maps, each from a player of its
// own and all read at once: each gets the whole feed, byte for byte the
// same, every hex once, and another player is answered meanwhile.
TEST(voksim_landscape, several_displays_each_get_the_whole_feed) {
  server_process server;
  const int count = 60, players = 4;
  use_landscape(server, corner_to_corner(count));
  server.start();
  std::vector<line_client> teams(players);
  std::vector<line_client> displays(players);
  for (int p = 0; p < players; ++p) {
    std::string address = "127.0.0." + std::to_string(p + 1);
    teams[p].adopt(connect_from(address.c_str(), 4000));
    teams[p].read_until("add>> ", 20000ms);
  }
  for (int p = 0; p < players; ++p) {
    std::string address = "127.0.0." + std::to_string(p + 1);
    displays[p].adopt(connect_from(address.c_str(), 4001));
    ASSERT_NE(displays[p].fd(), -1);
  }
  const std::string end = "landend\n";
  std::vector<std::string> feeds(players);
  auto ended = [&](const std::string& feed) {
    return feed.size() >= end.size() && feed.compare(feed.size() - end.size(), end.size(), end) == 0;
  };
  char buffer[1 << 14];
  for (int open = players; open > 0;) {
    std::vector<pollfd> readable;
    for (int p = 0; p < players; ++p) {
      if (!ended(feeds[p])) readable.push_back({.fd = displays[p].fd(), .events = POLLIN, .revents = 0});
    }
    ASSERT_GT(poll(readable.data(), readable.size(), 60000), 0) << "a display waited a minute";
    for (const pollfd& ready : readable) {
      if (ready.revents == 0) continue;
      ssize_t n = recv(ready.fd, buffer, sizeof buffer, 0);
      ASSERT_GT(n, 0) << "a display was closed";
      int p = 0;
      while (displays[p].fd() != ready.fd) ++p;
      feeds[p].append(buffer, static_cast<size_t>(n));
      if (ended(feeds[p])) --open;
    }
  }
  teams[0].send_text("teams\n");
  EXPECT_THAT(teams[0].read_until("team#4\n\nadd>> "),
              HasSubstr("teams in the game are:\nteam#1 (yourself)\nteam#2\nteam#3\nteam#4\n"));

  EXPECT_THAT(feeds[0], StartsWith("version 0\nlandbegin\nland 0,0 0017,1 normal 0 "));
  std::set<std::string> hexes;
  int lines = 0;
  for (size_t at = 0; at < feeds[0].size(); at = feeds[0].find('\n', at) + 1) {
    ++lines;
    if (feeds[0].compare(at, 5, "land ") == 0) hexes.insert(feeds[0].substr(at, feeds[0].find(' ', at + 5) - at));
  }
  EXPECT_EQ(lines, 298 * count - (count - 1) + 3);
  EXPECT_EQ(hexes.size(), static_cast<size_t>(298 * count - (count - 1)));
  for (int p = 1; p < players; ++p) {
    EXPECT_TRUE(feeds[p] == feeds[0]) << "display " << p << ": " << feeds[p].size() << " bytes, the first "
                                      << feeds[0].size();
  }
  EXPECT_TRUE(server.running());
}

}  // namespace

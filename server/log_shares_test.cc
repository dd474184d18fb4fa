#include "server/log_shares.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/log_line.h"
#include "server/connection_log.h"
#include "server/player_log.h"

namespace {

using log_shares::clock;

// The two kinds of lines peers cause, with the shares the server gives
// them.
log_shares::limiter connection_lines({connection_log::address_log_burst_bytes,
                                      connection_log::address_log_bytes_per_second,
                                      connection_log::all_log_burst_bytes, connection_log::all_log_bytes_per_second,
                                      "about connections"});
log_shares::limiter player_lines({player_log::address_log_burst_bytes, player_log::address_log_bytes_per_second,
                                  player_log::all_log_burst_bytes, player_log::all_log_bytes_per_second,
                                  "caused by players"});

// The most bytes written within any second, from the bytes of each
// millisecond.
double fullest_second(const std::vector<double>& by_millisecond) {
  double window = 0, most = 0;
  for (size_t ms = 0; ms < by_millisecond.size(); ++ms) {
    window += by_millisecond[ms];
    if (ms >= 1000) window -= by_millisecond[ms - 1000];
    most = std::max(most, window);
  }
  return most;
}

// The bytes the log grows by for a text: each of its lines with the time
// in front ("%-19.19s :: ") and its line end.
double written_bytes(const std::string& text) {
  double bytes = 0;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    bytes += static_cast<double>((end == std::string::npos ? text.size() : end) - start) + 19 + 4 + 1;
    if (end == std::string::npos) return bytes;
    start = end + 1;
  }
}

// Both kinds of lines from each of 200 addresses as fast as they come (the
// players' in texts of three lines), and the game's own line every tenth
// of a second, for five seconds of a clock of the test's own: in no second
// however cut does the log grow by as much as its goal, and it fills
// close to the common share.
TEST(log_shares, no_second_logs_as_much_as_the_goal_whatever_the_kinds) {
  const int addresses = 200;
  connection_lines.forget_all();
  player_lines.forget_all();
  const std::string single(76, 'x');
  const std::string three_lines = std::string(24, 'a') + "\n" + std::string(24, 'b') + "\n" + std::string(24, 'c');
  const std::string own(176, 'g');
  std::vector<double> all(5000, 0);
  auto start = clock::now();
  testing::internal::CaptureStderr();
  for (int ms = 0; ms < 5000; ++ms) {
    auto now = start + std::chrono::milliseconds(ms);
    double& logged = all[static_cast<size_t>(ms)];
    if (ms % 100 == 0) {
      log_shares::write_own_line(string2(own.c_str()), now);
      logged += written_bytes(own);
    }
    for (int k = 0; k < 20; ++k) {
      std::string host = "10.1.0." + std::to_string((ms * 20 + k) % addresses);
      if (connection_lines.write(host, string2(single.c_str()), now)) logged += written_bytes(single);
      if (player_lines.write(host, string2(three_lines.c_str()), now)) logged += written_bytes(three_lines);
    }
  }
  testing::internal::GetCapturedStderr();
  EXPECT_LE(fullest_second(all), 0.9 * log_shares::log_goal_bytes);
  EXPECT_GE(fullest_second(all), 0.9 * log_shares::all_log_bytes);
  connection_lines.forget_all();
  player_lines.forget_all();
}

// One address's connection events and its players' lines together, each
// kind as fast as it comes, in two storms with a quiet spell between them
// (after which every share is full again), on a clock of the test's own:
// in no second however cut do the address's lines of both kinds add more
// than an address may, and they come close to it; each kind's lines past
// the share are counted. Another address's line is written all the while.
TEST(log_shares, one_address_adds_no_more_than_its_share_in_any_second_whatever_the_kinds) {
  connection_lines.forget_all();
  player_lines.forget_all();
  const std::string single(76, 'x');
  const std::string three_lines = std::string(24, 'a') + "\n" + std::string(24, 'b') + "\n" + std::string(24, 'c');
  const int storm_ms = 3000, quiet_ms = 3000, run_ms = 2 * storm_ms + quiet_ms;
  std::vector<double> host(run_ms, 0);
  int others_refused = 0;
  auto start = clock::now();
  testing::internal::CaptureStderr();
  for (int ms = 0; ms < run_ms; ++ms) {
    if (ms >= storm_ms && ms < storm_ms + quiet_ms) continue;
    auto now = start + std::chrono::milliseconds(ms);
    double& logged = host[static_cast<size_t>(ms)];
    if (connection_lines.write("10.5.0.1", string2(single.c_str()), now)) logged += written_bytes(single);
    if (player_lines.write("10.5.0.1", string2(three_lines.c_str()), now)) logged += written_bytes(three_lines);
    if (ms % 250 == 0) others_refused += !player_lines.write("10.5.0.2", string2("a line"), now);
  }
  // The counts of the lines not written, once their interval is over.
  connection_lines.write_all_counts(start + std::chrono::milliseconds(run_ms));
  player_lines.write_all_counts(start + std::chrono::milliseconds(run_ms));
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_LE(fullest_second(host), log_shares::address_log_bytes);
  EXPECT_GE(fullest_second(host), 0.9 * log_shares::address_log_bytes);
  EXPECT_EQ(others_refused, 0);
  EXPECT_THAT(text, testing::HasSubstr("log lines about connections from 1 address not written"));
  EXPECT_THAT(text, testing::HasSubstr("log lines caused by players from 1 address not written"));
  connection_lines.forget_all();
  player_lines.forget_all();
}

// A text is charged what the log grows by for it: each of its lines has
// its time and line end; line ends at its end give no empty line.
TEST(log_shares, a_text_is_charged_its_time_and_line_end_for_each_of_its_lines) {
  struct text_case {
    const char* text;
    double bytes;
  };
  for (const text_case& c : {text_case{"", 24}, {"one line", 32}, {"one line\n\n", 32}, {"two\nlines", 3 + 24 + 5 + 24},
                             {"three\nshort\nlines\n", 3 * (5 + 24)}}) {
    EXPECT_EQ(log_shares::logged_bytes(c.text), c.bytes) << c.text;
  }
}

// The game's own lines are never refused, and are charged to the common
// share: the lines peers cause wait until it has refilled.
TEST(log_shares, the_games_own_lines_pass_and_peers_lines_yield_to_them) {
  player_lines.forget_all();
  auto start = clock::now();
  testing::internal::CaptureStderr();
  const std::string own(1000, 'g');
  for (int k = 0; k < 100; ++k) log_shares::write_own_line(string2(own.c_str()), start);
  bool refused = !player_lines.write("10.2.0.1", string2("a line"), start + std::chrono::milliseconds(10));
  bool later = player_lines.write("10.2.0.1", string2("a line"), start + std::chrono::seconds(3));
  std::string text = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(text.begin(), text.end(), 'g'), 100 * 1000);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(later);
  player_lines.forget_all();
}

// What the game wrote while it started is behind it once it serves: a
// start-up trace larger than the common share keeps no peer's first line
// out.
TEST(log_shares, the_start_up_lines_keep_no_peers_line_out_once_the_game_serves) {
  player_lines.forget_all();
  auto start = clock::now();
  testing::internal::CaptureStderr();
  const std::string trace(1000, 's');
  for (int k = 0; k < 60; ++k) log_shares::write_own_line(string2(trace.c_str()), start);
  log_shares::begin_serving();
  bool written = player_lines.write("10.4.0.1", string2("new connection"), start);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(written);
  player_lines.forget_all();
}

}  // namespace

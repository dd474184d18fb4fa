#include "server/log_shares.h"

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

// Both kinds of lines from each of 200 addresses as fast as they come,
// for five seconds of a clock of the test's own: the log takes at most
// 100 kB in any second, and fills close to that.
TEST(log_shares, no_second_logs_more_than_the_common_share_whatever_the_kinds) {
  const int addresses = 200;
  connection_lines.forget_all();
  player_lines.forget_all();
  const std::string text(76, 'x');
  const double bytes = static_cast<double>(text.size()) + log_shares::line_overhead_bytes;
  std::vector<double> all(5000, 0);
  auto start = clock::now();
  testing::internal::CaptureStderr();
  for (int ms = 0; ms < 5000; ++ms) {
    auto now = start + std::chrono::milliseconds(ms);
    for (int k = 0; k < 20; ++k) {
      std::string host = "10.1.0." + std::to_string((ms * 20 + k) % addresses);
      for (log_shares::limiter* kind : {&connection_lines, &player_lines}) {
        if (kind->write(host, string2(text.c_str()), now)) all[static_cast<size_t>(ms)] += bytes;
      }
    }
  }
  testing::internal::GetCapturedStderr();
  EXPECT_LE(fullest_second(all), log_shares::all_log_bytes);
  EXPECT_GE(fullest_second(all), 0.9 * log_shares::all_log_bytes);
  connection_lines.forget_all();
  player_lines.forget_all();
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

}  // namespace

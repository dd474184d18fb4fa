#include "server/player_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lib/log_line.h"

namespace {

// What the calls wrote to the log.
template <typename Calls>
std::string logged(Calls calls) {
  testing::internal::CaptureStderr();
  calls();
  return testing::internal::GetCapturedStderr();
}

class player_log_share : public testing::Test {
 protected:
  void SetUp() override {
    player_log::forget_all();
    player_log::install();
  }
  void TearDown() override {
    set_log_gate(nullptr);
    set_own_line_hook(nullptr);
    player_log::forget_all();
  }
};

// Lines logged while players' lines run pass the gate and are charged to
// their addresses: one address past its burst has the rest counted, another
// address has its own share, and lines outside a player's line are all
// written.
TEST_F(player_log_share, lines_logged_for_a_player_are_charged_to_its_address_and_counted_past_its_share) {
  const std::string line(100, 'r');
  auto start = player_log::clock::now();
  std::string text = logged([&] {
    {
      player_log::cause storm("127.0.0.2");
      for (int k = 0; k < 1000; ++k) log_message(line.c_str());
    }
    player_log::cause other("127.0.0.3");
    log_message("from another address");
  });
  double seconds = std::chrono::duration<double>(player_log::clock::now() - start).count();
  int written = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
  // A line is charged 24 bytes beside its text.
  EXPECT_GE(written, static_cast<int>(player_log::address_log_burst_bytes / 124));
  EXPECT_LE(written, static_cast<int>((player_log::address_log_burst_bytes +
                                       player_log::address_log_bytes_per_second * seconds) / 124) + 1);
  EXPECT_THAT(text, testing::EndsWith(":: from another address\n"));
  EXPECT_THAT(logged([] { log_message("the game speaks"); }), testing::EndsWith(":: the game speaks\n"));
  EXPECT_THAT(logged([] { player_log::write_all_counts(); }),
              testing::EndsWith(":: " + std::to_string(1000 - written) +
                                " log lines caused by players from 1 address not written within 10 seconds: more "
                                "than the log takes\n"));
}

// What the server writes of its own failure while a player's line runs
// (the trace before an internal error) is written though the address's
// share is spent, and is charged as the server's own line: the lines
// peers cause wait until the share of all has paid it off.
TEST_F(player_log_share, the_servers_own_failure_is_written_past_a_spent_share_and_charged_as_its_own) {
  const std::string line(100, 'r');
  const std::string trace = "trace before the stop " + std::string(120 * 1000, 't');
  std::string text = logged([&] {
    {
      player_log::cause storm("127.0.0.2");
      for (int k = 0; k < 1000; ++k) log_message(line.c_str());
      log_failure_text(string2(trace.c_str()));
    }
    player_log::cause other("127.0.0.3");
    log_message("from another address");
  });
  EXPECT_THAT(text, testing::HasSubstr(":: " + trace + "\n"));
  EXPECT_THAT(text, testing::Not(testing::HasSubstr("from another address")));
}

// Many addresses, each with a line now and then: the table of addresses is
// pruned of those as good as new as it grows, and each line is written or
// counted all the same.
TEST_F(player_log_share, lines_of_ten_thousand_addresses_are_each_written_or_counted) {
  std::string text = logged([&] {
    for (int k = 0; k < 10000; ++k) {
      player_log::cause one("10.0." + std::to_string(k / 256) + "." + std::to_string(k % 256));
      log_message("a line");
    }
    player_log::write_all_counts();
  });
  int written = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 1;
  EXPECT_GT(written, 0);
  EXPECT_THAT(text, testing::HasSubstr(":: " + std::to_string(10000 - written) + " log lines caused by players from "));
}

}  // namespace

#include "server/connection_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "lib/logged_lines.h"

namespace {

using connection_log::clock;
using namespace std::chrono_literals;

const std::string stamp = log_stamp_pattern;

class connection_log_rule : public testing::Test {
 protected:
  clock::time_point start = clock::now();
  void SetUp() override { connection_log::forget_all(); }
  void TearDown() override { connection_log::forget_all(); }

  // What the calls wrote to the log.
  template <typename Calls>
  static std::string logged(Calls calls) {
    testing::internal::CaptureStderr();
    calls();
    return testing::internal::GetCapturedStderr();
  }
};

int lines_of(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A refusal repeated from one address is written once, and its count when
// the interval is over; the next one after that is written again. Another
// address's line is its own.
TEST_F(connection_log_rule, a_line_repeated_from_one_address_is_written_once_per_interval_with_its_count) {
  const string2 refusal = "too many new players from 127.0.0.2, closing connection";
  std::string first = logged([&] {
    for (int k = 0; k < 400; ++k) connection_log::log_event("127.0.0.2", refusal, start + k * 20ms);
    connection_log::log_event("127.0.0.3", "too many new players from 127.0.0.3, closing connection", start + 1s);
  });
  EXPECT_THAT(first, testing::MatchesRegex(stamp + "too many new players from 127\\.0\\.0\\.2, closing connection\n" +
                                           stamp + "too many new players from 127\\.0\\.0\\.3, closing connection\n"));
  clock::time_point due;
  ASSERT_TRUE(connection_log::next_count_time(due));
  EXPECT_EQ(due, start + 10s);
  EXPECT_EQ(logged([&] { connection_log::write_counts(start + 9999ms); }), "");
  EXPECT_THAT(logged([&] { connection_log::write_counts(start + 10s); }),
              testing::MatchesRegex(stamp + "too many new players from 127\\.0\\.0\\.2, closing connection \\(and 399 more "
                                            "times within 10 seconds\\)\n"));
  // The other address's line came once: no count.
  EXPECT_EQ(logged([&] { connection_log::write_counts(start + 11s); }), "");
  EXPECT_FALSE(connection_log::next_count_time(due));
  EXPECT_THAT(logged([&] { connection_log::log_event("127.0.0.2", refusal, start + 12s); }),
              testing::MatchesRegex(stamp + "too many new players from 127\\.0\\.0\\.2, closing connection\n"));
  // At shutdown every count is written, whether its interval is over or not.
  connection_log::log_event("127.0.0.2", refusal, start + 13s);
  EXPECT_THAT(logged([] { connection_log::write_all_counts(); }),
              testing::MatchesRegex(stamp + ".*closing connection \\(and 1 more time within 10 seconds\\)\n"));
}

// Lines that differ every time (new connections, disconnections) from one
// address, or from many: the log grows by what the budgets allow, and one
// line tells how many went unwritten, from how many addresses.
TEST_F(connection_log_rule, the_log_grows_within_the_budget_of_each_address_and_of_all) {
  struct {
    int addresses;
    int lines_each;
    size_t most_bytes;
  } cases[] = {
      {1, 2000, connection_log::address_log_burst_bytes},
      {3000, 2, connection_log::all_log_burst_bytes},
  };
  for (const auto& c : cases) {
    connection_log::forget_all();
    int sent = 0;
    std::string written = logged([&] {
      // All within the same millisecond: nothing refills meanwhile.
      for (int a = 0; a < c.addresses; ++a) {
        std::string address = "10.0." + std::to_string(a / 250) + "." + std::to_string(a % 250);
        for (int k = 0; k < c.lines_each; ++k, ++sent) {
          connection_log::log_event(address,
                                    string2().form("disconnection of %d on port 0 from %s", sent, address.c_str()),
                                    start);
        }
      }
    });
    EXPECT_LE(written.size(), c.most_bytes) << c.addresses;
    EXPECT_GE(written.size(), c.most_bytes * 9 / 10) << c.addresses;
    int unwritten = sent - lines_of(written);
    ASSERT_GT(unwritten, 0);
    // The count comes once the interval of the first unwritten line is over.
    std::string counted = logged([&] { connection_log::write_counts(start + 10s); });
    // Addresses with a line unwritten: those whose lines are not all there.
    std::map<std::string, int> written_from;
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) ++written_from[line.substr(line.rfind(' ') + 1)];
    int silenced = c.addresses;
    for (const auto& entry : written_from) silenced -= entry.second == c.lines_each;
    EXPECT_THAT(counted, testing::MatchesRegex(stamp + std::to_string(unwritten) + " log lines about connections from " +
                                               std::to_string(silenced) + " address(es)? not written within 10 "
                                               "seconds: more than the log takes\n"))
        << c.addresses;
  }
}

// A steady stream from one address: the burst, then the rate a second.
TEST_F(connection_log_rule, a_steady_stream_from_one_address_is_written_at_its_rate) {
  std::string written = logged([&] {
    for (int k = 0; k < 5000; ++k) {
      connection_log::log_event("10.0.0.1", string2().form("new connection from host%d on port 0", k), start + k * 1ms);
    }
  });
  // The last line came 4.999 seconds after the first.
  size_t most = connection_log::address_log_burst_bytes + 5 * connection_log::address_log_bytes_per_second;
  EXPECT_LE(written.size(), most);
  EXPECT_GE(written.size(), most * 9 / 10);
}

}  // namespace

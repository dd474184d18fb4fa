/*
 * Runs take_connections on simulated queues and a simulated clock that moves only when a
 * connection is taken, so results do not depend on the machine's speed. The ports asked are
 * recorded as a string, which shows the turns as well as the askings that found nothing.
 */
#include "server/accept_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Listening queues as many connections deep as given; each connection
// taken costs the processor time given, in nanoseconds.
struct queues_case {
  const char* name;
  int queued[2];
  long long cost_each;
  int taken;          // in the pass
  // Longer than taken by one character for each port found empty.
  std::string order;  // the ports asked, in turn ("0" command, "1" display)
};

TEST(accept_pass, a_pass_takes_at_most_64_connections_or_2_ms_and_leaves_the_rest_queued) {
  const std::string alternating = [] {
    std::string s;
    for (int k = 0; k < 32; ++k) s += "01";
    return s;
  }();
  // With 500000 ns a connection, the fourth brings the clock to exactly 2 ms and ends the pass;
  // port 1, asked once in the first round, adds the fifth character.
  const queues_case cases[] = {
      {"a storm on the command port", {100000, 0}, 1000, 64, "01" + std::string(63, '0')},
      {"storms on both ports, taken in turn", {100000, 100000}, 1000, 64, alternating},
      {"a short queue is emptied, each empty one asked once", {3, 0}, 1000, 3, "01000"},
      {"costly connections: the pass stops at 2 ms", {100000, 0}, 500 * 1000, 4, "01000"},
      {"one port empties, the other goes on", {2, 100000}, 1000, 64, "010101" + std::string(59, '1')},
  };
  for (const queues_case& c : cases) {
    SCOPED_TRACE(c.name);
    int left[2] = {c.queued[0], c.queued[1]};
    long long processor = 0;
    std::string order;
    bool waiting[2] = {true, true};
    int taken = accept_pass::take_connections(
        waiting,
        [&](int port) {
          order += static_cast<char>('0' + port);
          if (left[port] == 0) return false;
          --left[port];
          processor += c.cost_each;
          return true;
        },
        [&] { return processor; });
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(order, c.order);
    // What left the queues must equal the count returned, so no connection is taken uncounted.
    EXPECT_EQ(c.queued[0] - left[0] + c.queued[1] - left[1], c.taken);
  }
}

TEST(accept_pass, a_port_not_readable_is_not_asked) {
  bool waiting[2] = {false, true};
  std::string order;
  // The clock stands still here, so only the cleared flags can end the loop.
  int taken = accept_pass::take_connections(
      waiting,
      [&](int port) {
        order += static_cast<char>('0' + port);
        return false;
      },
      [] { return 0LL; });
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(order, "1");
}

}  // namespace

#include "server/turn_shares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace std::chrono_literals;
using turn_shares::contender;

const turn_shares::clock::time_point start = turn_shares::clock::now();

struct spending {
  int serial;
  const char* address;
  long long nanoseconds;
  std::chrono::milliseconds when;  // after start
};

struct share_case {
  const char* name;
  std::vector<spending> spent;
  std::vector<contender> waiting;
  std::chrono::milliseconds now;  // after start
  std::vector<bool> within;
};

const char* const a = "10.0.0.1";
const char* const b = "10.0.0.2";

class shares : public testing::Test {
 protected:
  void SetUp() override { turn_shares::forget_all(); }
  void TearDown() override { turn_shares::forget_all(); }
};

TEST_F(shares, a_player_or_address_that_used_more_than_its_part_waits_while_others_have_lines) {
  std::vector<contender> thirty_two_and_one;
  std::vector<spending> thirty_two_spent;
  for (int s = 1; s <= 32; ++s) {
    thirty_two_and_one.push_back({s, a});
    thirty_two_spent.push_back({s, a, 1000000, 100ms});
  }
  thirty_two_and_one.push_back({33, b});
  std::vector<bool> only_the_last(33, false);
  only_the_last.back() = true;

  const share_case cases[] = {
      {"nothing spent yet", {}, {{1, a}, {2, b}}, 10ms, {true, true}},
      {"a costly player alone goes on", {{1, a, 50000000, 100ms}}, {{1, a}}, 200ms, {true}},
      {"a costly player waits for a bystander", {{1, a, 50000000, 100ms}}, {{1, a}, {2, b}}, 200ms, {false, true}},
      {"and for a bystander of its own address",
       {{1, a, 50000000, 100ms}, {2, a, 1000, 150ms}},
       {{1, a}, {2, a}},
       200ms,
       {false, true}},
      {"two players that cost alike both go on",
       {{1, a, 5000000, 100ms}, {2, b, 5000000, 100ms}},
       {{1, a}, {2, b}},
       200ms,
       {true, true}},
      {"the players of one address together wait for another address", thirty_two_spent, thirty_two_and_one, 200ms,
       only_the_last},
      {"an address waits for what its quiet players spent",
       {{1, a, 10000000, 100ms}, {2, a, 0, 100ms}, {3, b, 1000000, 100ms}},
       {{2, a}, {3, b}},
       200ms,
       {false, true}},
      {"what was spent long ago counts little",
       {{1, a, 50000000, 100ms}, {2, b, 1000000, 9950ms}},
       {{1, a}, {2, b}},
       10000ms,
       {true, false}},
      {"a cost fades: half as much spent 0.8 s later weighs more",
       {{1, a, 10000000, 300ms}, {2, b, 5000000, 1100ms}},
       {{1, a}, {2, b}},
       1200ms,
       {true, false}},
  };
  for (const share_case& c : cases) {
    turn_shares::forget_all();
    for (const spending& s : c.spent) turn_shares::charge(s.serial, s.address, s.nanoseconds, start + s.when);
    EXPECT_EQ(turn_shares::within_shares(c.waiting, start + c.now), c.within) << c.name;
  }
}

// Whatever was spent, someone with a line waiting may go on: the server
// never idles while it has lines to execute.
TEST_F(shares, someone_waiting_is_always_within_its_share) {
  std::mt19937 random(73);
  for (int round = 0; round < 500; ++round) {
    turn_shares::forget_all();
    const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
    for (int k = 0; k < 20; ++k) {
      int serial = 1 + static_cast<int>(random() % 10);
      turn_shares::charge(serial, addresses[serial % 3], static_cast<long long>(random() % 3000000),
                          start + std::chrono::milliseconds(random() % 900));
    }
    std::vector<contender> waiting;
    for (int serial = 1; serial <= 10; ++serial) {
      if (random() % 2 == 0) waiting.push_back({serial, addresses[serial % 3]});
    }
    if (waiting.empty()) continue;
    std::vector<bool> within = turn_shares::within_shares(waiting, start + 900ms);
    EXPECT_NE(std::count(within.begin(), within.end(), true), 0) << "round " << round;
  }
}

// A crowd of fresh addresses, each charged once within a second: none has
// faded away, and the sweeps still look at each a few times in all, not at
// the whole crowd every few thousand charges. Once their costs have faded,
// the next sweep forgets them.
TEST_F(shares, a_crowd_of_fresh_addresses_costs_each_charge_a_few_looks) {
  auto start = turn_shares::clock::now();
  constexpr int crowd = 40000;
  for (int k = 0; k < crowd; ++k) {
    turn_shares::charge(0, "10.1." + std::to_string(k / 256) + "." + std::to_string(k % 256), 1000000,
                        start + std::chrono::microseconds(20 * k));
  }
  EXPECT_EQ(turn_shares::senders_held(), static_cast<size_t>(crowd) + 1);
  EXPECT_LE(turn_shares::swept(), 2LL * crowd);
  auto later = start + std::chrono::seconds(60);
  for (int k = 0; k < 2 * crowd; ++k) turn_shares::charge(1, b, 1000, later);
  EXPECT_EQ(turn_shares::senders_held(), 2u);
}

// A player that leaves is forgotten, but what its lines cost stays with
// its address: a newcomer of that address waits for a bystander as the
// player would have.
TEST_F(shares, a_player_that_leaves_is_forgotten_and_its_address_keeps_its_costs) {
  turn_shares::charge(1, a, 50000000, start + 100ms);
  turn_shares::charge(2, b, 1000, start + 100ms);
  EXPECT_EQ(turn_shares::senders_held(), 4u);
  turn_shares::leave(1);
  EXPECT_EQ(turn_shares::senders_held(), 3u);
  EXPECT_EQ(turn_shares::within_shares({{3, a}, {2, b}}, start + 200ms), (std::vector<bool>{false, true}));
}

}  // namespace

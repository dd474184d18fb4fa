#include "server/news_shares.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace std::chrono_literals;

class news : public testing::Test {
 protected:
  void SetUp() override { news_shares::forget_all(); }
  void TearDown() override { news_shares::forget_all(); }
};

// Players who cause news whenever they may, as a storm of name changes
// does: 32 of one address and one of another. Together they cause no more
// than the rate beyond their bursts, and the lone player's address gets as
// much of it as the crowd's.
TEST_F(news, players_causing_news_all_the_time_share_the_rate_between_addresses) {
  const auto start = news_shares::clock::now();
  std::map<int, std::string> players;
  for (int s = 1; s <= 32; ++s) players[s] = "10.0.0.1";
  players[33] = "10.0.0.2";
  std::map<std::string, double> caused;
  const int rename_bytes = 60;
  const auto span = 60s;
  for (auto t = 0ms; t < span; t += 10ms) {
    for (const auto& [serial, address] : players) {
      if (!news_shares::within(serial, address, start + t)) continue;
      news_shares::charge(serial, address, rename_bytes, start + t);
      caused[address] += rename_bytes;
    }
  }
  double seconds = std::chrono::duration<double>(span).count();
  double bursts = 33 * (news_shares::news_burst + rename_bytes);
  EXPECT_LE(caused["10.0.0.1"] + caused["10.0.0.2"], news_shares::news_bytes_per_second * seconds + bursts);
  // Past the bursts each address had about half of the rate.
  double crowd = caused["10.0.0.1"] - 32 * (news_shares::news_burst + rename_bytes);
  double lone = caused["10.0.0.2"] - (news_shares::news_burst + rename_bytes);
  EXPECT_GT(lone, 0.4 * news_shares::news_bytes_per_second * seconds);
  EXPECT_GT(crowd, 0.4 * news_shares::news_bytes_per_second * seconds);
}

// One line that caused much (a long script's answers to other teams) is
// paid off at the rate: its player waits until then, and is told when.
// Others are not held up by it.
TEST_F(news, a_large_charge_holds_its_player_until_the_rate_has_paid_it_off) {
  const auto start = news_shares::clock::now();
  const double owed = 64 * 1024;
  news_shares::charge(1, "10.0.0.1", static_cast<size_t>(owed), start);
  EXPECT_FALSE(news_shares::within(1, "10.0.0.1", start));
  EXPECT_TRUE(news_shares::within(2, "10.0.0.2", start));
  auto expected = std::chrono::duration<double>((owed - news_shares::news_burst) / news_shares::news_bytes_per_second);
  auto next = news_shares::next_within(1, "10.0.0.1", start);
  EXPECT_NEAR(std::chrono::duration<double>(next - start).count(), expected.count(), 0.01);
  EXPECT_FALSE(news_shares::within(1, "10.0.0.1", next - 100ms));
  EXPECT_TRUE(news_shares::within(1, "10.0.0.1", next));
}

// The news of joins and leaves pays off what it gave out at the whole rate
// alone, and at half of it while players owe too, however many addresses
// they are of; it gives out more once it is within its burst, and owing
// holds up no player's lines.
TEST_F(news, the_news_of_joins_and_leaves_pays_from_half_the_rate_beside_players_and_from_all_of_it_alone) {
  const auto start = news_shares::clock::now();
  EXPECT_TRUE(news_shares::comings_within(start));
  const double beyond = 1024;
  news_shares::charge_comings(static_cast<size_t>(news_shares::comings_burst + beyond), start);
  EXPECT_FALSE(news_shares::comings_within(start));
  EXPECT_TRUE(news_shares::within(1, "10.0.0.1", start));
  auto alone = std::chrono::duration_cast<news_shares::clock::duration>(
      std::chrono::duration<double>(beyond / news_shares::news_bytes_per_second));
  auto next = news_shares::next_comings_within(start);
  EXPECT_NEAR(std::chrono::duration<double>(next - start).count(), std::chrono::duration<double>(alone).count(), 0.01);
  EXPECT_FALSE(news_shares::comings_within(next - 100ms));
  EXPECT_TRUE(news_shares::comings_within(next));

  for (int addresses : {1, 1000}) {
    news_shares::forget_all();
    for (int a = 0; a < addresses; ++a) {
      news_shares::charge(a + 1, "10.1." + std::to_string(a / 256) + "." + std::to_string(a % 256),
                          static_cast<size_t>(news_shares::news_burst * 10), start);
    }
    news_shares::charge_comings(static_cast<size_t>(news_shares::comings_burst + beyond), start);
    next = news_shares::next_comings_within(start);
    EXPECT_NEAR(std::chrono::duration<double>(next - start).count(), 2 * std::chrono::duration<double>(alone).count(),
                0.01)
        << addresses;
    EXPECT_FALSE(news_shares::comings_within(start + alone + 100ms)) << addresses;
    EXPECT_TRUE(news_shares::comings_within(next)) << addresses;
  }
}

double seconds_between(news_shares::clock::time_point from, news_shares::clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

std::string address_of_crowd(int k) { return "10.2." + std::to_string(k / 256) + "." + std::to_string(k % 256); }

// A crowd of 254 addresses that owes and leaves: its debts end with its
// players, and what they still owed is paid as the part of one address. A
// player that stays, owing beyond its burst, shares the rate with that one
// part alone, however many left.
TEST_F(news, a_crowd_that_leaves_owing_takes_the_part_of_one_address_from_the_players_that_stay) {
  const auto start = news_shares::clock::now();
  constexpr int crowd = 254;
  for (int k = 0; k < crowd; ++k) news_shares::charge(k + 1, address_of_crowd(k), 1500, start);
  for (int k = 0; k < crowd; ++k) news_shares::leave(k + 1, start);
  const double beyond = 1024;
  news_shares::charge(1000, "10.0.0.1", static_cast<size_t>(news_shares::news_burst + beyond), start);
  // The player's address and the debts left behind: half of the rate each.
  double expected = beyond / (news_shares::news_bytes_per_second / 2);
  auto next = news_shares::next_within(1000, "10.0.0.1", start);
  EXPECT_NEAR(seconds_between(start, next), expected, 0.05);
  EXPECT_FALSE(news_shares::within(1000, "10.0.0.1", start + 300ms));
  EXPECT_TRUE(news_shares::within(1000, "10.0.0.1", next + 50ms));
}

// A player that comes again from the address it left owing waits as it
// would have had it stayed; so does any other player of that address. A
// player of another address owes nothing of it.
TEST_F(news, players_of_an_address_left_owing_wait_until_it_is_paid_down) {
  const auto start = news_shares::clock::now();
  const double owed = 64 * 1024;
  for (int stays : {0, 1}) {
    news_shares::forget_all();
    // A housemate there all the while, or nobody.
    if (stays == 1) {
      EXPECT_TRUE(news_shares::within(7, "10.0.0.1", start));
    }
    news_shares::charge(1, "10.0.0.1", static_cast<size_t>(owed), start);
    news_shares::leave(1, start);
    EXPECT_TRUE(news_shares::within(3, "10.0.0.3", start)) << stays;
    int next_player = stays == 1 ? 7 : 2;
    EXPECT_FALSE(news_shares::within(next_player, "10.0.0.1", start)) << stays;
    double expected = (owed - news_shares::news_burst) / news_shares::news_bytes_per_second;
    EXPECT_NEAR(seconds_between(start, news_shares::next_within(next_player, "10.0.0.1", start)), expected, 0.05)
        << stays;
  }
}

// A player of an address that is held for its own debt takes none of what
// the address's players who left still owed: the address keeps it, and a
// newcomer of the address waits on it as the held player does, while the
// address's part of the rate goes half to each.
TEST_F(news, a_player_held_for_its_own_debt_takes_none_of_its_address_debt_left_behind) {
  const auto start = news_shares::clock::now();
  const std::string address = "10.0.0.1";
  news_shares::charge(1, address, static_cast<size_t>(news_shares::news_burst + 4096), start);
  EXPECT_FALSE(news_shares::within(1, address, start));
  news_shares::charge(2, address, 8192, start);
  news_shares::leave(2, start);
  // The held player is asked again, as every pass asks it.
  EXPECT_FALSE(news_shares::within(1, address, start));
  EXPECT_FALSE(news_shares::within(3, address, start));
  EXPECT_TRUE(news_shares::within(4, "10.0.0.4", start));
  // The debt left, 6 kB beyond the burst, at half of the rate: 6 s.
  const double half = news_shares::news_bytes_per_second / 2;
  EXPECT_NEAR(seconds_between(start, news_shares::next_within(3, address, start)), 6144 / half, 0.05);
  // The held player's own, 4 kB beyond, is paid in 4 s; it waits for both.
  EXPECT_NEAR(seconds_between(start, news_shares::next_within(1, address, start)), 6144 / half, 0.05);
}

// A held player of an address, and newcomers of that address that come,
// each run a line whose news costs more than a burst, and leave at once:
// together they cause no more than the held player's burst, a burst and a
// line of the address's debt left behind, and the rate.
TEST_F(news, players_of_one_address_that_come_cause_news_and_leave_cause_no_more_than_the_rate) {
  const auto start = news_shares::clock::now();
  const std::string address = "10.0.0.1";
  const size_t line_bytes = 8192;
  news_shares::charge(1, address, static_cast<size_t>(news_shares::news_burst + 4096), start);
  double caused = 0;
  int newcomer = 2;
  const auto span = 60s;
  for (auto t = 0ms; t < span; t += 10ms) {
    // The held player's line waits, asked every pass.
    news_shares::within(1, address, start + t);
    if (!news_shares::within(newcomer, address, start + t)) continue;
    news_shares::charge(newcomer, address, line_bytes, start + t);
    news_shares::leave(newcomer, start + t);
    caused += static_cast<double>(line_bytes);
    ++newcomer;
  }
  const double seconds = std::chrono::duration<double>(span).count();
  EXPECT_LE(caused, news_shares::news_burst + static_cast<double>(line_bytes) +
                        news_shares::news_bytes_per_second * seconds)
      << newcomer - 2 << " newcomers ran their line";
  // The rate is the address's all the while: it is not held to less.
  EXPECT_GE(caused, news_shares::news_bytes_per_second * seconds / 2);
}

// What players who left still owed is paid off at the rate while nobody
// takes it on, and is forgotten then: a newcomer of such an address owes
// what is left of it when it comes, and nothing once it is paid.
TEST_F(news, debts_left_behind_are_paid_at_the_rate_and_end) {
  const auto start = news_shares::clock::now();
  const double owed = 10 * news_shares::news_burst;
  // Two addresses left owing, paid at half of the rate each: down to the
  // burst after 18 s, paid off after 20 s.
  struct look {
    double seconds;
    bool within;
  };
  const look looks[] = {
      {.seconds = 17.5, .within = false},
      {.seconds = 18.5, .within = true},
      {.seconds = 20.5, .within = true},
  };
  for (const look& l : looks) {
    news_shares::forget_all();
    news_shares::charge(1, "10.0.0.1", static_cast<size_t>(owed), start);
    news_shares::charge(2, "10.0.0.2", static_cast<size_t>(owed), start);
    news_shares::leave(1, start);
    news_shares::leave(2, start);
    // Paid as often as the server looks.
    auto at = start;
    for (; at < start + std::chrono::duration_cast<news_shares::clock::duration>(
                              std::chrono::duration<double>(l.seconds));
         at += 100ms) {
      news_shares::charge(9, "10.0.0.9", 0, at);
    }
    EXPECT_EQ(news_shares::within(3, "10.0.0.1", at), l.within) << l.seconds;
    // Taken on, what is left of it is paid at half of the rate, beside the
    // other address's debt left behind.
    double left = std::max(0.0, owed - news_shares::news_bytes_per_second / 2 * seconds_between(start, at));
    double expected = std::max(0.0, left - news_shares::news_burst) / (news_shares::news_bytes_per_second / 2);
    EXPECT_NEAR(seconds_between(at, news_shares::next_within(3, "10.0.0.1", at)), expected, 0.05) << l.seconds;
  }
}

}  // namespace

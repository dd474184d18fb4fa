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
      if (!news_shares::within(serial, start + t)) continue;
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
  EXPECT_FALSE(news_shares::within(1, start));
  EXPECT_TRUE(news_shares::within(2, start));
  auto expected = std::chrono::duration<double>((owed - news_shares::news_burst) / news_shares::news_bytes_per_second);
  auto next = news_shares::next_within(1, start);
  EXPECT_NEAR(std::chrono::duration<double>(next - start).count(), expected.count(), 0.01);
  EXPECT_FALSE(news_shares::within(1, next - 100ms));
  EXPECT_TRUE(news_shares::within(1, next));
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
  EXPECT_TRUE(news_shares::within(1, start));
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

}  // namespace

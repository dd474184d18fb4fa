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

// The news of joins and leaves is the address's own debt: an address that
// owes more than its burst has no new player let in, and neither has any
// once all addresses together owe more than theirs, until the rate has
// paid enough of it off. Its players' lines are not held up by it.
TEST_F(news, joins_and_leaves_are_charged_to_their_address_and_stop_its_joins_past_its_burst) {
  const auto start = news_shares::clock::now();
  const size_t join_and_leave = 63;
  int let_in = 0;
  while (news_shares::joins_within("10.0.0.1", start)) {
    news_shares::charge(0, "10.0.0.1", join_and_leave, start);
    ++let_in;
  }
  EXPECT_EQ(let_in, static_cast<int>(news_shares::address_news_burst / join_and_leave) + 1);
  EXPECT_TRUE(news_shares::within(1, start));
  EXPECT_TRUE(news_shares::joins_within("10.0.0.2", start));
  // Alone in owing, the address pays at the whole rate.
  EXPECT_FALSE(news_shares::joins_within("10.0.0.1", start + 10ms));
  EXPECT_TRUE(news_shares::joins_within("10.0.0.1", start + 100ms));

  // Addresses that join and leave again and again: past what all may owe,
  // none that owes is let in, while a fresh one is, up to the far bound.
  news_shares::forget_all();
  auto address_of = [](int k) { return "10.1." + std::to_string(k / 256) + "." + std::to_string(k % 256); };
  int owing = 0;
  for (; owing < 100000; ++owing) {
    if (!news_shares::joins_within(address_of(owing % 1000), start)) break;
    news_shares::charge(0, address_of(owing % 1000), join_and_leave, start);
  }
  EXPECT_EQ(owing, static_cast<int>(news_shares::all_address_news_burst / join_and_leave) + 1);
  EXPECT_FALSE(news_shares::joins_within(address_of(0), start));
  EXPECT_TRUE(news_shares::joins_within("10.2.0.1", start));
  int fresh = 0;
  for (; fresh < 100000; ++fresh) {
    std::string address = "10.3." + std::to_string(fresh / 256) + "." + std::to_string(fresh % 256);
    if (!news_shares::joins_within(address, start)) break;
    news_shares::charge(0, address, join_and_leave, start);
  }
  EXPECT_EQ(owing + fresh, static_cast<int>(news_shares::most_address_news / join_and_leave) + 1);
}

}  // namespace

#include "server/turn_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Twelve addresses of 32 players each, all with lines waiting, and a
// bystander of an address of its own (joined last, its serial the
// highest).
std::vector<turn_shares::contender> storm_and_bystander() {
  std::vector<turn_shares::contender> contenders;
  for (int k = 0; k < 12 * 32; ++k) contenders.push_back({1 + k, "10.0.0." + std::to_string(k % 12)});
  contenders.push_back({1000, "10.9.9.9"});
  return contenders;
}

size_t place_of(const std::vector<size_t>& order, size_t contender) {
  return static_cast<size_t>(std::find(order.begin(), order.end(), contender) - order.begin());
}

// Passes of a storm in which each pass takes the first few turns of its
// order: the bystander, who asks again right after its answer, is never
// more than one turn of each other address away from its turn, and the
// turns of the storm's players are shared out evenly.
TEST(turn_order, a_player_of_its_own_address_waits_for_one_turn_of_each_other_address_at_most) {
  turn_order turns;
  std::vector<turn_shares::contender> contenders = storm_and_bystander();
  const size_t bystander = contenders.size() - 1;
  std::map<int, int> taken;
  for (int pass = 0; pass < 200; ++pass) {
    std::vector<size_t> order = turns.order(contenders);
    ASSERT_EQ(order.size(), contenders.size());
    EXPECT_LE(place_of(order, bystander), 12u) << "pass " << pass;
    // A pass's time runs out after 50 turns.
    for (size_t k = 0; k < 50; ++k) {
      turns.served(contenders[order[k]].serial, contenders[order[k]].address);
      ++taken[contenders[order[k]].serial];
    }
  }
  // 10,000 turns: 200 of them the bystander's, the rest shared by 384
  // players, 25 or 26 each.
  EXPECT_EQ(taken[1000], 200);
  for (int serial = 1; serial <= 12 * 32; ++serial) {
    EXPECT_GE(taken[serial], 25) << serial;
    EXPECT_LE(taken[serial], 26) << serial;
  }
}

// The address whose last turn lies furthest back comes first, and each
// address's players come in rounds: every order holds each contender once.
TEST(turn_order, the_address_that_waited_longest_comes_first_and_addresses_take_turns_in_rounds) {
  turn_order turns;
  std::vector<turn_shares::contender> contenders = {{1, "a"}, {2, "a"}, {3, "a"}, {4, "b"}, {5, "c"}};
  turns.served(4, "b");
  turns.served(1, "a");
  // c never had a turn, b's is older than a's.
  std::vector<size_t> order = turns.order(contenders);
  std::vector<int> serials;
  for (size_t k : order) serials.push_back(contenders[k].serial);
  EXPECT_EQ(serials, (std::vector<int>{5, 4, 2, 3, 1}));
}

}  // namespace

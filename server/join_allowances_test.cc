#include "server/join_allowances.h"

#include <gtest/gtest.h>

#include <string>

#include "server/connections.h"

namespace {

using namespace std::chrono_literals;

std::string address(int k) { return "10." + std::to_string(k / 65536) + "." + std::to_string(k / 256 % 256) + "." +
                                    std::to_string(k % 256); }

TEST(join_allowances, an_address_joins_its_burst_and_then_one_a_second) {
  join_allowances joins;
  auto now = join_allowances::clock::now();
  for (int k = 0; k < connections_per_address; ++k) EXPECT_TRUE(joins.take("10.0.0.1", now)) << k;
  EXPECT_FALSE(joins.take("10.0.0.1", now));
  EXPECT_TRUE(joins.take("10.0.0.2", now));
  EXPECT_FALSE(joins.take("10.0.0.1", now + 500ms));
  EXPECT_TRUE(joins.take("10.0.0.1", now + 1s));
}

// A storm of fresh addresses within one second: none has refilled, so no
// sweep forgets any, and each join still costs a few looks at the table
// in all, however large it grows.
TEST(join_allowances, a_crowd_of_fresh_addresses_costs_each_join_a_few_looks) {
  join_allowances joins;
  auto now = join_allowances::clock::now();
  constexpr int crowd = 3 * static_cast<int>(join_allowances::sweep_size);
  for (int k = 0; k < crowd; ++k) ASSERT_TRUE(joins.take(address(k), now + std::chrono::microseconds(k)));
  EXPECT_EQ(joins.size(), static_cast<size_t>(crowd));
  EXPECT_LE(joins.looked_at(), 2LL * crowd);
}

// Addresses that have refilled are forgotten at the next sweep; those
// still refilling are kept with what they have left.
TEST(join_allowances, a_sweep_forgets_refilled_addresses_only) {
  join_allowances joins;
  auto now = join_allowances::clock::now();
  for (int k = 0; k < static_cast<int>(join_allowances::sweep_size) - 1; ++k) joins.take(address(k), now);
  // The crowd has refilled by then; the table is swept at the second take.
  auto later = now + 30s;
  for (int k = 0; k < connections_per_address; ++k) EXPECT_TRUE(joins.take("10.255.0.0", later)) << k;
  EXPECT_EQ(joins.size(), 1u);
  EXPECT_FALSE(joins.take("10.255.0.0", later + 500ms));
}

}  // namespace

#pragma once
// The joins each peer address has left: connections_per_address at once,
// then joins_per_second_per_address. An address whose allowance has
// refilled is as good as new and is forgotten when the table is swept. The
// table is swept when it has grown to twice what the last sweep left (and
// at least to sweep_size), so that a crowd of fresh addresses, none of
// them refilled yet, costs each join a few looks at the table, not a look
// at every address in it.

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "game/rate_allowance.h"

class join_allowances {
 public:
  using clock = rate_allowance::clock;

  // The table is not swept before it holds this many addresses.
  static constexpr std::size_t sweep_size = 4096;

  // Takes one join of the address at now; false when it has none left.
  bool take(const std::string& address, clock::time_point now);

  std::size_t size() const { return table_.size(); }
  // The allowances the sweeps have looked at, in all.
  long long looked_at() const { return looked_at_; }

 private:
  std::unordered_map<std::string, rate_allowance> table_;
  std::size_t next_sweep_ = sweep_size;
  long long looked_at_ = 0;
};

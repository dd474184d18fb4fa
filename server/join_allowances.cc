/*
 * Sweeps the table when due, then charges the join to its address.
 */
#include "server/join_allowances.h"

#include "server/connections.h"

bool join_allowances::take(const std::string& address, clock::time_point now) {
  if (table_.size() >= next_sweep_) {
    looked_at_ += static_cast<long long>(table_.size());
    std::erase_if(table_, [now](const auto& entry) { return entry.second.full(now); });
    // With 3000 kept, the next sweep comes at 6000; with 1000, at 4096.
    next_sweep_ = table_.size() * 2 > sweep_size ? table_.size() * 2 : sweep_size;
  }
  // An address already present keeps what it has left.
  auto entry = table_.try_emplace(address, connections_per_address, joins_per_second_per_address);
  return entry.first->second.take(now);
}

#pragma once
// The share of the log that peers may fill: a line written on a peer's
// behalf is charged to its address, and the lines of one address add at
// most an address's bytes a second to the log beyond its burst, those of
// all addresses at most all's. A line past either is not written but
// counted, and once an interval is over one line says how many went
// unwritten, from how many addresses. The connection events' lines and the
// lines of players' commands each have a share of their own.

#include <chrono>
#include <string>
#include <unordered_map>

#include "game/rate_allowance.h"
#include "string2.h"

namespace log_shares {

using clock = std::chrono::steady_clock;

inline constexpr int count_interval_seconds = 10;

struct bounds {
  double address_burst_bytes;
  double address_bytes_per_second;
  double all_burst_bytes;
  double all_bytes_per_second;
  // What the lines are, in the count of those not written ("about
  // connections").
  const char* lines_of;
};

// Bytes that may be written: a burst at most, refilled as time passes.
using byte_budget = rate_allowance;

class limiter {
 public:
  explicit limiter(const bounds& limits);

  // Writes the text as log lines when the address's share and all's allow
  // it, and says so; counts it otherwise.
  bool write(const std::string& address, const string2& text, clock::time_point now);
  // Whether the address has nothing the limiter needs to remember.
  bool forgettable(const std::string& address, clock::time_point now) const;

  // Writes the count of unwritten lines once its interval is over at now.
  void write_counts(clock::time_point now);
  // The time the count is due, or false when none is.
  bool next_count_time(clock::time_point& when) const;
  // Writes the count at once (the server shuts down).
  void write_all_counts();
  // Forgets everything (the unit tests start each case afresh).
  void forget_all();

 private:
  struct address_share {
    byte_budget budget;
    // Whether a line of the address went unwritten in the current interval.
    bool silenced = false;
  };
  void prune(clock::time_point now);

  bounds limits_;
  std::unordered_map<std::string, address_share> by_address_;
  size_t addresses_after_last_prune_ = 0;
  byte_budget all_budget_;
  long unwritten_lines_ = 0;
  long unwritten_addresses_ = 0;
  clock::time_point unwritten_until_;
};

}  // namespace log_shares

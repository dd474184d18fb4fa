#pragma once
// The log lines a player's line causes: the line as received, what its
// command logs (a set-up run, a design refused, its output lost). While
// the line runs, every log line passes the log's gate here and is charged
// to the share of the player's address: at most address_log_bytes_per_second
// from one address beyond a burst of address_log_burst_bytes, and
// all_log_bytes_per_second from all players beyond all_log_burst_bytes.
// A line past either is counted, not written, and one line every 10
// seconds says how many went unwritten (as for the connection events,
// whose lines have a share of their own). Both kinds pass the shares they
// have in common (log_shares.h): one host adds no more than 10 kB to the
// log in any second, all hosts together no more than 100 kB. The game's own lines pass the gate too,
// and are charged to the common share.

#include <string>

#include "server/log_shares.h"

namespace player_log {

using clock = log_shares::clock;

inline constexpr double address_log_bytes_per_second = 5 * 1000;
inline constexpr double address_log_burst_bytes = 8 * 1000;
inline constexpr double all_log_bytes_per_second = 40 * 1000;
inline constexpr double all_log_burst_bytes = 20 * 1000;

// Sets the log's gate; called once at the start.
void install();

// While it lives, every log line is the doing of the player of the address.
class cause {
 public:
  explicit cause(const std::string& address);
  ~cause();
  cause(const cause&) = delete;
  cause& operator=(const cause&) = delete;

 private:
  std::string previous_;
  bool had_previous_;
};

// Writes the count of unwritten lines once its interval is over.
void write_counts(clock::time_point now = clock::now());
// The time the count is due, or false when none is.
bool next_count_time(clock::time_point& when);
// Writes the count at once (the server shuts down).
void write_all_counts();
// Forgets everything (the unit tests start each case afresh).
void forget_all();

}  // namespace player_log

#pragma once
// The log lines of connection events: a connection accepted, named, asked
// who it is, refused, dropped, closed. Anybody can cause these by the
// thousand a second without sending a line, so every one of them passes one
// rule here:
// - a line that repeats one its address caused within the last
//   repeat_interval_seconds is counted, not written; the count is written
//   once that interval is over, as the line with " (and N more times within
//   10 seconds)";
// - the lines of one address add at most address_log_bytes_per_second to
//   the log, and a burst of address_log_burst_bytes, those of all
//   addresses all_log_bytes_per_second and all_log_burst_bytes, and with
//   the lines players' commands cause, at most the common shares of
//   log_shares.h (so that no second adds more than 10 kB from one address
//   and 100 kB in all); a line
//   past any is counted, and once an interval is over one line says how
//   many went unwritten, from how many addresses.

#include <chrono>
#include <string>

#include "string2.h"

namespace connection_log {

using clock = std::chrono::steady_clock;

inline constexpr int repeat_interval_seconds = 10;
inline constexpr int address_log_bytes_per_second = 5 * 1000;
inline constexpr int all_log_bytes_per_second = 60 * 1000;
inline constexpr int address_log_burst_bytes = 5 * 1000;
inline constexpr int all_log_burst_bytes = 20 * 1000;

// Logs the text of an event that the peer address caused, by the rule
// ("" for a connection whose address is not known).
void log_event(const std::string& address, const string2& text, clock::time_point now = clock::now());

// Writes the counts of the intervals that are over at now.
void write_counts(clock::time_point now = clock::now());
// The time the next count is due, or false when none is.
bool next_count_time(clock::time_point& when);
// Writes every count at once, whether its interval is over or not (the
// server shuts down).
void write_all_counts();

// Forgets everything (the unit tests start each case afresh).
void forget_all();

}  // namespace connection_log

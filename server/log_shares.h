#pragma once
// The share of the log that peers may fill: a line written on a peer's
// behalf is charged to its address, and the lines of one address add at
// most an address's bytes a second to the log beyond its burst, those of
// all addresses at most all's. A line past either is not written but
// counted, and once an interval is over one line says how many went
// unwritten, from how many addresses. The connection events' lines and the
// lines of players' commands each have a share of their own.
//
// Every line written on a peer's behalf, of whichever kind, passes two
// shares more that all kinds have in common: its address's, which lets the
// address's lines add at most address_log_bytes in any second, and that of
// all addresses, which holds a burst and refills at its rate, so that in
// any second it lets through at most the two together, all_log_bytes. The
// game's own lines are charged to the latter too, never refused: peers'
// lines yield to them.

#include <chrono>
#include <deque>
#include <string>
#include <unordered_map>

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

// Bytes that may be written: a burst at most, refilled as time passes. A
// charge that does not fit may still be taken (the game's own lines): the
// budget owes it, and takes nothing more until it is paid off.
class byte_budget {
 public:
  byte_budget(double burst, double per_second) : burst_(burst), per_second_(per_second), level_(burst) {}
  bool fits(double bytes, clock::time_point now) const { return level_at(now) >= bytes; }
  void take(double bytes, clock::time_point now);
  bool full(clock::time_point now) const { return level_at(now) >= burst_; }

 private:
  double level_at(clock::time_point now) const;
  double burst_;
  double per_second_;
  double level_;
  clock::time_point measured_{};
  bool used_ = false;
};

// The log may grow by at most log_goal_bytes in any second, whatever the
// peers do. The common share is a burst and a rate, at most all_log_bytes
// in any second, window by window however it is cut: a fifth below the
// goal, which leaves the game's own lines (the counts of lines not
// written, the game's notes, the stop) their room within it.
inline constexpr double log_goal_bytes = 100 * 1000;
inline constexpr double all_log_burst_bytes = 20 * 1000;
inline constexpr double all_log_bytes_per_second = 60 * 1000;
inline constexpr double all_log_bytes = all_log_burst_bytes + all_log_bytes_per_second;

// The lines of one address, of whichever kind, add at most
// address_log_bytes to the log in any second, however the second is cut:
// the kinds' shares of the address are each less, and together more. The
// bytes written within the last second are held line by line, so that an
// address that keeps to it may use it all, every second.
inline constexpr double address_log_bytes = 10 * 1000;

// The bytes written within the last second, of which there may be at most
// a given number.
class byte_window {
 public:
  explicit byte_window(double most) : most_(most) {}
  bool fits(double bytes, clock::time_point now);
  void take(double bytes, clock::time_point now);
  // Whether nothing was written within the last second.
  bool empty(clock::time_point now) const;

 private:
  struct written {
    clock::time_point when;
    double bytes;
  };
  // Forgets what was written a second or more before now.
  void pass_to(clock::time_point now);
  double most_;
  double held_ = 0;
  std::deque<written> written_;
};

// What a log line is charged besides its text: the time, " :: " and the
// line end. A text of several lines is charged it for each.
inline constexpr double line_overhead_bytes = 19 + 4 + 1;
// What the log grows by for the text: each of its lines with the overhead.
double logged_bytes(const char* text);

// Charges a line the game writes of its own to the common share.
void charge_own_line(const char* text, clock::time_point now);
// Writes a line past every share, charged as the game's own.
void write_own_line(const string2& text, clock::time_point now);
// The game has started and begins to serve: what it wrote while it
// started (the trace of a landscape of many maps may be more than the
// share holds) is behind it, and no peer's first lines yield to it.
void begin_serving();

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
  void write_all_counts(clock::time_point now = clock::now());
  // Forgets everything, the common share too (the unit tests start each
  // case afresh).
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

#include "server/connection_log.h"

#include <cstring>
#include <deque>
#include <unordered_map>

#include "lib/log_line.h"
#include "server/log_shares.h"

namespace connection_log {

namespace {

constexpr auto repeat_interval = std::chrono::seconds(repeat_interval_seconds);

log_shares::limiter shares({address_log_burst_bytes, address_log_bytes_per_second, all_log_burst_bytes,
                            all_log_bytes_per_second, "about connections"});

struct repeated_line {
  clock::time_point until;
  long more = 0;
};

// The lines of an address written within their interval, by text.
std::unordered_map<std::string, std::unordered_map<std::string, repeated_line>> by_address;
size_t addresses_after_last_prune = 0;
constexpr size_t fewest_addresses_to_prune = 4096;

// The lines whose interval runs, in the order the intervals end.
struct interval_end {
  clock::time_point when;
  std::string address;
  std::string text;
};
std::deque<interval_end> intervals;

// An address with no line in its interval is forgotten when the table has
// grown.
void prune() {
  if (by_address.size() < fewest_addresses_to_prune || by_address.size() < 2 * addresses_after_last_prune) return;
  std::erase_if(by_address, [](auto& entry) { return entry.second.empty(); });
  addresses_after_last_prune = by_address.size();
}

// The interval of the oldest line is over: its count, if any, is written.
void end_oldest_interval(clock::time_point now) {
  interval_end ending = std::move(intervals.front());
  intervals.pop_front();
  auto address = by_address.find(ending.address);
  if (address == by_address.end()) return;
  auto line = address->second.find(ending.text);
  // Gone, or written anew after its interval.
  if (line == address->second.end() || line->second.until != ending.when) return;
  long more = line->second.more;
  address->second.erase(line);
  if (more == 0) return;
  // The count stands on the line itself, after a line end the text had.
  while (!ending.text.empty() && ending.text.back() == '\n') ending.text.pop_back();
  (void)shares.write(ending.address,
                       string2(ending.text.c_str()) +
                           string2().form(" (and %ld more time%s within %d seconds)", more, more == 1 ? "" : "s",
                                          repeat_interval_seconds),
                       now);
}

}  // namespace

void log_event(const std::string& address, const string2& text, clock::time_point now) {
  write_counts(now);
  if (by_address.try_emplace(address).second) prune();
  auto& recent = by_address[address];
  auto line = recent.find(text.text);
  if (line != recent.end()) {
    ++line->second.more;
    return;
  }
  // Only a line written is remembered: one past the budgets is counted as
  // such, and its repetitions are too.
  if (!shares.write(address, text, now)) return;
  clock::time_point until = now + repeat_interval;
  recent.emplace(text.text, repeated_line{until, 0});
  intervals.push_back({until, address, text.text});
}

void write_counts(clock::time_point now) {
  while (!intervals.empty() && intervals.front().when <= now) end_oldest_interval(now);
  shares.write_counts(now);
}

bool next_count_time(clock::time_point& when) {
  bool any = false;
  if (!intervals.empty()) {
    when = intervals.front().when;
    any = true;
  }
  clock::time_point count_due;
  if (shares.next_count_time(count_due) && (!any || count_due < when)) {
    when = count_due;
    any = true;
  }
  return any;
}

void write_all_counts() {
  auto now = clock::now();
  while (!intervals.empty()) end_oldest_interval(now);
  shares.write_all_counts();
}

void forget_all() {
  by_address.clear();
  addresses_after_last_prune = 0;
  intervals.clear();
  shares.forget_all();
}

}  // namespace connection_log

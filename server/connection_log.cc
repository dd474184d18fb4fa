#include "server/connection_log.h"

#include <cstring>
#include <deque>
#include <unordered_map>

#include "lib/log_line.h"

namespace connection_log {

namespace {

constexpr auto repeat_interval = std::chrono::seconds(repeat_interval_seconds);
// What a log line adds besides its text: the time, " :: " and the line end.
constexpr double line_overhead_bytes = 19 + 4 + 1;

// Bytes that may be written: a burst at most, refilled as time passes.
class byte_budget {
 public:
  byte_budget(double burst, double per_second) : burst_(burst), per_second_(per_second), level_(burst) {}
  bool take(double bytes, clock::time_point now) {
    level_ = level_at(now);
    if (now > measured_) measured_ = now;
    if (level_ < bytes) return false;
    level_ -= bytes;
    return true;
  }
  bool full(clock::time_point now) const { return level_at(now) >= burst_; }

 private:
  double level_at(clock::time_point now) const {
    if (measured_ == clock::time_point() || now <= measured_) return level_;
    double level = level_ + std::chrono::duration<double>(now - measured_).count() * per_second_;
    return level < burst_ ? level : burst_;
  }
  double burst_;
  double per_second_;
  double level_;
  clock::time_point measured_;
};

struct repeated_line {
  clock::time_point until;
  long more = 0;
};

struct address_state {
  byte_budget budget{address_log_burst_bytes, address_log_bytes_per_second};
  // The lines written within their interval, by text.
  std::unordered_map<std::string, repeated_line> recent;
  // Whether a line of the address went unwritten in the current interval of
  // the unwritten lines.
  bool silenced = false;
};

std::unordered_map<std::string, address_state> by_address;
size_t addresses_after_last_prune = 0;
constexpr size_t fewest_addresses_to_prune = 4096;
byte_budget all_budget{all_log_burst_bytes, all_log_bytes_per_second};

// The lines whose interval runs, in the order the intervals end.
struct interval_end {
  clock::time_point when;
  std::string address;
  std::string text;
};
std::deque<interval_end> intervals;

// The lines that went unwritten for want of budget, since the time given.
long unwritten_lines = 0;
long unwritten_addresses = 0;
clock::time_point unwritten_until;

// An address with no line in its interval and its budget refilled is as
// good as new, and is forgotten when the table has grown.
void prune(clock::time_point now) {
  if (by_address.size() < fewest_addresses_to_prune || by_address.size() < 2 * addresses_after_last_prune) return;
  std::erase_if(by_address, [now](auto& entry) {
    return entry.second.recent.empty() && !entry.second.silenced && entry.second.budget.full(now);
  });
  addresses_after_last_prune = by_address.size();
}

// Writes the line when both the address's budget and the whole log's allow
// it, and says so; counts it otherwise.
bool write_within_budgets(address_state& state, const string2& text, clock::time_point now) {
  double bytes = static_cast<double>(strlen(text.text)) + line_overhead_bytes;
  if (state.budget.take(bytes, now) && all_budget.take(bytes, now)) {
    log_text(text);
    return true;
  }
  if (unwritten_lines == 0) unwritten_until = now + repeat_interval;
  ++unwritten_lines;
  if (!state.silenced) {
    state.silenced = true;
    ++unwritten_addresses;
  }
  return false;
}

void write_unwritten_count() {
  if (unwritten_lines == 0) return;
  log_text(string2().form("%ld log lines about connections from %ld address%s not written within %d seconds: more "
                          "than the log takes",
                          unwritten_lines, unwritten_addresses, unwritten_addresses == 1 ? "" : "es",
                          repeat_interval_seconds));
  unwritten_lines = 0;
  unwritten_addresses = 0;
  for (auto& entry : by_address) entry.second.silenced = false;
}

// The interval of the oldest line is over: its count, if any, is written.
void end_oldest_interval(clock::time_point now) {
  interval_end ending = std::move(intervals.front());
  intervals.pop_front();
  auto address = by_address.find(ending.address);
  if (address == by_address.end()) return;
  auto line = address->second.recent.find(ending.text);
  // Gone, or written anew after its interval.
  if (line == address->second.recent.end() || line->second.until != ending.when) return;
  long more = line->second.more;
  address->second.recent.erase(line);
  if (more == 0) return;
  // The count stands on the line itself, after a line end the text had.
  while (!ending.text.empty() && ending.text.back() == '\n') ending.text.pop_back();
  (void)write_within_budgets(address->second,
                       string2(ending.text.c_str()) +
                           string2().form(" (and %ld more time%s within %d seconds)", more, more == 1 ? "" : "s",
                                          repeat_interval_seconds),
                       now);
}

}  // namespace

void log_event(const std::string& address, const string2& text, clock::time_point now) {
  write_counts(now);
  if (by_address.try_emplace(address).second) prune(now);
  address_state& state = by_address[address];
  auto line = state.recent.find(text.text);
  if (line != state.recent.end()) {
    ++line->second.more;
    return;
  }
  // Only a line written is remembered: one past the budgets is counted as
  // such, and its repetitions are too.
  if (!write_within_budgets(state, text, now)) return;
  clock::time_point until = now + repeat_interval;
  state.recent.emplace(text.text, repeated_line{until, 0});
  intervals.push_back({until, address, text.text});
}

void write_counts(clock::time_point now) {
  while (!intervals.empty() && intervals.front().when <= now) end_oldest_interval(now);
  if (unwritten_lines > 0 && unwritten_until <= now) write_unwritten_count();
}

bool next_count_time(clock::time_point& when) {
  bool any = false;
  if (!intervals.empty()) {
    when = intervals.front().when;
    any = true;
  }
  if (unwritten_lines > 0 && (!any || unwritten_until < when)) {
    when = unwritten_until;
    any = true;
  }
  return any;
}

void write_all_counts() {
  auto now = clock::now();
  while (!intervals.empty()) end_oldest_interval(now);
  write_unwritten_count();
}

void forget_all() {
  by_address.clear();
  addresses_after_last_prune = 0;
  all_budget = byte_budget(all_log_burst_bytes, all_log_bytes_per_second);
  intervals.clear();
  unwritten_lines = 0;
  unwritten_addresses = 0;
}

}  // namespace connection_log

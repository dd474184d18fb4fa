#include "server/log_shares.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "lib/log_line.h"

namespace log_shares {

namespace {

constexpr size_t fewest_addresses_to_prune = 4096;


// The share all kinds of lines have in common.
byte_budget all_logged(all_log_burst_bytes, all_log_bytes_per_second);

// The share of each address that all kinds of lines have in common. An
// address is put in when a line of its is written (not for every line
// refused, in a storm from many addresses); one that wrote nothing within
// the last second is as good as new, and is forgotten when the table has
// grown.
std::unordered_map<std::string, byte_window> by_address;
size_t addresses_after_last_prune = 0;

void prune_addresses(clock::time_point now) {
  if (by_address.size() < fewest_addresses_to_prune || by_address.size() < 2 * addresses_after_last_prune) return;
  std::erase_if(by_address, [now](auto& entry) { return entry.second.empty(now); });
  addresses_after_last_prune = by_address.size();
}

bool address_fits(const std::string& address, double bytes, clock::time_point now) {
  auto found = by_address.find(address);
  return found == by_address.end() ? bytes <= address_log_bytes : found->second.fits(bytes, now);
}

void charge_address(const std::string& address, double bytes, clock::time_point now) {
  // A new address may be pruned at once with the others as good as new:
  // it is put in again.
  if (by_address.try_emplace(address, address_log_bytes).second) prune_addresses(now);
  by_address.try_emplace(address, address_log_bytes).first->second.take(bytes, now);
}

void forget_common_share() {
  all_logged = byte_budget(all_log_burst_bytes, all_log_bytes_per_second);
  by_address.clear();
  addresses_after_last_prune = 0;
}

}  // namespace

double logged_bytes(const char* text) {
  // As the log writes it: line ends at the end of the text give no empty
  // line; every line within it has a time of its own.
  size_t length = strlen(text);
  while (length > 0 && text[length - 1] == '\n') --length;
  size_t lines = 1 + static_cast<size_t>(std::count(text, text + length, '\n'));
  return static_cast<double>(length) + static_cast<double>(lines) * line_overhead_bytes - static_cast<double>(lines - 1);
}

double byte_budget::level_at(clock::time_point now) const {
  if (!used_) return burst_;
  double seconds = now > measured_ ? std::chrono::duration<double>(now - measured_).count() : 0;
  return std::min(burst_, level_ + per_second_ * seconds);
}

void byte_budget::take(double bytes, clock::time_point now) {
  level_ = level_at(now) - bytes;
  if (!used_ || now > measured_) measured_ = now;
  used_ = true;
}

void byte_window::pass_to(clock::time_point now) {
  while (!written_.empty() && now - written_.front().when >= std::chrono::seconds(1)) {
    held_ -= written_.front().bytes;
    written_.pop_front();
  }
  if (written_.empty()) held_ = 0;
}

bool byte_window::fits(double bytes, clock::time_point now) {
  pass_to(now);
  return held_ + bytes <= most_;
}

void byte_window::take(double bytes, clock::time_point now) {
  pass_to(now);
  written_.push_back({now, bytes});
  held_ += bytes;
}

bool byte_window::empty(clock::time_point now) const {
  return written_.empty() || now - written_.back().when >= std::chrono::seconds(1);
}

void charge_own_line(const char* text, clock::time_point now) { all_logged.take(logged_bytes(text), now); }

void begin_serving() { forget_common_share(); }

void write_own_line(const string2& text, clock::time_point now) {
  charge_own_line(text.text, now);
  log_text_ungated(text);
}

limiter::limiter(const bounds& limits)
    : limits_(limits), all_budget_(limits.all_burst_bytes, limits.all_bytes_per_second) {}

// An address whose budget has refilled and that went unwritten in no
// interval is as good as new, and is forgotten when the table has grown.
void limiter::prune(clock::time_point now) {
  if (by_address_.size() < fewest_addresses_to_prune || by_address_.size() < 2 * addresses_after_last_prune_) return;
  std::erase_if(by_address_, [now](auto& entry) { return !entry.second.silenced && entry.second.budget.full(now); });
  addresses_after_last_prune_ = by_address_.size();
}

bool limiter::forgettable(const std::string& address, clock::time_point now) const {
  auto found = by_address_.find(address);
  return found == by_address_.end() || (!found->second.silenced && found->second.budget.full(now));
}

bool limiter::write(const std::string& address, const string2& text, clock::time_point now) {
  write_counts(now);
  const address_share fresh{byte_budget(limits_.address_burst_bytes, limits_.address_bytes_per_second)};
  // A new address may be pruned at once with the others as good as new:
  // it is put in again.
  if (by_address_.try_emplace(address, fresh).second) prune(now);
  address_share& share = by_address_.try_emplace(address, fresh).first->second;
  double bytes = logged_bytes(text.text);
  if (share.budget.fits(bytes, now) && all_budget_.fits(bytes, now) && all_logged.fits(bytes, now) &&
      address_fits(address, bytes, now)) {
    for (byte_budget* budget : {&share.budget, &all_budget_, &all_logged}) budget->take(bytes, now);
    charge_address(address, bytes, now);
    log_text_ungated(text);
    return true;
  }
  if (unwritten_lines_ == 0) unwritten_until_ = now + std::chrono::seconds(count_interval_seconds);
  ++unwritten_lines_;
  if (!share.silenced) {
    share.silenced = true;
    ++unwritten_addresses_;
  }
  return false;
}

void limiter::write_all_counts(clock::time_point now) {
  if (unwritten_lines_ == 0) return;
  write_own_line(string2().form(
      "%ld log lines %s from %ld address%s not written within %d seconds: more than the log takes", unwritten_lines_,
      limits_.lines_of, unwritten_addresses_, unwritten_addresses_ == 1 ? "" : "es", count_interval_seconds),
                 now);
  unwritten_lines_ = 0;
  unwritten_addresses_ = 0;
  for (auto& entry : by_address_) entry.second.silenced = false;
}

void limiter::write_counts(clock::time_point now) {
  if (unwritten_lines_ > 0 && unwritten_until_ <= now) write_all_counts(now);
}

bool limiter::next_count_time(clock::time_point& when) const {
  if (unwritten_lines_ == 0) return false;
  when = unwritten_until_;
  return true;
}

void limiter::forget_all() {
  by_address_.clear();
  addresses_after_last_prune_ = 0;
  all_budget_ = byte_budget(limits_.all_burst_bytes, limits_.all_bytes_per_second);
  unwritten_lines_ = 0;
  unwritten_addresses_ = 0;
  forget_common_share();
}

}  // namespace log_shares

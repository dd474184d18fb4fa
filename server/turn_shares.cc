#include "server/turn_shares.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include <unordered_map>

namespace turn_shares {

namespace {

// How fast a cost fades: by a factor e each second.
constexpr double fading_seconds = 1.0;

// What one sender's lines have cost, each cost fading with its age. Every
// sum fades alike, so that a player's part of the whole changes only as
// costs are added: one that has used more than its part waits until the
// others' lines have cost enough to make it up, which takes as long as its
// part of the server needs to pay for its own lines, and no longer. (A sum
// of the last second alone would make it wait until its costs were a
// second old, and then let its lines come in a cluster again.)
class cost_window {
 public:
  void add(clock::time_point now, long long nanoseconds) {
    if (now < last_) {
      // Noted late: faded by its age.
      sum_ += static_cast<double>(nanoseconds) * fading(last_ - now);
      return;
    }
    fade_to(now);
    sum_ += static_cast<double>(nanoseconds);
  }
  double spent(clock::time_point now) {
    fade_to(now);
    return sum_;
  }
  // Less than a nanosecond is left.
  bool empty() const { return sum_ < 1; }

 private:
  static double fading(clock::duration age) {
    return std::exp(-std::chrono::duration<double>(age).count() / fading_seconds);
  }
  void fade_to(clock::time_point now) {
    if (now <= last_) return;
    sum_ *= fading(now - last_);
    last_ = now;
  }
  double sum_ = 0;
  clock::time_point last_{};
};

cost_window total;
std::unordered_map<int, cost_window> by_player;
std::unordered_map<std::string, cost_window> by_address;
// Senders whose costs have faded away are forgotten now and then: once
// there have been as many charges since the last sweep as there are
// senders (and at least charges_per_sweep), so that a crowd of fresh
// addresses costs each charge a few looks, however many it holds.
long long charges_since_sweep = 0;
constexpr long long charges_per_sweep = 4096;
long long windows_swept = 0;

template <typename Key>
void sweep(std::unordered_map<Key, cost_window>& windows, clock::time_point now) {
  for (auto entry = windows.begin(); entry != windows.end();) {
    entry->second.spent(now);
    entry = entry->second.empty() ? windows.erase(entry) : std::next(entry);
  }
}

}  // namespace

long long thread_processor_nanoseconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void charge(int serial, const std::string& address, long long nanoseconds, clock::time_point now) {
  if (nanoseconds < 0) nanoseconds = 0;
  total.add(now, nanoseconds);
  by_player[serial].add(now, nanoseconds);
  by_address[address].add(now, nanoseconds);
  long long senders = static_cast<long long>(by_player.size() + by_address.size());
  if (++charges_since_sweep < std::max(charges_per_sweep, senders)) return;
  charges_since_sweep = 0;
  windows_swept += senders;
  sweep(by_player, now);
  sweep(by_address, now);
}

void leave(int serial) { by_player.erase(serial); }

std::vector<bool> within_shares(const std::vector<contender>& contenders, clock::time_point now) {
  // The sums fade apart by rounding: the whole is taken a little larger, so
  // that the contender that spent least is always within.
  double spent = total.spent(now) * (1 + 1e-9);
  // The addresses with a player waiting, and how many of their players wait.
  std::unordered_map<std::string, double> waiting_at;
  for (const contender& c : contenders) ++waiting_at[c.address];
  double addresses = static_cast<double>(waiting_at.size());

  auto spent_by = [now](auto& windows, const auto& key) {
    auto found = windows.find(key);
    return found == windows.end() ? 0.0 : found->second.spent(now);
  };
  std::vector<bool> within;
  within.reserve(contenders.size());
  for (const contender& c : contenders) {
    // A share is spent / addresses for the address, and that divided by
    // the players waiting there for one of them; compared multiplied out,
    // so that no rounding can put every contender over its share.
    double players = waiting_at[c.address];
    bool address_within = spent_by(by_address, c.address) * addresses <= spent;
    bool player_within = spent_by(by_player, c.serial) * addresses * players <= spent;
    within.push_back(address_within && player_within);
  }
  return within;
}

void forget_all() {
  total = cost_window();
  by_player.clear();
  by_address.clear();
  charges_since_sweep = 0;
  windows_swept = 0;
}

long long swept() { return windows_swept; }

std::size_t senders_held() { return by_player.size() + by_address.size(); }

}  // namespace turn_shares

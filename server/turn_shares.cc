#include "server/turn_shares.h"

#include <time.h>

#include <deque>
#include <unordered_map>
#include <utility>

namespace turn_shares {

namespace {

constexpr auto window = std::chrono::seconds(1);

// The costs of one sender's lines in the last second, oldest first.
class cost_window {
 public:
  void add(clock::time_point now, long long nanoseconds) {
    costs_.emplace_back(now, nanoseconds);
    sum_ += nanoseconds;
  }
  long long spent(clock::time_point now) {
    while (!costs_.empty() && costs_.front().first <= now - window) {
      sum_ -= costs_.front().second;
      costs_.pop_front();
    }
    return sum_;
  }
  bool empty() const { return costs_.empty(); }

 private:
  std::deque<std::pair<clock::time_point, long long>> costs_;
  long long sum_ = 0;
};

cost_window total;
std::unordered_map<int, cost_window> by_player;
std::unordered_map<std::string, cost_window> by_address;
// Senders that spent nothing in the last second are forgotten now and then.
int charges_since_sweep = 0;
constexpr int charges_per_sweep = 4096;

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
  if (++charges_since_sweep < charges_per_sweep) return;
  charges_since_sweep = 0;
  sweep(by_player, now);
  sweep(by_address, now);
}

std::vector<bool> within_shares(const std::vector<contender>& contenders, clock::time_point now) {
  long long spent = total.spent(now);
  // The addresses with a player waiting, and how many of their players wait.
  std::unordered_map<std::string, long long> waiting_at;
  for (const contender& c : contenders) ++waiting_at[c.address];
  long long addresses = static_cast<long long>(waiting_at.size());

  auto spent_by = [now](auto& windows, const auto& key) {
    auto found = windows.find(key);
    return found == windows.end() ? 0 : found->second.spent(now);
  };
  std::vector<bool> within;
  within.reserve(contenders.size());
  for (const contender& c : contenders) {
    // A share is spent / addresses for the address, and that divided by
    // the players waiting there for one of them; compared multiplied out,
    // so that no rounding can put every contender over its share.
    long long players = waiting_at[c.address];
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
}

}  // namespace turn_shares

#include "server/news_shares.h"

#include <algorithm>
#include <unordered_map>

namespace news_shares {

namespace {

struct debtor {
  std::string address;
  double owed = 0;
};

// Players who owe something; one that has paid off is forgotten. What the
// players who left still owed, by address, until the rate has paid it: it
// stays the address's, never one player's. What the news of joins and
// leaves owes.
std::unordered_map<int, debtor> debtors;
std::unordered_map<std::string, double> left_owing;
double comings_owed = 0;
clock::time_point paid_to;

// The part of the rate at now of each player that owes, of each address's
// debt left behind, and of the news of joins and leaves: that news takes
// half of the rate while players owe too (those there or those gone), and
// all of it otherwise (it owes or not); the rest is split equally between
// the addresses whose players owe, and the debts left behind by addresses
// none of whose players owe together as one more. An address's part goes
// equally to those of its players that owe and its debt left behind, if
// it has one; the part of the debts left behind alone goes equally to
// their addresses. No address takes more than one part, however its
// players come and go.
struct shares {
  std::unordered_map<int, double> of_player;
  std::unordered_map<std::string, double> of_left;
  double of_comings = 0;
};
shares rates() {
  std::unordered_map<std::string, int> owing_at;
  for (const auto& [serial, d] : debtors) ++owing_at[d.address];
  size_t left_alone = 0;
  for (const auto& [address, owed] : left_owing) left_alone += owing_at.count(address) == 0 ? 1 : 0;
  size_t parties = owing_at.size() + (left_alone == 0 ? 0 : 1);
  shares rate;
  rate.of_comings = parties == 0 ? news_bytes_per_second : news_bytes_per_second / 2;
  double for_players = comings_owed > 0 ? news_bytes_per_second - rate.of_comings : news_bytes_per_second;
  double per_party = for_players / static_cast<double>(std::max<size_t>(parties, 1));
  // Those that owe at each address: its players, and its debt left behind.
  auto owing_parts = [&](const std::string& address) {
    return static_cast<double>(owing_at[address] + (left_owing.count(address) == 0 ? 0 : 1));
  };
  for (const auto& [serial, d] : debtors) rate.of_player[serial] = per_party / owing_parts(d.address);
  for (const auto& [address, owed] : left_owing) {
    rate.of_left[address] =
        owing_at.count(address) == 0 ? per_party / static_cast<double>(left_alone) : per_party / owing_parts(address);
  }
  return rate;
}

// The rates of the last payment.
shares paid_rates;

// Pays off what the time since the last payment allows, at the rates of now.
void pay(clock::time_point now) {
  // Paid at most every 20 ms: asked for every player in every pass, and a
  // storm from many addresses leaves thousands of them owing.
  if (now < paid_to + std::chrono::milliseconds(20)) return;
  double seconds = std::chrono::duration<double>(now - paid_to).count();
  paid_to = now;
  if (debtors.empty() && left_owing.empty() && comings_owed <= 0) return;
  paid_rates = rates();
  shares& rate = paid_rates;
  for (auto entry = debtors.begin(); entry != debtors.end();) {
    entry->second.owed -= rate.of_player[entry->first] * seconds;
    entry = entry->second.owed <= 0 ? debtors.erase(entry) : std::next(entry);
  }
  for (auto entry = left_owing.begin(); entry != left_owing.end();) {
    entry->second -= rate.of_left[entry->first] * seconds;
    entry = entry->second <= 0 ? left_owing.erase(entry) : std::next(entry);
  }
  comings_owed = std::max(0.0, comings_owed - rate.of_comings * seconds);
}

// When a debt of owed, paid at the rate, is down to burst.
clock::time_point paid_down_to(double owed, double burst, double rate, clock::time_point now) {
  if (owed <= burst) return now;
  auto wait = std::chrono::duration<double>((owed - burst) / rate);
  return now + std::chrono::duration_cast<clock::duration>(wait) + std::chrono::milliseconds(1);
}

// The rate a debt is paid at, as of the last payment, or of now when it
// was not owed then.
double rate_of_player(int serial) {
  auto known = paid_rates.of_player.find(serial);
  return known != paid_rates.of_player.end() ? known->second : rates().of_player[serial];
}
double rate_of_left(const std::string& address) {
  auto known = paid_rates.of_left.find(address);
  return known != paid_rates.of_left.end() ? known->second : rates().of_left[address];
}

}  // namespace

void charge(int serial, const std::string& address, std::size_t bytes, clock::time_point now) {
  pay(now);
  if (bytes == 0) return;
  debtor& d = debtors[serial];
  d.address = address;
  d.owed += static_cast<double>(bytes);
}

bool within(int serial, const std::string& address, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  if (found != debtors.end() && found->second.owed > news_burst) return false;
  auto left = left_owing.find(address);
  return left == left_owing.end() || left->second <= news_burst;
}

clock::time_point next_within(int serial, const std::string& address, clock::time_point now) {
  pay(now);
  clock::time_point at = now;
  auto found = debtors.find(serial);
  if (found != debtors.end()) at = paid_down_to(found->second.owed, news_burst, rate_of_player(serial), now);
  auto left = left_owing.find(address);
  if (left != left_owing.end()) at = std::max(at, paid_down_to(left->second, news_burst, rate_of_left(address), now));
  return at;
}

void leave(int serial, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  if (found == debtors.end()) return;
  left_owing[found->second.address] += found->second.owed;
  debtors.erase(found);
}

void charge_comings(std::size_t bytes, clock::time_point now) {
  pay(now);
  comings_owed += static_cast<double>(bytes);
}

bool comings_within(clock::time_point now, double room) {
  pay(now);
  return comings_owed <= comings_burst - room;
}

clock::time_point next_comings_within(clock::time_point now, double room) {
  pay(now);
  // The rate of the last payment counted the news of joins and leaves as
  // owing only if it did then.
  return paid_down_to(comings_owed, comings_burst - room, rates().of_comings, now);
}

void forget_all() {
  debtors.clear();
  left_owing.clear();
  comings_owed = 0;
  paid_rates = shares();
  paid_to = clock::time_point();
}

}  // namespace news_shares

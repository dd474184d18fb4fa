#include "server/news_shares.h"

#include <algorithm>
#include <unordered_map>

namespace news_shares {

namespace {

struct debtor {
  std::string address;
  double owed = 0;
};

// Players who owe something, and addresses that owe for their players'
// joins and leaves; one that has paid off is forgotten.
std::unordered_map<int, debtor> debtors;
std::unordered_map<std::string, double> address_debts;
double address_debts_total = 0;
clock::time_point paid_to;

// The part of the rate at now of each player that owes, and of each
// address that owes itself: the rate split equally between the addresses
// that owe, and each address's part equally between those of it that owe.
struct shares {
  std::unordered_map<int, double> of_player;
  std::unordered_map<std::string, double> of_address;
};
shares rates() {
  std::unordered_map<std::string, int> owing_at;
  for (const auto& [serial, d] : debtors) ++owing_at[d.address];
  for (const auto& [address, owed] : address_debts) ++owing_at[address];
  shares rate;
  double per_address = news_bytes_per_second / static_cast<double>(std::max<size_t>(owing_at.size(), 1));
  for (const auto& [serial, d] : debtors) rate.of_player[serial] = per_address / owing_at[d.address];
  for (const auto& [address, owed] : address_debts) rate.of_address[address] = per_address / owing_at[address];
  return rate;
}

// The rates of the last payment.
shares paid_rates;

// Pays off what the time since the last payment allows, at the rates of now.
void pay(clock::time_point now) {
  // Paid at most every 20 ms: asked for every player in every pass and for
  // every connection, and a storm from many addresses leaves thousands of
  // them owing.
  if (now < paid_to + std::chrono::milliseconds(20)) return;
  double seconds = std::chrono::duration<double>(now - paid_to).count();
  paid_to = now;
  if (debtors.empty() && address_debts.empty()) return;
  paid_rates = rates();
  shares& rate = paid_rates;
  for (auto entry = debtors.begin(); entry != debtors.end();) {
    entry->second.owed -= rate.of_player[entry->first] * seconds;
    entry = entry->second.owed <= 0 ? debtors.erase(entry) : std::next(entry);
  }
  address_debts_total = 0;
  for (auto entry = address_debts.begin(); entry != address_debts.end();) {
    entry->second -= rate.of_address[entry->first] * seconds;
    if (entry->second <= 0) {
      entry = address_debts.erase(entry);
      continue;
    }
    address_debts_total += entry->second;
    ++entry;
  }
}

}  // namespace

void charge(int serial, const std::string& address, std::size_t bytes, clock::time_point now) {
  pay(now);
  if (bytes == 0) return;
  if (serial == 0) {
    address_debts[address] += static_cast<double>(bytes);
    address_debts_total += static_cast<double>(bytes);
    return;
  }
  debtor& d = debtors[serial];
  d.address = address;
  d.owed += static_cast<double>(bytes);
}

bool within(int serial, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  return found == debtors.end() || found->second.owed <= news_burst;
}

bool joins_within(const std::string& address, clock::time_point now) {
  pay(now);
  auto found = address_debts.find(address);
  if (found == address_debts.end()) return address_debts_total <= most_address_news;
  return found->second <= address_news_burst && address_debts_total <= all_address_news_burst;
}

clock::time_point next_within(int serial, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  if (found == debtors.end() || found->second.owed <= news_burst) return now;
  auto known = paid_rates.of_player.find(serial);
  double rate = known != paid_rates.of_player.end() ? known->second : rates().of_player[serial];
  auto wait = std::chrono::duration<double>((found->second.owed - news_burst) / rate);
  return now + std::chrono::duration_cast<clock::duration>(wait) + std::chrono::milliseconds(1);
}

void forget_all() {
  debtors.clear();
  address_debts.clear();
  address_debts_total = 0;
  paid_rates = shares();
  paid_to = clock::time_point();
}

}  // namespace news_shares

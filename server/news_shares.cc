#include "server/news_shares.h"

#include <algorithm>
#include <unordered_map>

namespace news_shares {

namespace {

struct debtor {
  std::string address;
  double owed = 0;
};

// Players who owe something; one who has paid off is forgotten.
std::unordered_map<int, debtor> debtors;
clock::time_point paid_to;

// Each debtor's part of the rate at now: the rate split equally between
// the addresses that owe, and each address's part equally between its
// players that owe.
std::unordered_map<int, double> rates() {
  std::unordered_map<std::string, int> owing_at;
  for (const auto& [serial, d] : debtors) ++owing_at[d.address];
  std::unordered_map<int, double> rate;
  double per_address = news_bytes_per_second / static_cast<double>(std::max<size_t>(owing_at.size(), 1));
  for (const auto& [serial, d] : debtors) rate[serial] = per_address / owing_at[d.address];
  return rate;
}

// Pays off what the time since the last payment allows, at the rates of now.
void pay(clock::time_point now) {
  // Paid at most once a millisecond: asked for every player in every pass.
  if (now < paid_to + std::chrono::milliseconds(1)) return;
  double seconds = std::chrono::duration<double>(now - paid_to).count();
  paid_to = now;
  if (debtors.empty()) return;
  std::unordered_map<int, double> rate = rates();
  for (auto entry = debtors.begin(); entry != debtors.end();) {
    entry->second.owed -= rate[entry->first] * seconds;
    entry = entry->second.owed <= 0 ? debtors.erase(entry) : std::next(entry);
  }
}

}  // namespace

void charge(int serial, const std::string& address, std::size_t bytes, clock::time_point now) {
  pay(now);
  if (bytes == 0) return;
  debtor& d = debtors[serial];
  d.address = address;
  d.owed += static_cast<double>(bytes);
}

bool within(int serial, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  return found == debtors.end() || found->second.owed <= news_burst;
}

clock::time_point next_within(int serial, clock::time_point now) {
  pay(now);
  auto found = debtors.find(serial);
  if (found == debtors.end() || found->second.owed <= news_burst) return now;
  double rate = rates()[serial];
  auto wait = std::chrono::duration<double>((found->second.owed - news_burst) / rate);
  return now + std::chrono::duration_cast<clock::duration>(wait) + std::chrono::milliseconds(1);
}

void forget_all() {
  debtors.clear();
  paid_to = clock::time_point();
}

}  // namespace news_shares

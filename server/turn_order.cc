/*
 * Ranks waiting players by how long ago they and their addresses last had a turn, both measured on
 * one running counter. Ranking changes nothing: the caller reports each turn taken through
 * served(), and the next order() builds on that. prune() bounds what is remembered, at the price
 * that a forgotten player or address ranks as never served.
 */
#include "server/turn_order.h"

#include <algorithm>
#include <unordered_set>

namespace {

template <typename Key>
long long last_turn(const std::unordered_map<Key, long long>& turns, const Key& key) {
  auto found = turns.find(key);
  return found == turns.end() ? 0 : found->second;
}

// The players remembered beyond those waiting before they are pruned.
constexpr std::size_t remembered_beyond_waiting = 1024;

}  // namespace

std::vector<std::size_t> turn_order::order(const std::vector<turn_shares::contender>& contenders) const {
  // The contenders of each address, by address.
  std::unordered_map<std::string, std::vector<std::size_t>> of_address;
  for (std::size_t k = 0; k < contenders.size(); ++k) of_address[contenders[k].address].push_back(k);
  struct address_turns {
    long long last;
    // Points into of_address, which must not change while these are in use.
    std::vector<std::size_t>* players;
  };
  std::vector<address_turns> addresses;
  addresses.reserve(of_address.size());
  for (auto& [address, players] : of_address) {
    // Ties (players never served) go by their place among the contenders.
    std::stable_sort(players.begin(), players.end(), [&](std::size_t a, std::size_t b) {
      return last_turn(player_turn_, contenders[a].serial) < last_turn(player_turn_, contenders[b].serial);
    });
    addresses.push_back({last_turn(address_turn_, address), &players});
  }
  std::sort(addresses.begin(), addresses.end(), [](const address_turns& a, const address_turns& b) {
    // Addresses never served tie at 0; their first players' positions differ, so the result
    // doesn't depend on the map's hash order.
    return a.last != b.last ? a.last < b.last : a.players->front() < b.players->front();
  });
  std::vector<std::size_t> turns;
  turns.reserve(contenders.size());
  // With c last served at 0, b at 1 and a at 2, and a's players sorted 2, 3, 1, round 0 gives c's,
  // b's and player 2, then rounds 1 and 2 give 3 and 1.
  for (std::size_t round = 0; turns.size() < contenders.size(); ++round) {
    for (const address_turns& a : addresses) {
      if (round < a.players->size()) turns.push_back((*a.players)[round]);
    }
  }
  return turns;
}

void turn_order::served(int serial, const std::string& address) {
  // Counted up first, so that a recorded turn is at least 1 and 0 still means never.
  ++turns_;
  player_turn_[serial] = turns_;
  address_turn_[address] = turns_;
}

void turn_order::prune(const std::vector<turn_shares::contender>& contenders) {
  // With 10 contenders, either map passing 1034 entries prunes both.
  if (player_turn_.size() <= contenders.size() + remembered_beyond_waiting &&
      address_turn_.size() <= contenders.size() + remembered_beyond_waiting) {
    return;
  }
  std::unordered_set<int> serials;
  std::unordered_set<std::string> addresses;
  for (const turn_shares::contender& c : contenders) {
    serials.insert(c.serial);
    addresses.insert(c.address);
  }
  std::erase_if(player_turn_, [&](const auto& entry) { return !serials.contains(entry.first); });
  std::erase_if(address_turn_, [&](const auto& entry) { return !addresses.contains(entry.first); });
}

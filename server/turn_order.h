#pragma once
// The order in which the players with a line waiting take their turns in a
// pass of the main loop: the addresses first, the one whose last turn lies
// furthest back first, and the players of each address likewise; the pass
// takes the first player of each address in that order, then the second of
// each, and so on. So a player whose address has waited longest comes
// first (a bystander asking now and then has its turn at the start of the
// next pass), and one of an address of its own waits for at most one turn
// of each other address, however many players those have.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/turn_shares.h"

class turn_order {
 public:
  // The positions in contenders, in the order of their turns.
  std::vector<std::size_t> order(const std::vector<turn_shares::contender>& contenders) const;
  // Notes that the player of the address has had a turn.
  void served(int serial, const std::string& address);
  // Forgets the players and addresses that are not among contenders once
  // many more are remembered.
  void prune(const std::vector<turn_shares::contender>& contenders);

 private:
  // The count of turns when each player and address last had one; 0:
  // never.
  long long turns_ = 0;
  std::unordered_map<int, long long> player_turn_;
  std::unordered_map<std::string, long long> address_turn_;
};

#pragma once
// What each player's lines have cost the server lately (each cost fading
// by a factor e a second), and who is within its share of that time. The
// main loop takes one line from each player in turn; a player whose lines
// cost more than its share waits, its lines unread, while the others are
// served.
//
// The share is fair between addresses first and then between the players
// of an address: of the processor time spent on lines lately, each
// address with a line waiting may use an equal part, and each of its
// players with a line waiting an equal part of that. So one player sending
// costly lines waits as soon as a bystander has a line, and thirty-two
// players of one address together wait as one player would. Since the
// parts add up to the time spent, at least one player with a line waiting
// is always within its share: nobody waits while the server has nothing
// else to do.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace turn_shares {

using clock = std::chrono::steady_clock;

// The processor time the calling thread has used so far, in nanoseconds:
// what a line cost is the difference around it.
long long thread_processor_nanoseconds();

// Notes what a line of the player (known by its client serial) from the
// address cost, at now.
void charge(int serial, const std::string& address, long long nanoseconds, clock::time_point now);

// The player has left: its own costs are forgotten. Its address's stay,
// and count for the address's next players.
void leave(int serial);

// A player with a line waiting.
struct contender {
  int serial;
  std::string address;
};

// For each contender, whether its player, and its address, have used no
// more than their shares of what was spent up to now.
std::vector<bool> within_shares(const std::vector<contender>& contenders, clock::time_point now);

// Forgets every cost (the unit tests start each case afresh).
void forget_all();

// The players and addresses whose costs are held, and how many of them the
// sweeps that forget faded ones have looked at in all.
std::size_t senders_held();
long long swept();

}  // namespace turn_shares

#pragma once
// How much news each player may cause: the bytes its lines queue for other
// players (what it tells every team, the answers its set-up script sends to
// the teams it names). All players together cause at most
// news_bytes_per_second beyond their bursts, shared fairly between
// addresses first and then between the players of an address, so that the
// news reaching any reader stays well below what a reader at a modest pace
// takes. What a line caused is charged after it ran, in full: a player
// whose charges exceed its burst has its lines wait, unread, until its
// share of the rate has paid them off.

#include <chrono>
#include <cstddef>
#include <string>

namespace news_shares {

using clock = std::chrono::steady_clock;

inline constexpr double news_bytes_per_second = 2048;
// What one player may owe before its lines wait: a set-up script's answers
// to the other teams, a few name changes.
inline constexpr double news_burst = 2048;

// What the players of one address cause by coming and going: every join
// and leave is told to every other team, and a host that connects and
// quits all the time, or many hosts that each do it now and then, would
// flood them. The address itself owes those bytes (serial 0 below), paid
// off from its share of the rate as its players' debts are; while it owes
// more than address_news_burst, or all addresses together owe more than
// all_address_news_burst, no new player is let in from it. An address that
// owes nothing (a newcomer's) is let in while all together owe at most
// most_address_news: hosts that keep coming cannot shut it out, and
// however many fresh addresses come, a reader is never more than that
// behind with the news of joins and leaves.
inline constexpr double address_news_burst = 2048;
inline constexpr double all_address_news_burst = 64 * 1024;
inline constexpr double most_address_news = 1024 * 1024;

// Charges the player (by its client serial) of the address with the bytes
// its line queued for others, at now; serial 0 charges the address itself
// with the news of its players' joins and leaves.
void charge(int serial, const std::string& address, std::size_t bytes, clock::time_point now);

// Whether a new player may join from the address at now.
bool joins_within(const std::string& address, clock::time_point now);

// Whether the player's lines may run at now: it owes no more than its burst.
bool within(int serial, clock::time_point now);

// The time at or after now at which the player will be within, at the
// shares of now.
clock::time_point next_within(int serial, clock::time_point now);

// Forgets every charge (the unit tests start each case afresh).
void forget_all();

}  // namespace news_shares

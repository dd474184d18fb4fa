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
//
// A player's debt ends when it leaves: what it still owed passes to its
// address and stays the address's until the rate has paid it, and every
// player of that address has its lines wait while the address owes more
// than a burst of it, so that nobody owes less for leaving and coming
// again, and players of one address that come, cause news and leave cause
// no more than the address's share of the rate. An address with players
// that owe pays it from its own part, as one more of them; the debts left
// behind by addresses none of whose players owe are paid together as the
// part of one more address, however many they are: a crowd that leaves
// owing takes no more of the rate from the players that stay than one
// address would.

#include <chrono>
#include <cstddef>
#include <string>

namespace news_shares {

using clock = std::chrono::steady_clock;

inline constexpr double news_bytes_per_second = 2048;
// What one player may owe before its lines wait: a set-up script's answers
// to the other teams, a few name changes.
inline constexpr double news_burst = 2048;

// The news of players joining and leaving (comings_and_goings) is given
// out from one queue for the whole server, and pays for what it gives out
// from this rate: half of it while players owe too, so that the players of
// many hosts, each owing a little for a name change, cannot hold it up for
// long, and all of it otherwise. It goes while it owes no more than
// comings_burst.
inline constexpr double comings_burst = 2048;

// Charges the player (by its client serial) of the address with the bytes
// its line queued for others, at now.
void charge(int serial, const std::string& address, std::size_t bytes, clock::time_point now);

// Whether the player of the address may run a line at now: it owes no
// more than its burst, nor does its address of what its players who left
// still owed.
bool within(int serial, const std::string& address, clock::time_point now);

// The time at or after now at which the player will be within, at the
// shares of now.
clock::time_point next_within(int serial, const std::string& address, clock::time_point now);

// The player has left: its debt ends, and what it still owed is left to
// its address.
void leave(int serial, clock::time_point now);

// The same for the news of joins and leaves: charged with what it gave
// out; whether it may give out more at now; when it may at the shares of
// now.
// Within: it owes no more than comings_burst less the room asked for.
void charge_comings(std::size_t bytes, clock::time_point now);
bool comings_within(clock::time_point now, double room = 0);
clock::time_point next_comings_within(clock::time_point now, double room = 0);

// Forgets every charge (the unit tests start each case afresh).
void forget_all();

}  // namespace news_shares

#pragma once
// The news of players joining and leaving, told to the other teams. It is
// held once, for the whole server, and given out at the news rate
// (news_shares), so that connections coming and going from however many
// hosts put no more of it into any reader's output than a reader at a
// modest pace takes, and no newcomer is refused for it. A join whose news
// has not gone out yet when its player leaves again is dropped with the
// leave: nothing is told of a player that came and went meanwhile. In
// quiet times nothing waits and the news goes out at once.
//
// What waits is given out by peer address in turns: the address whose
// last piece told lies furthest back first (one that has just begun to
// wait counts as told then), each address's pieces in the order they
// came. So one host's many players hold another host's news back by at
// most about one piece for each other host that has news waiting.
//
// Each piece goes to the players who were there when it happened, bar the
// one it tells of, as far as they are still there: a newcomer is told of
// the teams in the game in its welcome, not of joins that were waiting.
// A player's lines that tell the others of it (a new name, its ready, a
// mech it adds, its set-up script) wait until its join has been told
// (told), so that none of it reaches a reader before the news that it
// joined; its `quit` does not wait, and drops the join untold.
//
// The queue holds a join for each player there whose join has not gone
// out, and a leave for each player gone whose join had gone out and whose
// leave has not. A join goes ahead of leaves only while the leaves waiting
// and the players there whose join has gone out are no more than the most
// players there at once since the queue was last empty: the leaves are
// then at most that many plus one, and the queue is never longer than
// twice that many, plus one.

#include <chrono>
#include <cstddef>
#include <string>

#include "string2.h"

namespace comings_and_goings {

using clock = std::chrono::steady_clock;

// The player (by its client serial) of the address has joined; the text
// tells the others.
void joined(int serial, const std::string& address, const string2& text);
// The player of the address is leaving, still among the clients; the
// text tells the others, unless its join has not gone out yet: then
// neither goes.
void leaving(int serial, const std::string& address, const string2& text);
// The player is gone without a word to the others (its last mech lost):
// a join of its not gone out yet goes no more.
void forget(int serial);

// Whether the others have been told that the player joined (or it joined
// when there was nobody to tell).
bool told(int serial);
// Whether the reader (by its serial) knows that the player is there: it
// is the reader itself, its join has been told, or it was there before the
// reader joined (the reader's welcome named it). What names teams to a
// reader names only these.
bool known_to(int reader_serial, int serial);

// Gives out what waits, as far as the rate allows at now. The main loop
// calls it every pass; joined and leaving call it themselves.
void give_out(clock::time_point now);
// When more may be given out, if anything waits.
bool next_give_out(clock::time_point& when);

// The pieces waiting.
std::size_t waiting();

// Forgets what waits (the unit tests start each case afresh).
void forget_all();

}  // namespace comings_and_goings

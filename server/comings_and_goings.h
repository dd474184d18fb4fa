#pragma once
// The news of players joining and leaving, told to the other teams. It is
// held once, in one queue for the whole server, and given out at the news
// rate (news_shares), so that connections coming and going from however
// many hosts put no more of it into any reader's output than a reader at a
// modest pace takes, and no newcomer is refused for it. A join whose news
// has not gone out yet when its player leaves again is dropped with the
// leave: nothing is told of a player that came and went meanwhile. In
// quiet times nothing waits and the news goes out at once.
//
// Each piece goes to the players who were there when it happened, bar the
// one it tells of, as far as they are still there: a newcomer is told of
// the teams in the game in its welcome, not of joins that were waiting.
// The queue holds a join for each player still there whose join has not
// gone out, and a leave for each player gone whose join had gone out and
// whose leave has not: every such leave was queued behind the joins that
// had gone out, so all their players were there together when the oldest
// of those leaves was queued. The queue is thus never longer than twice
// the players the server holds, plus one.

#include <chrono>
#include <cstddef>

#include "string2.h"

namespace comings_and_goings {

using clock = std::chrono::steady_clock;

// The player (by its client serial) has joined; the text tells the others.
void joined(int serial, const string2& text);
// The player is leaving, still among the clients; the text tells the
// others, unless its join has not gone out yet: then neither goes.
void leaving(int serial, const string2& text);
// The player is gone without a word to the others (its last mech lost):
// a join of its not gone out yet goes no more.
void forget(int serial);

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

#pragma once
// Command connections that have not joined yet. A connection joins with its
// first complete line (any line: a command, even an unknown one, is a
// player at the keyboard); until then it is idle, and an idle connection
// is closed once it has been connected for joining_time_limit_seconds, so
// that connections opened and left silent cannot fill the descriptor table
// over time. A player who has sent a line is never closed for idleness,
// whether its line has run or still waits in its buffer (for its turn, or
// until the others have been told that it joined).
//
// Connections that came together run out together: they are dropped a
// pass's worth at a time, within the bounds of a pass of accepting
// (accept_pass), and what dropping one costs is charged to its address,
// so that hundreds of them running out at once hold up neither the
// players' lines nor a newcomer's greeting. The main loop passes again at
// once while a deadline is over, so each is dropped a few passes late at
// most.

#include <chrono>
#include <functional>

#include "server/turn_shares.h"

inline constexpr int joining_time_limit_seconds = 60;

// A new player connection, known by its client serial, starts its time.
void note_connected(int serial);
// Its first line joins it for good.
void note_line_from(int serial);
// The earliest time an idle connection runs out, or false when none waits.
bool next_idle_deadline(std::chrono::steady_clock::time_point& deadline);
// Tells idle connections whose time is over at now why they go, and drops
// them, the earliest first, as many as one pass takes; processor_now gives
// the thread's processor time in nanoseconds. Returns the connections
// dropped.
int drop_idle_connections(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now(),
                          const std::function<long long()>& processor_now = turn_shares::thread_processor_nanoseconds);
// Forgets every idle connection (the unit tests start each case afresh).
void forget_idle_connections();

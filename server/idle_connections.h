#pragma once
// Command connections that have not joined yet. A connection joins with its
// first complete line (any line: a command, even an unknown one, is a
// player at the keyboard); until then it is idle, and an idle connection
// is closed once it has been connected for joining_time_limit_seconds, so
// that connections opened and left silent cannot fill the descriptor table
// over time. A player who has sent a line is never closed for idleness,
// whether its line has run or still waits in its buffer (for its turn, or
// until the others have been told that it joined).

#include <chrono>

inline constexpr int joining_time_limit_seconds = 60;

// A new player connection, known by its client serial, starts its time.
void note_connected(int serial);
// Its first line joins it for good.
void note_line_from(int serial);
// The earliest time an idle connection runs out, or false when none waits.
bool next_idle_deadline(std::chrono::steady_clock::time_point& deadline);
// Tells every idle connection whose time is over at now why it goes, and
// drops it.
void drop_idle_connections(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// Forgets every idle connection (the unit tests start each case afresh).
void forget_idle_connections();

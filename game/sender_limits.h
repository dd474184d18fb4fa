#pragma once
// What one player may make the server do and send to the other players.
// Past a limit a line waits, or a command is refused with the reason; a
// player who reads its output is never dropped for another's traffic.

#include "game/rate_allowance.h"

// Lines the server takes from one player, its command and display
// connections together: the lines past the burst wait in the connection's
// input buffer (and behind it in the system's), unread, until the allowance
// has room again. None is lost.
inline constexpr double line_burst = 200;
inline constexpr double lines_per_second = 200;

// Name changes of one team, each told to every other team: one a second.
inline constexpr double renames_per_second = 1;
// Set-up scripts run by one player, whose lines answer other teams: a few
// at once (an operator trying a script), then one a second.
inline constexpr double script_burst = 4;
inline constexpr double scripts_per_second = 1;

// Display connections one player opens, each sent the whole map: a few at
// once (a display client started again), then one a second.
inline constexpr double display_burst = 4;
inline constexpr double displays_per_second = 1;

// What one player has left of each.
struct sender_allowances {
  rate_allowance lines{line_burst, lines_per_second};
  rate_allowance renames{1, renames_per_second};
  rate_allowance scripts{script_burst, scripts_per_second};
  rate_allowance displays{display_burst, displays_per_second};
};

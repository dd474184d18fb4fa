#pragma once
// How many mechs addmech lets a team and the whole game have at once. The
// end of every movement phase traces the line of sight between every pair
// of mechs and keeps a result for each ordered pair, so the time it holds
// up every player and the memory it keeps grow with the square of the
// game's mechs: at these limits the end of movement answers the others
// within a fifth of a second and the server stays well under 100 MB
// (bench/movement-end-bench measures both). A team's limit leaves room for
// at least four full teams.
inline constexpr int mechs_per_team_limit = 16;
inline constexpr int mechs_per_game_limit = 64;

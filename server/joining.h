#pragma once
// The life of a team around the game: the start of the game, what a new
// player and the others are told, the map a display connection receives,
// the phase prompt, and how a team leaves and its connection is dropped.

// Loads "landscape standart", seeds the dice and draws the wind; a
// landscape that cannot be loaded ends the process through the error hook.
void start_game();

// Channel 0: the client just appended at client_index becomes a new team
// and is welcomed. Channel 1: the display connection just attached to the
// client receives the map.
void join_game(int client_index, int channel);

// The phase prompt, written straight to the command channel (channel 1 has
// none).
void send_prompt(int client_index, int channel);

// The team leaves: the others are told, its mechs go, the owners of later
// teams' mechs are renumbered, and its client is dropped.
void leave_game(int team_index);

// Channel 0 queues "goodbye!\n" and removes the team; channel 1 nothing.
void say_goodbye(int client_index, int channel);

// Says goodbye on both channels, delivers what is queued within a short
// time bound, closes both sockets and removes the client.
void drop_client(int client_index);

// How long drop_client waits at most for a peer to take its last lines.
inline constexpr int goodbye_milliseconds = 1000;

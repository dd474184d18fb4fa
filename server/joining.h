#pragma once
// The life of a team around the game: the start of the game, what a new
// player and the others are told, the map a display connection receives,
// the phase prompt, and how a team leaves and its connection is dropped.

#include <sys/select.h>

#include <chrono>

// Loads "landscape standart", seeds the dice and draws the wind; a
// landscape that cannot be loaded ends the process through the error hook.
void start_game();
// What start_game does once the landscape is loaded: the resource database
// keeps the current landscape and the maps it places, and nothing else.
void keep_only_the_landscape();

// Channel 0: the client just appended at client_index becomes a new team
// and is welcomed. Channel 1: the display connection just attached to the
// client receives the map.
void join_game(int client_index, int channel);

// The phase prompt of a channel, or nullptr where there is none (channel 1,
// or a phase without one).
const char* prompt_text(int client_index, int channel);
// The phase prompt, written straight to the command channel (channel 1 has
// none).
void send_prompt(int client_index, int channel);

// The team leaves: the others are told, its mechs go, the owners of later
// teams' mechs are renumbered, and its client is dropped.
void leave_game(int team_index);

// Channel 0 queues "goodbye!\n" and removes the team; channel 1 nothing.
void say_goodbye(int client_index, int channel);

// Says goodbye on both channels and removes the client. What its sockets
// do not take at once is delivered by the main loop while the peer takes
// it, for a short time at most; then the sockets close.
void drop_client(int client_index);

// How long a dropped peer has to take its last lines.
inline constexpr int goodbye_milliseconds = 2000;

// The sockets of dropped peers that still have last lines to take: the main
// loop waits for them to take more, writes, and closes each when it is
// done, fails, or its time is over.
void watch_departing(fd_set& writable, int& highest);
void advance_departing(const fd_set& writable);
bool next_departing_deadline(std::chrono::steady_clock::time_point& deadline);
void close_departing();
// How many such sockets there are.
int departing_count();

// The index of the client of the serial, -1 when it is gone.
int index_of_serial(int serial);

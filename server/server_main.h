#pragma once
// The whole life of the game server process: two listening ports (4000 the
// line protocol, 4001 the display feed), the game's start, and one loop that
// writes output and prompts, waits for input on every socket, cuts lines and
// hands them on, and accepts new connections.

#include "string2.h"

inline constexpr int command_port = 4000;
inline constexpr int display_port = 4001;

// Never returns: the process ends through shutdown_server or a fatal error.
[[noreturn]] void server_main();

// Flushes every client once, closes every socket, logs and exits with 0.
[[noreturn]] void shutdown_server();

// The handler of SIGHUP, SIGINT and SIGTERM: notes the signal; the main loop
// logs it and shuts down.
void handle_signal(int signal_number);

// Logs a line cut from a channel; a command-channel line is dispatched.
void handle_line(int client_index, const string2& line, int channel);

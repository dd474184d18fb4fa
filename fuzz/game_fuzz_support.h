#pragma once
// Support of the game server's fuzz targets: one game as the server holds
// it, played from a scratch tree whose bin/ reaches the bundled battlefield
// and designs as the server's does, with two teams that each placed a mech
// and have gone through the phases up to the one asked for. The teams'
// channels are closed, so what they are told is dropped; the dice are a
// fixed sequence, so an input always plays the same game.

#include <cstddef>
#include <string>
#include <vector>

// Starts a new game in the given phase (0 placing to 3 physical attacks):
// a copy of the game records of that phase, played once per process.
void start_fuzz_game(int phase);

// Writes the bytes as a file of the scratch tree's bin/ directory.
void write_game_file(const char* name, const unsigned char* data, size_t size);

// The server's command lines: every line of the input, as a connection
// would cut it, dispatched for the first team of a game in one phase, which
// the input's length picks (a game costs more than its lines: starting all
// four for each input would cut the runs to a quarter).

#include "fuzz/fuzz_support.h"
#include "fuzz/game_fuzz_support.h"
#include "game/game_records.h"
#include "server/dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = lines_of(data, size);
  start_fuzz_game(phase_placing + static_cast<int>(size % 4));
  // The second team never says ready: no phase ends, and no line can end
  // the game (and with it the process). A team that quits has its
  // connection closed: no line of it comes after that (its index would
  // name the other team by then).
  for (const std::string& line : lines) {
    if (teams.count < 2) break;
    dispatch_command(0, line.c_str());
  }
  return 0;
}

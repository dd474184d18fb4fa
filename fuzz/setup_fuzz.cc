// The setup script: the input is the file "setup" of the server's
// directory, run by the first team of a game in the placing phase.

#include "fuzz/fuzz_support.h"
#include "fuzz/game_fuzz_support.h"
#include "game/game_records.h"
#include "server/dispatcher.h"
#include "server/joining.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_game(phase_placing);
  // A third team that no script line can name (its name holds the colon
  // that ends a name) and that is never ready: no phase ends, and no
  // script can end the game (and with it the process).
  clients.insert(-1).serial = 3;
  join_game(2, command_channel);
  teams[2].name = "keeper:";
  write_game_file("setup", data, size);
  dispatch_command(0, "setup");
  return 0;
}

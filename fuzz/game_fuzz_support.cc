#include "fuzz/game_fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "game/game_records.h"
#include "lib/dice.h"
#include "server/dispatcher.h"
#include "server/joining.h"

namespace fs = std::filesystem;

namespace {

fs::path tree;
int draws = 0;

int fixed_draw(int bound) { return (draws++ * 7) % bound; }

void remove_tree() {
  std::error_code ignored;
  fs::remove_all(tree, ignored);
}

// The scratch tree and the battlefield, once per process.
void enter_tree() {
  if (!tree.empty()) return;
  char pattern[] = "/tmp/voK-fuzz-game-XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  tree = pattern;
  atexit(remove_tree);
  fs::create_directories(tree / "bin");
  fs::create_directories(tree / "mech");
  fs::create_directory_symlink(fs::path(VOK_SOURCE_DIR) / "resources", tree / "resources");
  fs::create_directory_symlink(fs::path(VOK_SOURCE_DIR) / "mech" / "allmechs", tree / "mech" / "allmechs");
  if (chdir((tree / "bin").c_str()) != 0) abort();
  install_returning_hook();
  start_game();
}

// Two teams with a mech each, played from the start of a game up to the
// phase.
void play_to(int phase) {
  draws = 0;
  visibility_matrix.clear();
  burning_hexes.clear();
  game_mechs.clear();
  teams.clear();
  clients.clear();
  game_phase = phase_placing;
  game_turn = 1;
  next_team_number = 1;
  for (int t = 0; t < 2; ++t) {
    clients.insert(-1).serial = t + 1;
    join_game(t, command_channel);
  }
  dispatch_command(0, "addmech alpha 0503:0504 BF-100-a.mech");
  dispatch_command(1, "addmech bravo 0508:0507 QL-1-a.mech");
  for (int p = phase_placing; p < phase; ++p) {
    dispatch_command(0, "ready");
    dispatch_command(1, "ready");
  }
}

// The game records of a game played to its phase. Placing the mechs reads
// and completes their designs, which costs far more than most inputs: each
// phase's game is played once per process, and every input starts from a
// copy of it.
struct saved_game {
  bool made = false;
  memarr<client> clients;
  memarr<team> teams;
  memarr<game_mech> mechs;
  memarr<los_result> visibility;
  memarr<hex_position> burning;
  int phase = 0, turn = 0, next_team = 0, wind = 0, draws = 0;
};

saved_game saved_games[phase_physical + 1];

}  // namespace

void start_fuzz_game(int phase) {
  enter_tree();
  set_random_source(fixed_draw);
  saved_game& game = saved_games[phase];
  if (!game.made) {
    play_to(phase);
    game = {true, clients, teams, game_mechs, visibility_matrix, burning_hexes, game_phase, game_turn,
            next_team_number, wind_direction, draws};
  }
  clients = game.clients;
  teams = game.teams;
  game_mechs = game.mechs;
  visibility_matrix = game.visibility;
  burning_hexes = game.burning;
  game_phase = game.phase;
  game_turn = game.turn;
  next_team_number = game.next_team;
  wind_direction = game.wind;
  draws = game.draws;
}

void write_game_file(const char* name, const unsigned char* data, size_t size) {
  FILE* file = fopen(name, "wb");
  if (file == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
}

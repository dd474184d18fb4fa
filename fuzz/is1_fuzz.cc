// The game server's known designs, "is1": the file read as the server reads
// it, then a team's computer identifying another team's mech against it. The
// mech belongs to the family of the file's first design and has been seen
// firing a medium laser, so the designs' weapon lists are read and compared.

#include "design/vokbase.h"
#include "fuzz/fuzz_support.h"
#include "game/game_records.h"
#include "server/mech_info.h"
#include "unitrules/mech_fixture.h"

namespace {

constexpr int watcher = 0;
constexpr int owner = 1;
constexpr int seen_mech = 0;

// Two teams whose clients have no socket, so what the server sends them is
// dropped; the second owns one mech, which the first knows by an alias.
void build_game() {
  for (const char* name : {"red", "blue"}) {
    clients.insert(-1);
    teams.insert(-1).name = name;
  }
  game_mech& mech = game_mechs.insert(-1);
  mech.owner = owner;
  mech.config = make_mech();
  for (int t = 0; t < teams.count; ++t) teams[t].views.append_unknown();
  teams[watcher].name_on_sight(seen_mech);
  teams[watcher].views.edit(seen_mech).weapons_seen.add("ml");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  static bool built = false;
  if (!built) {
    build_game();
    built = true;
  }
  const char* path = scratch_file(".is1", data, size);
  vokbase read(path, 1, 1);
  known_designs.entries = read.entries;
  char* family = game_mechs[seen_mech].config.names.family;
  snprintf(family, sizeof game_mechs[seen_mech].config.names.family, "%s",
           read.entries.count > 0 ? read.entries[0].family : "");
  show_identification(watcher, seen_mech);
  known_designs.entries.clear();
  return 0;
}

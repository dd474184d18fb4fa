/*
 * Works out from the mech records, afresh on each call, which teams are shut out of placing
 * because the game has reached mechs_per_game_limit. One list of owner flags, empty when no team
 * can watch, feeds a single predicate that the query, the wait list, the messages and the end of
 * the phase share. The watching field of a team holds only what it was last told, so a message
 * goes out on a change.
 */
#include "server/watching.h"

#include "game/game_records.h"
#include "game/output.h"
#include "server/mech_limits.h"

string2 watching_text() {
  return string2().form(
      "the game holds its %d mechs, the most it may have: your team cannot place and watches. the others do not "
      "wait for it, and it places in the first placing phase in which there is room.\n",
      mechs_per_game_limit);
}

namespace {

// Which teams own a mech, one flag per team, or nothing when no team can
// watch now (the game places no more, or has room).
std::vector<char> owners_when_full() {
  std::vector<char> owners;
  if (game_phase != phase_placing || game_mechs.count < mechs_per_game_limit) return owners;
  owners.assign(static_cast<size_t>(teams.count), 0);
  for (int m = 0; m < game_mechs.count; ++m) owners[static_cast<size_t>(game_mechs[m].owner)] = 1;
  return owners;
}

bool watches(const std::vector<char>& owners, int team_index) {
  // The test for an empty list must come first: it means that nobody watches, and indexing it
  // would read out of range.
  return !owners.empty() && teams[team_index].active && !owners[static_cast<size_t>(team_index)];
}

}  // namespace

bool team_watches(int team_index) { return watches(owners_when_full(), team_index); }

std::vector<char> teams_waited_for() {
  std::vector<char> owners = owners_when_full();
  std::vector<char> waited(static_cast<size_t>(teams.count), 0);
  for (int t = 0; t < teams.count; ++t) waited[static_cast<size_t>(t)] = teams[t].active && !watches(owners, t);
  return waited;
}

void tell_watching_teams() {
  if (game_phase != phase_placing) return;
  std::vector<char> owners = owners_when_full();
  for (int t = 0; t < teams.count; ++t) {
    int now = watches(owners, t) ? 1 : 0;
    if (now == teams[t].watching) continue;
    teams[t].watching = now;
    send_to_team(t,
                 now ? watching_text()
                     : string2("there is room in the game now: your team may place its mechs, and the placing phase "
                       "waits for its ready.\n"),
                 command_channel);
  }
}

void let_watchers_sit_out_the_turn() {
  // Call this while game_phase is still phase_placing: in another phase the owner list is empty,
  // and the watchers would stay active in the turn.
  std::vector<char> owners = owners_when_full();
  for (int t = 0; t < teams.count; ++t) {
    if (!watches(owners, t)) continue;
    teams[t].active = 0;
    // Told afresh in the next placing phase, should the game still be full.
    teams[t].watching = 0;
  }
}

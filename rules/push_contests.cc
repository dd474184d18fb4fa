#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "game/visibility.h"
#include "lib/dice.h"
#include "rules/forced_moves.h"
#include "rules/physical_phase.h"

namespace {

int initiative_of(int mech) { return teams[game_mechs[mech].owner].initiative; }

// Several mechs pushed one target: the pushers of the team first in
// initiative have it, one of them drawn at random. The others are told.
void settle_contest(int target) {
  memarr<int>& pushers = game_mechs[target].pushed_by;
  int best = initiative_of(pushers[0]);
  for (int i = 1; i < pushers.count; ++i)
    if (initiative_of(pushers[i]) < best) best = initiative_of(pushers[i]);
  int contenders = 0;
  for (int i = 0; i < pushers.count; ++i)
    if (initiative_of(pushers[i]) == best) ++contenders;
  int drawn = random_below(contenders);
  int winner = -1;
  for (int i = 0; i < pushers.count && winner == -1; ++i) {
    if (initiative_of(pushers[i]) != best) continue;
    if (drawn == 0) winner = pushers[i];
    --drawn;
  }
  for (int i = 0; i < pushers.count; ++i) {
    int loser = pushers[i];
    if (loser == winner) continue;
    team& side = teams[game_mechs[loser].owner];
    send_to_mech_owner(loser, string2("more than one mech successfully pushed mech \"") + side.alias_of(target) +
                                  "\". due to initiative and random selection your mech \"" +
                                  side.alias_of(loser) + "\" was not successful.\n");
  }
  pushers.clear();
  pushers.insert(-1) = winner;
}

// The pusher steps into the target's hex, keeping its facing; the target
// is queued to move on one hex and roll to stay standing. A target that
// pushed a mech itself may have stepped away into that mech's hex already:
// then it is out of reach and the push comes to nothing.
void settle_push(int target, memarr<forced_move>& queue) {
  game_mech& pushed = game_mechs[target];
  int pusher = pushed.pushed_by[0];
  pushed.pushed_by.clear();
  hex_position& pusher_hex = game_mechs[pusher].config.placement.position;
  int direction = current_landscape->direction_between(pusher_hex, pushed.config.placement.position);
  if (direction < 0) return;
  queue.insert(-1) = forced_move{
      .mech = target, .direction = direction, .consequence = move_pushed, .pusher = pusher, .pusher_from = pusher_hex};
  pusher_hex = pushed.config.placement.position;
}

}  // namespace

void finish_physical_phase() {
  // What each team sees is settled where the mechs end, not on the way.
  sight_after_moves sight;
  memarr<forced_move> queue;
  for (int m = 0; m < game_mechs.count; ++m) {
    if (game_mechs[m].pushed_by.count > 1) settle_contest(m);
    if (game_mechs[m].pushed_by.count == 1) settle_push(m, queue);
  }
  work_forced_moves(queue);
  sight.settle();
}

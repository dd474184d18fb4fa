#include "server/stacking.h"

#include "battlefield/landscape.h"
#include "game/game_records.h"
#include "game/output.h"
#include "lib/dice.h"
#include "lib/error_core.h"
#include "lib/log_line.h"

namespace {

const hex_position& hex_of(int mech_index) { return game_mechs[mech_index].config.placement.position; }

int owner_initiative(int mech_index) { return teams[game_mechs[mech_index].owner].initiative; }

// The mechs on the hex, from mech first on in list order.
memarr<int> mechs_on(const hex_position& hex, int first) {
  memarr<int> on_hex;
  for (int k = first; k < game_mechs.count; ++k) {
    if (hex_of(k) == hex) on_hex.insert(-1) = k;
  }
  return on_hex;
}

// The mech that keeps the hex: one that has not moved, else the only mech of
// the best-ranked owner, else one of that owner's (or owners') mechs by lot.
int choose_staying_mech(const memarr<int>& on_hex) {
  for (int i = 0; i < on_hex.count; ++i) {
    const game_mech& mech = game_mechs[on_hex[i]];
    if (mech.config.placement.position == mech.start_hex && mech.path.count == 0) {
      log_text(string2().form("mech %d may stay because it hasn't moved.", on_hex[i]));
      return on_hex[i];
    }
  }
  int best = -1;
  for (int i = 0; i < on_hex.count; ++i) {
    int rank = owner_initiative(on_hex[i]);
    if (best == -1 || rank < best) best = rank;
  }
  memarr<int> candidates;
  for (int i = 0; i < on_hex.count; ++i) {
    if (owner_initiative(on_hex[i]) == best) candidates.insert(-1) = on_hex[i];
  }
  if (candidates.count == 0) panic(__FILE__, __LINE__);
  if (candidates.count == 1) {
    log_text(string2().form("mech %d may stay because its the only mech of the team with lowest ini.", candidates[0]));
    return candidates[0];
  }
  return candidates[random_below(candidates.count)];
}

// One shared hex: the mechs that settle there stay on it for good; the
// others go back a step.
void resolve_hex(const hex_position& hex, int first, memarr<int>& settled) {
  log_text(string2("resolving stacking in ") + hex.to_text());
  memarr<int> on_hex = mechs_on(hex, first);
  int staying = choose_staying_mech(on_hex);
  bool stuck = false;
  for (int i = 0; i < on_hex.count; ++i) {
    int k = on_hex[i];
    game_mech& mech = game_mechs[k];
    if (k == staying) {
      send_to_mech_owner(k, string2("removed other mechs from ") + hex.to_text() + ".\n");
      continue;
    }
    const string2& alias = owner_alias(k);
    if (mech.path.count == 0) {
      // Nowhere to go back to: sharing the hex is the lesser harm.
      send_to_mech_owner(k, string2("your mech \"") + alias + "\" has no step to undo and stays in " + hex.to_text() +
                                ".\n");
      stuck = true;
      continue;
    }
    mech.config.placement = mech.path.last();
    mech.path.remove(mech.path.count - 1);
    settled[k] = 0;
    send_to_mech_owner(k, string2("your mech \"") + alias + "\" was moved to " +
                              mech.config.placement.to_text(current_landscape) + " due to stacking.\n");
  }
  if (!stuck) return;
  send_to_mech_owner(staying, string2("mechs that could not be moved back stay in ") + hex.to_text() + ".\n");
  for (int i = 0; i < on_hex.count; ++i) {
    if (hex_of(on_hex[i]) == hex) settled[on_hex[i]] = 1;
  }
}

}  // namespace

void resolve_stacking() {
  // Mechs left to share their hex; a pair of them is not resolved again.
  memarr<int> settled;
  for (int k = 0; k < game_mechs.count; ++k) settled.insert(-1) = 0;
  // Every resolution either takes a step back or settles the hex's mechs,
  // so the scan ends.
  for (bool shared = true; shared;) {
    shared = false;
    for (int i = 0; i < game_mechs.count && !shared; ++i) {
      for (int j = i + 1; j < game_mechs.count && !shared; ++j) {
        if (hex_of(i) != hex_of(j) || (settled[i] && settled[j])) continue;
        shared = true;
        hex_position hex = hex_of(i);  // mech i itself may go back
        resolve_hex(hex, i, settled);
      }
    }
  }
}

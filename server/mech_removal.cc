#include "server/mech_removal.h"

#include "game/game_records.h"
#include "rules/ammo_feed.h"

namespace {

// Every element whose target or viewer is the mech, from the highest index down.
void remove_from_visibility(int mech_index, int mech_count) {
  if (visibility_matrix.count != mech_count * mech_count) return;
  for (int i = visibility_matrix.count - 1; i >= 0; --i) {
    if (i / mech_count == mech_index || i % mech_count == mech_index) visibility_matrix.remove(i);
  }
}

// A mech index stored in an order: the removed mech becomes gone, later ones
// move down. Codes below 0 (none, hex targets) stay.
int follow(int code, int removed, int gone) {
  if (code == removed) return gone;
  return code > removed ? code - 1 : code;
}

// Orders of mech m that aim at the removed mech are taken back, their
// reserved shots returned; the indices are lowered after the removal.
void take_back_aims_at(int m, int removed) {
  game_mech& mech = game_mechs[m];
  for (int w = 0; w < mech.fire_orders.count; ++w) {
    fire_order& order = mech.fire_orders[w];
    if (order.target != removed) continue;
    if (order.reserved_shots.count > 0) return_ammo_shots(m, w);
    order.target = target_none;
  }
}

void lower_orders_after(game_mech& mech, int removed, int fired_target) {
  for (int w = 0; w < mech.fire_orders.count; ++w) {
    fire_order& order = mech.fire_orders[w];
    order.target = follow(order.target, removed, fired_target);
  }
  mech.primary_target = follow(mech.primary_target, removed, -1);
  if (mech.attack_target == removed) {
    mech.attack_kind = 0;
    mech.attack_weapon = -1;
  }
  mech.attack_target = follow(mech.attack_target, removed, -1);
  for (int k = mech.pushed_by.count - 1; k >= 0; --k) {
    if (mech.pushed_by[k] == removed) {
      mech.pushed_by.remove(k);
    } else {
      mech.pushed_by[k] = follow(mech.pushed_by[k], removed, -1);
    }
  }
}

}  // namespace

void remove_game_mech(int mech_index, bool orders_fired) {
  int mech_count = game_mechs.count;
  for (int m = 0; m < mech_count && !orders_fired; ++m) {
    if (m != mech_index) take_back_aims_at(m, mech_index);
  }
  for (int t = 0; t < teams.count; ++t) teams[t].views.remove(mech_index);
  remove_from_visibility(mech_index, mech_count);
  game_mechs.remove(mech_index);
  int fired_target = orders_fired ? target_removed_mech : target_none;
  for (int m = 0; m < game_mechs.count; ++m) lower_orders_after(game_mechs[m], mech_index, fired_target);
}

/*
 * Fetches the stored line of sight for a shot at a mech and traces a new one for a shot at a hex;
 * for a primary target that is a hex, the fire orders supply the hex.
 */
#include "rules/shot_sight.h"

#include "game/game_records.h"
#include "game/visibility.h"
#include "lib/error_core.h"

los_result shot_sight(int mech_index, int target, const hex_position& hex) {
  if (target >= 0) return sight_entry(target, mech_index);
  if (target != target_clear_hex && target != target_ignite_hex) panic(__FILE__, __LINE__);
  return sight_to_hex(mech_index, hex);
}

int primary_target_sight(int mech_index, los_result& sight) {
  const game_mech& mech = game_mechs[mech_index];
  int primary = mech.primary_target;
  if (primary >= 0) {
    // The hex is not read for a mech target, so an empty position will do.
    sight = shot_sight(mech_index, primary, hex_position());
    return 1;
  }
  for (int w = 0; w < mech.fire_orders.count; ++w) {
    const fire_order& order = mech.fire_orders[w];
    if (order.target != primary) continue;
    sight = shot_sight(mech_index, primary, order.target_hex);
    return 1;
  }
  return 0;
}

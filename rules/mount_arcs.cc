/*
 * Intersects the arc bits of all the weapon's locations, starting from -1 with every bit set;
 * without locations the answer is 0.
 */
#include "rules/mount_arcs.h"

#include "design/design_items.h"
#include "tables/direction_table.h"

int weapon_mount_arcs(const weapon_item& weapon) {
  const direction_row& mount = direction_table[weapon.direction];
  if (mount.arc_count == 0 || weapon.where.count() == 0) return 0;
  int common = -1;
  for (int i = 0; i < weapon.where.count(); ++i) common &= direction_code::arc(mount, weapon.where[i]);
  return common;
}

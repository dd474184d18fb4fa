/*
 * Fills one direction's half of a sight result: the sides of the attacker that bear on the target,
 * the close attacks allowed with their hit tables, and the target's side that takes the hit. Each
 * fill function reads the los_direction and writes fields of its own, so they need no order among
 * themselves. Arcs compare absolute positions with two boundary lines through the attacker's hex,
 * while the hit column looks only at the hexes next to the target.
 */
#include "battlefield/los_direction.h"
#include "battlefield/map_directions.h"
#include "lib/error_core.h"
#include "lib/log_line.h"

namespace {

// Rows counted in half hexes: odd columns lie half a hex north, so a step
// changes it by 2 (north, south) or 1 (the four slanted directions).
int half_rows(const absolute_position& p) { return 2 * p.y + (p.x & 1); }

// Whether target lies on the counting side of one front-arc boundary through
// the attacker's hex (see the arc boundaries of map_directions).
bool boundary_holds(int boundary, const absolute_position& attacker, const absolute_position& target) {
  // In half rows a diagonal keeps ty + x or ty - x constant: from (0,0) the northeast neighbour
  // (1,0) has ty = 1, so ty - x stays 0. It lies on that boundary, and both signs of a boundary
  // count the line itself.
  int ay = half_rows(attacker), ty = half_rows(target);
  switch (boundary) {
    case 1:  // on or north of the northwest-southeast diagonal
      return ty + target.x >= ay + attacker.x;
    case -1:
      return ty + target.x <= ay + attacker.x;
    case 2:  // on or north of the northeast-southwest diagonal
      return ty - target.x >= ay - attacker.x;
    case -2:
      return ty - target.x <= ay - attacker.x;
    case 3:  // in or west of the attacker's column
      return target.x <= attacker.x;
    case -3:
      return attacker.x <= target.x;
  }
  panic(__FILE__, __LINE__);
}

// The side of a unit facing direction on which target lies.
int arc_of(int direction, const absolute_position& attacker, const absolute_position& target) {
  if (direction < 0 || direction >= mapdir_count) panic(__FILE__, __LINE__);
  bool first = boundary_holds(map_directions[direction].arc_first, attacker, target);
  bool second = boundary_holds(map_directions[direction].arc_second, attacker, target);
  // Since boundaries include their lines, a target on an edge of the front arc is front, not side.
  if (first && second) return arc_front;
  if (first) return arc_right;
  if (second) return arc_left;
  return arc_rear;
}

const char* const not_matching = "target not on matching elevation level";

}  // namespace

void fill_firing_arcs(const los_direction& view, los_half& half) {
  const absolute_placement& a = view.attacker;
  absolute_position from = a.position(), at = view.target.position();
  bool twisted = a.torso_twist != 0;
  half.in_forward_arc = 0;
  if (twisted) {
    // The + 6 keeps a left twist from going negative: facing 0 with twist -1 gives 5.
    half.firing_arcs[0] = arc_of((a.facing + a.torso_twist + 6) % 6, from, at);
    if (half.firing_arcs[0] == arc_front) half.in_forward_arc = 1;
  }
  // Index 1 is for the legs, which stay with the unit's facing; index 0 is for the upper weapons.
  half.firing_arcs[1] = arc_of(a.facing, from, at);
  if (!twisted && half.firing_arcs[1] == arc_front) half.in_forward_arc = 1;
  // The turret's facing is a map direction, not relative to the torso; a negative one gives no
  // turret arc. A turret bearing on the target leaves in_forward_arc as it was.
  if (a.turret_facing >= 0 && arc_of(a.turret_facing, from, at) == arc_front) {
    half.firing_arcs[0] |= arc_turret;
    half.firing_arcs[1] |= arc_turret;
  }
  // Copied after the turret step, so that its bit comes along, and before the prone step, so that
  // arc_one_arm marks the upper weapons only.
  if (!twisted) half.firing_arcs[0] = half.firing_arcs[1];
  if (a.prone) half.firing_arcs[0] |= arc_one_arm;
}

void fill_physical_attacks(const los_direction& view, los_half& half) {
  // An empty refusal means the attack is allowed. A punch, kick or club table is set only then, so
  // check the refusal before reading the table.
  half.kick_refusal = half.punch_refusal = half.club_refusal = half.push_refusal = "";
  if (view.group_count() != 2) {
    half.kick_refusal = half.punch_refusal = half.club_refusal = half.push_refusal =
        "mechs must be adjacent for physical attacks";
    return;
  }
  if (view.attacker.prone) {
    half.kick_refusal = half.punch_refusal = half.club_refusal = half.push_refusal =
        "prone warstriders can't do physical attacks";
    return;
  }
  int a = view.attacker_level, t = view.target_level;
  if (view.target.prone) {
    // Lying down lowers the target's level by one: on the attacker's own floor it comes out as a -
    // 1, and equal levels mean it lies one floor higher.
    if (t == a) {
      half.punch_table = normal_hit_table;
      half.club_table = normal_hit_table;
      half.kick_refusal = not_matching;
    } else if (t == a - 1) {
      half.punch_refusal = not_matching;
      half.club_table = normal_hit_table;
      half.kick_table = normal_hit_table;
    } else {
      half.kick_refusal = half.club_refusal = half.punch_refusal = not_matching;
    }
    half.push_refusal = "can't push prone warstriders";
    return;
  }
  // Holds for every level difference except equal levels, where it is cleared again.
  half.push_refusal = "must be on same level to push";
  if (t == a + 1) {
    half.punch_table = kick_hit_table;
    half.club_table = kick_hit_table;
    half.kick_refusal = not_matching;
  } else if (t == a) {
    half.punch_table = punch_hit_table;
    half.club_table = normal_hit_table;
    half.kick_table = kick_hit_table;
    half.push_refusal = "";
  } else if (t == a - 1) {
    half.punch_refusal = not_matching;
    half.club_table = punch_hit_table;
    half.kick_table = punch_hit_table;
  } else {
    half.kick_refusal = half.club_refusal = half.punch_refusal = not_matching;
  }
}

void fill_hit_column(const los_direction& view, los_half& half) {
  int groups = view.group_count();
  // Two units in one hex have no hex between them to tell a side: the front
  // column is taken.
  if (groups < 2) {
    half.hit_column = arc_front;
    return;
  }
  const hex_group& next = *view.next_to_target;
  absolute_position target = view.target.position();
  int sides = 0;
  for (int i = 0; i < next.hexes.count && i < 2; ++i) {
    // A line along a hexside offers two hexes next to the target; bits 0 and 1 of next_choice tell
    // which of them count, and both may.
    if ((view.next_choice & (1 << i)) == 0) continue;
    int d = direction_between(target, next.hexes[i]);
    if (d < 0) panic(__FILE__, __LINE__);
    // With d 0 and facing 5 this is 1, still front. The remainder keeps its sign, so d 0 with
    // facing 9 gives -3 and panics below.
    int relative = (d - view.target.facing + 6) % 6;
    if (relative < 0 || relative > 5) {
      log_failure_text(string2().form("i: %d  destmech.dir: %d", d, view.target.facing));
      panic(__FILE__, __LINE__);
    }
    static const int side_of_relative[6] = {arc_front, arc_front, arc_right, arc_rear, arc_left, arc_front};
    sides |= side_of_relative[relative];
  }
  // Right and left are relative directions 2 and 4, but the two hexes of a hexside lie in
  // neighbouring directions, so they can't give both.
  if ((sides & (arc_right | arc_left)) == (arc_right | arc_left)) panic(__FILE__, __LINE__);
  // Front wins over a side and a side over the rear: hexes at 2 and 3 give right, at 4 and 5
  // front.
  if (sides & arc_front) {
    half.hit_column = arc_front;
  } else if (sides & arc_right) {
    half.hit_column = arc_right;
  } else if (sides & arc_left) {
    half.hit_column = arc_left;
  } else {
    half.hit_column = arc_rear;
  }
}

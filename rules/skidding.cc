/*
 * Stores a mech's state as a pending check and later rolls it, with a fall and a slide when the
 * roll fails. capture_snapshot fills an entry, roll_skid_checks works through saved_states once
 * the mech runs, and resolve_skid takes the entry at index 0, which must exist. On a failure
 * resolve_skid puts the mech back, applies the fall and lets skid move it hex by hex.
 */
#include "rules/skidding.h"

#include <climits>

#include "battlefield/landscape.h"
#include "game/falling.h"
#include "unitrules/damage.h"
#include "unitrules/hit_location.h"
#include "unitrules/pilot.h"

namespace {

// Skid damage lands in clusters of this size.
constexpr int skid_cluster_size = 5;

// The piloting modifier against skidding by the hexes moved before the check.
struct skid_modifier_row {
  int most_hexes;
  int modifier;
};

// The limits rise and the first row that fits wins: 5 hexes passes 2 and 4 and stops at 7, giving
// +1. The last row fits any count.
const skid_modifier_row skid_modifiers[] = {
  {.most_hexes = 2,       .modifier = -1},
  {.most_hexes = 4,       .modifier = 0},
  {.most_hexes = 7,       .modifier = 1},
  {.most_hexes = 10,      .modifier = 2},
  {.most_hexes = INT_MAX, .modifier = 4},
};

int skid_modifier(int hexes) {
  for (const skid_modifier_row& row : skid_modifiers) {
    if (hexes <= row.most_hexes) return row.modifier;
  }
  return skid_modifiers[0].modifier;
}

void apply_skid_damage(string2& report, game_mech& mech, int points) {
  string2 explanation;
  apply_cluster_damage(mech.config, explanation, make_damage_record(points, skid_cluster_size), punch_table,
                       attack_from_front);
  report += explanation;
}

// The mech slides up to hexes hexes toward direction, falling down where
// the ground drops and stopping at the map's edge or at higher ground.
void skid(string2& report, int mech_index, int direction, int hexes, int indent) {
  game_mech& mech = game_mechs[mech_index];
  int factor = fall_damage_factor(mech.config);
  ground_row ground;
  int level = 0;
  current_landscape->hex_content(mech.config.placement.position, ground, level);
  for (int i = 0; i < hexes; ++i) {
    hex_position next = mech.config.placement.position;
    if (!next.step(direction, current_landscape)) {
      report += "can't skid out of map\n";
      return;
    }
    int next_level = 0;
    current_landscape->hex_content(next, ground, next_level);
    // Compared with the hex the mech is in now, not the one it started from, so a rise after a
    // drop stops it too.
    if (next_level > level) {
      report += "can't skid into next hex because it is higher\n";
      return;
    }
    mech.config.placement.position = next;
    report += string2("skidding into ") + next.to_text() + "\n" + string2(indent, ' ');
    if (next_level < level) {
      int drop = level - next_level;
      report.append_form("falling down %d levels\n", drop);
      // With a factor of 5, a drop of one level costs (1 + 1) * 5 = 10 points; the hex itself then
      // costs half the factor rounded up, 3.
      apply_skid_damage(report, mech, (drop + 1) * factor);
    }
    apply_skid_damage(report, mech, (factor + 1) / 2);
    level = next_level;
  }
}

}  // namespace

void capture_snapshot(movement_state& snapshot, int mech_index) {
  const game_mech& mech = game_mechs[mech_index];
  snapshot.config = mech.config;
  snapshot.placement = mech.config.placement;
  snapshot.movement_modes = mech.movement_modes;
  snapshot.walk_left = mech.walk_left;
  snapshot.run_left = mech.run_left;
  snapshot.jump_left[0] = mech.jump_left[0];
  snapshot.jump_left[1] = mech.jump_left[1];
  snapshot.move_counter = mech.move_counter;
}

int resolve_skid(string2& report, int mech_index, int indent) {
  game_mech& mech = game_mechs[mech_index];
  // Copies: a successful roll removes the check.
  unit_placement where = mech.saved_states[0].placement;
  int hexes = mech.saved_states[0].move_counter;
  report += string2("when entering ") + where.position.to_text() + "\n" + string2(indent, ' ');
  int modifier = skid_modifier(hexes);
  memarr<string2> reasons;
  reasons.insert(-1).form("%+3d  skidding modifier for %d hexes moved", modifier, hexes);
  if (piloting_roll_with_modifiers(mech.config, report, indent, reasons, modifier)) {
    mech.saved_states.remove(0);
    return 1;
  }
  mech.skidded = 1;
  // Only the placement goes back; movement points spent and hexes counted since the snapshot stay
  // as they are.
  mech.config.placement = where;
  reasons.insert(-1) = " +0  fallen 0 levels";
  string2 roll_text;
  // This second roll decides whether the pilot is hurt. reasons still holds the skid modifier, so
  // it is explained again. The text is kept apart because the fall prints it after its own damage.
  int escaped = piloting_roll_with_modifiers(mech.config, roll_text, 0, reasons, modifier);
  apply_falling_damage(report, mech_index, 0, !escaped, roll_text, -1);
  skid(report, mech_index, where.start_facing, hexes, indent);
  return 0;
}

void roll_skid_checks(string2& report, int mech_index, int indent, bool recorded_now) {
  game_mech& mech = game_mechs[mech_index];
  // A mech that is still walking keeps its checks for a later step.
  if (mech.saved_states.count == 0 || mech.movement_modes != mode_run) return;
  string2 blanks(indent, ' ');
  int pending_before = mech.saved_states.count - (recorded_now ? 1 : 0);
  bool skidded = false;
  if (pending_before > 0) {
    report += string2("as you switched to running mode, a few rolls for skidding must be made:\n") + blanks;
    // A success removes entry 0 and moves the next oldest there, so the list shrinks while i only
    // counts the rolls made.
    for (int i = 0; i < pending_before && !skidded; ++i) skidded = resolve_skid(report, mech_index, indent) == 0;
  }
  if (!skidded && recorded_now) {
    report += string2("piloting skill roll against skidding\n") + blanks;
    resolve_skid(report, mech_index, indent);
  }
  // After a skid the later checks are void, this step's included.
  mech.saved_states.clear();
}

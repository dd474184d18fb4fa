/*
 * Resolves a step into a neighbouring hex. The typed word is looked up in a table of directions,
 * and the row found drives straight_step, which moves the placement, adds up the cost of sidestep,
 * ground and level change, and narrows the movement modes still allowed. Rough ground may then
 * demand a piloting roll that ends in a fall. Refusals can also come after position and cost have
 * been changed.
 */
#include <strings.h>

#include <cstdlib>

#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"
#include "rules/movement_step.h"
#include "unitrules/pilot.h"

namespace {

// Sidesteps are for four legs.
constexpr int sidestep_legs = 4;
// The most levels a step may climb or descend.
constexpr int elevation_limit = 2;

// The turn is added to the facing modulo 6 to get the direction of travel; the facing itself
// stays. At facing 2, "sl" goes towards (2 + 5) % 6 = 1.
const straight_kind straight_kinds[] = {
  {.word = "f",   .turn = 0, .label = "forward: ",             .extra_cost = 0, .backward = false},
  {.word = "b",   .turn = 3, .label = "back: ",                .extra_cost = 0, .backward = true},
  {.word = "sl",  .turn = 5, .label = "sidestep left: ",       .extra_cost = 1, .backward = false},
  {.word = "sr",  .turn = 1, .label = "sidestep right: ",      .extra_cost = 1, .backward = false},
  {.word = "slb", .turn = 4, .label = "sidestep left back: ",  .extra_cost = 1, .backward = true},
  {.word = "srb", .turn = 2, .label = "sidestep right back: ", .extra_cost = 1, .backward = true},
};

// Restricts the step to walking, for the reason given.
void walk_only(movement_step& step, const char* because) {
  // Masking keeps walking only if it was still allowed. A mode without the walk bit becomes 0,
  // which straight_step refuses as clashing with earlier movement.
  step.mode &= mode_walk;
  step.detail(string2("(movement type set to \"walk\" due to ") + because + ")\n");
  step.run_refusal = string2("(can't set movement type to \"run\" due to ") + because + ")";
}

}  // namespace

const straight_kind* find_straight_kind(const char* word) {
  for (const straight_kind& kind : straight_kinds) {
    if (strcasecmp(word, kind.word) == 0) return &kind;
  }
  return nullptr;
}

string2 straight_step(movement_step& step, const straight_kind& kind) {
  const game_mech& mech = step.mech();
  if (step.placement.prone) return step.refuse("can't move while prone\n");
  int direction = (step.placement.facing + kind.turn) % 6;
  step.label(kind.label);
  if (kind.extra_cost != 0) {
    if (mech.config.legs < sidestep_legs) return step.refuse("only four legged mechs can do sidesteps");
    step.detail(string2().form("%d movement point%s\n", kind.extra_cost, plural(kind.extra_cost)));
    step.cost += kind.extra_cost;
  }

  // The step is tried on a copy, so the placement keeps its hex when the move would leave the map.
  hex_position next = step.placement.position;
  if (!next.step(direction, current_landscape)) return step.refuse("can't walk out of map");
  step.placement.position = next;
  ground_row ground;
  int level = 0;
  current_landscape->hex_content(next, ground, level);

  // A road counts only when both hexes have it across the shared edge: going in direction 1, the
  // hex left needs bit 1 and the hex entered the bit of the opposite direction. One side alone
  // means paying for the terrain.
  bool road = (step.ground.spare & (1 << direction)) != 0 && (ground.spare & (1 << opposite_direction(direction))) != 0;
  int terrain_cost = road ? 1 : ground.move_cost;
  if (road) {
    step.report += " using road";
  } else {
    step.report += string2("entering \"") + ground.name + "\"";
  }
  step.detail(string2().form(": %d movement point%s\n", terrain_cost, plural(terrain_cost)));
  step.cost += terrain_cost;

  int change = level - step.level;
  if (kind.backward && step.mode != mode_walk) walk_only(step, "backward movement");
  if (abs(change) > elevation_limit) return step.refuse("can't change elevation by more than two levels");
  if (kind.backward && change != 0) return step.refuse("can't combine backward movement and elevation change");
  step.cost += abs(change);
  if (change != 0) {
    step.detail(string2().form("elevation change %d levels: %d movement point%s\n", change, abs(change),
                               plural(abs(change))));
  }
  if (!road && (ground.flags & ground_no_running) != 0 && step.mode != mode_walk) walk_only(step, "terrain");
  if (step.mode == 0) return step.refuse("can't combine this with previous movement");

  if (!road && (ground.flags & ground_piloting_roll) != 0) {
    step.roll_lines.insert(-1).form("%+3d entering ground \"%s\"", ground.enter_modifier, ground.name);
    step.roll_sum += ground.enter_modifier;
    if (!piloting_roll_with_modifiers(mech.config, step.report, step.indent, step.roll_lines, step.roll_sum)) {
      // A fall takes the facing from the mech's own record, not from this step. Only a descent
      // gives it depth: a change of -2 falls 2 levels, a climb or level ground 0.
      step.placement.facing = mech.config.placement.facing;
      step.placement.prone = 1;
      step.placement.torso_twist = 0;
      step.fall_depth = change < 0 ? -change : 0;
    }
  }
  step.is_straight = true;
  const unit_placement& standing = mech.config.placement;
  // The rolls for ground above need a hex entered off the road, so one step never asks for both
  // that roll and a skid check.
  step.wants_skid_check = road && standing.facing != standing.start_facing;
  return string2();
}

// Jumps: "j", the landing hex, ":" and the hex the mech will face. A jump
// spends every jump point left and takes the first way the way search finds
// within the range of the jets that are not under water.

#include "battlefield/landscape.h"
#include "rules/movement_step.h"

namespace {

// The refusals of a mech that cannot jump now; the empty text when it can.
string2 check_jump_capable(const movement_step& step) {
  const game_mech& mech = step.mech();
  if (mech.config.jump == 0) return step.refuse("this mech is not jump capable.");
  if (mech.config.working_jump == 0) return step.refuse("this mech is not jump capable at the moment.");
  // Points spent this turn: by a jump (the only step that leaves jumping
  // alone open), or by walking, running or turning, which rule a jump out.
  if (mech.jump_left[0] != mech.config.working_jump) {
    if (mech.movement_modes == mode_jump) return step.refuse("a mech can only jump once in a turn.");
    return step.refuse("jumping can't be combined with other movement.");
  }
  if (step.placement.prone) return step.refuse("prone warstriders can't jump.");
  if ((step.mode & mode_jump) == 0) return step.refuse("jumping can't be combined with other movement.");
  return string2();
}

}  // namespace

string2 jump_step(movement_step& step) {
  const game_mech& mech = step.mech();
  const unit_placement& standing = mech.config.placement;
  char* cursor = const_cast<char*>(step.word) + 1;
  string2 error = current_landscape->parse_position_and_facing(&cursor, step.placement, step.word,
                                                              standing.position.map);
  if (error.at(0) != '\0') return error;
  // The parser takes any column and row of an existing map: a landing hex
  // outside it must not reach the landscape's hexes.
  if (!current_landscape->contains_hex(step.placement.position)) {
    return step.refuse("can't jump out of map", step.word + 1);
  }
  // The landing hex under its own name, the name a walking step reaches it
  // by: stacking compares these names.
  step.placement.position = current_landscape->own_spelling(step.placement.position);
  error = check_jump_capable(step);
  if (error.at(0) != '\0') return error;

  step.label("jump: ");
  int jets = mech.config.working_jump;
  int range = jets;
  if (step.ground.water_depth > 1) {
    return step.refuse("mech can't jump because all jumpjets are submerged in water.");
  }
  if (step.ground.water_depth == 1 && mech.config.working_torso_jump < jets) {
    range = mech.config.working_torso_jump;
    step.report.append_form("%d usable jumpjets, %d jumpjets are submerged in water\n", range, jets - range);
  } else {
    step.report.append_form("%d usable jumpjets\n", range);
  }

  ground_row landing;
  int landing_level = 0;
  current_landscape->hex_content(step.placement.position, landing, landing_level);
  memarr<hex_position> way =
      current_landscape->find_way(standing.position, step.placement.position, range, range + landing_level);
  string2 blanks(step.indent, ' ');
  if (way.count == 0) {
    step.report += blanks + "no way found\n" + blanks;
    step.placement = standing;
    return string2();
  }
  step.report += blanks + "the following way was used:\n";
  for (int i = 0; i < way.count; ++i) step.report += blanks + way[i].to_text() + "\n";
  step.report += blanks;
  step.cost = mech.jump_left[0];
  step.mode = mode_jump;
  step.is_jump = true;
  return string2();
}

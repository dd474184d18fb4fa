// The steps that leave the mech on its hex: turns, torso twists, the
// turret, going prone and standing up.

#include "battlefield/landscape.h"
#include "rules/movement_step.h"
#include "tables/location_table.h"
#include "unitrules/pilot.h"

namespace {

// Reads the hex typed after the step's first `skip` characters into hex and
// checks that it lies next to the mech; the refusal when not.
string2 read_adjacent_hex(movement_step& step, int skip, hex_position& hex) {
  // parse_hex moves the cursor past what it reads, so the later test for the closing zero catches
  // text typed after a valid hex.
  char* cursor = const_cast<char*>(step.word) + skip;
  string2 error = current_landscape->parse_hex(&cursor, hex, step.word, step.placement.position.map);
  if (error.at(0) != '\0') return error;
  if (*cursor != '\0') return step.refuse("end of string expected", cursor);
  // The callers store this direction as a facing without testing it again, so -1 must be turned
  // away here.
  if (current_landscape->direction_between(step.placement.position, hex) == -1) {
    return step.refuse("position not adjacent");
  }
  return string2();
}

}  // namespace

string2 turn_step(movement_step& step, int turn, const char* label) {
  // Turns count in sixths, and a turn the other way has to come as 5, not -1: from facing 0, (0 +
  // 5) % 6 gives 5, while -1 would leave the range 0 to 5.
  step.placement.facing = (step.placement.facing + turn) % 6;
  step.label(label);
  step.detail("1 movement point\n");
  step.cost = 1;
  step.is_turn = true;
  return string2();
}

string2 torso_twist_step(movement_step& step, int twist) {
  if (step.placement.prone) return step.refuse("prone mechs can't torso twist");
  step.placement.torso_twist = twist;
  return string2();
}

string2 turret_step(movement_step& step) {
  hex_position hex;
  string2 error = read_adjacent_hex(step, 1, hex);
  if (error.at(0) != '\0') return error;
  if (step.mech().config.slots[loc_t].capacity == 0) return step.refuse("mech does not have a turret");
  step.placement.turret_facing = current_landscape->direction_between(step.placement.position, hex);
  return string2();
}

string2 prone_step(movement_step& step) {
  if (step.placement.prone) return step.refuse("you are already prone");
  step.placement.prone = 1;
  // torso_twist_step refuses prone mechs, so a twist kept from before could not be undone by it
  // while the mech lies down.
  step.placement.torso_twist = 0;
  step.label("go prone: ");
  step.detail("1 movement point\n");
  step.cost = 1;
  return string2();
}

string2 stand_up_step(movement_step& step) {
  hex_position hex;
  string2 error = read_adjacent_hex(step, 2, hex);
  if (error.at(0) != '\0') return error;
  if (!step.placement.prone) return step.refuse("you are not prone");
  step.label("stand up: ");
  step.detail("2 movement points\n");
  step.cost = 2;
  step.is_stand_up = true;
  // The cost of 2 is set before the roll and stands when it fails. Success turns the mech to the
  // named hex; failure leaves it prone with its old facing and a fall of 0 levels.
  if (piloting_roll(step.mech().config, step.report, step.indent)) {
    step.placement.prone = 0;
    step.placement.facing = current_landscape->direction_between(step.placement.position, hex);
  } else {
    step.fall_depth = 0;
  }
  return string2();
}

/*
 * Names hexes and unit stands as text and moves them one hex at a time. A step is always worked
 * out on the landscape-wide grid, so a map position is converted to absolute coordinates, stepped
 * there and converted back. Absolute positions and placements take the opposite way for their
 * text: they are turned into map positions first. The text of a unit's stand itself steps to the
 * neighbours the unit and its turret point at.
 */
#include "battlefield/hex_position.h"

#include <charconv>

#include "battlefield/landscape.h"
#include "battlefield/map_directions.h"
#include "lib/error_core.h"

string2 hex_position::to_text() const {
  std::string text;
  append_text(text);
  return text.c_str();
}

namespace {

// "%02d" of value: at least two digits, a single one after a zero.
void append_number(std::string& text, int value, bool two_digits) {
  // An int of 32 bits needs at most 11 characters, sign included, so to_chars cannot run out of
  // room and its error code is not looked at.
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Negative numbers get no zero, as their sign already makes them two wide: column 0, row -1
  // reads "00-1".
  if (two_digits && value >= 0 && value <= 9) text += '0';
  text.append(digits, end);
}

}  // namespace

void hex_position::append_text(std::string& text) const {
  append_number(text, column, true);
  append_number(text, row, true);
  text += ',';
  append_number(text, map, false);
}

bool hex_position::step(int direction, const landscape* land) {
  absolute_position there = to_absolute(*this, land);
  // The absolute step has moved by now even when it fails, so *this must not be written before
  // this return.
  if (!there.step(direction, land)) return false;
  *this = to_map_position(there, land);
  return true;
}

bool absolute_position::step(int direction, const landscape* land) {
  if (direction < 0 || direction >= mapdir_count) panic(__FILE__, __LINE__);
  absolute_position from = *this;
  // The parity is that of the column stepped from.
  x = from.x + map_directions[direction].column_offset;
  // x is already overwritten here, hence from.x: northeast from (5,7) is (6,8), while the parity
  // of column 6 would give (6,7).
  y = from.y + row_offset(direction, from.x);
  // Cross-checks the offsets just applied against direction_between, so the two cannot drift apart
  // unnoticed.
  if (direction_between(from, *this) != direction) panic(__FILE__, __LINE__);
  return is_on_landscape(*this, land);
}

string2 absolute_position::to_text(const landscape* land) const { return to_map_position(*this, land).to_text(); }

namespace {

const char* const compass_names[mapdir_count] = {"north", "northeast", "southeast", "south", "southwest", "northwest"};

// The hex next to position in direction, after lead ("to " and the hex);
// where no sheet lies that way there is no hex to name, only the direction.
string2 neighbour_text(const hex_position& position, int direction, const landscape* land, const char* lead) {
  hex_position neighbour = position;
  // Steps a copy, so the position passed in stays the unit's own.
  if (neighbour.step(direction, land)) return string2(lead) + "to " + neighbour.to_text();
  return string2(lead) + compass_names[direction] + " off the battlefield";
}

}  // namespace

string2 unit_placement::to_text(const landscape* land) const {
  string2 text = position.to_text();
  text += neighbour_text(position, facing, land, " (heading ");
  text += ")";
  if (torso_twist != 0) {
    if (prone) panic(__FILE__, __LINE__);
    text += " torso twisted ";
    text += torso_twist < 0 ? "left" : "right";
  }
  // Direction 0 is a real turret direction; only negative values mean there is none.
  if (turret_facing >= 0) {
    text += neighbour_text(position, turret_facing, land, " turret pointing ");
  }
  if (prone) text += " (prone)";
  return text;
}

absolute_placement to_absolute(const unit_placement& placement, const landscape* land) {
  absolute_position position = to_absolute(placement.position, land);
  // Filled by position: the order must match the fields of absolute_placement, and as nearly all
  // are ints the compiler would not notice a swap.
  return {position.x,           position.y,         placement.facing,      placement.torso_twist,
          placement.turret_facing, placement.prone, placement.start_facing};
}

unit_placement to_unit_placement(const absolute_placement& placement, const landscape* land) {
  unit_placement result;
  result.position = to_map_position(placement.position(), land);
  result.facing = placement.facing;
  result.torso_twist = placement.torso_twist;
  result.turret_facing = placement.turret_facing;
  result.prone = placement.prone;
  result.start_facing = placement.start_facing;
  return result;
}

string2 absolute_placement::to_text(const landscape* land) const { return to_unit_placement(*this, land).to_text(land); }

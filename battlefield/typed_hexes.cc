/*
 * Reads hexes typed as a two-digit column and row with an optional map number, and placements
 * typed as two such hexes joined by a colon. Each reader moves the caller's cursor and hands back
 * an error text, empty on success. The placement reader calls the hex reader twice, and errors in
 * the typed form are drawn with a caret under the line, counted from its start.
 */
#include <cctype>
#include <cstring>

#include "battlefield/landscape.h"
#include "lib/cursor.h"

string2 mark_input_error(const char* error_point, const char* line_start, const string2& message) {
  string2 text = string2(line_start) + "\n";
  text += string2(static_cast<int>(error_point - line_start), ' ');
  text += string2("^\n") + message + "\n";
  return text;
}

namespace {

bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// Two digits at the cursor into value; otherwise the error, marked at the
// character that is no digit.
string2 read_two_digits(char** cursor, const char* line_start, int& value) {
  if (!is_digit((*cursor)[0])) return mark_input_error(*cursor, line_start, "digit expected");
  // Tested only after a digit, so the cursor cannot pass the terminator: for 051 it ends on it, at
  // 3.
  if (!is_digit((*cursor)[1])) {
    ++*cursor;
    return mark_input_error(*cursor, line_start, "digit expected");
  }
  value = ((*cursor)[0] - '0') * 10 + ((*cursor)[1] - '0');
  *cursor += 2;
  return string2();
}

}  // namespace

string2 landscape::parse_hex(char** cursor, hex_position& hex, const char* line_start, int default_map) const {
  if (line_start == nullptr) line_start = *cursor;
  string2 error = read_two_digits(cursor, line_start, hex.column);
  if (error.at(0) == '\0') error = read_two_digits(cursor, line_start, hex.row);
  if (error.at(0) != '\0') return error;
  hex.map = default_map;
  if (**cursor == ',') {
    ++*cursor;
    hex.map = 0;
    const char* digits = *cursor;
    if (is_digit(**cursor)) read_number(cursor, hex.map);
    // read_number stops at the largest number a map may have; a longer
    // number names no map at all, not that one.
    while (*digits == '0' && digits + 1 < *cursor) ++digits;
    int length = static_cast<int>(*cursor - digits);
    // Compared as text, since the value read was capped: 2147483648 has ten digits and sorts after
    // the largest number, while 0002147483647 passes once its zeros are gone.
    if (length > 10 || (length == 10 && strncmp(digits, "2147483647", 10) > 0)) {
      return string2().form("the landscape doesn't contain a map %.*s\n", length, digits);
    }
  }
  // The default map is tested too: every hex read here can be converted.
  if (!has_map(hex.map)) return string2().form("the landscape doesn't contain a map %d\n", hex.map);
  return string2();
}

string2 landscape::parse_position_and_facing(char** cursor, unit_placement& placement, const char* line_start,
                                             int default_map, hex_position* facing_hex) const {
  if (line_start == nullptr) line_start = *cursor;
  string2 error = parse_hex(cursor, placement.position, line_start, default_map);
  if (error.at(0) != '\0') return error;
  if (**cursor != ':') return mark_input_error(*cursor, line_start, "':' expected\n");
  ++*cursor;
  hex_position faced;
  // A facing hex typed without a map lies on the first hex's map, not on default_map.
  error = parse_hex(cursor, faced, line_start, placement.position.map);
  if (error.at(0) != '\0') return error;
  if (**cursor != '\0') return mark_input_error(*cursor, line_start, "end of string expected");
  int direction = direction_between(placement.position, faced);
  if (direction == -1) {
    return placement.position.to_text() + " is not adjacent to " + faced.to_text() + "\n";
  }
  // Facing, twist and turret change only once everything is checked, but the position is already
  // overwritten when a later part fails.
  if (facing_hex != nullptr) *facing_hex = faced;
  placement.facing = direction;
  placement.torso_twist = 0;
  placement.turret_facing = -1;
  return string2();
}

// A hex on a border shared by two maps gets the same spelling from either.
hex_position landscape::own_spelling(const hex_position& hex) const { return map_position_of(absolute_of(hex)); }

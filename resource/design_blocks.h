#pragma once
// What the design blocks of the description language build besides their
// component statements: the block forms at their closing brace, the name
// texts, the numbers a design may hold, hit lists, repeat counts and the
// points lines of an armour statement.

#include <cstddef>

#include "design/design_limits.h"
#include "design/design_part.h"
#include "design/location_list.h"
#include "design/placed_component.h"
#include "lib/parse_state.h"
#include "string2.h"

class mech_design;

// A mech or omnimech block (omni 1) named by header: its identifier, its
// resource name "mech <header>" with '_' for blanks, the block-form marker
// and finish. Frees header.
mech_design* finish_mech_block(mech_design* design, string2* header, const parse_position& where, int omni);
// A configuration block: its name, the name of its base design, the
// resource name "mech <base>-<configuration>", the marker and finish (which
// names the base design as needed). Its items become a pod part of the
// base design, so they carry the mark of a pod item. Frees both names.
mech_design* finish_configuration_block(mech_design* design, string2* configuration,
                                        const parse_position& configuration_at, string2* base,
                                        const parse_position& base_at);

// A text into a record field of size bytes; a longer text is cut with a
// warning at where. Frees text.
void set_block_text(char* field, std::size_t size, string2* text, const parse_position& where);
template <std::size_t N>
void set_block_text(char (&field)[N], string2* text, const parse_position& where) {
  set_block_text(field, N, text, where);
}

// value when range holds it; otherwise an error at where, and the low end.
int checked_number(int value, number_range range, const parse_position& where);
// A weight written as a whole or fractional number of tons, in thousandths,
// within design_limits::weight(); otherwise an error at where and 0.
int checked_tonnage(double tons, const parse_position& where);

// The hit mask of the slots first to last (numbered from 1). Slots outside
// 1 to 32 or a run that goes backwards are an error at where, mask 0.
int hit_slots(int first, int last, const parse_position& where);
// How many copies a repeat count asks for: none for a count of 0 or less;
// a count no design could hold is an error at where, and none.
int repeat_count(int count, const parse_position& where);

// One to three numbers written together: the points of an armour line
// (front, and rear after '/'), its damage (structure, front, and rear after
// a further '/'), or a date (year, month, day). A plain record: it travels
// as a grammar value.
struct number_group {
  int count;
  int value[3];
};
// Stores one points line into the points table for every listed location.
// Only the cells the line gives change: points into front and rear, damage
// into structure, front and rear damage.
void store_armor_line(placed_component& points, const location_list& locations, const number_group& numbers,
                      const number_group& damage);

// The weapons, ammunition and equipment of a part moved to the Clan rows of
// their codes, for a design the writer wrote with bare codes although it is
// one of Clan technology. Mount directions are written as stored and stay.
void read_items_as_clan(design_part& part);

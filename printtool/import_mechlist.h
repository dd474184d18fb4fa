#pragma once
// The reader of the fixed-column design list, the mechlist
// (mech_design::import_mechlist): one walker design a line, except that the
// lines of an OmniMech's pod configurations are read together as one pod
// design. The reader takes from a line what the design needs; the figures
// the completion recomputes are only checked for their form.

#include <cstdio>

#include "design/mech_design.h"
#include "design/mechlist_name.h"
#include "string2.h"

// Field types of parse_mechlist_field.
enum mechlist_field_type {
  mechlist_number_mark = 1,    // digit first, number, optional "*"; the mark through flag
  mechlist_number_or_open = 2, // "0*" or a number, possibly none (0)
  mechlist_padded_number = 3,  // leading blanks, then as type 2
  mechlist_padded_amount = 4,  // the same
  mechlist_movement = 5,       // walk ["*"] "/" run "/" jump: the jump; the mark through flag
  mechlist_number = 6,         // digit first, number
  mechlist_front_rear = 7,     // front "/" rear: front * 65536 + rear
};

// Reads the field of the given width at start; trailing blanks end every
// type. -1 unless the whole width is consumed. A type outside 1 to 7, or
// type 1 or 5 without flag, is an internal error.
int parse_mechlist_field(const char* start, int width, int type, int* flag);

// 1 when the line names a pod configuration of an OmniMech.
int is_pod_line(const design_names& names);

// 1 when two configurations are pods of one base design.
int same_base_design(const design_config& a, const design_config& b);

// Reads lines until one design line has been parsed into config and part;
// the line's text, number and file stay in record. A record that already
// holds a line is parsed without reading. 0 at the end of the file, which
// is then closed (file becomes nullptr). 1 with a message when the line
// cannot be read (the design's handler may have been called before).
int parse_mechlist_line(mech_design& design, FILE*& file, source_line& record, design_config& config,
                        design_part& part, string2& message);

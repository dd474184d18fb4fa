#pragma once
// The mechlist: one fixed-column line per completed walker configuration
// (series, name, tons, combat value, cost, engine, movement, armour, heat
// sinks, armament). What the format cannot express ends the line with a
// note; the channel's options "broken" and "readable" decide whether such
// lines are written, commented out.

#include "design/mech_design.h"
#include "string2.h"

// The longest line the list's importer takes. The writer never writes a
// longer line that the importer reads as a design.
constexpr int mechlist_longest_line = 255;

// Appends text, then blanks up to width and one more; a text longer than
// width gets none.
void append_padded(string2& line, const char* text, int width);

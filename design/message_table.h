#pragma once
// The table a failed completion prints: one line group per coded message
// record, with the columns that tell configurations, technologies and design
// types apart, the rule with its page reference, and the message wrapped to
// the terminal.

#include "string2.h"

// Replaces output with the table of the coded text. Wraps to the columns of
// the terminal on standard error (80 when it is none).
void print_message_table(string2& output, const char* coded);

// Appends text wrapped to width columns; continuation lines (after a break
// or a line feed of the text) start with indent blanks. A word longer than
// the room stays whole on a line of its own.
void append_wrapped(string2& output, const char* text, int width, int indent);

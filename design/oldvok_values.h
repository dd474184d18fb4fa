#pragma once
// The value syntax of the old line-oriented design format: line trimming,
// numbers, thousandths numbers, hit masks, models and the end of a line.
//
// Each reader returns the statement's message ("" when the value was read).
// Nothing here reports through error_hook: a number without digits, a
// missing required character or a hit-mask syntax error is the statement's
// message like any other, so the design is refused naming its file and
// line, and the program (the game server too) goes on.

#include <cstddef>

#include "design/design_limits.h"
#include "design/location_list.h"
#include "string2.h"

// 1 when a reader returned a message, which ends the statement.
inline bool failed(const string2& message) { return message.text[0] != '\0'; }

// Removes carriage returns, line feeds, tabs and blanks from the end and
// blanks (not tabs) from the start, in place.
void trim_design_line(char* line);

// Decimal digits into value. A number outside the range (however many
// digits it has) is the message "<digits> is out of range (<low> to <high>)"
// and leaves value 0.
string2 read_design_number(char** cursor, int* value, number_range range);
// The character c, consumed.
string2 expect_design_char(char** cursor, char c);
// Digits with an optional '.' and at most three decimals, or '.' and
// decimals, as thousandths. The character after it must be one of allowed,
// where '0' in allowed stands for the end of the line. Outside the range
// (thousandths) the message is the range message of read_design_number.
string2 read_thousandths(char** cursor, int* value, const char* allowed, number_range range);
// "[" slot numbers and ranges a-b separated by "," "]": slot n sets bit n - 1.
// Slots run from 1 to 32.
string2 read_hit_mask(char** cursor, int* mask);
// An optional hit mask: one is read only when the cursor stands on '['.
string2 read_optional_hit_mask(char** cursor, int* mask);
// "(" text ")" into the field (at most size - 1 characters kept); a backslash
// takes the next character literally. The cursor stands on '('. A model
// without its ')' is a message.
string2 read_model(char** cursor, char* model, std::size_t size);
string2 read_model(char** cursor, string2& model);
// "" at the end of the line, else the parse cursor's expectation message.
string2 expect_end_of_line(char** cursor);
// A location list ('2ct,la') up to one of the separators (NULL: the end),
// appended to where; the location table's message for an unknown code.
string2 read_locations(char** cursor, location_list& where, const char* separators);

#pragma once
// How the readout sections print their figures.

#include "string2.h"

// "%d" of value, appended to text or as a text of its own.
void append_decimal(string2& text, int value);
string2 decimal_text(int value);

// The value rounded to rounding_decimals places first (0.5 added, the
// fraction cut off; -1 leaves it as it is), printed with "%f" and cut back to
// the last non-zero decimal but no fewer than minimum_decimals: (2.0, 1, -1)
// gives "2.0", (2.0, 0, -1) "2", (4.456, 0, 2) "4.46".
string2 format_rounded(double value, int minimum_decimals, int rounding_decimals);

// "%d" with "," between groups of three digits from the right: 1234567
// gives "1,234,567", -1234 "-1,234".
string2 format_with_commas(int value);

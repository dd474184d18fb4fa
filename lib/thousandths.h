#pragma once
// Fractional quantities (weights in tons above all) held as int thousandths:
// 1.5 tons is 1500.

#include "string2.h"

// value / 1000 with the fewest decimals that show it exactly, at least minimum.
string2 format_thousandths(int value, int minimum_decimals);

// format_thousandths with minimum 0, placed in 7 characters so that the units
// digits and decimal points of a column line up ("  1.5  ", " 12    ").
string2 format_thousandths_column(int value);

// value * 1000 printed with "%f" (rounded to six decimals) and read back as a
// decimal integer, so what is left of a thousandth after rounding is cut off.
// Results outside the int range give the nearest int.
int to_thousandths(double value);

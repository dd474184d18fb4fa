#pragma once
// Integer rounding and bit counting shared by the rules and readouts.

// The largest integer not above value. The integer part is taken from the
// value's decimal text, so what prints as a whole number is one. Values
// outside the int range give the nearest int.
int floor_to_int(double value);

// a / b rounded toward minus infinity, for a positive divisor b.
int floor_divide(int a, int b);

// The number of set bits of the value's 32-bit pattern.
int count_bits(int value);

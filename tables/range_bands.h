#pragma once
// Operations on the range bands of a firing mode: what a band code stands
// for, whether a distance is in range, the to-hit line of a distance, and the
// bands clipped to the part of the range a damage entry covers.

#include "string2.h"
#include "tables/damage_entry.h"

namespace ammo_code {

// The distance a band code stands for (band_code or a distance >= 0).
// A code below band_longest is a programming error.
int range_limit(const range_bands& bands, int code);

// 1 when the distance lies in the short, medium or long band (ends included).
int in_range(const range_bands& bands, int distance);

// The to-hit words of a distance and its range modifier, for example
// " +4  short range, 3 fields less than minimum range" and 4.  The distance
// must lie in a band.
void range_text(const range_bands& bands, int distance, string2& text, int& modifier);

// The three bands cut to the part of the range from code from_code to code
// to_code; an emptied band reads 0, 0.
void clip_bands(const range_bands& bands, int from_code, int to_code, int& short_from, int& short_to,
                int& medium_from, int& medium_to, int& long_from, int& long_to);

int clipped_short_from(const range_bands& bands, int from_code, int to_code);
int clipped_short_to(const range_bands& bands, int from_code, int to_code);
int clipped_medium_from(const range_bands& bands, int from_code, int to_code);
int clipped_medium_to(const range_bands& bands, int from_code, int to_code);
int clipped_long_from(const range_bands& bands, int from_code, int to_code);
int clipped_long_to(const range_bands& bands, int from_code, int to_code);

}  // namespace ammo_code

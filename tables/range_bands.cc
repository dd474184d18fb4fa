/*
 * Resolves band codes to distances and works on the short, medium and long intervals of a record.
 * range_limit is the base: clip_bands turns both of its codes into distances with it before
 * cutting. Each clipped_ function runs a whole clip_bands through clipped and picks one of the six
 * results. in_range and range_text share the inside test. An unknown code, or in range_text a
 * distance outside the bands, ends in panic.
 */
#include "tables/range_bands.h"

#include "lib/error_core.h"

namespace ammo_code {

int range_limit(const range_bands& bands, int code) {
    if (code >= 0) return code;
    switch (code) {
        case band_minimum:
            return bands.minimum;
        case band_after_minimum:
            return bands.minimum + 1;
        case band_longest:
            // An end of 0 marks an empty band, so the first non-zero end from the far side is the
            // longest distance: ends 3, 9, 0 give 9. With all three at 0 the result is 0.
            if (bands.long_to != 0) return bands.long_to;
            if (bands.medium_to != 0) return bands.medium_to;
            return bands.short_to;
    }
    panic(__FILE__, __LINE__);
}

namespace {

int inside(int from, int to, int distance) { return from <= distance && distance <= to; }

}  // namespace

int in_range(const range_bands& bands, int distance) {
    return inside(bands.short_from, bands.short_to, distance) ||
           inside(bands.medium_from, bands.medium_to, distance) ||
           inside(bands.long_from, bands.long_to, distance);
}

void range_text(const range_bands& bands, int distance, string2& text, int& modifier) {
    string2 words;
    if (inside(bands.short_from, bands.short_to, distance)) {
        modifier = 0;
        words = "short";
    } else if (inside(bands.medium_from, bands.medium_to, distance)) {
        modifier = 2;
        words = "medium";
    } else if (inside(bands.long_from, bands.long_to, distance)) {
        modifier = 4;
        words = "long";
    } else {
        panic(__FILE__, __LINE__);
    }
    words += " range";
    // Being at the minimum already costs 1, and each field below it 1 more: with minimum 6,
    // distance 3 in the short band gives 0 + 1 + 3 = 4, distance 6 gives 1 and distance 7 adds
    // nothing.
    if (distance <= bands.minimum) {
        int short_by = bands.minimum - distance;
        if (short_by == 0)
            words += ", in minimum range";
        else
            words.append_form(", %d fields less than minimum range", short_by);
        modifier += 1 + short_by;
    }
    // The width of 3 includes the sign, so 4 prints as " +4" and 10 as "+10".
    text.form("%+3d  %s", modifier, words.text);
}

void clip_bands(const range_bands& bands, int from_code, int to_code, int& short_from, int& short_to,
                int& medium_from, int& medium_to, int& long_from, int& long_to) {
    short_from = bands.short_from;
    short_to = bands.short_to;
    medium_from = bands.medium_from;
    medium_to = bands.medium_to;
    long_from = bands.long_from;
    long_to = bands.long_to;
    int lo = range_limit(bands, from_code);
    int hi = range_limit(bands, to_code);

    int* starts[3] = {&short_from, &medium_from, &long_from};
    int* ends[3] = {&short_to, &medium_to, &long_to};
    // The far end first, from the long band down, then the near end from the
    // short band up.
    for (int band = 2; band >= 0; --band) {
        // Limits 5 and 16 on 1-7, 8-14, 15-21 cut the long band here to 15-16; the next loop cuts
        // the short band to 5-7.
        if (hi < *ends[band]) {
            if (hi < *starts[band]) {
                *starts[band] = 0;
                *ends[band] = 0;
            } else {
                *ends[band] = hi;
            }
        }
    }
    for (int band = 0; band < 3; ++band) {
        // A band emptied above stays 0, 0: when lo is positive both its ends lie below it, and
        // when lo is 0 nothing is cut.
        if (*starts[band] < lo) {
            if (*ends[band] < lo) {
                *starts[band] = 0;
                *ends[band] = 0;
            } else {
                *starts[band] = lo;
            }
        }
    }
}

namespace {

// The order must match the output parameters of clip_bands, because clipped uses the enumerator as
// an index into its array.
enum clipped_value { short_start, short_end, medium_start, medium_end, long_start, long_end };

int clipped(const range_bands& bands, int from_code, int to_code, clipped_value which) {
    int values[6];
    clip_bands(bands, from_code, to_code, values[0], values[1], values[2], values[3], values[4], values[5]);
    return values[which];
}

}  // namespace

int clipped_short_from(const range_bands& b, int f, int t) { return clipped(b, f, t, short_start); }
int clipped_short_to(const range_bands& b, int f, int t) { return clipped(b, f, t, short_end); }
int clipped_medium_from(const range_bands& b, int f, int t) { return clipped(b, f, t, medium_start); }
int clipped_medium_to(const range_bands& b, int f, int t) { return clipped(b, f, t, medium_end); }
int clipped_long_from(const range_bands& b, int f, int t) { return clipped(b, f, t, long_start); }
int clipped_long_to(const range_bands& b, int f, int t) { return clipped(b, f, t, long_end); }

}  // namespace ammo_code

/*
 * Checks the band operations against tables of cases, with the launcher record as the usual
 * subject and special records for empty bands. Each loop adds the code, distance or case name to
 * its failure message, so that a failing row can be told from the others. The panic tests use
 * EXPECT_EXIT, which runs the call in a child process and compares exit code and stderr. The
 * clipping test puts the same expected values to clip_bands and to the six single-value functions.
 */
#include "tables/range_bands.h"

#include <gtest/gtest.h>

#include "lib/exact_stderr.h"

namespace {

// A long-range missile launcher: 1-7, 8-14, 15-21, minimum 6.
const range_bands launcher = bands(7, 14, 21, 6);

TEST(RangeBandsTest, RangeLimitResolvesEveryCode) {
    struct limit_case {
        range_bands record;
        int code;
        int expected;
    };
    const limit_case cases[] = {
        {bands(3, 0, 0), band_longest, 3},          // only the short band set
        {bands(3, 9, 0), band_longest, 9},          // long band empty: the medium end
        {launcher, band_longest, 21},
        {bands(3, 6, 9), band_after_minimum, 1},    // minimum 0
        {launcher, band_after_minimum, 7},
        {launcher, band_minimum, 6},
        {launcher, 5, 5},
        {launcher, 0, 0},
        {map_bands(5), band_longest, 0},            // artillery: no band at all
    };
    for (const limit_case& c : cases) {
        EXPECT_EQ(ammo_code::range_limit(c.record, c.code), c.expected) << "code " << c.code;
    }
}

TEST(RangeBandsTest, RangeLimitBelowTheLongestCodePanics) {
    // The pattern accepts any line number, so moving code in range_bands.cc does not break the
    // test.
    EXPECT_EXIT(ammo_code::range_limit(launcher, -4), testing::ExitedWithCode(255),
                "^panic in .*range_bands\\.cc in line [0-9]+\n$");
}

TEST(RangeBandsTest, InRangeIncludesBandEnds) {
    struct distance_case {
        range_bands record;
        int distance;
        int expected;
    };
    // Distances 7 and 8 are the end of one band and the start of the next: both must count, which
    // shows there is no gap between them.
    const distance_case cases[] = {
        {launcher, 1, 1},  {launcher, 7, 1},  {launcher, 8, 1},   {launcher, 21, 1},
        {launcher, 22, 0}, {launcher, 0, 0},  // every band set: 0 lies outside
        // An empty band is 0-0, ends included, so distance 0 counts as in range.
        {bands(1, 0, 0), 0, 1},
        {bands(1, 0, 0), 2, 0},
    };
    for (const distance_case& c : cases) {
        EXPECT_EQ(ammo_code::in_range(c.record, c.distance), c.expected) << "distance " << c.distance;
    }
}

TEST(RangeBandsTest, RangeTextNamesBandAndMinimumRange) {
    struct text_case {
        int distance;
        const char* text;
        int modifier;
    };
    // At distance 1 the short band gives 0 and the minimum range 1 + 5, so 6; at 10 only the 2 of
    // the medium band counts.
    const text_case cases[] = {
        {3, " +4  short range, 3 fields less than minimum range", 4},
        {6, " +1  short range, in minimum range", 1},
        {7, " +0  short range", 0},  // minimum + 1 adds nothing
        {10, " +2  medium range", 2},
        {21, " +4  long range", 4},
        {1, " +6  short range, 5 fields less than minimum range", 6},
    };
    for (const text_case& c : cases) {
        // Both outputs start with leftovers, because range_text must overwrite them: text that was
        // appended to, or a modifier that was added to, would fail here.
        string2 text("left over from an earlier shot");
        int modifier = -99;
        ammo_code::range_text(launcher, c.distance, text, modifier);
        EXPECT_STREQ(text.text, c.text);
        EXPECT_EQ(modifier, c.modifier) << "distance " << c.distance;
    }
}

TEST(RangeBandsTest, RangeTextOutsideEveryBandPanics) {
    string2 text;
    int modifier = 0;
    // 22 is one field beyond the launcher's long band, the nearest distance that fits no band on
    // the far side.
    EXPECT_EXIT(ammo_code::range_text(launcher, 22, text, modifier), testing::ExitedWithCode(255),
                "^panic in .*range_bands\\.cc in line [0-9]+\n$");
}

struct clip_case {
    const char* what;
    range_bands record;
    int from, to;
    // In the order of clip_bands' outputs: start and end of short, medium, then long.
    int expected[6];
};

TEST(RangeBandsTest, ClipBandsCutsToTheEntrysPartOfTheRange) {
    // For 8 to 14, the long band is emptied because its start 15 is above 14, and the short band
    // because its end 7 is below 8; medium already fits exactly. For 1 to 8, medium shrinks to the
    // single distance 8.
    const clip_case cases[] = {
        {"inside the minimum range", launcher, 1, band_minimum, {1, 6, 0, 0, 0, 0}},
        {"beyond the minimum range", launcher, band_after_minimum, band_longest, {7, 7, 8, 14, 15, 21}},
        {"whole range", launcher, 1, band_longest, {1, 7, 8, 14, 15, 21}},
        {"middle cut", launcher, 5, 16, {5, 7, 8, 14, 15, 16}},
        {"medium band only", launcher, 8, 14, {0, 0, 8, 14, 0, 0}},
        {"end on a band start", launcher, 1, 8, {1, 7, 8, 8, 0, 0}},
    };
    for (const clip_case& c : cases) {
        int v[6];
        ammo_code::clip_bands(c.record, c.from, c.to, v[0], v[1], v[2], v[3], v[4], v[5]);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], c.expected[i]) << c.what << ", value " << i;

        // A wrong index in one of these functions shows up here even when clip_bands itself is
        // right.
        EXPECT_EQ(ammo_code::clipped_short_from(c.record, c.from, c.to), c.expected[0]) << c.what;
        EXPECT_EQ(ammo_code::clipped_short_to(c.record, c.from, c.to), c.expected[1]) << c.what;
        EXPECT_EQ(ammo_code::clipped_medium_from(c.record, c.from, c.to), c.expected[2]) << c.what;
        EXPECT_EQ(ammo_code::clipped_medium_to(c.record, c.from, c.to), c.expected[3]) << c.what;
        EXPECT_EQ(ammo_code::clipped_long_from(c.record, c.from, c.to), c.expected[4]) << c.what;
        EXPECT_EQ(ammo_code::clipped_long_to(c.record, c.from, c.to), c.expected[5]) << c.what;
    }
}

}  // namespace

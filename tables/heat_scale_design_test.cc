/*
 * Tests how a design's type, muscles, cockpit and ammunition become a list of partial scale names,
 * and how such a list becomes one heat scale. The helpers find table rows by code, so that the
 * cases can be written with codes. The expected effect counts are sums of the sizes of the partial
 * scales, which shows that merging loses none and adds none twice. Names the table lacks end the
 * process, so those cases run as death tests.
 */
#include "tables/heat_scale_design.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lib/exact_stderr.h"
#include "tables/ammo_table.h"
#include "tables/component_tables.h"
#include "tables/design_table.h"

namespace {

// A missing code marks the test as failed but still returns the negative index.
int ammo(const char* code) {
    int index = ammo_table.index_of_code(code);
    EXPECT_GE(index, 0) << code;
    return index;
}

const muscles_row& muscles(const char* code) {
    for (int i = 0; i < muscles_count; i++)
        if (strcmp(muscles_rows()[i].code, code) == 0) return muscles_rows()[i];
    // The function has to return some row, so it records the failure and falls back on the first
    // one.
    ADD_FAILURE() << code;
    return muscles_rows()[0];
}

const cockpit_row& cockpit(const char* code) {
    for (int i = 0; i < cockpit_count; i++)
        if (strcmp(cockpit_rows()[i].code, code) == 0) return cockpit_rows()[i];
    ADD_FAILURE() << code;
    return cockpit_rows()[0];
}

valarr<int> bins(std::initializer_list<const char*> codes) {
    valarr<int> rows;
    // Appends in the order given and keeps repeats, as scale names are made unique only later.
    for (const char* code : codes) rows.insert(-1) = ammo(code);
    return rows;
}

// Any location other than cockpit_in_standard_place selects the cockpit's name for a moved
// cockpit.
constexpr int right_torso = 3;

TEST(DesignHeatScale, NamesInOrderOfFirstAppearance) {
    const struct {
        const design_row& type;
        const char* muscles;
        const char* cockpit;
        int location;
        std::initializer_list<const char*> ammunition;
        const char* names;
    } cases[] = {
        {design_table[design_mech], "standard", "standard", cockpit_in_standard_place,
         {"lrm5", "srm2i", "ac2", "c-srm2i"}, "mech,standard,cockpit,ammo,inferno"},
        {design_table[design_mech], "tsm", "standard", right_torso, {}, "mech,tsm,torsocockpit"},
        {design_table[design_quad], "standard", "torso", cockpit_in_standard_place, {"gr"},
         "mech,standard,torsocockpit,ammo"},
        {design_table[design_mech], "c-standard", "c-nolifesupport", cockpit_in_standard_place, {},
         "mech,standard,nocockpit"},
        {design_table[design_vehicle], "standard", "standard", cockpit_in_standard_place, {"mg", "mg"},
         "none,standard,cockpit,ammo"},
    };
    for (const auto& c : cases) {
        // The bins repeat scale names on purpose: two "mg" bins must still give a single "ammo".
        valarr<int> ammunition = bins(c.ammunition);
        string2 names = heat_scale_names(c.type, muscles(c.muscles), cockpit(c.cockpit), c.location, ammunition);
        EXPECT_STREQ(names.text, c.names);
    }
}

TEST(DesignHeatScale, WalkerWithInfernoAmmunition) {
    heat_scale scale;
    valarr<int> ammunition = bins({"srm2i"});
    build_heat_scale(scale, design_table[design_mech], muscles("standard"), cockpit("standard"),
                     cockpit_in_standard_place, ammunition);
    // Sizes of mech, standard, cockpit, ammo and inferno in turn: 24 effects.
    EXPECT_EQ(scale.effects.count, 9 + 5 + 2 + 3 + 5);
    EXPECT_EQ(scale.max_heat, 30);
    // Equal neighbours are fine, since several effects may start at the same heat level.
    for (int i = 1; i < scale.effects.count; i++) EXPECT_GE(scale.effects[i - 1].heat, scale.effects[i].heat);
}

TEST(DesignHeatScale, NamesAloneBuildTheScale) {
    heat_scale scale;
    build_heat_scale(scale, "mech,standard");
    EXPECT_EQ(scale.effects.count, 14);
    // The scale is reused on purpose: building must replace the 14 effects and also reset
    // max_heat, not add to them.
    build_heat_scale(scale, "none");
    EXPECT_EQ(scale.effects.count, 0);
    EXPECT_EQ(scale.max_heat, 0);
    // An empty list holds no name at all, unlike the empty word between two commas, which is
    // reported as unknown.
    build_heat_scale(scale, "");
    EXPECT_EQ(scale.effects.count, 0);
}

// A name is found as the table lookup finds it: ASCII case ignored,
// backslash escapes read; an empty word is a name the table lacks.
TEST(DesignHeatScale, NamesAreFoundAsTheLookupReadsThem) {
    const struct {
        const char* names;
        int effects;
    } cases[] = {
        {"MECH", 9}, {"m\\ech", 9}, {"TorsoCockpit", 6}, {"\\none,Ammo", 3}, {"mech, standard", 14},
        {"mech\tstandard", 14},
    };
    for (const auto& c : cases) {
        heat_scale scale;
        build_heat_scale(scale, c.names);
        // The sums show which names were read: "mech, standard" is 9 + 5, so the blank after the
        // comma makes no empty name, and "\\none,Ammo" is 0 + 3.
        EXPECT_EQ(scale.effects.count, c.effects) << c.names;
    }
}

// "torso" is only the start of "torsocockpit" and must not match it. The last case is reported
// without its backslash, because the escape is read before the name is printed.
TEST(DesignHeatScaleDeathTest, EmptyOrPartialNameIsReported) {
    const struct {
        const char* names;
        const char* message;
    } cases[] = {
        {"torso", "Unknown heatscale \"torso\"\n"},
        {"mech,,ammo", "Unknown heatscale \"\"\n"},
        {"c\\ockpitx", "Unknown heatscale \"cockpitx\"\n"},
    };
    for (const auto& c : cases) {
        heat_scale scale;
        // Each statement runs in a child process, so the loop goes on after the exit.
        EXPECT_EXIT(build_heat_scale(scale, c.names), testing::ExitedWithCode(1), exact_stderr(c.message)) << c.names;
    }
}

TEST(DesignHeatScaleDeathTest, UnknownNameIsReported) {
    heat_scale scale;
    // The known name in front does not help: one unknown name ends the whole build.
    EXPECT_EXIT(build_heat_scale(scale, "mech,lava"), testing::ExitedWithCode(1),
                exact_stderr("Unknown heatscale \"lava\"\n"));
}

// No design the tables allow combines two scales of one effect kind: every
// type, muscles and cockpit, the cockpit in either place, without ammunition
// and with every kind at once; and every kind of ammunition on its own.
TEST(DesignHeatScale, EveryCombinationBuildsWithoutClash) {
    valarr<int> none, every;
    for (int i = 0; i < ammo_count; i++) every.insert(-1) = i;
    for (int t = 0; t < design_count; t++)
        for (int m = 0; m < muscles_count; m++)
            for (int c = 0; c < cockpit_count; c++)
                for (int location : {cockpit_in_standard_place, right_torso}) {
                    // Two scales with the same effect kind would panic inside the build, so
                    // getting past it is already the main check; the counts come on top.
                    heat_scale scale;
                    build_heat_scale(scale, design_table[t], muscles_rows()[m], cockpit_rows()[c], location, none);
                    int without_ammo = scale.effects.count;
                    EXPECT_GT(without_ammo, 0);
                    build_heat_scale(scale, design_table[t], muscles_rows()[m], cockpit_rows()[c], location, every);
                    // However many kinds of ammunition are aboard, they add the 3 ammo and 5
                    // inferno effects just once, because repeated names are dropped.
                    EXPECT_EQ(scale.effects.count, without_ammo + 3 + 5);
                }
    for (int a = 0; a < ammo_count; a++) {
        heat_scale scale;
        valarr<int> one;
        one.insert(-1) = a;
        build_heat_scale(scale, design_table[design_mech], muscles("standard"), cockpit("standard"),
                         cockpit_in_standard_place, one);
        // Inferno munition names both scales, 3 + 5 effects; any other kind brings only the 3 of
        // the ammo scale.
        EXPECT_EQ(scale.effects.count, 9 + 5 + 2 + (ammo_rows()[a].munition == munition_inferno ? 8 : 3))
            << ammo_rows()[a].code;
    }
}

}  // namespace

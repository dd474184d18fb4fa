/*
 * Checks how partial heat scales merge into one list of effects ordered from the highest heat
 * level down, how an effect reads as text, and how a scale is found by name. Rows come from the
 * shared heatscale_rows table through row_named; set starts a scale from one row, add merges
 * another into it, and combine takes several at once. A scale's state is its effects and max_heat,
 * so most tests check the two together. Calls expected to end the program sit in death tests,
 * which run them in a child process.
 */
#include "tables/heat_scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/exact_stderr.h"

namespace {

// The returned reference points into the global table, so callers may keep its address, as the
// combine test does. The comparison is case-sensitive, unlike heatscale_code::find.
const heatscale_row& row_named(const char* name) {
    for (const heatscale_row& row : heatscale_rows)
        if (strcmp(row.name, name) == 0) return row;
    // ADD_FAILURE marks the test as failed but does not stop it, so some valid row must still be
    // returned; the first one serves.
    ADD_FAILURE() << "no heat scale " << name;
    return heatscale_rows[0];
}

// Equal neighbours pass, because effects of different kinds may share a heat level. The loop
// starts at 1, so a scale with no effect or a single one passes without a comparison.
void expect_highest_first(const heat_scale& scale) {
    for (int i = 1; i < scale.effects.count; i++)
        EXPECT_GE(scale.effects[i - 1].heat, scale.effects[i].heat) << "at effect " << i;
}

// The effect of a kind that applies at a heat level: the first one met when
// the scale is walked from its hottest end.
const heat_effect* effect_at(const heat_scale& scale, int kind, int heat) {
    // This relies on the highest-first order: the first effect of the kind at or below the heat is
    // then also the closest one. In an ascending list the same walk would stop at the mildest
    // step.
    for (int i = 0; i < scale.effects.count; i++)
        if (scale.effects[i].kind == kind && scale.effects[i].heat <= heat) return &scale.effects[i];
    // The heat is below the lowest step of this kind, or the scale has no effect of the kind.
    return nullptr;
}

TEST(HeatScale, NewScaleAndNoneAreEmpty) {
    heat_scale scale;
    EXPECT_EQ(scale.effects.count, 0);
    EXPECT_EQ(scale.max_heat, 0);
    // Filling the scale first makes the next step meaningful: setting the empty row must clear
    // nine effects and bring max_heat back from 30 to 0.
    scale.set(row_named("mech"));
    scale.set(row_named("none"));
    EXPECT_EQ(scale.effects.count, 0);
    EXPECT_EQ(scale.max_heat, 0);
}

TEST(HeatScale, MechAndStandardCombineHottestFirst) {
    heat_scale scale;
    scale.set(row_named("mech"));
    scale.add(row_named("standard"));
    // Five effects from "standard" and nine from "mech". A wrong count stops the test here, before
    // effects[13] is read below.
    ASSERT_EQ(scale.effects.count, 14);
    EXPECT_EQ(scale.max_heat, 30);
    EXPECT_EQ(scale.effects[0].heat, 30);
    EXPECT_EQ(scale.effects[13].heat, 5);
    expect_highest_first(scale);

    // Walking from the hot end finds the step that holds at each level.
    struct { int kind, heat, value; } cases[] = {
        {heat_movement, 16, -3}, {heat_movement, 5, -1}, {heat_movement, 29, -5},
        {heat_to_hit, 13, 2},    {heat_to_hit, 23, 3},   {heat_shutdown, 30, 13},
        {heat_shutdown, 17, 4},
    };
    // For example, movement at heat 16 passes over the steps at 25 and 20 and stops at 15, giving
    // -3. Shutdown at 17 has not reached the step at 18, so the one at 14 holds with value 4.
    // To-hit at 13 shows that a step applies from its own level on.
    for (const auto& c : cases) {
        const heat_effect* effect = effect_at(scale, c.kind, c.heat);
        ASSERT_NE(effect, nullptr) << "kind " << c.kind << " at " << c.heat;
        EXPECT_EQ(effect->value, c.value) << "kind " << c.kind << " at " << c.heat;
    }
    // Just below the first step of each kind there is no effect: movement starts at 5 and shutdown
    // at 14.
    EXPECT_EQ(effect_at(scale, heat_movement, 4), nullptr);
    EXPECT_EQ(effect_at(scale, heat_shutdown, 13), nullptr);
}

// Writes each effect as heat:kind:value with single spaces between them, so one string comparison
// covers content, order and count. Kinds appear as their numbers, which ties the expected strings
// to the numeric values of the kind constants. An empty scale gives an empty string.
std::string effects_text(const heat_scale& scale) {
    std::string effects;
    for (int i = 0; i < scale.effects.count; i++) {
        if (i > 0) effects += ' ';
        effects += std::to_string(scale.effects[i].heat) + ':' + std::to_string(scale.effects[i].kind) + ':' +
                   std::to_string(scale.effects[i].value);
    }
    return effects;
}

// Effects of one heat level keep the order in which their scales were
// added, as the record sheet lists them; combining the rows at once gives
// the same scale, on a new scale and over one that held more or fewer
// effects.
TEST(HeatScale, EqualHeatLevelsKeepTheOrderAdded) {
    // A null name ends a list shorter than three. The first two cases hold the same rows in
    // opposite order: at heat 25 "standard" first gives 25:0:-5 25:5:2, and "cockpit" first gives
    // the reverse.
    struct { const char* names[3]; const char* effects; } cases[] = {
        {{"standard", "cockpit", nullptr},
         "25:0:-5 25:5:2 20:0:-4 15:0:-3 15:5:1 10:0:-2 5:0:-1"},
        {{"cockpit", "standard", nullptr},
         "25:5:2 25:0:-5 20:0:-4 15:5:1 15:0:-3 10:0:-2 5:0:-1"},
        {{"inferno", "ammo", "cockpit"},
         "28:4:12 28:3:8 25:5:2 23:4:10 23:3:6 19:4:8 19:3:4 15:5:1 14:4:6 10:4:4"},
        {{"mech", "tsm", nullptr},
         "30:2:13 26:2:10 25:0:-3 24:1:4 22:2:8 20:0:-2 18:2:6 17:1:3 15:0:-1 14:2:4 13:1:2 10:0:0 "
         "9:0:1 8:1:1 5:0:-1"},
        {{"none", "cockpit", nullptr}, "25:5:2 15:5:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.names[0]) + " + " + c.names[1]);
        heat_scale scale;
        scale.set(row_named(c.names[0]));
        const heatscale_row* rows[3] = {&row_named(c.names[0])};
        int count = 1;
        // Builds the scale step by step and gathers the same rows for combine in the same order.
        // When the loop ends, count is the number of names in the case.
        for (; count < 3 && c.names[count] != nullptr; count++) {
            scale.add(row_named(c.names[count]));
            rows[count] = &row_named(c.names[count]);
        }
        EXPECT_EQ(effects_text(scale), c.effects);

        heat_scale combined;
        combined.combine(rows, count);
        EXPECT_EQ(effects_text(combined), c.effects);
        EXPECT_EQ(combined.max_heat, scale.max_heat);
        // The reused scale starts with 15 effects (mech + tsm) or 12 (mech + ammo), while the
        // cases yield between 2 and 15. Leftover effects would show up in the text, and leftover
        // kinds would clash with the rows being combined.
        for (const char* before : {"tsm", "ammo"}) {
            heat_scale reused;
            reused.set(row_named("mech"));
            reused.add(row_named(before));
            reused.combine(rows, count);
            EXPECT_EQ(effects_text(reused), c.effects) << "over mech + " << before;
            EXPECT_EQ(reused.max_heat, scale.max_heat) << "over mech + " << before;
        }
    }
}

TEST(HeatScale, CombiningNoRowsEmptiesTheScale) {
    heat_scale scale;
    scale.set(row_named("mech"));
    // With a count of 0 there is no row to read, so a null array is accepted, and the earlier
    // contents must still go.
    scale.combine(nullptr, 0);
    EXPECT_EQ(scale.effects.count, 0);
    EXPECT_EQ(scale.max_heat, 0);
}

TEST(HeatScale, SetStartsAfresh) {
    heat_scale scale;
    scale.set(row_named("mech"));
    scale.add(row_named("ammo"));
    scale.set(row_named("cockpit"));
    ASSERT_EQ(scale.effects.count, 2);
    EXPECT_EQ(scale.max_heat, 25);
    EXPECT_EQ(scale.effects[0].kind, heat_pilot_no_support);
    // the cockpit scale can now be joined by any other kind again
    scale.add(row_named("mech"));
    EXPECT_EQ(scale.effects.count, 11);
    EXPECT_EQ(scale.max_heat, 30);
    expect_highest_first(scale);
}

TEST(HeatScale, EveryRowKeepsToOneKindAndIsValid) {
    for (const heatscale_row& row : heatscale_rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GE(row.count, 0);
        // The longest row, "mech", has nine effects. The count is asserted first because the loop
        // below uses it to index the row.
        ASSERT_LE(row.count, 9);
        heat_scale scale;
        scale.set(row);  // panics on a kind outside the known ones
        EXPECT_EQ(scale.effects.count, row.count);
        // The rows themselves need not be sorted, so this shows that set orders even a single row.
        expect_highest_first(scale);
        for (int i = 0; i < row.count; i++) {
            EXPECT_GT(row.effects[i].heat, 0);
            EXPECT_FALSE(std::string(heatscale_code::effect_text(row.effects[i]).text).empty());
        }
    }
}

// The nine partial scales as the rules give them, each effect as
// "heat:kind:value" in row order.
TEST(HeatScale, PartialScalesAsGiven) {
    const struct {
        const char* name;
        const char* effects;
    } given[heatscale_count] = {
        {"standard", "5:0:-1 10:0:-2 15:0:-3 20:0:-4 25:0:-5"},
        {"tsm", "5:0:-1 9:0:1 10:0:0 15:0:-1 20:0:-2 25:0:-3"},
        {"mech", "8:1:1 13:1:2 17:1:3 24:1:4 14:2:4 18:2:6 22:2:8 26:2:10 30:2:13"},
        {"ammo", "19:3:4 23:3:6 28:3:8"},
        {"inferno", "10:4:4 14:4:6 19:4:8 23:4:10 28:4:12"},
        {"cockpit", "15:5:1 25:5:2"},
        {"nocockpit", "15:6:1 25:6:2"},
        {"torsocockpit", "5:5:1 10:5:2 15:5:3 20:5:4 25:5:5 30:5:6"},
        {"none", ""},
    };
    // Rows are compared by position, so moving a row within the table fails here just as changing
    // one does. Effects are read unsorted: "mech" lists 24:1:4 before 14:2:4.
    for (int r = 0; r < heatscale_count; r++) {
        const heatscale_row& row = heatscale_rows[r];
        EXPECT_STREQ(row.name, given[r].name) << "row " << r;
        std::string effects;
        for (int i = 0; i < row.count; i++) {
            if (i > 0) effects += ' ';
            effects += std::to_string(row.effects[i].heat) + ':' + std::to_string(row.effects[i].kind) + ':' +
                       std::to_string(row.effects[i].value);
        }
        EXPECT_EQ(effects, given[r].effects) << row.name;
    }
}

TEST(HeatScaleDeathTest, SameKindFromTwoScalesPanics) {
    // The first two pairs are different rows that share a kind, movement and then pilot without
    // life support. The last adds the same row twice, which clashes as well.
    struct { const char* first; const char* second; } clashes[] = {
        {"standard", "tsm"}, {"cockpit", "torsocockpit"}, {"ammo", "ammo"},
    };
    for (const auto& c : clashes) {
        heat_scale scale;
        scale.set(row_named(c.first));
        // Only the add runs as the expected exit; the set before it must succeed. The pattern
        // allows any line number but requires the panic message to be the whole of the error
        // output.
        EXPECT_EXIT(scale.add(row_named(c.second)), testing::ExitedWithCode(255),
                    "^panic in .*heat_scale.cc in line [0-9]+\n$")
            << c.first << " + " << c.second;
    }
}

TEST(HeatScale, EffectTexts) {
    // The cases sit on the edges of the wording. An explosion or shutdown value of 12 still gives
    // "avoid on 12+", while 13 or more drops the roll. Movement prints a sign even for 0, and only
    // +1 takes the singular "point".
    struct { heat_effect effect; const char* text; } cases[] = {
        {{30, heat_shutdown, 13}, "Shutdown"},
        {{26, heat_shutdown, 10}, "Shutdown, avoid on 10+"},
        {{1, heat_shutdown, 12}, "Shutdown, avoid on 12+"},
        {{9, heat_movement, 1}, "+1 Movement point"},
        {{10, heat_movement, 0}, "+0 Movement points"},
        {{5, heat_movement, -1}, "-1 Movement points"},
        {{25, heat_movement, -5}, "-5 Movement points"},
        {{8, heat_to_hit, 1}, "+1 Modifier to fire"},
        {{19, heat_ammo_explosion, 4}, "Ammo explosion, avoid on 4+"},
        {{40, heat_ammo_explosion, 14}, "Ammo explosion"},
        {{28, heat_inferno_explosion, 12}, "Inferno ammo explosion, avoid on 12+"},
        {{30, heat_inferno_explosion, 13}, "Inferno ammo explosion"},
        {{15, heat_pilot_no_support, 1}, "No life support: 1 pt. dmg. pilotrix"},
        {{25, heat_pilot_damage, 2}, "2 pt. dmg. pilotrix"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(heatscale_code::effect_text(c.effect).text, c.text);
}

TEST(HeatScaleDeathTest, UnknownEffectKindPanics) {
    // Kinds 7 and -1 lie just outside the known range of 0 to 6, one on each side, so both bounds
    // are tested.
    EXPECT_EXIT(heatscale_code::effect_text({10, 7, 1}), testing::ExitedWithCode(255),
                "^panic in .*heat_scale.cc in line [0-9]+\n$");
    EXPECT_EXIT(heatscale_code::effect_text({10, -1, 1}), testing::ExitedWithCode(255),
                "^panic in .*heat_scale.cc in line [0-9]+\n$");
}

}  // namespace

namespace {

TEST(HeatScale, FindByNameIgnoringCase) {
    // A writable array, because find takes a pointer to a char pointer and moves it. After the
    // call the cursor stands behind the comma, ready for the next name.
    char text[] = "Inferno,ammo";
    char* cursor = text;
    int index = heatscale_code::find(&cursor, ",");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(heatscale_rows[index].name, "inferno");
    EXPECT_STREQ(cursor, "ammo");
}

TEST(HeatScaleDeathTest, UnknownNameEndsTheProgram) {
    char text[] = "hot";
    char* cursor = text;
    // A bad name is reported as an input error with exit code 1 and a fixed message, whereas a
    // panic exits with 255.
    EXPECT_EXIT(heatscale_code::find(&cursor, nullptr), testing::ExitedWithCode(1),
                exact_stderr("Unknown heatscale \"hot\"\n"));
}

}  // namespace

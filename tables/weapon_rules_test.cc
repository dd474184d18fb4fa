/*
 * Checks the weapon rules against hand-written results: missile hits, sizes and damage that follow
 * the unit's mass, the effect of one shot, the record sheet's columns, and the combat and point
 * values. Rows come from the real weapon and ammunition tables, from altered copies of them, or
 * from small ammunition fixtures, and helpers turn the rules' output buffers into strings to
 * compare. Input that must end the process runs under EXPECT_EXIT, in a child process, so the test
 * program itself goes on. The last tests sweep the whole tables, first for panics and then to hold
 * the all-columns form against the one-column form.
 */
#include "tables/weapon_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"
#include "tables/ammo_table.h"
#include "tables/weapon_table.h"

namespace {

// Finds a row by its code. An unknown code is recorded as a failure and row 0 stands in, so the
// test continues without indexing before the table. The pointer leads into the shared table, so
// tests that need an altered row copy it first.
const weapon_row* weapon(const char* code) {
    int index = weapon_table.index_of_code(code);
    EXPECT_GE(index, 0) << code;
    return &weapon_rows()[index < 0 ? 0 : index];
}

// Ammunition of one mode, built the way the ammunition rows are.
struct ammo_fixture {
    // The braces zero the row, and entry() relies on that: damage_count has to start at 0 for the
    // first entry to land in slot 0.
    ammo_row row{};

    // Fills in mode 0 alone, so 0 is the only ammunition mode that may be used with a fixture. The
    // texts start empty, and a test sets just those it is about.
    explicit ammo_fixture(const char* code, int shots_per_ton = 0) {
        row.code = code;
        row.shots_per_ton = shots_per_ton;
        row.mode_count = 1;
        row.modes[0].special = "";
        row.modes[0].to_hit_conditions = "";
        row.modes[0].mode_name = "normal";
        row.modes[0].fire_start = -3;
    }
    // Appends to mode 0 and returns the fixture, so calls can be chained. The order counts,
    // because the sheet prints entries of different bands as lines in this order. The entries must
    // fit the mode's damage array.
    ammo_fixture& entry(damage_entry e) {
        row.modes[0].damage[row.modes[0].damage_count++] = e;
        return *this;
    }
    ammo_mode& mode() { return row.modes[0]; }
    const ammo_row* operator->() const { return &row; }
    // Lets a fixture stand wherever a rule takes an ammo_row pointer. The pointer leads into the
    // fixture, which must therefore outlive its use.
    operator const ammo_row*() const { return &row; }
};

// A damage entry dealt out in groups: value is what one missile does, group the size printed after
// "-c". Value 1 and group 5 in a salvo of 20 give "M20*1-c5".
damage_entry grouped(int value, int group) {
    damage_entry e = damage_effect(effect_damage, value);
    e.group = group;
    return e;
}

// Standard long-range missiles: one cluster roll, one point a missile, in groups of five.
ammo_fixture lrm_ammo(const char* code) {
    ammo_fixture a(code, 24);
    // Kind 1 is what puts the "M" prefix before the damage on the sheet, and attack_values passes
    // the same kind on with the shot.
    a.mode().cluster_kind = 1;
    a.entry(grouped(1, 5));
    return a;
}

// Weapon mode m of a row, one sheet column, as text and line count.
struct column_result {
    std::string text;
    int lines;
};

column_result column(const weapon_row* row, int mode, int mass, const ammo_row* ammo, int column_number) {
    // The buffer starts with text, so a column that returns 0 lines but never ends its string is
    // seen as "left over" instead of passing for empty.
    char buffer[1024] = "left over";
    // The ammunition mode is fixed at 0, the one mode a fixture has. The tech prefix is stripped,
    // so c-erll prints as "ERLL".
    int lines = weapon_code::sheet_columns(row, buffer, mode, mass, ammo, 0, column_number, strip_tech_prefix);
    return {buffer, lines};
}

std::string damage_text(int value, int mass) {
    char buffer[128];
    weapon_code::damage_text(damage_effect(effect_damage, value), buffer, mass);
    return buffer;
}

// A regular expression for the last line a panic writes to stderr. The line number may be any
// digits, so edits to the rules do not upset the tests, and the "$" allows no output after it.
// Callers put "^" in front, with any text expected before the panic between the two.
const std::string panic_line = "panic in .*weapon_rules\\.cc in line [0-9]+\n$";

TEST(WeaponRulesTest, ClusterHits) {
    struct hits_case {
        int salvo, roll, hits;
    };
    // Besides plain look-ups these cover the edges. Rolls outside 2 to 12 are held to the nearest
    // column: roll 1 for a salvo of 2 gives 1 and roll 15 for a salvo of 20 gives 20. A salvo of 8
    // has no row of its own and is worked out from that of 15: roll 7 gives 9 there, and half of
    // it rounded up is 5.
    const hits_case cases[] = {
        {10, 7, 6}, {2, 1, 1},   {20, 15, 20}, {8, 2, 3},  {8, 12, 8}, {8, 7, 5},
        {5, 2, 1},  {5, 12, 5},  {15, 9, 12},  {6, 6, 4},  {4, 11, 4}, {2, 8, 2},
    };
    for (const hits_case& c : cases)
        EXPECT_EQ(weapon_code::cluster_hits(c.salvo, c.roll), c.hits) << c.salvo << " at " << c.roll;
    // The last column is the salvo itself.
    for (int r = 0; r < cluster_hits_rows; ++r) {
        // The salvo is read from the table itself, so a row whose last column is wrong cannot be
        // found by its own size.
        int salvo = cluster_hits_table[r][cluster_hits_columns - 1];
        EXPECT_EQ(weapon_code::cluster_hits(salvo, 12), salvo);
    }
}

// The missile hits table exactly as the game prints it, read through the
// rule: one line per salvo, the hits for the rolls 2 to 12.
TEST(WeaponRulesTest, ClusterHitsOfEverySalvoAndRoll) {
    const int given[cluster_hits_rows][cluster_hits_columns + 1] = {
        {2, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2},
        {4, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4},
        {5, 1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5},
        {6, 2, 2, 3, 3, 4, 4, 4, 5, 5, 6, 6},
        {10, 3, 3, 4, 6, 6, 6, 6, 8, 8, 10, 10},
        {15, 5, 5, 6, 9, 9, 9, 9, 12, 12, 15, 15},
        {20, 6, 6, 9, 12, 12, 12, 12, 16, 16, 20, 20},
    };
    for (const auto& line : given) {
        for (int roll = 2; roll <= 12; ++roll) {
            // Element 0 of the line is the salvo, so roll 2 is at index 1 and roll 12 at index 11.
            EXPECT_EQ(weapon_code::cluster_hits(line[0], roll), line[roll - 1]) << line[0] << " at " << roll;
        }
    }
    // A salvo of 8: half the salvo of 15, rounded up.
    const int eight[] = {3, 3, 3, 5, 5, 5, 5, 6, 6, 8, 8};
    // This list has no salvo in front, so roll 2 is at index 0. For roll 5 the salvo of 15 has 9
    // hits, which gives 5 here.
    for (int roll = 2; roll <= 12; ++roll) EXPECT_EQ(weapon_code::cluster_hits(8, roll), eight[roll - 2]) << roll;
}

TEST(WeaponRulesTest, SheetHeadersAsPrinted) {
    // The titles "Min." to "Long" occur twice, once for each set of ranges; the spanning titles
    // tell the two apart.
    const char* const titles[sheet_column_count] = {
        "Loc.", "Weapon", "Ammo", "Dir.", "Heat", "Mun.", "HM", "Damage", "Min.", "Short",
        "Medium", "Long", "Min.", "Short", "Medium", "Long", "Tons", "Crit.", "Shots",
    };
    for (int c = 0; c < sheet_column_count; ++c) EXPECT_STREQ(sheet_weapon_headers[c], titles[c]) << c;
    // Both ends of a span are included: 8 to 11 covers the four titles "Min.", "Short", "Medium"
    // and "Long".
    EXPECT_EQ(sheet_spanning_headers[0].first_column, 8);
    EXPECT_EQ(sheet_spanning_headers[0].last_column, 11);
    EXPECT_STREQ(sheet_spanning_headers[0].title, "Range");
    EXPECT_EQ(sheet_spanning_headers[1].first_column, 12);
    EXPECT_EQ(sheet_spanning_headers[1].last_column, 15);
    EXPECT_STREQ(sheet_spanning_headers[1].title, "Range (Water)");
}

TEST(WeaponRulesTest, UnknownSalvoIsReported) {
    {
        // While the hook is in scope the report is recorded and the rule goes on to return 0. The
        // block ends the hook before the next check, which needs the ordinary handling.
        recording_error_hook hook;
        EXPECT_EQ(weapon_code::cluster_hits(7, 7), 0);
        ASSERT_EQ(hook.reports.size(), 1u);
        EXPECT_EQ(hook.reports[0].level, 1);
        EXPECT_EQ(hook.reports[0].message, "unknown missile skala 7\n");
    }
    // Without the hook the same report goes to stderr and the process ends with status 1, unlike a
    // panic, which ends with 255.
    EXPECT_EXIT(weapon_code::cluster_hits(3, 7), testing::ExitedWithCode(1), exact_stderr("unknown missile skala 3\n"));
}

TEST(WeaponRulesTest, WeightAndSlotsByTheUnitsMass) {
    struct size_case {
        const char* code;
        int mass, weight, slots;
    };
    // The mass is first cut to whole tons. For the hatchet, 45999 counts as 45 tons, and 45/15
    // gives 3 tons and 3 slots; 46000 is 46 tons, and 46/15 is rounded up to 4. The erll has a
    // fixed size that the mass does not change.
    const size_case cases[] = {
        {"hatchet", 50000, 4000, 4}, {"hatchet", 45000, 3000, 3}, {"hatchet", 45999, 3000, 3},
        {"hatchet", 46000, 4000, 4}, {"sword", 59000, 2000, 0},  {"sword", 60000, 3000, 0},
        {"sword", 19999, 0, 0},      {"erll", 50000, 5000, 2},    {"mace", 100000, 5000, 7},
    };
    for (const size_case& c : cases) {
        EXPECT_EQ(weapon_code::weight(weapon(c.code), c.mass), c.weight) << c.code << " " << c.mass;
        EXPECT_EQ(weapon_code::slots(weapon(c.code), c.mass), c.slots) << c.code << " " << c.mass;
    }
}

TEST(WeaponRulesTest, UnknownSizeCodesPanic) {
    // A copy is altered, since the table row is shared by the other tests. Both fields get
    // negative numbers that the rules do not know as a way to size a weapon.
    weapon_row row = *weapon("hatchet");
    row.weight = -3;
    row.slots = -2;
    EXPECT_EXIT(weapon_code::weight(&row, 50000), testing::ExitedWithCode(255), "^" + panic_line);
    EXPECT_EXIT(weapon_code::slots(&row, 50000), testing::ExitedWithCode(255), "^" + panic_line);
}

TEST(WeaponRulesTest, DamageValuesAndTexts) {
    struct damage_case {
        int value, mass, damage;
        const char* text;
    };
    // Negative values are codes, not amounts. At 51 tons -1 gives 51/5 rounded up, 11, and -3
    // gives 51/10 rounded up, 6; 50999 counts as 50 tons and gives 5. The dice codes -4 and -5
    // come back unchanged, with or without a mass. With the mass unknown the other codes give a
    // damage of 0, and the text shows the formula instead of that 0.
    const damage_case cases[] = {
        {-2, 51000, 22, "22"},  // twice the rounded-up fifth, not the rounded-up two fifths (21)
        {-1, 50000, 10, "10"},
        {-1, 51000, 11, "11"},
        {-3, 51000, 6, "6"},
        {-3, 50999, 5, "5"},
        {-4, 50000, -4, "d6"},
        {-5, 20000, -5, "2d6"},
        {-5, -1, -5, "2d6"},
        {8, -1, 8, "8"},
        {-1, -1, 0, "$\\left\\lceil MT/5\\right\\rceil$"},
        {-2, -1, 0, "$\\left\\lceil 2*MT/5\\right\\rceil$"},
        {-3, -1, 0, "$\\left\\lceil MT/10\\right\\rceil$"},
    };
    for (const damage_case& c : cases) {
        EXPECT_EQ(weapon_code::damage(damage_effect(effect_damage, c.value), c.mass), c.damage) << c.value;
        EXPECT_EQ(damage_text(c.value, c.mass), c.text) << c.value << " at " << c.mass;
    }
    // -6 lies just past the last code in use, so it must panic and not pass for a damage of its
    // own.
    EXPECT_EXIT(weapon_code::damage(damage_effect(effect_damage, -6), 50000), testing::ExitedWithCode(255),
                "^" + panic_line);
}

TEST(WeaponRulesTest, AttackValuesTakeTheEntriesWhoseBandCoversTheDistance) {
    struct distance_case {
        int water, distance;
        int entries;
    };
    // The erll reaches 19 in normal fire and 12 under water, so 19 and 12 still find its entry
    // while 20 and 13 find none. Distance 0 lies before the first band, which starts at 1.
    const distance_case cases[] = {{0, 16, 1}, {0, 19, 1}, {0, 20, 0}, {0, 1, 1}, {0, 0, 0},
                                   {1, 12, 1}, {1, 13, 0}};
    // One result serves every case, so attack_values has to clear the entries of the call before;
    // otherwise the count would grow from case to case.
    attack_values result;
    for (const distance_case& c : cases) {
        weapon_code::attack_values(result, weapon("erll"), 0, nullptr, 0, c.water, c.distance);
        ASSERT_EQ(result.entries.count, c.entries) << "water " << c.water << " distance " << c.distance;
        if (c.entries == 1) { EXPECT_EQ(result.entries[0].value, 8); }
        EXPECT_EQ(result.cluster_size, 0);
        EXPECT_EQ(result.cluster_kind, 0);
    }
    EXPECT_EXIT(weapon_code::attack_values(result, weapon("erll"), 0, nullptr, 0, 2, 3), testing::ExitedWithCode(255),
                "^" + panic_line);
}

TEST(WeaponRulesTest, AttackValuesCombineWeaponAndAmmunition) {
    ammo_fixture ammo = lrm_ammo("lrm20a");
    ammo.mode().cluster_modifier = -1;
    // The weapon row adds no special text here, so the ammunition's text comes through alone.
    ammo.mode().special = "narc";
    attack_values result;
    weapon_code::attack_values(result, weapon("lrm20a"), 0, ammo, 0, 0, 10);
    EXPECT_EQ(result.cluster_size, 20);
    EXPECT_EQ(result.cluster_modifier, 1);  // Artemis +2, the ammunition -1
    EXPECT_EQ(result.cluster_kind, 1);
    EXPECT_STREQ(result.special.text(), "narc");
    ASSERT_EQ(result.entries.count, 1);
    EXPECT_EQ(result.entries[0].group, 5);
    // The weapon's bands hold for the ammunition's entries.
    weapon_code::attack_values(result, weapon("lrm20a"), 0, ammo, 0, 0, 22);
    EXPECT_EQ(result.entries.count, 0);
    // Without ammunition a launcher has no damage of its own.
    weapon_code::attack_values(result, weapon("lrm20a"), 0, nullptr, 0, 0, 10);
    EXPECT_EQ(result.entries.count, 0);
    EXPECT_EQ(result.cluster_kind, 0);

    // Entries inside and beyond the minimum range.
    ammo_fixture extended("elrm5", 18);
    // The two entries share the weapon's bands between them: one holds up to the minimum range,
    // the other from just after it. At any distance within reach exactly one should apply, and the
    // divisor shows which.
    damage_entry inside = grouped(1, 5);
    inside.to = band_minimum;
    inside.divisor = 2;
    damage_entry beyond = grouped(1, 5);
    beyond.from = band_after_minimum;
    extended.entry(inside).entry(beyond);
    // 10 is the last distance inside the minimum range of the elrm5 and 11 the first beyond it; 38
    // is the end of its long band.
    for (int distance : {5, 10, 11, 38}) {
        weapon_code::attack_values(result, weapon("elrm5"), 0, extended, 0, 0, distance);
        ASSERT_EQ(result.entries.count, 1) << distance;
        EXPECT_EQ(result.entries[0].divisor, distance <= 10 ? 2 : 1) << distance;
    }
}

TEST(WeaponRulesTest, UltraModeFiresTwoShots) {
    ammo_fixture ammo("ac5u", 20);
    ammo.entry(damage_effect(effect_damage, 5));
    attack_values result;
    // Mode 1 turns two shots of a weapon without missiles into a cluster roll of size 2. The kind
    // becomes 1 although the ammunition's own kind is 0, and mode 0 with the same ammunition has
    // no roll at all.
    weapon_code::attack_values(result, weapon("ac5u"), 1, ammo, 0, 0, 4);
    EXPECT_EQ(result.cluster_size, 2);
    EXPECT_EQ(result.cluster_kind, 1);
    weapon_code::attack_values(result, weapon("ac5u"), 0, ammo, 0, 0, 4);
    EXPECT_EQ(result.cluster_size, 0);
    EXPECT_EQ(result.cluster_kind, 0);
    // The salvo prefix takes the number of shots: two shots of 5 points are "M2*5". The next two
    // lines show that ammunition use and heat count both shots as well.
    EXPECT_EQ(column(weapon("ac5u"), 1, 50000, ammo, 7).text, "M2*5");
    EXPECT_EQ(column(weapon("ac5u"), 1, 50000, ammo, 5).text, "2");
    EXPECT_EQ(column(weapon("ac5u"), 1, 50000, ammo, 4).text, "2");

    // A salvo and two shots at once is a broken row.
    ammo.mode().missiles = 5;
    EXPECT_EXIT(weapon_code::attack_values(result, weapon("ac5u"), 1, ammo, 0, 0, 4), testing::ExitedWithCode(255),
                "^" + panic_line);
    // The sheet rule writes the two clashing counts, 5 missiles and 2 shots, before it panics;
    // attack_values panics without that line.
    EXPECT_EXIT(column(weapon("ac5u"), 1, 50000, ammo, 7), testing::ExitedWithCode(255),
                "^5/2 heads at ac5u ac5u\n" + panic_line);
}

TEST(WeaponRulesTest, SheetColumnsOfAnEnergyWeapon) {
    struct column_case {
        int column;
        const char* text;
        int lines;
    };
    // The unit of the ranges is the hex distance used by attack_values: long ends at 19 here and
    // at 12 under water. A column with nothing to show returns 0 lines and an empty text, as the
    // ammunition columns do for this weapon.
    const column_case cases[] = {
        {0, "", -1},       {3, "", -1},      {1, "ERLL", 1},   {2, "", 0},      {4, "12", 1},
        {5, "", 0},        {6, "", 0},       {7, "8", 1},      {8, "", 0},      {9, "1-7", 1},
        {10, "8-14", 1},   {11, "15-19", 1}, {12, "", 0},      {13, "1-3", 1},  {14, "4-9", 1},
        {15, "10-12", 1},  {16, "5", 1},     {17, "2", 1},     {18, "", 0},
    };
    for (const column_case& c : cases) {
        column_result r = column(weapon("erll"), 0, 50000, nullptr, c.column);
        EXPECT_EQ(r.lines, c.lines) << "column " << c.column;
        // For -1 the text is left unchecked, because those columns are written elsewhere and the
        // buffer's content means nothing.
        if (c.lines >= 0) { EXPECT_EQ(r.text, c.text) << "column " << c.column; }
    }
    EXPECT_EQ(column(weapon("c-erll"), 0, 50000, nullptr, 1).text, "ERLL");
    char buffer[64];
    // Called directly because column() strips the prefix, and this check needs it kept.
    EXPECT_EQ(weapon_code::sheet_columns(weapon("c-erll"), buffer, 0, 50000, nullptr, 0, 1, keep_tech_prefix), 1);
    EXPECT_STREQ(buffer, "C-ERLL");
    EXPECT_EQ(column(weapon("mpl"), 0, 50000, nullptr, 6).text, "-2");
    EXPECT_EQ(column(weapon("ppc"), 0, 50000, nullptr, 8).text, "3");
    EXPECT_EQ(column(weapon("sl"), 0, 50000, nullptr, 16).text, "0.5");
    EXPECT_EQ(column(weapon("flamer"), 1, 50000, nullptr, 7).text, "2h");
    EXPECT_EQ(column(weapon("tag"), 0, 50000, nullptr, 7).text, "Spotted");
    // 18 is the last column, so 19 is the first number that must panic.
    EXPECT_EXIT(column(weapon("erll"), 0, 50000, nullptr, 19), testing::ExitedWithCode(255), "^" + panic_line);
}

TEST(WeaponRulesTest, SheetColumnsWithTheStandardAmmunitionRows) {
    struct standard_case {
        const char* weapon;
        const char* ammo;
        int column;
        const char* text;
    };
    // These use the ammunition table's own rows and so check the table data together with the
    // rules. The dice of the ams show up both as its damage and, doubled, as the ammunition it
    // uses.
    const standard_case cases[] = {
        {"lrm20", "lrm20", 7, "M20*1-c5"},
        {"arrowiv", "arrowiv", 7, "20Hex,10Adj"},
        {"ams", "ams", 7, "d6 Missiles"},
        {"ams", "ams", 5, "d6*2"},
        {"ac2", "ac2", 7, "2"},
        {"ac2", "ac2", 18, "45"},
        {"lrm5", "lrm5", 2, "LRM5"},
    };
    for (const standard_case& c : cases) {
        int a = ammo_table.index_of_code(c.ammo);
        // Stops the test here, since a negative index would read before the ammunition rows below.
        ASSERT_GE(a, 0) << c.ammo;
        EXPECT_EQ(column(weapon(c.weapon), 0, 50000, &ammo_rows()[a], c.column).text, c.text)
            << c.weapon << " with " << c.ammo << ", column " << c.column;
    }
}

TEST(WeaponRulesTest, SheetColumnsOfALauncherWithItsAmmunition) {
    ammo_fixture ammo = lrm_ammo("lrm20");
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, ammo, 7).text, "M20*1-c5");
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, ammo, 2).text, "LRM20");
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, ammo, 18).text, "24");
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, ammo, 5).lines, 0);
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, ammo, 8).text, "6");
    // No ammunition: no entries, no lines.
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, nullptr, 7).lines, 0);
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, nullptr, 1).lines, 0);

    // A group as large as the salvo's damage ends in "-c" alone.
    ammo_fixture five = lrm_ammo("lrm5");
    EXPECT_EQ(column(weapon("lrm5"), 0, 50000, five, 7).text, "M5*1-c");
    // Artemis shows its cluster modifier.
    EXPECT_EQ(column(weapon("lrm5a"), 0, 50000, five, 7).text, "M5(+2)*1-c");
    // The fixture is changed step by step from here on, and each check sees the changes made
    // before it. The special text joins the weapon's +2 inside the same brackets.
    five.mode().special = "narc";
    EXPECT_EQ(column(weapon("lrm5a"), 0, 50000, five, 7).text, "M5(+2,narc)*1-c");
    five.mode().to_hit = 1;
    five.mode().to_hit_conditions = "hs";
    EXPECT_EQ(column(weapon("lrm5a"), 0, 50000, five, 6).text, "+1(hs)");
}

TEST(WeaponRulesTest, EntriesOfDifferentBandsAreLinesOfTheirOwn) {
    ammo_fixture ammo("elrm5", 18);
    ammo.mode().cluster_kind = 1;
    damage_entry inside = grouped(1, 5);
    inside.to = band_minimum;
    inside.divisor = 2;
    damage_entry beyond = grouped(1, 5);
    beyond.from = band_after_minimum;
    ammo.entry(inside).entry(beyond);
    struct column_case {
        int column;
        const char* text;
    };
    // Two entries make two lines in each column. The short band 1-12 is split at the minimum range
    // into 1-10 and 11-12, while medium and long belong to the second entry alone and leave its
    // first line empty. The name and ammunition are not repeated: the second line has a ditto
    // mark.
    const column_case cases[] = {
        {1, "ELRM5\n\""}, {2, "ELRM5\n\""}, {7, "M5*1/2-c\nM5*1-c"}, {9, "1-10\n11-12"},
        {10, "\n13-22"},  {11, "\n23-38"},  {4, "3\n3"},
    };
    for (const column_case& c : cases) {
        column_result r = column(weapon("elrm5"), 0, 50000, ammo, c.column);
        EXPECT_EQ(r.text, c.text) << "column " << c.column;
        // An empty first line still counts, so that the lines of neighbouring columns stay level
        // with each other.
        EXPECT_EQ(r.lines, 2) << "column " << c.column;
    }
}

TEST(WeaponRulesTest, DamageColumnTexts) {
    struct text_case {
        const char* what;
        std::vector<damage_entry> entries;
        int cluster_kind;
        const char* text;
    };
    // Changes a copy of an entry and returns it, so that a case can set odd fields within the
    // table below.
    auto with = [](damage_entry e, auto change) {
        change(e);
        return e;
    };
    // The ac10 has no salvo, so kind 1 gives a bare "M*" with no number. A divisor is worked out
    // when the damage stands alone, 5/2 cut to "2", but stays written out after a prefix, "M*5/2".
    // Minefields and flares drop the prefix even with kind 1, and a to-hit entry does so with its
    // flag. Negative radii are codes with texts of their own, such as -3 for "(back)". Entries
    // that go together share one line: damage 2 and internal 1 give "2+1".
    const text_case cases[] = {
        {"heat with repeats", {with(damage_effect(effect_heat, 6), [](auto& e) { e.multiplier = 3; })}, 0, "6h*3"},
        {"to-hit keeps the prefix", {damage_effect(effect_to_hit, 1)}, 1, "M*+1th"},
        {"to-hit drops the prefix",
         {with(damage_effect(effect_to_hit, 2), [](auto& e) { e.entry_flags = entry_no_cluster_prefix; })}, 1, "+2th"},
        {"internal alone", {damage_effect(effect_internal, 2)}, 0, "2is"},
        {"damage with internal", {damage_effect(effect_damage, 2), damage_effect(effect_internal, 1)}, 0, "2+1"},
        {"halved digits", {with(damage_effect(effect_damage, 5), [](auto& e) { e.divisor = 2; })}, 0, "2"},
        {"halved after a prefix", {with(damage_effect(effect_damage, 5), [](auto& e) { e.divisor = 2; })}, 1, "M*5/2"},
        {"artillery", {damage_effect(effect_hex, 20), damage_effect(effect_adjacent, 10)}, 0, "20Hex,10Adj"},
        {"one die", {damage_effect(effect_missiles_destroyed, -4)}, 0, "d6 Missiles"},
        {"two dice", {damage_effect(effect_missiles_destroyed, -5)}, 0, "2d6 Missiles"},
        {"minefield", {damage_effect(effect_minefield, 5)}, 1, "5mi"},
        {"li six hexes", {with(damage_effect(effect_li, 0), [](auto& e) { e.count = 1; e.radius = -2; })}, 0,
         "li1(+6hexes)"},
        {"li one hex", {with(damage_effect(effect_li, 0), [](auto& e) { e.count = 2; e.radius = 1; })}, 0,
         "li2(+1hex)"},
        {"smoke behind", {with(damage_effect(effect_smoke, 0), [](auto& e) {
             e.count = 1; e.multiplier = 2; e.radius = -3; })}, 0, "sm1*2(back)"},
        {"smoke plain", {with(damage_effect(effect_smoke_missile, 0), [](auto& e) { e.count = 2; })}, 0, "sm2"},
        {"flare", {with(damage_effect(effect_flare, 0), [](auto& e) { e.multiplier = 2; })}, 1, "fl*2"},
        {"beacon", {damage_effect(effect_beacon, 0)}, 0, "Narced"},
        {"second kind of cluster", {damage_effect(effect_damage, 2)}, 2, "M[min2/3D6]*2"},
        {"targets", {with(damage_effect(effect_damage, 3), [](auto& e) { e.targets = target_unarmored | target_is; })},
         0, "unarmored,is:3"},
    };
    for (const text_case& c : cases) {
        // The code "x" belongs to no real ammunition. The damage column works from the mode's
        // entries and does not ask whether the ammunition feeds the weapon.
        ammo_fixture ammo("x");
        ammo.mode().cluster_kind = c.cluster_kind;
        for (const damage_entry& e : c.entries) ammo.entry(e);
        EXPECT_EQ(column(weapon("ac10"), 0, 50000, ammo, 7).text, c.text) << c.what;
    }
    // A salvo multiplies a minefield by its heads, and the minefield drops the salvo prefix.
    ammo_fixture thunder("lrm20t");
    thunder.entry(damage_effect(effect_minefield, 1));
    // 20 heads times 1 point are multiplied out to "20mi", where ordinary damage would keep
    // "M20*1".
    EXPECT_EQ(column(weapon("lrm20"), 0, 50000, thunder, 7).text, "20mi");
}

TEST(WeaponRulesTest, BrokenDamageEntriesPanic) {
    ammo_fixture unknown_kind("x");
    // 14 is a kind of effect the damage column has no text for; it writes the number to stderr
    // before it panics.
    unknown_kind.entry(damage_effect(14, 1));
    EXPECT_EXIT(column(weapon("ac10"), 0, 50000, unknown_kind, 7), testing::ExitedWithCode(255),
                "^14 0\n" + panic_line);
    ammo_fixture bad_targets("x");
    damage_entry e = damage_effect(effect_damage, 1);
    // target_else cannot be combined with a named target, so the pair must panic.
    e.targets = target_else | target_is;
    bad_targets.entry(e);
    EXPECT_EXIT(column(weapon("ac10"), 0, 50000, bad_targets, 7), testing::ExitedWithCode(255), "^" + panic_line);
    ammo_fixture bad_dice("x");
    // Destroyed missiles are given as dice, -4 or -5, so a plain number such as 2 has no text.
    bad_dice.entry(damage_effect(effect_missiles_destroyed, 2));
    EXPECT_EXIT(column(weapon("ams"), 0, 50000, bad_dice, 7), testing::ExitedWithCode(255), "^" + panic_line);
}

TEST(WeaponRulesTest, SheetColumnsOfWeaponsSizedByTheUnit) {
    struct sized_case {
        const char* code;
        int mass, column;
        const char* text;
    };
    // With a mass the column shows the result, without one the formula. At 50 tons the hatchet
    // does 50/5, 10, and weighs 50/15 rounded up, 4; the weight is printed in tons, not kilograms.
    // The sword's 55/10 is rounded up to 6.
    const sized_case cases[] = {
        {"hatchet", 50000, 7, "10"},
        {"hatchet", -1, 7, "$\\left\\lceil MT/5\\right\\rceil$"},
        // An unknown mass of 0 prints the formula too, never a damage of 0.
        {"hatchet", 0, 7, "$\\left\\lceil MT/5\\right\\rceil$"},
        {"hatchet", 50000, 16, "4"},
        {"hatchet", 0, 16, "$\\left\\lceil MT/15\\right\\rceil$"},
        {"hatchet", -1, 17, "$\\left\\lceil MT/15\\right\\rceil$"},
        {"hatchet", 45000, 17, "3"},
        {"sword", -1, 16, "$\\left\\lceil MT/20\\right\\rceil$"},
        {"sword", -1, 17, "0"},
        {"sword", 55000, 7, "6"},
        {"sword", 55000, 6, "-2"},
        {"mace", -1, 7, "$\\left\\lceil 2*MT/5\\right\\rceil$"},
        {"mace", 51000, 7, "22"},
        {"hatchet", 50000, 9, "1"},
    };
    for (const sized_case& c : cases)
        EXPECT_EQ(column(weapon(c.code), 0, c.mass, nullptr, c.column).text, c.text)
            << c.code << " at " << c.mass << ", column " << c.column;
}

TEST(WeaponRulesTest, ArtilleryAndAntiMissileColumns) {
    ammo_fixture shells("arrowiv", 5);
    shells.entry(damage_effect(effect_hex, 20)).entry(damage_effect(effect_adjacent, 10));
    EXPECT_EQ(column(weapon("arrowiv"), 0, 50000, shells, 7).text, "20Hex,10Adj");
    // Artillery gives its long range in maps and has no short band, so that column has no lines at
    // all.
    EXPECT_EQ(column(weapon("arrowiv"), 0, 50000, shells, 11).text, "5 Maps");
    EXPECT_EQ(column(weapon("arrowiv"), 0, 50000, shells, 9).lines, 0);
    // The map range stands in for a long band only where that band is empty
    // for the entry: here the part inside the minimum range.
    weapon_row far = *weapon("elrm5");
    far.modes[0].ranges.maps = 3;
    ammo_fixture split("elrm5", 18);
    damage_entry inside = damage_effect(effect_damage, 1);
    inside.to = band_minimum;
    damage_entry beyond = damage_effect(effect_damage, 1);
    beyond.from = band_after_minimum;
    split.entry(inside).entry(beyond);
    // The first entry ends at 10, so its share of the long band 23-38 is empty and "3 Maps" takes
    // its place. The second entry covers the band and keeps the distances.
    EXPECT_EQ(column(&far, 0, 50000, split, 11).text, "3 Maps\n23-38");

    ammo_fixture interceptors("ams", 12);
    interceptors.entry(damage_effect(effect_missiles_destroyed, -4));
    EXPECT_EQ(column(weapon("ams"), 0, 50000, interceptors, 7).text, "d6 Missiles");
    EXPECT_EQ(column(weapon("ams"), 0, 50000, interceptors, 5).text, "d6*2");
}

TEST(WeaponRulesTest, CombatValueFormula) {
    weapon_row two_terms = *weapon("erll");
    // The copy gets a single term of 108, so the expected product does not hang on the table's own
    // value.
    two_terms.cv_terms[0] = 108;
    two_terms.cv_term_count = 1;
    struct cv_case {
        const weapon_row* row;
        int count, mass, heat_flag;
        const char* text;
        int value;
    };
    weapon_row unknown = *weapon("ac20");
    // With no fixed terms and a value per ton of -1 nothing is left to compute from, which the
    // formula shows as "?".
    unknown.cv_term_count = 0;
    unknown.cv_per_ton = -1;
    const weapon_row* ac20 = weapon("ac20");
    // The term is read from the row, so this part of the test holds for whatever value the table
    // has.
    std::string ac20_term = std::to_string(ac20->cv_terms[0]);
    // A count of 0 leaves the factor out of the text and gives the value of one weapon. The
    // hatchet is valued by the unit's tons, cut to whole ones: 55500 is 55 tons, and 2*55*1 is
    // 110. The heat term is tons times heat: for two lrm5a, 29+60 is 89, 50*2 adds 100, and twice
    // 189 is 378. An unknown value stays -1 whatever the count and the heat term.
    const cv_case cases[] = {
        {&two_terms, 2, 50000, 0, "2*108", 216},
        {&two_terms, 0, 50000, 0, "108", 108},
        {weapon("hatchet"), 0, 50000, 0, "50*1", 50},
        {weapon("hatchet"), 2, 55500, 0, "2*55*1", 110},
        {&unknown, 0, 50000, 0, "?", -1},
        {&unknown, 3, 50000, 0, "3*?", -1},
        // The heat term of a weapon that is not an energy weapon, with the heat flag only.
        {&unknown, 1, 50000, 1, "1*(?+50*7)", -1},
        {weapon("lrm5a"), 0, 50000, 0, "29+60", 89},
        {weapon("lrm5a"), 2, 50000, 1, "2*(29+60+50*2)", 2 * (89 + 100)},
        {weapon("erll"), 1, 50000, 1, "1*68", 68},  // energy: no heat term
    };
    for (const cv_case& c : cases) {
        // Old text in the buffer shows that the formula replaces it and is not added to it.
        char buffer[128] = "left over";
        EXPECT_EQ(weapon_code::cv_formula(c.row, c.count, c.mass, c.heat_flag, buffer), c.value) << c.text;
        EXPECT_STREQ(buffer, c.text);
        // The form without text must follow the same rules, so it is held to the same expected
        // values.
        EXPECT_EQ(weapon_code::cv_value(c.row, c.count, c.mass, c.heat_flag), c.value) << c.text;
    }
    char buffer[128];
    // 350 is the heat term, 50 tons times a heat of 7.
    EXPECT_EQ(weapon_code::cv_formula(ac20, 1, 50000, 1, buffer), ac20->cv_terms[0] + 350);
    EXPECT_EQ(std::string(buffer), "1*(" + ac20_term + "+50*7)");
    // The largest heat of the modes counts.
    EXPECT_EQ(weapon_code::cv_formula(weapon("ac20u"), 0, 40000, 1, buffer), weapon("ac20u")->cv_terms[0] + 40 * 16);
}

TEST(WeaponRulesTest, PointValue) {
    struct bpv_case {
        const char* code;
        int count, mass, value;
    };
    // A weapon's weight is rounded before it is priced. The hatchet at 44 tons weighs 44/15
    // rounded up, 3 tons, and at 10 points a ton is worth 30. A count of 0 is priced like 1. An
    // unknown value stays -1 and is not multiplied: three ac2u give -1, not -3.
    const bpv_case cases[] = {
        {"hatchet", 1, 50000, 40}, {"hatchet", 0, 50000, 40}, {"hatchet", 2, 50000, 80},
        {"hatchet", 1, 44000, 30}, {"sword", 1, 59000, 20},   {"erll", 2, 50000, 180},
        {"erll", 0, 50000, 90},    {"ac2u", 3, 50000, -1},
    };
    for (const bpv_case& c : cases)
        EXPECT_EQ(weapon_code::bpv(weapon(c.code), c.count, c.mass), c.value) << c.code << " x" << c.count;
    // Weight times points per ton, cut off toward zero.
    weapon_row fraction = *weapon("hatchet");
    fraction.bpv_per_ton = 3;
    // 2500 kilograms at 3 points a ton make 7.5, so the result shows where the fraction is lost.
    fraction.weight = 2500;
    EXPECT_EQ(weapon_code::bpv(&fraction, 1, 50000), 7);
}

// No rule reaches a panic from any row, mode, column, distance or mass a
// design can meet.
TEST(WeaponRulesTest, EveryRuleRunsOverEveryWeapon) {
    // -1 and 0 are the unknown masses, and 55500 is one that is not a whole number of tons.
    const int masses[] = {-1, 0, 10000, 20000, 35000, 50000, 55500, 75000, 100000};
    char buffer[4096];
    attack_values result;
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row* row = &weapon_rows()[i];
        SCOPED_TRACE(row->code);
        for (int mass : masses) {
            // Weight and slots are asked for known masses only; the sheet prints a formula for the
            // unknown ones.
            if (mass > 0) {
                EXPECT_GE(weapon_code::weight(row, mass), 0);
                EXPECT_GE(weapon_code::slots(row, mass), 0);
            }
            // The result is not checked. A panic would end the whole test program, so getting past
            // the call is the test, as with attack_values below.
            weapon_code::cv_formula(row, 1, mass, 1, buffer);
            weapon_code::bpv(row, 1, mass < 0 ? 50000 : mass);
        }
        for (int m = 0; m < row->mode_count; ++m) {
            // Modes with 0 or 1 missiles need no cluster roll. From 2 up each salvo in the table
            // must be one cluster_hits knows, and no roll may miss completely or hit with more
            // than was fired.
            if (row->modes[m].missiles >= 2) {
                for (int roll = 2; roll <= 12; ++roll) {
                    int hits = weapon_code::cluster_hits(row->modes[m].missiles, roll);
                    EXPECT_GE(hits, 1);
                    EXPECT_LE(hits, row->modes[m].missiles);
                }
            }
            for (int water = 0; water <= 1; ++water)
                for (int distance = 0; distance <= 40; ++distance)
                    weapon_code::attack_values(result, row, m, nullptr, 0, water, distance);
            for (int mass : masses)
                for (int c = 0; c < sheet_column_count; ++c) {
                    int lines = weapon_code::sheet_columns(row, buffer, m, mass, nullptr, 0, c, strip_tech_prefix);
                    // -1 is kept for the columns 0 and 3; a column that is merely empty must
                    // return 0.
                    EXPECT_EQ(lines == -1, c == 0 || c == 3);
                }
        }
    }
}

// Calls visit(ammo, weapon) for every ammunition and every weapon it feeds.
template <typename Visit>
void for_each_fed_weapon(Visit visit) {
    for (int a = 0; a < ammo_count; ++a) {
        const ammo_row* ammo = &ammo_rows()[a];
        char code[256];
        // feeds is a list of weapon codes in one string. next_word copies the next code out and
        // moves the cursor on, until it no longer returns 1.
        char* cursor = const_cast<char*>(ammo->feeds);
        while (next_word(&cursor, code) == 1) {
            int w = weapon_table.index_of_code(code);
            // A failure here leaves this function and ends the walk, but the test that called it
            // goes on after the call.
            ASSERT_GE(w, 0) << ammo->code << " feeds " << code;
            visit(ammo, &weapon_rows()[w]);
        }
    }
}

// The same with every ammunition on every weapon it feeds.
TEST(WeaponRulesTest, EveryRuleRunsOverEveryWeaponWithItsAmmunition) {
    const int masses[] = {-1, 20000, 55500, 100000};
    char buffer[4096];
    attack_values result;
    // Counts the combinations tried, so that the test cannot pass by having visited nothing.
    int pairs = 0;
    for_each_fed_weapon([&](const ammo_row* ammo, const weapon_row* row) {
        SCOPED_TRACE(std::string(ammo->code) + " in " + row->code);
        for (int m = 0; m < row->mode_count; ++m) {
            for (int am = 0; am < ammo->mode_count; ++am) {
                ++pairs;
                for (int water = 0; water <= 1; ++water)
                    for (int distance = 0; distance <= 40; ++distance)
                        weapon_code::attack_values(result, row, m, ammo, am, water, distance);
                for (int mass : masses)
                    for (int c = 1; c < sheet_column_count; ++c)
                        weapon_code::sheet_columns(row, buffer, m, mass, ammo, am, c, strip_tech_prefix);
                // result is what the last attack_values call left, under water at distance 40. The
                // salvo size may come from the weapon or the ammunition, and each one that occurs
                // must be known to cluster_hits.
                if (result.cluster_size >= 2) {
                    for (int roll = 2; roll <= 12; ++roll) weapon_code::cluster_hits(result.cluster_size, roll);
                }
            }
        }
    });
    EXPECT_GT(pairs, 0);
}

// The all-columns form gives each column what the one-column form gives, for
// every weapon mode with and without its ammunition. One set of texts serves
// every call, as the record sheet reuses its entries: a column must not keep
// the longer text of an earlier weapon, nor the columns 0 and 3 any text.
TEST(WeaponRulesTest, AllColumnsAtOnceMatchTheColumnsOneByOne) {
    string2 texts[sheet_column_count];
    int lines[sheet_column_count];
    char buffer[4096];
    // Every text starts out long, so a column that writes without cutting off the old end is
    // caught on the very first call.
    for (string2& t : texts) t = string2(300, 'x');
    auto compare = [&](const weapon_row* row, int m, int mass, const ammo_row* ammo, int am) {
        // 99 is no line count the columns should give here, so an entry that sheet_all_columns
        // fails to set stands out.
        for (int& l : lines) l = 99;
        weapon_code::sheet_all_columns(row, texts, lines, m, mass, ammo, am, strip_tech_prefix);
        for (int c = 0; c < sheet_column_count; ++c) {
            SCOPED_TRACE(std::string(row->code) + " mode " + std::to_string(m) + " mass " + std::to_string(mass) +
                         " column " + std::to_string(c) + (ammo != nullptr ? std::string(" ammo ") + ammo->code : ""));
            // Emptied for each column, so no text of the column before can be taken for this
            // one's, and the columns 0 and 3 are compared with an empty text.
            buffer[0] = '\0';
            EXPECT_EQ(lines[c], weapon_code::sheet_columns(row, buffer, m, mass, ammo, am, c, strip_tech_prefix));
            EXPECT_STREQ(texts[c].text, buffer);
        }
    };
    int compared = 0;
    for (int w = 0; w < weapon_count; ++w) {
        const weapon_row* row = &weapon_rows()[w];
        for (int m = 0; m < row->mode_count; ++m)
            for (int mass : {-1, 55500}) {
                compare(row, m, mass, nullptr, 0);
                ++compared;
            }
    }
    for_each_fed_weapon([&](const ammo_row* ammo, const weapon_row* row) {
        for (int m = 0; m < row->mode_count; ++m)
            for (int am = 0; am < ammo->mode_count; ++am) {
                compare(row, m, 55500, ammo, am);
                ++compared;
            }
    });
    // A floor well above zero, so that the comparison cannot pass on a nearly empty table.
    EXPECT_GT(compared, 100);
}

}  // namespace

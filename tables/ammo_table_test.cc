/*
 * Checks the built ammunition rows as data, then the lookups that lead to them. The table tests
 * walk the rows by index and hold them against rules: order of codes, pairing of bare and "c-"
 * forms, modes, munition endings, heat scales, texts and copying. TellingRows pins the values of a
 * few chosen rows, and the lookup tests cover find, check, prefix changes and the exit on an
 * unknown code. The tests only read the shared static table, so they can run in any order. A
 * changed row may need its counts or literals here changed too.
 */
#include "tables/ammo_table.h"
#include "tables/ammo_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "lib/error_core.h"
#include "lib/exact_stderr.h"
#include "tables/heat_scale.h"
#include "texts/multi_language_text.h"

namespace {

// The position in this list is the row index, so a row inserted in the middle of the table must be
// inserted at the same place here. CodesInTheirOrder compares the two one by one.
const char* const expected_codes[] = {
    "ac2", "ac5", "ac10", "ac20", "cac2", "cac5", "cac10", "cac20", "gr", "c-gr", "lb10x",
    "lb10xc", "lb2x", "lb2xc", "lb5x", "lb5xc", "lb20x", "lb20xc", "mg", "c-mg", "lrm5",
    "lrm10", "lrm15", "lrm20", "elrm5", "elrm10", "elrm15", "elrm20", "elrm5a", "elrm10a",
    "elrm15a", "elrm20a", "lrdfm5", "lrdfm10", "lrdfm15", "lrdfm20", "srdfm2", "srdfm4",
    "srdfm6", "srm2", "srm4", "srm6", "c-srm2", "c-srm4", "c-srm6", "srm2mpw", "srm4mpw",
    "srm6mpw", "srm2tc", "srm4tc", "srm6tc", "lrm5sw", "lrm10sw", "lrm15sw", "lrm20sw", "lrm5t",
    "lrm10t", "lrm15t", "lrm20t", "lrm5a", "lrm10a", "lrm15a", "lrm20a", "lrt5a", "lrt10a",
    "lrt15a", "lrt20a", "lrm5asw", "lrm10asw", "lrm15asw", "lrm20asw", "srm2a", "srm4a",
    "srm6a", "srt2a", "srt4a", "srt6a", "srm2ampw", "srm4ampw", "srm6ampw", "lrm5mpw",
    "lrm10mpw", "lrm15mpw", "lrm20mpw", "lrm5ampw", "lrm10ampw", "lrm15ampw", "lrm20ampw",
    "lrm5n", "lrm10n", "lrm15n", "lrm20n", "srm2n", "srm4n", "srm6n", "narc", "ams", "arrowiv",
    "arrowivsm", "arrm", "arrowivli", "arrowivh", "longtom", "longtomsm", "sniper", "snipersm",
    "thumper", "thumpersm", "srm2sk", "srm4sk", "srm6sk", "srm2ski", "c-srm2sk", "c-srm4sk",
    "c-srm6sk", "ac2u", "ac5u", "ac10u", "ac20u", "c-ac2u", "c-ac5u", "c-ac10u", "c-ac20u",
    "c-lrm5", "c-lrm10", "c-lrm15", "c-lrm20", "c-arrowiv", "c-arrowivsm", "c-arrowivf",
    "c-arrowivh", "c-longtom", "c-longtomsm", "c-sniper", "c-snipersm", "c-thumper",
    "c-thumpersm", "flamerv", "c-flamerv", "c-lb10x", "c-lb10xc", "c-lb2x", "c-lb2xc", "c-lb5x",
    "c-lb5xc", "c-lb20x", "c-lb20xc", "c-lrm5sw", "c-lrm10sw", "c-lrm15sw", "c-lrm20sw",
    "c-lrm5t", "c-lrm10t", "c-lrm15t", "c-lrm20t", "c-lrm5a", "c-lrm10a", "c-lrm15a",
    "c-lrm20a", "c-srm2a", "c-srm4a", "c-srm6a", "c-lrm5n", "c-lrm10n", "c-lrm15n", "c-lrm20n",
    "c-srm2n", "c-srm4n", "c-srm6n", "c-srm2i", "c-srm2ski", "c-narc", "c-ams", "lrt5", "lrt10",
    "lrt15", "lrt20", "srt2", "srt4", "srt6", "c-srt2", "c-srt4", "c-srt6", "c-lrt5", "c-lrt10",
    "c-lrt15", "c-lrt20", "vhe", "srm2i", "lrm5x", "lrm10x", "lrm15x", "lrm20x", "srm2hs",
    "srm4hs", "srm6hs", "c-srm2hs", "c-srm4hs", "c-srm6hs", "tb5", "tb10", "tb15", "tb20",
    "lrdfm5a", "lrdfm10a", "lrdfm15a", "lrdfm20a", "mortar1ap", "mortar1fl", "mortar1sc",
    "mortar1sm", "mortar1", "mortar2ap", "mortar2fl", "mortar2sc", "mortar2sm", "mortar2",
    "mortar4ap", "mortar4fl", "mortar4sc", "mortar4sm", "mortar4", "mortar8ap", "mortar8fl",
    "mortar8sc", "mortar8sm", "mortar8", "lrm5ftl", "lrm10ftl", "lrm15ftl", "lrm20ftl",
    "lrm5ss", "lrm10ss", "lrm15ss", "lrm20ss", "srm2ss", "srm4ss", "srm6ss", "srm2skrs",
    "srm4skrs", "srm6skrs", "sbg", "hvac2", "hvac5", "hvac10", "srm2ax", "srm4ax", "srm6ax",
    "srm2ap", "srm4ap", "srm6ap", "c-srm2ap", "c-srm4ap", "c-srm6ap", "srm2sm", "srm4sm",
    "srm6sm", "lrm5sm", "lrm10sm", "lrm15sm", "c-ac2", "c-ac5", "c-ac10", "c-ac20", "c-cac2",
    "c-cac5", "c-cac10", "c-cac20", "c-elrm5", "c-elrm10", "c-elrm15", "c-elrm20", "c-elrm5a",
    "c-elrm10a", "c-elrm15a", "c-elrm20a", "c-lrdfm5", "c-lrdfm10", "c-lrdfm15", "c-lrdfm20",
    "c-srdfm2", "c-srdfm4", "c-srdfm6", "c-srm2mpw", "c-srm4mpw", "c-srm6mpw", "c-srm2tc",
    "c-srm4tc", "c-srm6tc", "c-lrt5a", "c-lrt10a", "c-lrt15a", "c-lrt20a", "c-lrm5asw",
    "c-lrm10asw", "c-lrm15asw", "c-lrm20asw", "c-srt2a", "c-srt4a", "c-srt6a", "c-srm2ampw",
    "c-srm4ampw", "c-srm6ampw", "c-lrm5mpw", "c-lrm10mpw", "c-lrm15mpw", "c-lrm20mpw",
    "c-lrm5ampw", "c-lrm10ampw", "c-lrm15ampw", "c-lrm20ampw", "c-arrm", "c-arrowivli",
    "arrowivf", "c-vhe", "c-lrm5x", "c-lrm10x", "c-lrm15x", "c-lrm20x", "c-tb5", "c-tb10",
    "c-tb15", "c-tb20", "c-lrdfm5a", "c-lrdfm10a", "c-lrdfm15a", "c-lrdfm20a", "c-mortar1ap",
    "c-mortar1fl", "c-mortar1sc", "c-mortar1sm", "c-mortar1", "c-mortar2ap", "c-mortar2fl",
    "c-mortar2sc", "c-mortar2sm", "c-mortar2", "c-mortar4ap", "c-mortar4fl", "c-mortar4sc",
    "c-mortar4sm", "c-mortar4", "c-mortar8ap", "c-mortar8fl", "c-mortar8sc", "c-mortar8sm",
    "c-mortar8", "c-lrm5ftl", "c-lrm10ftl", "c-lrm15ftl", "c-lrm20ftl", "c-lrm5ss", "c-lrm10ss",
    "c-lrm15ss", "c-lrm20ss", "c-srm2ss", "c-srm4ss", "c-srm6ss", "c-srm2skrs", "c-srm4skrs",
    "c-srm6skrs", "c-sbg", "c-hvac2", "c-hvac5", "c-hvac10", "c-srm2ax", "c-srm4ax", "c-srm6ax",
    "c-srm2sm", "c-srm4sm", "c-srm6sm", "c-lrm5sm", "c-lrm10sm", "c-lrm15sm",
};


// Gives a negative index for a code the table lacks, which is why callers assert on the result
// before indexing with it.
int ammo_index(const std::string& code) { return ammo_table.index_of_code(code.c_str()); }

bool row_feeds(const ammo_row& row, const char* weapon) { return word_in_list(weapon, row.feeds); }

TEST(AmmoTable, CodesInTheirOrder) {
    // The list is counted at compile time and the table by the ASSERT below. Both must be 374
    // before the loop starts, because it indexes expected_codes up to ammo_count and a longer
    // table would read past the end of the list.
    static_assert(sizeof expected_codes / sizeof expected_codes[0] == 374);
    ASSERT_EQ(ammo_count, 374);
    for (int i = 0; i < ammo_count; i++) EXPECT_STREQ(ammo_rows()[i].code, expected_codes[i]) << "row " << i;
}

TEST(AmmoTable, EveryCodeHasItsOtherForm) {
    for (int i = 0; i < ammo_count; i++) {
        const char* code = ammo_rows()[i].code;
        int other = i;
        // change_prefix rewrites the index in place, hence the copy of i. 'c' asks for the Clan
        // form and ' ' for the bare one, so "ac2" goes to "c-ac2" here and must come back to index
        // 0 below.
        ammo_code::change_prefix(other, is_clan_code(code) ? ' ' : 'c');
        // Asking a row for the form it already has leaves the index alone, so if this first change
        // did nothing, the way back would pass without proving anything. The ASSERT rules that
        // out.
        ASSERT_NE(other, i) << code;
        int back = other;
        ammo_code::change_prefix(back, is_clan_code(code) ? 'c' : ' ');
        EXPECT_EQ(back, i) << code;
    }
}

// The two forms of one ammunition kind are the same ammunition: a form the
// other technology lacks still carries the construction data (shots, cost,
// explosion, names) that designs of that technology are priced and loaded by,
// and a Clan form that fires does what its bare form does.
TEST(AmmoTable, BothFormsAgree) {
    int pairs = 0;
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& clan = ammo_rows()[i];
        if (!is_clan_code(clan.code)) continue;
        // Skips the two characters of "c-", so "c-lrm5" is looked up as "lrm5". The loop starts
        // from the Clan rows only, and each pair is therefore compared once. The tech bits are
        // left out of the comparison, since the forms may differ there: "c-ac2" carries
        // tech_not_clan.
        int index = ammo_index(clan.code + 2);
        ASSERT_GE(index, 0) << clan.code;
        const ammo_row& bare = ammo_rows()[index];
        SCOPED_TRACE(clan.code);
        pairs++;
        EXPECT_STREQ(clan.mechlist_code, bare.mechlist_code);
        EXPECT_EQ(clan.shots_per_ton, bare.shots_per_ton);
        EXPECT_EQ(clan.guidance, bare.guidance);
        EXPECT_EQ(clan.munition, bare.munition);
        EXPECT_EQ(clan.ammo_flags, bare.ammo_flags);
        EXPECT_EQ(clan.cost_per_ton, bare.cost_per_ton);
        EXPECT_EQ(clan.explosion_damage, bare.explosion_damage);
        EXPECT_STREQ(clan.heat_scales, bare.heat_scales);
        EXPECT_STREQ(clan.alternatives, bare.alternatives);
        // Texts are compared by their wording, not by their number, so the two forms may use
        // different text entries as long as these read the same.
        EXPECT_STREQ(text_of(clan.texts[1]), text_of(bare.texts[1]));
        EXPECT_STREQ(text_of(clan.texts[4]), text_of(bare.texts[4]));
        // The Clan form feeds the Clan forms of the weapons the bare form feeds.
        std::vector<std::string> fed = words(bare.feeds);
        // The vectors are compared element by element, so the order of the weapons counts as well.
        // For example "lb10xc" feeds "lb10x", and "c-lb10xc" must then feed exactly "c-lb10x".
        for (std::string& code : fed) code = "c-" + code;
        EXPECT_EQ(words(clan.feeds), fed);
        // A form the other technology lacks has no modes, such as "c-ac2", and there is nothing to
        // compare. When both forms have modes, the counts must match before the loop uses one
        // index for both arrays.
        if (clan.mode_count == 0 || bare.mode_count == 0) continue;
        ASSERT_EQ(clan.mode_count, bare.mode_count);
        for (int m = 0; m < clan.mode_count; m++) {
            const ammo_mode& c = clan.modes[m];
            const ammo_mode& b = bare.modes[m];
            EXPECT_STREQ(c.mode_name, b.mode_name);
            EXPECT_EQ(c.cluster_kind, b.cluster_kind);
            EXPECT_EQ(c.cluster_modifier, b.cluster_modifier);
            EXPECT_STREQ(c.special, b.special);
            EXPECT_EQ(c.to_hit, b.to_hit);
            EXPECT_STREQ(c.to_hit_conditions, b.to_hit_conditions);
            EXPECT_EQ(c.missiles, b.missiles);
            EXPECT_EQ(c.fire_start, b.fire_start);
            ASSERT_EQ(c.damage_count, b.damage_count);
            // A bytewise comparison takes in all fields of a damage entry, including ones added
            // later, but also any padding bytes. Entries at or past damage_count are not looked
            // at.
            for (int d = 0; d < c.damage_count; d++)
                EXPECT_EQ(memcmp(&c.damage[d], &b.damage[d], sizeof c.damage[d]), 0) << "damage entry " << d;
        }
    }
    // Each Clan row adds one pair and must have found a bare partner, so 374 rows have to give 187
    // pairs. A bare row without a Clan form would push the count below half.
    EXPECT_EQ(pairs, ammo_count / 2);
}

TEST(AmmoTable, RowsWithoutModes) {
    int clan_forms = 0, clan_only = 0;
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        // Either bit means that one of the two technologies lacks this form. Such a row stays in
        // the table for its construction data but must have no modes. The two counters keep the
        // directions apart for the totals at the end.
        bool other_technology = row.tech & (tech_not_clan | tech_not_inner_sphere);
        clan_forms += (row.tech & tech_not_clan) != 0;
        clan_only += (row.tech & tech_not_inner_sphere) != 0;
        bool generic = row.ammo_flags & ammo_generic;
        if (other_technology || generic) {
            EXPECT_EQ(row.mode_count, 0);
        } else {
            EXPECT_GE(row.mode_count, 1);
            EXPECT_LE(row.mode_count, 2);
        }
        // Both sides are bool, so this holds in both directions: a generic row must list
        // alternatives, and a row that is not generic must have the empty string there. The
        // pointer itself must not be null in either case, as its first character is read.
        EXPECT_EQ(generic, row.alternatives[0] != '\0');
        for (int m = 0; m < row.mode_count; m++) {
            EXPECT_GE(row.modes[m].damage_count, 1);
            EXPECT_LE(row.modes[m].damage_count, 2);
        }
        EXPECT_GT(row.shots_per_ton, 0);  // bins are counted out in shots per ton
        EXPECT_EQ(row.last_word, -3);
        // Only "mg" and "c-mg" may be carried in half tons. The masked flag is compared directly
        // with the result of strcmp() == 0, which works because ammo_half_tons is 0x1 and both
        // sides are thus 0 or 1. With another bit value the left side would need a test against
        // zero first.
        EXPECT_EQ(row.ammo_flags & ammo_half_tons, strcmp(row.code + (is_clan_code(row.code) ? 2 : 0), "mg") == 0);
    }
    // Fixed totals catch a technology bit set or dropped by mistake on a row whose modes happen to
    // fit it. Adding a row with one of these bits means raising the matching number.
    EXPECT_EQ(clan_forms, 113);
    EXPECT_EQ(clan_only, 1);
}

// A generic mortar row stands for the four mortar munitions of its size, in
// both forms, each a real row that feeds the same launcher.
TEST(AmmoTable, GenericRowsStandForRealMunitions) {
    int generic_rows = 0;
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        if (!(row.ammo_flags & ammo_generic)) continue;
        SCOPED_TRACE(row.code);
        generic_rows++;
        std::vector<std::string> alternatives = words(row.alternatives);
        // Four munitions in two forms each make eight. Both generic forms of a size carry the same
        // list, since BothFormsAgree compares alternatives as well.
        EXPECT_EQ(alternatives.size(), 8u);
        std::string bare = row.code + (is_clan_code(row.code) ? 2 : 0);
        for (const std::string& code : alternatives) {
            int index = ammo_index(code);
            ASSERT_GE(index, 0) << code;
            // The launcher takes its prefix from the alternative, not from the generic row. For
            // the row "c-mortar1", bare is "mortar1"; the alternative "mortar1ap" must feed
            // "mortar1" and "c-mortar1ap" must feed "c-mortar1".
            std::string launcher = (is_clan_code(code) ? "c-" : "") + bare;
            EXPECT_TRUE(row_feeds(ammo_rows()[index], launcher.c_str())) << code;
        }
        EXPECT_TRUE(row_feeds(row, row.code));
    }
    // Sizes 1, 2, 4 and 8 in two forms each. The total also keeps the test from passing with no
    // generic row at all.
    EXPECT_EQ(generic_rows, 8);
}

// The munition kind follows the ending of the code; the longest ending wins
// ("srm2tc" is tandem-charge, not LB-X cluster). A row that feeds the weapon
// of its own code is that weapon's standard ammunition.
TEST(AmmoTable, MunitionFollowsTheCodeEnding) {
    // The order of the entries does not matter, because the search below keeps the longest match
    // and no ending appears twice. A new munition kind needs its ending here, or its rows are
    // expected to be standard or to have the kind of a shorter ending.
    const struct { const char* ending; int munition; } endings[] = {
        {"vhe", munition_vhe},    {"ap", munition_armor_piercing}, {"ax", munition_ax},
        {"xc", munition_cluster}, {"ivf", munition_fascam},        {"fl", munition_flare},
        {"ftl", munition_ftl},    {"hs", munition_heat_seeking},   {"ivh", munition_homing},
        {"i", munition_inferno},  {"li", munition_li},             {"mpw", munition_mpw},
        {"rs", munition_rs},      {"sc", munition_scatter},        {"sm", munition_smoke},
        {"ss", munition_ss},      {"sw", munition_swarm},          {"t", munition_thunder},
        {"tc", munition_tandem_charge}, {"x", munition_x},
    };
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        std::string code = row.code;
        int expected = munition_standard;
        size_t longest = 0;
        // A weapon code can itself end like a munition: "lb10x" would match the ending "x". Rows
        // that feed the weapon of their own code therefore skip the search and keep
        // munition_standard.
        if (!row_feeds(row, row.code)) {
            for (const auto& e : endings) {
                size_t n = strlen(e.ending);
                // The size test comes before compare() because code.size() - n is unsigned and
                // would wrap for a code shorter than the ending. For "arrowivli" the entry "i"
                // matches first with length 1 and sets munition_inferno, then "li" with length 2
                // replaces it with munition_li.
                if (n > longest && code.size() >= n && code.compare(code.size() - n, n, e.ending) == 0) {
                    longest = n;
                    expected = e.munition;
                }
            }
        }
        EXPECT_EQ(row.munition, expected) << code;
    }
}

TEST(AmmoTable, EveryRowNamesKnownHeatScales) {
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        for (const std::string& name : words(row.heat_scales))
            EXPECT_GE(heatscale_table.index_of_code(name.c_str()), 0) << name;
        // The whole string is compared, so the order of the names matters too. The loop above only
        // proves that the names exist in heatscale_table; this line settles which ones a row must
        // have.
        EXPECT_STREQ(row.heat_scales, row.munition == munition_inferno ? "ammo,inferno" : "ammo");
    }
}

TEST(AmmoTable, TextsOfEveryRow) {
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        for (int t = 0; t < 7; t++) {
            // Text 3 is unused in the rows and must stay 0, while the other six need a number
            // above 0. Texts 1 and 2 must be the same number, so BothFormsAgree covers text 2 by
            // comparing text 1.
            if (t == 3) {
                EXPECT_EQ(row.texts[t], 0);
            } else {
                EXPECT_GT(row.texts[t], 0) << "text " << t;
            }
        }
        EXPECT_EQ(row.texts[1], row.texts[2]);
    }
}

// The built rows are copies: same values, but every availability record
// holds its own group text, the shared "" of every group aside.
TEST(AmmoTable, BuiltRowsCopyTheirImages) {
    const ammo_row* images = ammo_row_images();
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        EXPECT_STREQ(row.code, images[i].code);
        EXPECT_EQ(row.mode_count, images[i].mode_count);
        // The loop indexes both availability arrays with the count of the built row, so the counts
        // have to agree before it starts.
        ASSERT_EQ(row.availability_count, images[i].availability_count);
        for (int a = 0; a < row.availability_count; a++) {
            EXPECT_STREQ(row.availability[a].groups, images[i].availability[a].groups);
            // A text of its own, but for the "" that all records share.
            if (images[i].availability[a].groups[0] != '\0') {
                // This compares addresses, where EXPECT_STREQ above compared characters. Equal
                // addresses would mean that the built row still points at the text of its image.
                EXPECT_NE(row.availability[a].groups, images[i].availability[a].groups) << row.code;
            }
            EXPECT_EQ(row.availability[a].year, images[i].availability[a].year);
        }
    }
}

// Uses EXPECT_GE because gtest's ASSERT macros return without a value and do not fit a function
// that returns a reference. An unknown code is recorded as a failure and row 0 stands in, so the
// caller still gets a valid row; the failures that follow then describe "ac2", and the first
// message is the one to read.
const ammo_row& row_of(const char* code) {
    int index = ammo_table.index_of_code(code);
    EXPECT_GE(index, 0) << code;
    return ammo_rows()[index < 0 ? 0 : index];
}

TEST(AmmoTable, TellingRows) {
    const ammo_row& ac2 = ammo_rows()[0];
    EXPECT_STREQ(ac2.code, "ac2");
    EXPECT_STREQ(ac2.mechlist_code, "AC2");
    EXPECT_EQ(ac2.shots_per_ton, 45);
    EXPECT_STREQ(ac2.feeds, "ac2");
    EXPECT_EQ(ac2.cost_per_ton, 1000);
    ASSERT_EQ(ac2.mode_count, 1);
    EXPECT_STREQ(ac2.modes[0].mode_name, "normal");
    EXPECT_EQ(ac2.modes[0].cluster_kind, 0);
    ASSERT_EQ(ac2.modes[0].damage_count, 1);
    EXPECT_EQ(ac2.modes[0].damage[0].kind, effect_damage);
    EXPECT_EQ(ac2.modes[0].damage[0].value, 2);
    EXPECT_EQ(ac2.modes[0].damage[0].from, 1);
    EXPECT_EQ(ac2.modes[0].damage[0].to, band_longest);
    EXPECT_EQ(ac2.explosion_damage, 2);
    EXPECT_STREQ(text_of(ac2.texts[1]), "Ammo (AC/2)");
    EXPECT_STREQ(text_of(ac2.texts[2]), "Ammo (AC/2)");
    EXPECT_STREQ(text_of(ac2.texts[4]), "AC/2");
    EXPECT_STREQ(text_of(ac2.texts[5]), "[d:%d ]Ammo (AC/2)[p:s]");

    const ammo_row& lrm5 = row_of("lrm5");
    EXPECT_EQ(lrm5.shots_per_ton, 24);
    EXPECT_STREQ(lrm5.feeds, "lrm5");
    // Cluster ammunition: damage 1 with group 5, where "ac2" deals its 2 without a cluster roll.
    // The explosion value counts per remaining shot, so 24 shots at 5 come to 120.
    EXPECT_EQ(lrm5.modes[0].cluster_kind, 1);
    EXPECT_EQ(lrm5.modes[0].damage[0].value, 1);
    EXPECT_EQ(lrm5.modes[0].damage[0].group, 5);
    EXPECT_EQ(lrm5.explosion_damage, 5);

    const ammo_mode& elrm5 = row_of("elrm5").modes[0];
    // Two entries split the range between them: up to band_minimum with divisor 2, and from
    // band_after_minimum on with divisor 1. The loop below runs over the whole array of two, which
    // is right only because this count is asserted to be 2.
    ASSERT_EQ(elrm5.damage_count, 2);
    EXPECT_EQ(elrm5.damage[0].from, 1);
    EXPECT_EQ(elrm5.damage[0].to, band_minimum);
    EXPECT_EQ(elrm5.damage[0].divisor, 2);
    EXPECT_EQ(elrm5.damage[1].from, band_after_minimum);
    EXPECT_EQ(elrm5.damage[1].to, band_longest);
    EXPECT_EQ(elrm5.damage[1].divisor, 1);
    for (const damage_entry& e : elrm5.damage) {
        EXPECT_EQ(e.value, 1);
        EXPECT_EQ(e.group, 5);
    }

    const ammo_row& lb10xc = row_of("lb10xc");
    EXPECT_EQ(lb10xc.munition, munition_cluster);
    EXPECT_STREQ(lb10xc.feeds, "lb10x");
    EXPECT_EQ(lb10xc.modes[0].cluster_kind, 1);
    // A salvo size other than 0 replaces that of the weapon mode, whereas the to-hit value of -1
    // is added to it.
    EXPECT_EQ(lb10xc.modes[0].missiles, 10);
    EXPECT_EQ(lb10xc.modes[0].to_hit, -1);
    EXPECT_EQ(lb10xc.modes[0].damage[0].value, 1);

    EXPECT_EQ(row_of("mg").shots_per_ton, 200);
    EXPECT_EQ(row_of("mg").ammo_flags, ammo_half_tons);

    const damage_entry& ams = row_of("ams").modes[0].damage[0];
    EXPECT_EQ(ams.kind, effect_missiles_destroyed);
    EXPECT_EQ(ams.value, damage_one_die);

    const ammo_mode& arrowiv = row_of("arrowiv").modes[0];
    // Here the two entries differ by kind and not by range: 20 for effect_hex and 10 for
    // effect_adjacent. The count is asserted first because damage[1] means nothing in a row with
    // one entry.
    ASSERT_EQ(arrowiv.damage_count, 2);
    EXPECT_EQ(arrowiv.damage[0].kind, effect_hex);
    EXPECT_EQ(arrowiv.damage[0].value, 20);
    EXPECT_EQ(arrowiv.damage[1].kind, effect_adjacent);
    EXPECT_EQ(arrowiv.damage[1].value, 10);

    const ammo_row& flamerv = row_of("flamerv");
    // Both modes have the value 2, so only the name and the effect kind tell them apart. Their
    // order is fixed as well: "damage" is mode 0 and "heat" is mode 1.
    ASSERT_EQ(flamerv.mode_count, 2);
    EXPECT_STREQ(flamerv.modes[0].mode_name, "damage");
    EXPECT_EQ(flamerv.modes[0].damage[0].kind, effect_damage);
    EXPECT_EQ(flamerv.modes[0].damage[0].value, 2);
    EXPECT_STREQ(flamerv.modes[1].mode_name, "heat");
    EXPECT_EQ(flamerv.modes[1].damage[0].kind, effect_heat);
    EXPECT_EQ(flamerv.modes[1].damage[0].value, 2);

    const ammo_row& srm2i = row_of("srm2i");
    EXPECT_EQ(srm2i.munition, munition_inferno);
    EXPECT_STREQ(srm2i.heat_scales, "ammo,inferno");
    ASSERT_EQ(srm2i.modes[0].damage_count, 1);
    EXPECT_EQ(srm2i.modes[0].damage[0].kind, effect_heat);
    EXPECT_EQ(srm2i.modes[0].damage[0].value, 6);
    EXPECT_EQ(srm2i.modes[0].damage[0].multiplier, 3);
    // Differs from ammo_keeps_fire_start, which is -3, so this mode does not leave the weapon
    // mode's fire start as it is.
    EXPECT_EQ(srm2i.modes[0].fire_start, -2);

    const ammo_row& mortar1 = row_of("mortar1");
    EXPECT_EQ(mortar1.ammo_flags, ammo_generic);
    EXPECT_EQ(mortar1.mode_count, 0);
    EXPECT_STREQ(mortar1.alternatives,
                 "mortar1ap,mortar1fl,mortar1sc,mortar1sm,c-mortar1ap,c-mortar1fl,c-mortar1sc,c-mortar1sm");

    EXPECT_EQ(row_of("c-ac2").tech, tech_not_clan);
    EXPECT_EQ(row_of("c-ac2").mode_count, 0);
}

TEST(AmmoLookup, FindBaseByMechlistCode) {
    // The mechlist code need not resemble the table code, as "ULT5" for "ac5u" shows, and case is
    // ignored. The string compared is the code of the row found, so the cases do not depend on row
    // numbers.
    const struct { const char* mechlist; const char* code; } cases[] = {
        {"gr", "gr"},     // first match; "c-gr" carries the same code
        {"ULT5", "ac5u"},
        {"ult5", "ac5u"},
        {"LRM20", "lrm20"},
        {"AC2", "ac2"},
    };
    for (const auto& c : cases) {
        int index = ammo_code::find_base(string2(c.mechlist));
        ASSERT_GE(index, 0) << c.mechlist;
        EXPECT_STREQ(ammo_rows()[index].code, c.code) << c.mechlist;
    }
}

// Every row found by its mechlist code comes back in its bare form.
TEST(AmmoLookup, FindBaseNeverAnswersWithAClanRow) {
    for (int i = 0; i < ammo_count; i++) {
        const char* mechlist = ammo_rows()[i].mechlist_code;
        // An empty code has to be skipped here, because find_base reports it as unknown and ends
        // the process, which would stop the whole test program.
        if (mechlist[0] == '\0') continue;
        int index = ammo_code::find_base(string2(mechlist));
        ASSERT_GE(index, 0) << mechlist;
        EXPECT_FALSE(is_clan_code(ammo_rows()[index].code)) << mechlist;
        // The row found need not be row i, since several rows can share a mechlist code: starting
        // from "c-gr" the answer is "gr". The test therefore compares mechlist codes instead of
        // indexes.
        EXPECT_TRUE(equal_ignoring_case(ammo_rows()[index].mechlist_code, mechlist)) << mechlist;
    }
}

TEST(AmmoLookupDeathTest, UnknownMechlistCodeIsReported) {
    // find_base exits with status 1 on an unknown code, so EXPECT_EXIT runs the call in a child
    // process and checks its status and its error output.
    EXPECT_EXIT(ammo_code::find_base(string2("XYZ9")), testing::ExitedWithCode(1),
                exact_stderr("Unknown ammo \"XYZ9\"\n"));
    // many rows have no mechlist code; the empty code still matches none
    EXPECT_EXIT(ammo_code::find_base(string2("")), testing::ExitedWithCode(1),
                exact_stderr("Unknown ammo \"\"\n"));
}

TEST(AmmoLookup, ChangePrefix) {
    // The first three cases switch between the forms. In the last two the row already has the form
    // asked for, and the index must stay where it is.
    const struct { const char* from; char letter; const char* to; } cases[] = {
        {"srm2i", 'c', "c-srm2i"}, {"c-srm2i", ' ', "srm2i"}, {"c-ac2", ' ', "ac2"},
        {"ac2", ' ', "ac2"},       {"c-gr", 'c', "c-gr"},
    };
    for (const auto& c : cases) {
        int index = ammo_table.index_of_code(c.from);
        ammo_code::change_prefix(index, c.letter);
        EXPECT_STREQ(ammo_rows()[index].code, c.to) << c.from << " '" << c.letter << "'";
    }
}

TEST(AmmoLookup, FindAndCheck) {
    // The input is a char array and not a literal because the lookups take a char** cursor. A
    // match in another case is accepted, and the cursor ends up past the comma, ready for the next
    // code.
    char text[] = "LB10XC,lrm5";
    char* cursor = text;
    int index = ammo_code::find(&cursor, ",");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(ammo_rows()[index].code, "lb10xc");
    EXPECT_STREQ(cursor, "lrm5");

    string2 result;
    char unknown[] = "lrm7,lrm5";
    cursor = unknown;
    ammo_code::check(result, index, &cursor, ",");
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(result.text, "Unknown ammo \"lrm7\"\n");
    // Compares addresses: after a failed check the cursor still stands at the start of the unknown
    // code. The caller gets the message in result and -1 in index, while find_string ends the
    // process for such a code.
    EXPECT_EQ(cursor, unknown);

    // result still holds the message about "lrm7" and index is -1, so this also shows that a
    // successful check clears the old text and sets the index anew.
    ammo_code::check_string(result, index, string2("C-SRM2I"));
    EXPECT_STREQ(result.text, "");
    EXPECT_STREQ(ammo_rows()[index].code, "c-srm2i");
    EXPECT_EQ(ammo_code::find_string(string2("mortar8sm")), ammo_table.index_of_code("mortar8sm"));
}

TEST(AmmoLookupDeathTest, FindStringReportsAnUnknownCode) {
    // "srm2p" begins with the known code "srm2", so the case also shows that a matching beginning
    // is not enough.
    EXPECT_EXIT(ammo_code::find_string(string2("srm2p")), testing::ExitedWithCode(1),
                exact_stderr("Unknown ammo \"srm2p\"\n"));
}

}  // namespace

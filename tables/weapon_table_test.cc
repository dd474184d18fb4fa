/*
 * Tests the built weapon table through its lookups and its raw rows. Most tests walk over the
 * whole table and check a rule that ties fields of one row, or two related rows, to each other;
 * related rows are reached by switching the prefix with change_prefix or by editing a code and
 * looking it up. Totals at the end of several walks catch rows that silently drop out of a rule.
 * One test pins literal values for chosen rows, and the last two cover letter case, cursor
 * movement and the reporting of unknown codes.
 */
#include "tables/weapon_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/recording_error_hook.h"
#include "tables/group_table.h"
#include "tables/rule_table.h"
#include "tables/text_templates.h"
#include "tables/weapon_rows.h"
#include "tables/weapon_rules.h"
#include "texts/multi_language_text.h"

namespace {

// The row order every program and every stored design relies on.
const char* const table_order[weapon_count] = {
    "erll", "erppc", "flamer", "ll", "ml", "sl", "ppc", "lpl", "mpl", "spl", "pppc", "ams", "ac2",
    "ac5", "ac10", "ac20", "flamerv", "gr", "lb2x", "lb5x", "lb10x", "lb20x", "mg", "ac2u", "ac5u",
    "ac10u", "ac20u", "sbg", "cac2", "cac5", "cac10", "cac20", "hvac2", "hvac5", "hvac10", "lrm5",
    "lrm10", "lrm15", "lrm20", "lrm5os", "lrm10os", "lrm15os", "lrm20os", "lrm5a", "lrm10a",
    "lrm15a", "lrm20a", "lrm5aos", "lrm10aos", "lrm15aos", "lrm20aos", "narc", "srm2", "srm4",
    "srm6", "srm2os", "srm4os", "srm6os", "srm2a", "srm4a", "srm6a", "srm2aos", "srm4aos",
    "srm6aos", "srm2sk", "srm4sk", "srm6sk", "srm2skos", "srm4skos", "srm6skos", "lrt5", "lrt10",
    "lrt15", "lrt20", "lrt5os", "lrt10os", "lrt15os", "lrt20os", "lrt5a", "lrt10a", "lrt15a",
    "lrt20a", "srt2", "srt4", "srt6", "srt2os", "srt4os", "srt6os", "srt2a", "srt4a", "srt6a",
    "elrm5", "elrm10", "elrm15", "elrm20", "elrm5a", "elrm10a", "elrm15a", "elrm20a", "lrdfm5",
    "lrdfm10", "lrdfm15", "lrdfm20", "lrdfm5a", "lrdfm10a", "lrdfm15a", "lrdfm20a", "srdfm2",
    "srdfm4", "srdfm6", "mortar1", "mortar2", "mortar4", "mortar8", "tb5", "tb10", "tb15", "tb20",
    "arrowiv", "longtom", "sniper", "thumper", "arrm", "hatchet", "tag", "buzzsaw", "sword", "claw",
    "mace", "mw", "c-erll", "c-erml", "c-ersl", "c-erppc", "c-flamer", "c-ll", "c-ml", "c-sl",
    "c-lpl", "c-mpl", "c-spl", "c-ams", "c-flamerv", "c-gr", "c-lb2x", "c-lb5x", "c-lb10x",
    "c-lb20x", "c-mg", "c-ac2u", "c-ac5u", "c-ac10u", "c-ac20u", "c-lrm5", "c-lrm10", "c-lrm15",
    "c-lrm20", "c-lrm5a", "c-lrm10a", "c-lrm15a", "c-lrm20a", "c-narc", "c-lrt5", "c-lrt10",
    "c-lrt15", "c-lrt20", "c-srm2", "c-srm4", "c-srm6", "c-srm2a", "c-srm4a", "c-srm6a", "c-srm2sk",
    "c-srm4sk", "c-srm6sk", "c-srt2", "c-srt4", "c-srt6", "c-arrowiv", "c-longtom", "c-sniper",
    "c-thumper", "c-tag", "c-hatchet", "c-ppc", "c-pppc", "c-ac2", "c-ac5", "c-ac10", "c-ac20",
    "c-sbg", "c-cac2", "c-cac5", "c-cac10", "c-cac20", "c-hvac2", "c-hvac5", "c-hvac10", "c-lrm5os",
    "c-lrm10os", "c-lrm15os", "c-lrm20os", "c-lrm5aos", "c-lrm10aos", "c-lrm15aos", "c-lrm20aos",
    "c-srm2os", "c-srm4os", "c-srm6os", "c-srm2aos", "c-srm4aos", "c-srm6aos", "c-srm2skos",
    "c-srm4skos", "c-srm6skos", "c-lrt5os", "c-lrt10os", "c-lrt15os", "c-lrt20os", "c-lrt5a",
    "c-lrt10a", "c-lrt15a", "c-lrt20a", "c-srt2os", "c-srt4os", "c-srt6os", "c-srt2a", "c-srt4a",
    "c-srt6a", "c-elrm5", "c-elrm10", "c-elrm15", "c-elrm20", "c-elrm5a", "c-elrm10a", "c-elrm15a",
    "c-elrm20a", "c-lrdfm5", "c-lrdfm10", "c-lrdfm15", "c-lrdfm20", "c-lrdfm5a", "c-lrdfm10a",
    "c-lrdfm15a", "c-lrdfm20a", "c-srdfm2", "c-srdfm4", "c-srdfm6", "c-mortar1", "c-mortar2",
    "c-mortar4", "c-mortar8", "c-tb5", "c-tb10", "c-tb15", "c-tb20", "c-arrm", "c-buzzsaw",
    "c-sword", "c-claw", "c-mace", "c-mw", "erml", "ersl",
};

// Looks up a row that has to exist. A missing code is recorded as a failure and row 0 stands in,
// so the caller never indexes with a negative number; a fatal ASSERT is not possible here, as it
// needs a function returning void.
const weapon_row& row_of(const char* code) {
    int index = weapon_table.index_of_code(code);
    EXPECT_GE(index, 0) << code;
    return weapon_rows()[index < 0 ? 0 : index];
}

int index_of(const char* code) { return weapon_table.index_of_code(code); }

// Compares raw bytes, so range_bands must hold plain values without padding for two equal sets of
// bands to compare equal.
bool same_bands(const range_bands& a, const range_bands& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The hyphen decides: "c-lrm5" is prefixed, while "claw" and "cac2" start with the same letter and
// are bare codes.
bool is_prefixed(const weapon_row& row) { return std::strncmp(row.code, "c-", 2) == 0; }
bool without_modes(const weapon_row& row) { return (row.tech & (tech_not_clan | tech_not_inner_sphere)) != 0; }
// The length is compared first because size() is unsigned: for "ml" and "aos" the difference 2 - 3
// would wrap to a huge position and compare would throw.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The launcher a row is a variant of: "lrm5a" -> "lrm5", "lrm5aos" -> "lrm5os", "lrm5os" -> "lrm5".
std::string plain_launcher(const weapon_row& row) {
    std::string code = row.code;
    if (row.guidance == weapon_guidance_artemis) {
        // Has to come before the cut of one letter, which would turn "lrm5aos" into "lrm5ao", a
        // code no row has. A prefix survives: "c-lrm20aos" becomes "c-lrm20os".
        if (ends_with(code, "aos")) return code.substr(0, code.size() - 3) + "os";
        return code.substr(0, code.size() - 1);
    }
    if (ends_with(code, "os")) return code.substr(0, code.size() - 2);
    return code;
}

// Fixes the index of each code, so a moved or inserted row fails here together with the rows it
// shifts. table_order is sized by weapon_count; a list with too few names ends in null pointers,
// which EXPECT_STREQ reports as different from a real code.
TEST(WeaponTableTest, RowsStandInTableOrder) {
    for (int i = 0; i < weapon_count; ++i) { EXPECT_STREQ(weapon_rows()[i].code, table_order[i]) << "row " << i; }
    // Bare codes in rows 0-129 and 262-263, prefixed ones in 130-261.
    for (int i = 0; i < weapon_count; ++i) { EXPECT_EQ(is_prefixed(weapon_rows()[i]), i >= 130 && i <= 261) << i; }
}

// The table is a copy of the row images made at start-up: every field as it
// stands, and each availability record with a group text of its own (the
// "" of every group is one text shared by all records).
TEST(WeaponTableTest, BuiltRowsCopyTheirImages) {
    const weapon_row* images = weapon_row_images();
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        const weapon_row& image = images[i];
        SCOPED_TRACE(image.code);
        EXPECT_STREQ(row.code, image.code);
        EXPECT_EQ(row.weight, image.weight);
        EXPECT_EQ(row.cost, image.cost);
        // Asserted rather than expected: the loop indexes both rows by this count, so it must not
        // go on when the counts differ. The same holds for the damage and availability counts
        // below.
        ASSERT_EQ(row.mode_count, image.mode_count);
        for (int m = 0; m < row.mode_count; ++m) {
            const weapon_mode& built = row.modes[m];
            const weapon_mode& given = image.modes[m];
            EXPECT_STREQ(built.mode_name, given.mode_name);
            EXPECT_EQ(built.heat, given.heat);
            EXPECT_EQ(built.missiles, given.missiles);
            EXPECT_EQ(built.shots, given.shots);
            EXPECT_EQ(built.fire_start, given.fire_start);
            ASSERT_EQ(built.damage_count, given.damage_count);
            for (int d = 0; d < built.damage_count; ++d) {
                EXPECT_EQ(std::memcmp(&built.damage[d], &given.damage[d], sizeof built.damage[d]), 0);
            }
            EXPECT_TRUE(same_bands(built.ranges, given.ranges));
            EXPECT_TRUE(same_bands(built.water_ranges, given.water_ranges));
        }
        ASSERT_EQ(row.availability_count, image.availability_count);
        for (int a = 0; a < row.availability_count; ++a) {
            EXPECT_STREQ(row.availability[a].groups, image.availability[a].groups);
            // A text of its own, but for the "" that all records share.
            if (image.availability[a].groups[0] != '\0') {
                // On two char pointers EXPECT_NE compares addresses, while the EXPECT_STREQ above
                // compares characters. Together they ask for equal text in separate storage, which
                // a copy of the bare pointer would fail.
                EXPECT_NE(row.availability[a].groups, image.availability[a].groups);
            }
            EXPECT_EQ(row.availability[a].date_key(), image.availability[a].date_key());
            EXPECT_EQ(row.availability[a].flag, image.availability[a].flag);
        }
    }
}

// Switches each row to its other form and back again. change_prefix alters the index in place, ' '
// asking for the bare code and 'c' for the prefixed one, so an index that has not moved means that
// the other form is missing. From "erll", index 0, the way leads to "c-erll" and back to 0.
TEST(WeaponTableTest, EveryCodeExistsInBothTechForms) {
    for (int i = 0; i < weapon_count; ++i) {
        int other = i;
        weapon_code::change_prefix(other, is_prefixed(weapon_rows()[i]) ? ' ' : 'c');
        ASSERT_NE(other, i) << weapon_rows()[i].code << " has no counterpart";
        int back = other;
        weapon_code::change_prefix(back, is_prefixed(weapon_rows()[other]) ? ' ' : 'c');
        EXPECT_EQ(back, i) << weapon_rows()[i].code;
    }
}

TEST(WeaponTableTest, RowsWithoutModesAreTheFormsTheOtherTechLacks) {
    int not_clan = 0, not_inner_sphere = 0;
    static const weapon_mode zero_mode{};
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        if (row.tech & tech_not_clan) ++not_clan;
        if (row.tech & tech_not_inner_sphere) ++not_inner_sphere;
        if (without_modes(row)) {
            EXPECT_EQ(row.mode_count, 0);
        } else {
            EXPECT_TRUE(row.mode_count == 1 || row.mode_count == 2);
            // A weapon that fires is of one technology and has a rule level.
            EXPECT_NE(row.tech & (tech_inner_sphere | tech_clan), 0);
            EXPECT_NE(row.tech & (tech_level_1 | tech_level_2 | tech_level_3), 0);
            // Asked only of rows with modes. A row such as "erml" carries the
            // tech_not_inner_sphere bit alone and has no technology bit that could agree with its
            // prefix.
            EXPECT_EQ((row.tech & tech_clan) != 0, is_prefixed(row));
        }
        // Starts at the first unused mode: a row with one mode has mode 1 checked, a row without
        // modes both. Code that looks at a mode beyond the count then finds zeros.
        for (int m = row.mode_count; m < 2; ++m)
            EXPECT_EQ(std::memcmp(&row.modes[m], &zero_mode, sizeof zero_mode), 0) << "unused mode " << m;
    }
    // Of the 132 prefixed rows, 130 to 261, 78 have no modes, which leaves 54 Clan weapons that
    // fire; the bare form is empty only for "erml" and "ersl". Giving a weapon its second firing
    // form lowers one of these totals.
    EXPECT_EQ(not_clan, 78);
    EXPECT_EQ(not_inner_sphere, 2);
    EXPECT_EQ(row_of("erml").tech, tech_not_inner_sphere);
    EXPECT_EQ(row_of("ersl").tech, tech_not_inner_sphere);
}

// The rows without modes carry the construction data of the form that fires:
// a prefixed Inner Sphere weapon that of its bare row, a bare Clan weapon
// that of its prefixed row.
TEST(WeaponTableTest, RowsWithoutModesRepeatTheConstructionDataOfTheirCounterpart) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        if (!without_modes(row)) continue;
        int other = i;
        weapon_code::change_prefix(other, is_prefixed(row) ? ' ' : 'c');
        const weapon_row& source = weapon_rows()[other];
        SCOPED_TRACE(row.code);
        // The source must be a form that fires. If both forms lacked modes, agreement between them
        // would prove nothing.
        ASSERT_FALSE(without_modes(source));
        EXPECT_STREQ(row.mechlist_code, source.mechlist_code);
        EXPECT_EQ(row.weapon_class, source.weapon_class);
        EXPECT_EQ(row.guidance, source.guidance);
        EXPECT_EQ(row.weight, source.weight);
        EXPECT_EQ(row.slots, source.slots);
        EXPECT_EQ(row.vehicle_slots, source.vehicle_slots);
        EXPECT_EQ(row.cv_term_count, source.cv_term_count);
        for (int t = 0; t < row.cv_term_count; ++t) { EXPECT_EQ(row.cv_terms[t], source.cv_terms[t]); }
        EXPECT_EQ(row.cv_per_ton, source.cv_per_ton);
        EXPECT_EQ(row.bpv, source.bpv);
        EXPECT_EQ(row.bpv_extra, source.bpv_extra);
        EXPECT_EQ(row.bpv_per_ton, source.bpv_per_ton);
        EXPECT_EQ(row.split_flags, source.split_flags);
        EXPECT_EQ(row.weapon_flags, source.weapon_flags);
        EXPECT_EQ(row.cost, source.cost);
        EXPECT_EQ(row.cost_per_ton, source.cost_per_ton);
        EXPECT_EQ(row.conflict_rule, source.conflict_rule);
        EXPECT_STREQ(row.conflicts, source.conflicts);
        EXPECT_STREQ(row.locations, source.locations);
        EXPECT_EQ(row.location_rule, source.location_rule);
        EXPECT_STREQ(row.unit_types.classes, source.unit_types.classes);
        EXPECT_STREQ(row.unit_types.not_designs, source.unit_types.not_designs);
        EXPECT_STREQ(text_of(row.texts[text_name]), text_of(source.texts[text_name]));
        ASSERT_EQ(row.availability_count, source.availability_count);
        for (int a = 0; a < row.availability_count; ++a) {
            EXPECT_EQ(row.availability[a].date_key(), source.availability[a].date_key());
            EXPECT_STREQ(row.availability[a].groups, source.availability[a].groups);
        }
    }
}

// A Clan weapon that fires is the same kind of weapon as its bare form.
TEST(WeaponTableTest, BothFiringFormsAreTheSameKindOfWeapon) {
    for (int i = 130; i < 262; ++i) {
        const weapon_row& clan = weapon_rows()[i];
        if (without_modes(clan)) continue;
        // Adding 2 steps over "c-", so "c-lrm5" looks up "lrm5". The direct subscript relies on
        // every prefixed code having a bare form, as EveryCodeExistsInBothTechForms demands.
        const weapon_row& bare = weapon_rows()[index_of(clan.code + 2)];
        if (without_modes(bare)) continue;  // erml, ersl
        SCOPED_TRACE(clan.code);
        // Only what makes the kind of weapon is compared. Weight, slots, heat, ranges and values
        // are left out, so the two forms may differ in them.
        EXPECT_EQ(clan.weapon_class, bare.weapon_class);
        EXPECT_EQ(clan.guidance, bare.guidance);
        EXPECT_EQ(clan.weapon_flags, bare.weapon_flags);
        EXPECT_EQ(clan.split_flags, bare.split_flags);
        EXPECT_STREQ(clan.mechlist_code, bare.mechlist_code);
        EXPECT_STREQ(clan.conflicts, bare.conflicts);
        ASSERT_EQ(clan.mode_count, bare.mode_count);
        for (int m = 0; m < clan.mode_count; ++m) {
            EXPECT_STREQ(clan.modes[m].mode_name, bare.modes[m].mode_name);
            EXPECT_EQ(clan.modes[m].missiles, bare.modes[m].missiles);
            EXPECT_EQ(clan.modes[m].shots, bare.modes[m].shots);
            EXPECT_EQ(clan.modes[m].damage_count, bare.modes[m].damage_count);
            EXPECT_EQ(clan.modes[m].cluster_modifier, bare.modes[m].cluster_modifier);
        }
    }
}

TEST(WeaponTableTest, ModesAreConsistent) {
    const int salvos[] = {0, 2, 4, 5, 6, 8, 10, 15, 20};
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        for (int m = 0; m < row.mode_count; ++m) {
            const weapon_mode& mode = row.modes[m];
            SCOPED_TRACE(std::string(row.code) + " mode " + mode.mode_name);
            // Salvo sizes the cluster rule knows.
            bool known = false;
            for (int s : salvos) known |= mode.missiles == s;
            EXPECT_TRUE(known) << mode.missiles;
            EXPECT_FALSE(mode.shots != 0 && mode.missiles != 0);
            // Damage of its own exactly for the weapons that use no ammunition.
            bool ammunition = row.weapon_class == weapon_class_ballistic || row.weapon_class == weapon_class_missile ||
                              row.weapon_class == weapon_class_artillery || row.weapon_class == weapon_class_anti_missile ||
                              std::strcmp(row.code + (is_prefixed(row) ? 2 : 0), "flamerv") == 0;
            // A weapon with ammunition has no damage entry in its modes, one without has exactly
            // one: 0 for "lrm5", 1 for "erll". The four classes above decide this, and "flamerv"
            // joins them by its code in either form.
            EXPECT_EQ(mode.damage_count, ammunition ? 0 : 1);
            EXPECT_STREQ(mode.special, "");
            EXPECT_STREQ(mode.to_hit_conditions, "");
            EXPECT_TRUE(mode.fire_start == -1 || mode.fire_start == 4 || mode.fire_start == 7 || mode.fire_start == 9);
            // Bands follow each other without gaps; the minimum lies inside the range.
            for (const range_bands* b : {&mode.ranges, &mode.water_ranges}) {
                if (b->short_to != 0) { EXPECT_EQ(b->short_from, 1); }
                if (b->medium_to != 0) { EXPECT_EQ(b->medium_from, b->short_to + 1); }
                if (b->long_to != 0) { EXPECT_EQ(b->long_from, b->medium_to + 1); }
                // The minimum is held below the end of the long band, 6 < 21 for "lrm5". Without a
                // long band the end of the short one may be reached but not passed, and the + 1
                // also lets a set of zeros through, as 0 < 0 + 1.
                EXPECT_LT(b->minimum, b->long_to != 0 ? b->long_to : b->short_to + 1);
            }
            bool ultra = std::strcmp(mode.mode_name, "ultra") == 0;
            EXPECT_EQ(ultra, mode.shots == 2);
            if (ultra) {
                EXPECT_EQ(mode.ammo_use, 2);
                EXPECT_STREQ(mode.extra_text, "2");
                EXPECT_EQ(mode.extra_kind, 1);
                // Two shots make twice the heat of the first mode: "ac2u" has 2 here, so its first
                // mode has 1.
                EXPECT_EQ(mode.heat, 2 * row.modes[0].heat);
            }
        }
        // The two modes of one weapon share its reach.
        if (row.mode_count == 2) {
            EXPECT_TRUE(same_bands(row.modes[0].ranges, row.modes[1].ranges)) << row.code;
        }
    }
    EXPECT_STREQ(row_of("flamer").modes[1].mode_name, "heat");
    EXPECT_EQ(row_of("flamer").modes[1].damage[0].kind, effect_heat);
}

TEST(WeaponTableTest, CaselessAndHyperVelocityRowsCarryTheirBore) {
    int seen = 0;
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        const char* bare = row.code + (is_prefixed(row) ? 2 : 0);
        int bore = 0;
        // sscanf returns 1 when the literal letters match and a number follows: "cac20" gives 20
        // at the first try, "hvac5" fails there and gives 5 at the second. Any other code, "claw"
        // for one, fails both and falls back to 0, the mark for no bore.
        if (std::sscanf(bare, "cac%d", &bore) != 1 && std::sscanf(bare, "hvac%d", &bore) != 1) bore = 0;
        for (int m = 0; m < row.mode_count; ++m) {
            SCOPED_TRACE(row.code);
            if (bore != 0) {
                ++seen;
                EXPECT_EQ(row.modes[m].extra_kind, 2);
                EXPECT_STREQ(row.modes[m].extra_text, "2");
                EXPECT_EQ(row.modes[m].extra_value, bore);
            } else {
                EXPECT_NE(row.modes[m].extra_kind, 2);
                EXPECT_EQ(row.modes[m].extra_value, 0);
            }
        }
    }
    // Counts modes, not rows: four bare cac and three bare hvac rows with one mode each. Their
    // prefixed forms have no modes and add nothing.
    EXPECT_EQ(seen, 7);
}

// Guidance is the leading field: vehicle slots, split flag, conflict rule and extra point value
// must all follow from it. Rows that fire are then measured against the launcher without fire
// control.
TEST(WeaponTableTest, ArtemisRowsAreTheirLauncherWithFireControl) {
    int artemis = 0;
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        bool is_artemis = row.guidance == weapon_guidance_artemis;
        bool single_shot = ends_with(row.code, "os");
        EXPECT_EQ(is_artemis ? 2 : 1, row.vehicle_slots);
        EXPECT_EQ((row.split_flags & split_artemis) != 0, is_artemis);
        EXPECT_EQ(row.conflict_rule, is_artemis ? rule_artemis : rule_none);
        EXPECT_EQ(row.bpv_extra, is_artemis ? 10 : 0);
        // The mechlist writer finds the plain launcher by cutting the last
        // letter, which a single-shot Artemis code cannot survive.
        EXPECT_EQ((row.weapon_flags & weapon_artemis) != 0, is_artemis && !single_shot);
        if (!is_artemis) {
            EXPECT_STREQ(row.conflicts, "");
            continue;
        }
        ++artemis;
        for (int m = 0; m < row.mode_count; ++m) { EXPECT_EQ(row.modes[m].cluster_modifier, 2); }
        ASSERT_EQ(row.cv_term_count, 2);
        // The fire control adds its 60 as a second term and its 10 as bpv_extra, so the first term
        // and bpv can stay equal to the plain launcher's, which is checked further down.
        EXPECT_EQ(row.cv_terms[1], 60);
        if (without_modes(row)) continue;  // its data is that of its counterpart
        // One ton and one slot of fire control on top of the launcher.
        const weapon_row& plain = row_of(plain_launcher(row).c_str());
        EXPECT_EQ(plain.guidance, weapon_guidance_none);
        // For "lrm5a" against "lrm5": weight 3000 = 2000 + 1000 and slots 2 = 1 + 1. A single-shot
        // row is measured against the single-shot launcher, "lrm5aos" against "lrm5os".
        EXPECT_EQ(row.weight, plain.weight + 1000);
        EXPECT_EQ(row.slots, plain.slots + 1);
        EXPECT_EQ(row.cost, plain.cost + 100000);
        EXPECT_EQ(row.cv_terms[0], plain.cv_terms[0]);
        EXPECT_EQ(row.bpv, plain.bpv);
        // Conflicts name the plain launcher in both forms, and only launchers without Artemis.
        std::string list = std::string(",") + row.conflicts + ",";
        std::string plain_bare = plain.code + (is_prefixed(plain) ? 2 : 0);
        // The commas around both the list and the search text make this a match of whole items:
        // ",lrm5," is not found in "lrm5os" or "elrm5", and the first and last items are found
        // like the others.
        EXPECT_NE(list.find("," + plain_bare + ","), std::string::npos);
        EXPECT_NE(list.find(",c-" + plain_bare + ","), std::string::npos);
        char item[64];
        // The cast serves next_word, which takes a char**. It is this local cursor that moves on,
        // so row.conflicts still points to the start of its list.
        char* cursor = const_cast<char*>(row.conflicts);
        while (next_word(&cursor, item) == 1) {
            int conflict = index_of(item);
            ASSERT_GE(conflict, 0) << item;
            EXPECT_NE(weapon_rows()[conflict].guidance, weapon_guidance_artemis) << item;
        }
    }
    // 29 bare rows and their 29 prefixed forms: 14 of lrm and srm with their single-shots, 7 of
    // lrt and srt, 8 of elrm and lrdfm.
    EXPECT_EQ(artemis, 58);
}

// The values of a weapon rate one firing with standard ammunition: E is its
// expected damage, L the end of its longest band; combat value term
// E x (L + 15) / 4, point value E x (2L + 7) / 4, each rounded half up. An
// Ultra autocannon is rated on one shot of its bore; "ac2u" keeps the missing
// point value it was given.
TEST(WeaponTableTest, UltraAutocannonsAreRatedOnTheirBore) {
    int rated = 0;
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        // The count is tested first, so that mode 1 is read only where it is in use. The flamer
        // also has two modes and drops out by the name of its second.
        if (row.mode_count != 2 || std::strcmp(row.modes[1].mode_name, "ultra") != 0) continue;
        SCOPED_TRACE(row.code);
        const char* bare = row.code + (is_prefixed(row) ? 2 : 0);
        // atoi stops at the first character that is no digit: "ac10u" without "ac" is "10u" and
        // gives 10.
        int bore = std::atoi(bare + 2);
        int longest = row.modes[0].ranges.long_to;
        ASSERT_EQ(row.cv_term_count, 1);
        // Adding 2 before the integer division by 4 rounds half up. With a bore of 5 and a longest
        // range of 20 the term is (5 x 35 + 2) / 4 = 177 / 4 = 44, for 43.75, and the point value
        // (5 x 47 + 2) / 4 = 237 / 4 = 59, for 58.75.
        EXPECT_EQ(row.cv_terms[0], (bore * (longest + 15) + 2) / 4);
        if (std::strcmp(row.code, "ac2u") == 0) {
            EXPECT_EQ(row.bpv, -1);
        } else {
            EXPECT_EQ(row.bpv, (bore * (2 * longest + 7) + 2) / 4);
        }
        ++rated;
    }
    EXPECT_EQ(rated, 8);
}

// A target designator deals no damage: it adds nothing to either value, so
// a design that carries one keeps both.
TEST(WeaponTableTest, TargetDesignatorsAddNothingToTheValues) {
    for (const char* code : {"tag", "c-tag"}) {
        SCOPED_TRACE(code);
        const weapon_row& row = row_of(code);
        // One term of 0 is asked for, not an empty list, and bpv is 0, not the -1 that marks a
        // missing point value.
        ASSERT_EQ(row.cv_term_count, 1);
        EXPECT_EQ(row.cv_terms[0], 0);
        EXPECT_EQ(row.bpv, 0);
    }
}

TEST(WeaponTableTest, SingleShotRowsAreTheirLauncherWithOneLoad) {
    int single = 0;
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        bool single_shot = ends_with(row.code, "os");
        // Code, flag and name must agree: a row ending in "os" has the flag and "(Single-Shot)" in
        // its name, and no other row has either.
        EXPECT_EQ((row.weapon_flags & weapon_single_shot) != 0, single_shot);
        EXPECT_EQ(std::strstr(text_of(row.texts[text_name]), "(Single-Shot)") != nullptr, single_shot);
        if (!single_shot) continue;
        ++single;
        if (without_modes(row)) continue;
        std::string code = row.code;
        // Only "os" is cut, so "lrm5aos" is measured against "lrm5a", not against "lrm5". Its
        // weight comes to 3000 + 500, the same 3500 that the Artemis test reaches from "lrm5os",
        // 2500 + 1000.
        const weapon_row& launcher = row_of(code.substr(0, code.size() - 2).c_str());
        // Half a ton of missiles rides with the launcher.
        EXPECT_EQ(row.weight, launcher.weight + 500);
        EXPECT_EQ(row.guidance, launcher.guidance);
        for (int m = 0; m < row.mode_count; ++m) { EXPECT_EQ(row.modes[m].missiles, launcher.modes[m].missiles); }
    }
    // 24 bare rows, 14 of lrm and srm with their Artemis forms, 3 of srm with sk, 7 of lrt and
    // srt, and as many prefixed ones.
    EXPECT_EQ(single, 48);
}

TEST(WeaponTableTest, PhysicalWeaponsAreArmWeaponsOfBipeds) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        bool physical = row.weapon_class == weapon_class_physical;
        EXPECT_STREQ(row.locations, physical ? "ra,la" : "");
        EXPECT_EQ(row.location_rule, physical ? rule_mech_phyweap_location : rule_none);
        if (physical) {
            EXPECT_STREQ(row.unit_types.classes, "mech");
            EXPECT_STREQ(row.unit_types.not_designs, "quad,quad-tr,quad-tl");
            EXPECT_FALSE((row.weapon_flags & weapon_hand_needed) && (row.weapon_flags & weapon_no_hand));
        } else {
            EXPECT_EQ(row.weapon_flags & (weapon_hand_needed | weapon_no_hand), 0);
        }
        // Sizes by formula only where the weapon grows with the unit.
        bool by_formula = row.weight < 0;
        // Reads as: a negative weight implies a physical weapon. Negative weights are codes for a
        // formula, -1 on the hatchet and -2 on the sword, not amounts.
        EXPECT_TRUE(!by_formula || physical);
        // Weapons sized by the unit are priced per ton of the weapon, where
        // the price follows the weapon's weight (hatchet, sword).
        const char* bare = row.code + (is_prefixed(row) ? 2 : 0);
        bool priced_by_weight = std::strcmp(bare, "hatchet") == 0 || std::strcmp(bare, "sword") == 0;
        EXPECT_EQ(row.cost_per_ton >= 0, priced_by_weight);
        if (priced_by_weight) { EXPECT_EQ(row.cost, -1); }
        // Without a fixed weight there is no fixed value either: bpv is -1 and the term list is
        // empty, and the per-ton fields take over, 10 and 1 on the hatchet.
        if (by_formula) {
            EXPECT_EQ(row.bpv, -1);
            EXPECT_GE(row.bpv_per_ton, 0);
            EXPECT_EQ(row.cv_term_count, 0);
            EXPECT_GE(row.cv_per_ton, 0);
        } else {
            EXPECT_GT(row.weight, 0);
        }
        // Slots can be a formula too, and this is the one negative code allowed; the hatchet has
        // it, stored as -1.
        EXPECT_TRUE(row.slots >= 0 || row.slots == size_per_begun_15_tons);
    }
}

TEST(WeaponTableTest, TextsNameEveryRow) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        std::string name = text_of(row.texts[text_name]);
        EXPECT_FALSE(name.empty());
        EXPECT_NE(row.texts[text_slot_label], 0);
        EXPECT_NE(row.texts[text_short_name], 0);
        EXPECT_EQ(row.texts[text_name_again], row.texts[text_name]);
        EXPECT_EQ(row.texts[text_unused], 0);
        // Both count templates are built from the name, so changing a name means changing them
        // with it; only the readout one ends in the plural part "[p:s]".
        EXPECT_EQ(text_of(row.texts[text_readout_name]), "[d:%d ]" + name + "[p:s]");
        EXPECT_EQ(text_of(row.texts[text_count_name]), "[d:%d ]" + name);
        std::string label = text_of(row.texts[text_slot_label]);
        // rfind with position 0 can only match at the start, so this tests whether the label
        // begins with "X:".
        EXPECT_EQ(label.rfind("X:", 0) == 0, row.guidance == weapon_guidance_artemis);
        if (row.guidance == weapon_guidance_artemis) { EXPECT_TRUE(ends_with(label, ";1:Artemis IV FCS")); }
    }
}

// Every slot of every weapon gets a name at every unit mass, and the readout
// names expand for every count.
TEST(WeaponTableTest, TextTemplatesExpandForEverySlotAndCount) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        const std::string name = text_of(row.texts[text_name]);
        // Weights count 1000 to the ton, so these are 10, 20, 50 and 100 tons. Weapons whose size
        // is a formula can take a different number of slots at each.
        for (int mass : {10000, 20000, 50000, 100000}) {
            int slots = weapon_code::slots(&row, mass);
            for (int slot = 1; slot <= slots; ++slot) {
                // Cleared for every slot, so that a label from the slot before cannot pass for
                // this one.
                char label[256] = "";
                expand_slot_label(text_of(row.texts[text_slot_label]), slot, slots, label);
                EXPECT_NE(label[0], '\0') << "slot " << slot << " of " << slots;
                if (row.guidance == weapon_guidance_artemis) {
                    // The last slot, and no other, is the fire control: with the 2 slots of
                    // "lrm5a", slot 1 must have another label and slot 2 this one.
                    EXPECT_EQ(std::string(label) == "Artemis IV FCS", slot == slots) << "slot " << slot;
                }
            }
        }
        struct count_case {
            int count;
            std::string readout, counted;
        };
        // A count of -1 drops the number and the plural "s", giving the bare name. 0 and 3 take
        // the "s" in the readout, 1 does not, and the counted form leaves the "s" out throughout.
        const count_case counts[] = {
            {-1, name, name},
            {0, "0 " + name + "s", "0 " + name},
            {1, "1 " + name, "1 " + name},
            {3, "3 " + name + "s", "3 " + name},
        };
        for (const count_case& c : counts) {
            char text[256];
            expand_plural(text, text_of(row.texts[text_readout_name]), c.count);
            EXPECT_EQ(text, c.readout);
            expand_plural(text, text_of(row.texts[text_count_name]), c.count);
            EXPECT_EQ(text, c.counted);
        }
    }
}

TEST(WeaponTableTest, AvailabilityAndSourcesNameKnownGroupsAndBooks) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        ASSERT_GE(row.source_count, 1);
        ASSERT_LE(row.source_count, 4);
        for (int s = 0; s < row.source_count; ++s) {
            EXPECT_GE(row.sources[s].book, 0);
            EXPECT_LT(row.sources[s].book, book_count);
            EXPECT_EQ(row.sources[s].page_given, 1);
            EXPECT_EQ(row.sources[s].date_given, 1);
        }
        ASSERT_GE(row.availability_count, 1);
        ASSERT_LE(row.availability_count, 6);
        for (int a = 0; a < row.availability_count; ++a) {
            const availability_entry& entry = row.availability[a];
            EXPECT_GT(entry.year, 1900);
            // Strictly rising keys: the entries run in date order and no two share a date.
            if (a > 0) { EXPECT_LT(row.availability[a - 1].date_key(), entry.date_key()); }
            if (entry.flag == 1) {
                EXPECT_EQ(a, 0);
                EXPECT_STREQ(entry.groups, "");
            }
            char group[64];
            char* cursor = entry.groups;
            while (next_word(&cursor, group) == 1) {
                int found = -1;
                // Ends at the first match through found < 0. A -1 left over means an unknown group
                // code, and the assert below keeps it from being used as a subscript.
                for (int g = 0; g < group_count && found < 0; ++g) {
                    if (std::strcmp(group_table[g].code, group) == 0) found = g;
                }
                ASSERT_GE(found, 0) << group;
                // A group receives an item only once it exists.
                EXPECT_LE(group_table[found].founded_year, entry.year) << group;
            }
        }
    }
}

// The design list names a weapon by its mechlist code; reading the list back
// must land on the same weapon.
TEST(WeaponTableTest, MechlistCodesLeadBackToTheirWeapon) {
    for (int i = 0; i < weapon_count; ++i) {
        const weapon_row& row = weapon_rows()[i];
        SCOPED_TRACE(row.code);
        // find_base gives bare rows, so a prefixed row is compared through its bare form. For a
        // bare row this changes nothing.
        int bare = i;
        weapon_code::change_prefix(bare, ' ');
        // The flag is left off single-shot Artemis rows, which therefore go on to the lookup by
        // their own mechlist code, if they have one.
        if (row.weapon_flags & weapon_artemis) {
            // Written as the plain launcher and " artemis"; read back by adding "a".
            const weapon_row& plain = row_of(plain_launcher(row).c_str());
            EXPECT_STRNE(plain.mechlist_code, "");
            // For "c-lrm5a" the plain launcher is "c-lrm5", and adding "a" must lead back to the
            // same row, prefix included.
            EXPECT_EQ(index_of((std::string(plain.code) + "a").c_str()), i);
            continue;
        }
        if (row.mechlist_code[0] == '\0') continue;
        int found = weapon_code::find_base(string2(row.mechlist_code));
        ASSERT_GE(found, 0);
        if (found == bare) continue;
        // Torpedo single-shots share the code of the missile single-shot of
        // the same salvo, the first row of that code.
        EXPECT_STREQ(weapon_rows()[found].mechlist_code, row.mechlist_code);
        // find_base returns the first row with the code, so a different answer has to stand
        // earlier in the table.
        EXPECT_LT(found, bare);
        EXPECT_TRUE(ends_with(row.code, "os"));
    }
}

// Spells out the values of a few rows as literals. The comparison with the images cannot notice a
// wrong number in an image, and neither can a rule between two rows that are wrong alike; these
// checks can, for the rows chosen.
TEST(WeaponTableTest, TellingRowsHoldTheirValues) {
    const weapon_row& erll = row_of("erll");
    EXPECT_EQ(index_of("erll"), 0);
    EXPECT_STREQ(erll.mechlist_code, "LL+");
    EXPECT_EQ(erll.weapon_class, weapon_class_energy);
    EXPECT_EQ(erll.mode_count, 1);
    EXPECT_STREQ(erll.modes[0].mode_name, "normal");
    EXPECT_EQ(erll.weight, 5000);
    EXPECT_EQ(erll.slots, 2);
    EXPECT_EQ(erll.modes[0].heat, 12);
    EXPECT_EQ(erll.modes[0].damage_count, 1);
    EXPECT_EQ(erll.modes[0].damage[0].kind, effect_damage);
    EXPECT_EQ(erll.modes[0].damage[0].value, 8);
    EXPECT_EQ(erll.modes[0].damage[0].from, 1);
    EXPECT_EQ(erll.modes[0].damage[0].to, band_longest);
    EXPECT_TRUE(same_bands(erll.modes[0].ranges, bands(7, 14, 19)));
    EXPECT_TRUE(same_bands(erll.modes[0].water_ranges, bands(3, 9, 12)));
    EXPECT_EQ(erll.cost, 200000);
    // Agrees with the point value rule at the Ultra autocannon test: damage 8 and longest range 19
    // give 8 x (2 x 19 + 7) / 4 = 90.
    EXPECT_EQ(erll.bpv, 90);
    EXPECT_EQ(erll.tech, 0x41);

    const weapon_row& flamer = row_of("flamer");
    EXPECT_EQ(flamer.weight, 1000);
    EXPECT_EQ(flamer.slots, 1);
    ASSERT_EQ(flamer.mode_count, 2);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(flamer.modes[m].heat, 3);
        EXPECT_TRUE(same_bands(flamer.modes[m].ranges, bands(1, 2, 3)));
        EXPECT_TRUE(same_bands(flamer.modes[m].water_ranges, no_bands()));
        EXPECT_EQ(flamer.modes[m].damage[0].value, 2);
    }
    EXPECT_STREQ(flamer.modes[0].mode_name, "damage");
    EXPECT_EQ(flamer.modes[0].damage[0].kind, effect_damage);
    EXPECT_EQ(flamer.modes[1].damage[0].kind, effect_heat);
    EXPECT_EQ(flamer.modes[1].damage[0].multiplier, 1);
    EXPECT_EQ(flamer.modes[1].fire_start, 4);

    const weapon_row& ac2u = row_of("ac2u");
    EXPECT_EQ(ac2u.weapon_class, weapon_class_ballistic);
    EXPECT_EQ(ac2u.weight, 6000);
    EXPECT_EQ(ac2u.slots, 3);
    EXPECT_EQ(ac2u.modes[0].damage_count, 0);
    EXPECT_STREQ(ac2u.modes[1].mode_name, "ultra");
    EXPECT_EQ(ac2u.modes[1].heat, 2);
    EXPECT_EQ(ac2u.modes[1].shots, 2);
    EXPECT_EQ(ac2u.modes[1].ammo_use, 2);
    EXPECT_STREQ(ac2u.modes[1].extra_text, "2");
    EXPECT_EQ(ac2u.modes[1].extra_kind, 1);
    EXPECT_EQ(ac2u.bpv, -1);

    const weapon_row& lrm5 = row_of("lrm5");
    EXPECT_EQ(lrm5.weight, 2000);
    EXPECT_EQ(lrm5.slots, 1);
    EXPECT_EQ(lrm5.modes[0].missiles, 5);
    EXPECT_EQ(lrm5.modes[0].damage_count, 0);
    EXPECT_TRUE(same_bands(lrm5.modes[0].ranges, bands(7, 14, 21, 6)));

    const weapon_row& lrm5a = row_of("lrm5a");
    EXPECT_EQ(lrm5a.weight, 3000);
    EXPECT_EQ(lrm5a.slots, 2);
    EXPECT_EQ(lrm5a.guidance, weapon_guidance_artemis);
    EXPECT_EQ(lrm5a.modes[0].cluster_modifier, 2);
    EXPECT_EQ(lrm5a.vehicle_slots, 2);
    EXPECT_EQ(lrm5a.cv_terms[0], 29);
    EXPECT_EQ(lrm5a.cv_terms[1], 60);
    EXPECT_EQ(lrm5a.bpv_extra, 10);
    // The plain numbers here fix the stored values of split_artemis, weapon_artemis and
    // rule_artemis, which the Artemis test uses by name.
    EXPECT_EQ(lrm5a.split_flags, 2);
    EXPECT_EQ(lrm5a.weapon_flags, 0x20);
    EXPECT_EQ(lrm5a.conflict_rule, 14);
    EXPECT_STREQ(text_of(lrm5a.texts[text_slot_label]), "X:LRM-5 Artemis IV;1:Artemis IV FCS");
    EXPECT_STREQ(text_of(lrm5a.texts[text_name]), "Long-Range Missiles 5 with Artemis IV");
    EXPECT_STREQ(text_of(lrm5a.texts[text_short_name]), "LRM-5 / Artemis IV");
    EXPECT_STREQ(text_of(lrm5a.texts[text_readout_name]), "[d:%d ]Long-Range Missiles 5 with Artemis IV[p:s]");
    EXPECT_STREQ(text_of(lrm5a.texts[text_count_name]), "[d:%d ]Long-Range Missiles 5 with Artemis IV");

    const weapon_row& hatchet = row_of("hatchet");
    EXPECT_EQ(hatchet.weapon_class, weapon_class_physical);
    // The negative weight, slots and damage are codes for formulas, not amounts; the sword has
    // others, -2 for weight and -3 for damage.
    EXPECT_EQ(hatchet.weight, -1);
    EXPECT_EQ(hatchet.slots, -1);
    EXPECT_EQ(hatchet.modes[0].damage[0].value, -1);
    EXPECT_TRUE(same_bands(hatchet.modes[0].ranges, bands(1, 0, 0)));
    EXPECT_EQ(hatchet.weapon_flags, 0x04);
    EXPECT_EQ(hatchet.cost_per_ton, 5000);
    EXPECT_EQ(hatchet.bpv_per_ton, 10);
    EXPECT_EQ(hatchet.cv_per_ton, 1);
    EXPECT_EQ(row_of("c-hatchet").cost_per_ton, 5000);

    const weapon_row& sword = row_of("sword");
    EXPECT_EQ(sword.weight, -2);
    EXPECT_EQ(sword.slots, 0);
    EXPECT_EQ(sword.modes[0].damage[0].value, -3);
    EXPECT_EQ(sword.modes[0].to_hit, -2);

    const weapon_row& arrowiv = row_of("arrowiv");
    EXPECT_EQ(arrowiv.weapon_class, weapon_class_artillery);
    EXPECT_EQ(arrowiv.weight, 15000);
    EXPECT_EQ(arrowiv.slots, 15);
    EXPECT_TRUE(same_bands(arrowiv.modes[0].ranges, map_bands(5)));
    EXPECT_EQ(arrowiv.split_flags, 1);
    EXPECT_EQ(arrowiv.modes[0].heat, 10);

    const weapon_row& tag = row_of("tag");
    EXPECT_EQ(tag.weapon_class, weapon_class_designator);
    EXPECT_EQ(tag.weight, 1000);
    // Gives the designator the single damage entry that every weapon without ammunition needs,
    // with an effect that is not damage.
    EXPECT_EQ(tag.modes[0].damage[0].kind, effect_spotting);

    const weapon_row& ams = row_of("ams");
    EXPECT_EQ(ams.weapon_class, weapon_class_anti_missile);
    EXPECT_EQ(ams.weight, 500);
    EXPECT_EQ(ams.modes[0].damage_count, 0);
    EXPECT_EQ(ams.modes[0].ammo_use, -1);
    EXPECT_EQ(ams.modes[0].fire_start, -1);

    const weapon_row& c_ac2 = row_of("c-ac2");
    EXPECT_EQ(c_ac2.weapon_class, weapon_class_ballistic);
    // "c-ac2" has no mode to fire in, yet keeps the weight and slots of "ac2".
    EXPECT_EQ(c_ac2.mode_count, 0);
    EXPECT_EQ(c_ac2.weight, 6000);
    EXPECT_EQ(c_ac2.slots, 1);
    EXPECT_EQ(c_ac2.tech, 0x008);
}

TEST(WeaponTableTest, LookupsByCodeAndMechlistCode) {
    EXPECT_EQ(weapon_code::find_base(string2("ll+")), index_of("erll"));
    EXPECT_EQ(weapon_code::find_base(string2("OS2")), index_of("srm2os"));
    EXPECT_EQ(weapon_code::find_base(string2("ml+")), index_of("erml"));  // the Clan row leads back to the bare one

    struct prefix_case {
        const char* from;
        char letter;
        const char* to;
    };
    const prefix_case prefixes[] = {
        {"c-ac2", ' ', "ac2"}, {"erml", 'c', "c-erml"}, {"lrm5a", 'c', "c-lrm5a"},
        {"c-erll", ' ', "erll"}, {"erll", 'c', "c-erll"},
    };
    for (const prefix_case& c : prefixes) {
        int index = index_of(c.from);
        weapon_code::change_prefix(index, c.letter);
        EXPECT_STREQ(weapon_rows()[index].code, c.to) << c.from;
    }

    // The word is matched whatever its case, and the cursor is left behind the separator, at "ml".
    char text[] = "LRM5A,ml";
    char* cursor = text;
    EXPECT_EQ(weapon_code::find(&cursor, ","), index_of("lrm5a"));
    EXPECT_STREQ(cursor, "ml");
    string2 message;
    // 7 is neither the right answer nor -1, so the -1 found below proves that the call wrote the
    // index.
    int index = 7;
    char unknown[] = "lrm7 ml";
    cursor = unknown;
    weapon_code::check(message, index, &cursor, " ");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(cursor, unknown);  // put back for the next table to try
    EXPECT_STREQ(message.text, "Unknown weapon \"lrm7\"\n");
    index = 7;
    weapon_code::check_string(message, index, string2("lrm7"));
    EXPECT_EQ(index, -1);
    EXPECT_STREQ(message.text, "Unknown weapon \"lrm7\"\n");
    // The message still holds the last complaint at this point, so the empty text afterwards shows
    // that a success clears it.
    weapon_code::check_string(message, index, string2("C-ERLL"));
    EXPECT_EQ(index, index_of("c-erll"));
    EXPECT_STREQ(message.text, "");
}

TEST(WeaponTableTest, UnknownMechlistCodeIsReported) {
    {
        // The inner block ends the hook's life before the exit tests, which need the report to end
        // the program rather than be recorded.
        recording_error_hook hook;
        // The code must match as a whole: "LL+" is in the table, but "LL++" must not find it.
        EXPECT_EQ(weapon_code::find_base(string2("LL++")), -1);
        ASSERT_EQ(hook.reports.size(), 1u);
        EXPECT_EQ(hook.reports[0].level, 1);
        EXPECT_EQ(hook.reports[0].message, "Unknown weapon \"LL++\"\n");
    }
    // Runs the call in a child process, which has to end with exit code 1. The pattern is matched
    // against what the child wrote to stderr, and its anchors allow no other output around the
    // message.
    EXPECT_EXIT(weapon_code::find_base(string2("XY")), testing::ExitedWithCode(1), "^Unknown weapon \"XY\"\n$");
    // find_string ends the program on an unknown code, where check_string gives back the message
    // and an index of -1.
    EXPECT_EXIT(weapon_code::find_string(string2("lrm7")), testing::ExitedWithCode(1), "^Unknown weapon \"lrm7\"\n$");
}

}  // namespace

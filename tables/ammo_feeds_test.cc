#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "lib/error_core.h"
#include "tables/ammo_table.h"
#include "tables/ammo_test_support.h"
#include "tables/weapon_rules.h"
#include "tables/weapon_table.h"

// Ammunition and the weapons it feeds.

namespace {


int weapon_index(const std::string& code) { return weapon_table.index_of_code(code.c_str()); }

int ammo_index(const std::string& code) { return ammo_table.index_of_code(code.c_str()); }

bool row_feeds(const ammo_row& row, const char* weapon) { return word_in_list(weapon, row.feeds); }

// The weapon a design can fire only from bins: one with modes whose damage
// comes from the ammunition, and a row without modes whose other form is one.
bool fed_from_bins(int weapon) {
    const weapon_row& row = weapon_rows()[weapon];
    if (row.weapon_flags & weapon_single_shot) return false;
    if (row.mode_count == 0) {
        int other = weapon;
        weapon_code::change_prefix(other, is_clan_code(row.code) ? ' ' : 'c');
        if (other == weapon || weapon_rows()[other].mode_count == 0) return false;
        return fed_from_bins(other);
    }
    return row.modes[0].damage_count == 0;
}

TEST(AmmoFeeds, EveryFedCodeIsAWeaponOfTheSameTechnology) {
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        std::vector<std::string> fed = words(row.feeds);
        EXPECT_FALSE(fed.empty());
        for (const std::string& code : fed) {
            int weapon = weapon_index(code);
            ASSERT_GE(weapon, 0) << code;
            EXPECT_EQ(is_clan_code(code), is_clan_code(row.code)) << code;
            // a single-shot launcher carries its one load in the weapon entry
            EXPECT_FALSE(weapon_rows()[weapon].weapon_flags & weapon_single_shot) << code;
        }
    }
}

TEST(AmmoFeeds, EveryWeaponFedFromBinsHasItsOwnAmmunition) {
    int fed = 0;
    for (int w = 0; w < weapon_count; w++) {
        if (!fed_from_bins(w)) continue;
        fed++;
        const char* code = weapon_rows()[w].code;
        int index = ammo_index(code);
        ASSERT_GE(index, 0) << code;
        EXPECT_TRUE(row_feeds(ammo_rows()[index], code)) << code;
    }
    EXPECT_GT(fed, 100);
    // and the weapons that deal their own damage take none
    for (const char* code : {"erll", "c-ml", "flamer", "tag", "hatchet", "lrm5os", "srm2aos"})
        for (int i = 0; i < ammo_count; i++) EXPECT_FALSE(row_feeds(ammo_rows()[i], code)) << ammo_rows()[i].code;
}

// The mechlist writer drops the 'a' behind the digits of the ammunition of an
// Artemis launcher and looks the rest up; a code that merely has an 'a' there
// ("srm2ap", "srm2ax") must never reach that lookup.
std::string without_artemis_mark(const std::string& code) {
    size_t digits = code.find_first_of("0123456789");
    if (digits == std::string::npos) return code;
    size_t after = code.find_first_not_of("0123456789", digits);
    if (after == std::string::npos || tolower(code[after]) != 'a') return code;
    return code.substr(0, after) + code.substr(after + 1);
}

TEST(AmmoFeeds, OnlyArtemisAmmunitionFeedsArtemisLaunchers) {
    int artemis_rows = 0;
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        bool feeds_artemis = false;
        for (const std::string& code : words(row.feeds))
            feeds_artemis |= (weapon_rows()[weapon_index(code)].weapon_flags & weapon_artemis) != 0;
        if (!feeds_artemis) continue;
        artemis_rows++;
        EXPECT_EQ(row.guidance, ammo_artemis);
        std::string plain = without_artemis_mark(row.code);
        EXPECT_NE(plain, row.code);
        EXPECT_GE(ammo_index(plain), 0) << plain;
    }
    EXPECT_GT(artemis_rows, 0);
    for (const char* code : {"srm2ap", "c-srm4ap", "srm6ax", "c-srm2ax"}) {
        int index = ammo_index(code);
        ASSERT_GE(index, 0);
        EXPECT_NE(ammo_rows()[index].guidance, ammo_artemis) << code;
        for (const std::string& fed : words(ammo_rows()[index].feeds))
            EXPECT_FALSE(weapon_rows()[weapon_index(fed)].weapon_flags & weapon_artemis) << code << " feeds " << fed;
    }
}

TEST(AmmoFeeds, GuidanceFollowsTheLaunchers) {
    for (int i = 0; i < ammo_count; i++) {
        const ammo_row& row = ammo_rows()[i];
        SCOPED_TRACE(row.code);
        std::string code = row.code;
        for (const std::string& fed : words(row.feeds)) {
            const weapon_row& weapon = weapon_rows()[weapon_index(fed)];
            if (weapon.guidance == weapon_guidance_streak) {
                EXPECT_EQ(row.guidance, ammo_streak) << fed;
            }
        }
        if (code.back() == 'n' && weapon_index(code) < 0) {
            EXPECT_EQ(row.guidance, ammo_narc_homing);
        }
        if (row.guidance == ammo_narc_homing) {
            for (int m = 0; m < row.mode_count; m++) EXPECT_STREQ(row.modes[m].special, "narc");
        }
    }
}

// The design list writes a weapon fed from bins as its mechlist code with the
// shots behind it ("LRM5(24)", an Artemis launcher under the code of its plain
// launcher), and the list reader looks the same word up in both tables: the
// ammunition it finds must feed the weapon it finds.
TEST(AmmoFeeds, MechlistCodeOfAFedWeaponFindsItsAmmunition) {
    int written = 0;
    for (int w = 0; w < weapon_count; w++) {
        if (!fed_from_bins(w) || weapon_rows()[w].mode_count == 0) continue;
        const weapon_row* listed = &weapon_rows()[w];
        if (listed->weapon_flags & weapon_artemis) {
            std::string plain = listed->code;
            plain.pop_back();
            ASSERT_GE(weapon_index(plain), 0) << plain;
            listed = &weapon_rows()[weapon_index(plain)];
        }
        const char* mechlist = listed->mechlist_code;
        if (mechlist[0] == '\0' || std::string(mechlist) == "-") continue;
        SCOPED_TRACE(std::string(weapon_rows()[w].code) + " as " + mechlist);
        written++;
        int weapon = weapon_table.find_base_quiet(string2(mechlist));
        int ammo = ammo_table.find_base_quiet(string2(mechlist));
        ASSERT_GE(weapon, 0);
        ASSERT_GE(ammo, 0);
        EXPECT_TRUE(row_feeds(ammo_rows()[ammo], weapon_rows()[weapon].code)) << ammo_rows()[ammo].code;
    }
    EXPECT_GT(written, 50);
}

// Every ammunition mode can be fired from and printed for every mode of every
// weapon it feeds: the weapon rules stop the program on a combination they
// cannot express (a salvo from both the weapon and the ammunition, an unknown
// cluster kind, a dice code where a number belongs, an unknown band code).
TEST(AmmoFeeds, EveryModeCombinationFiresAndPrints) {
    int combinations = 0;
    for (int a = 0; a < ammo_count; a++) {
        const ammo_row& ammo = ammo_rows()[a];
        for (const std::string& fed : words(ammo.feeds)) {
            const weapon_row* weapon = &weapon_rows()[weapon_index(fed)];
            for (int m = 0; m < weapon->mode_count; m++)
                for (int am = 0; am < ammo.mode_count; am++) {
                    SCOPED_TRACE(std::string(ammo.code) + " in " + fed);
                    combinations++;
                    for (int water = 0; water <= 1; water++)
                        for (int distance = 0; distance <= 30; distance++) {
                            attack_values values;
                            weapon_code::attack_values(values, weapon, m, &ammo, am, water, distance);
                            EXPECT_LE(values.entries.count, ammo.modes[am].damage_count);
                        }
                    for (int mass : {-1, 55000}) {
                        char damage[512] = "";
                        int lines = weapon_code::sheet_columns(weapon, damage, m, mass, &ammo, am, 7,
                                                               strip_tech_prefix);
                        EXPECT_GE(lines, 1);
                        EXPECT_NE(damage[0], '\0');
                        for (int column = 0; column < sheet_column_count; column++) {
                            char text[512] = "";
                            weapon_code::sheet_columns(weapon, text, m, mass, &ammo, am, column,
                                                       keep_tech_prefix);
                        }
                    }
                }
        }
    }
    EXPECT_GT(combinations, 200);
}

}  // namespace

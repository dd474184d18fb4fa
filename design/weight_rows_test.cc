/*
 * Checks the weapon, ammunition, equipment and armour tables of a design by comparing printed text
 * and summed weight with worked examples. Most tests build a small design in memory, have the
 * fixture print one table through the plain readout into a file, and read that file back. Rows
 * also add to the design's running weight, in thousandths of the tons shown, so several tests
 * check both results of one print. The last tests need no output file: they look at ammunition
 * codes, the column helper and the exit on an unknown style.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/placement_fixture.h"
#include "design/temp_dir.h"
#include "design/weight_rows.h"

namespace {

class WeaponRowsTest : public in_temp_dir {
 protected:
  // Prints one pass and returns the readout file's text. A final_pass of 0 makes it a trial pass.
  // The print status is checked with EXPECT, so a failure still ends the table and clears the
  // variable before the file is read.
  std::string run(placement_design& d, int style, int final_pass = 1) {
    d.settings->activate(channel_readout_plain);
    // The value "d" is what makes the readout land in d.ro, the name read back below; the two must
    // change together.
    d.settings->set_variable("$F", "d");
    d.output_enabled = final_pass;
    EXPECT_EQ(d.print_weapons_and_ammo(d.message, style), 0) << d.message;
    d.end_readout_table();
    d.settings->set_variable("$F", nullptr);
    return contents("d.ro");
  }
  // The armour rows of a final pass, as the plain readout shows them.
  std::string armor_table(placement_design& d, int weight, int points, int mode) {
    d.settings->activate(channel_readout_plain);
    d.settings->set_variable("$F", "d");
    d.output_enabled = 1;
    // The armour printer is given a table already begun, with its columns set here, whereas run()
    // begins none itself before it calls print_weapons_and_ammo.
    d.begin_readout_table("0l;40c;57c;71R");
    d.print_armor_table(1, weight, points, mode);
    d.end_readout_table();
    d.settings->set_variable("$F", nullptr);
    return contents("d.ro");
  }
};

// Nothing is placed here, so the critical column counts no slot; the bin
// in ct, beside no autocannon, follows the first one it feeds.
TEST_F(WeaponRowsTest, Walker) {
  placement_design d(design_mech);
  // Seven entries in two locations must still give one row with each location named once, RA/RT,
  // and one weapon's weight of 12000.
  d.add_weapon("ac10", "ra,ra,ra,ra,rt,rt,rt");
  d.add_weapon("ml", "la");
  d.add_ammo("ac10", loc_rt);
  d.add_ammo("ac10", loc_rt);
  // The 2 makes this a half-ton bin: 5 shots and 0.5 tons, where the two plain bins in rt share a
  // row of 20 shots and 2 tons.
  d.add_ammo("ac10", loc_ct, 2);
  d.add_equipment("jumpjets", "ll");
  // The jump jets are added before the ECM suite but expected after it, so equipment rows do not
  // follow the order of adding.
  d.add_equipment("ecm", "lt,lt");
  std::string text = run(d, 1);
  EXPECT_EQ(text,
            "\n\n \n"
            "Weapons and Ammo                    Location         Critical   Tonnage\n"
            "Autocannon 10                         RA/RT             0/0      12    \n"
            "Ammo (AC/10) 20                        RT                2        2    \n"
            "Ammo (AC/10) 5                         CT                1        0.5  \n"
            "Medium Laser                           LA                0        1    \n"
            "Guardian ECM Suite                     LT                0        1.5  \n"
            "Jump Jet                               LL                0        0.5  \n"
            "\n");
  EXPECT_EQ(d.running_weight, 12000 + 1000 + 2000 + 500 + 500 + 1500);
}

// With output off the file stays empty, yet the weight (12000 + 1000) is summed and the items are
// still marked as numbered and printed.
TEST_F(WeaponRowsTest, TrialPassesOnlyCount) {
  placement_design d(design_mech);
  d.add_weapon("ac10", "ra");
  d.add_ammo("ac10", loc_ra);
  EXPECT_EQ(run(d, 1, 0), "");
  EXPECT_EQ(d.running_weight, 13000);
  EXPECT_EQ(d.config.weapons[0].number, 1);
  EXPECT_EQ(d.config.ammunition[0].printed, 1);
}

TEST_F(WeaponRowsTest, BinsGivenByShotsWeighTheirShare) {
  placement_design d(design_vehicle);
  d.add_weapon("ac10", "f");
  ammo_item& bin = d.add_ammo("ac10", loc_f, 0);
  // Ten shots make a ton, so this bin holds 5 and weighs 500. The full bin beside it adds 10 shots
  // and 1000, and their common row shows 15 shots, three times this bin's, at 1.5 tons.
  bin.shots = ammo_rows()[bin.code].shots_per_ton / 2;
  d.add_ammo("ac10", loc_f);
  std::string text = run(d, 2);
  EXPECT_EQ(d.running_weight, 12000 + 500 + 1000);
  std::string shots = "Ammo (AC/10) " + std::to_string(bin.shots * 3);
  EXPECT_NE(text.find(shots), std::string::npos) << text;
  EXPECT_NE(text.find("1.5"), std::string::npos) << text;
}

TEST_F(WeaponRowsTest, PodConfiguration) {
  // The common part's rows count but are printed with the base design only.
  placement_design d(design_mech, 50000, part_pod);
  snprintf(d.config.names.configuration, sizeof d.config.names.configuration, "%s", "Prime");
  // A last argument of 1 puts the laser in the common part: it gets no row below, but its 1000 is
  // in the running weight. The items added with 0 are both printed and weighed.
  d.add_weapon("ml", "ct", 1);
  d.add_weapon("ppc", "ra,ra,ra", 0);
  d.add_equipment("ecm", "lt,lt", 0);
  d.config.heat_sinks = 2;
  d.config.heat_sink_locations.insert(-1).location = loc_lt;
  d.config.heat_sink_locations.insert(-1).location = loc_rt;
  d.config.heat_sink_locations.insert(-1).location = loc_rt;
  // The first listed location, lt, belongs to the base design, so the heat sink row names only RT
  // and counts the two entries there.
  d.config.base_heat_sink_locations = 1;
  std::string text = run(d, 1);
  EXPECT_EQ(text,
            "\n\n"
            "[configuration Prime]\n"
            "Weapons and Ammo                    Location         Critical   Tonnage\n"
            "Particle Projection Cannon             RA                0        7    \n"
            "2 Heat Sink                            RT                2        2    \n"
            "Guardian ECM Suite                     LT                0        1.5  \n"
            "\n");
  EXPECT_EQ(d.running_weight, 1000 + 7000 + 2000 + 1500);
}

TEST_F(WeaponRowsTest, OnlyPodItemsHaveNoCommonHeader) {
  placement_design d(design_vehicle, 50000, part_pod);
  d.add_weapon("ml", "f", 0);
  std::string text = run(d, 2);
  // The vehicle table spells its header with a small "ammo", unlike the walker's "Ammo"; a search
  // for the other spelling would pass whatever was printed.
  EXPECT_EQ(text.find("Weapons and ammo"), std::string::npos) << text;
  EXPECT_NE(text.find("[configuration ]"), std::string::npos) << text;
}

TEST_F(WeaponRowsTest, VehicleRowsHaveNoCriticalColumn) {
  placement_design d(design_vehicle);
  d.add_weapon("lrm5", "t");
  d.add_ammo("lrm5", loc_t);
  d.add_ammo("lrm5", loc_t, 2);
  // The model looks like markup but has to come out of the plain readout letter for letter.
  strcpy(d.config.weapons[0].model, "<bold>Hald");
  std::string text = run(d, 2);
  EXPECT_EQ(text,
            "\n\n \n"
            "Weapons and ammo                    Location                    Tonnage\n"
            "Long-Range Missiles 5 (<bold>Hald)      T                         2    \n"
            "Ammo (LRM-5) 36                         T                         1.5  \n"
            "\n") << text;
}

// Fills one location's row. A `given` of 0 beside front points stands for armour the designer did
// not assign; the rear points always count as given.
void set_armor(placement_design& d, int location, int structure, int front, int rear, int given) {
  int* row = d.config.armor.table[location];
  row[armor_structure_points] = structure;
  row[armor_front_points] = front;
  row[armor_rear_points] = rear;
  row[armor_given_front] = given;
  row[armor_given_rear] = rear;
}

TEST_F(WeaponRowsTest, ArmorTableOfAWalker) {
  placement_design d(design_mech);
  set_armor(d, loc_h, 3, 9, 0, 9);
  set_armor(d, loc_ct, 16, 20, 6, 20);
  set_armor(d, loc_lt, 12, 16, 4, 16);
  set_armor(d, loc_rt, 12, 16, 4, 16);
  set_armor(d, loc_la, 8, 12, 0, 12);
  // Both arms have equal structure and points, but only the left one's are given, and that alone
  // keeps them from sharing a row as the torsos and legs do.
  set_armor(d, loc_ra, 8, 12, 0, 0);  // spread by the program
  set_armor(d, loc_ll, 12, 20, 0, 20);
  set_armor(d, loc_rl, 12, 20, 0, 20);
  d.config.slots[loc_ct].used = 10;
  // The total is printed as passed, not summed from the rows: the points set above add up to 139,
  // while the table shows 165. Likewise the 9500 goes straight into the running weight.
  std::string text = armor_table(d, 9500, 165, 1);
  EXPECT_EQ(text,
            "\n"
            "Armor                                                   165       9.5  \n"
            "                                    Internal           Armor       Free\n"
            "                                    Structure         Factor      Space\n"
            "  Head                                  3                9          6/6\n"
            "  Center Torso                         16               20         2/12\n"
            "                                                     6 (rear)\n"
            "  Left/Right Torso                     12               16        12/12\n"
            "                                                     4 (rear)\n"
            "  Left Arm                              8               12        12/12\n"
            "  Right Arm   automaticly assigned      8               12        12/12\n"
            "  Left/Right Leg                       12               20          6/6\n"
            "\n");
  EXPECT_EQ(d.running_weight, 9500);
}

TEST_F(WeaponRowsTest, ArmorTableOfAnAerospaceFighter) {
  placement_design d(design_aerospace);
  set_armor(d, loc_n, 0, 20, 0, 20);
  set_armor(d, loc_c, 0, 14, 0, 14);
  // Capacity 2 with 1 used leaves one free slot, the "1 (rear)" looked for below; the rear armour
  // points set here are all 0.
  d.config.slots[loc_r].capacity = 2;
  d.config.slots[loc_r].used = 1;
  std::string text = armor_table(d, 2000, 34, 3 | 0x20 | 0x40);
  EXPECT_NE(text.find("10+4"), std::string::npos) << text;
  EXPECT_NE(text.find("1 (rear)"), std::string::npos) << text;
}

TEST_F(WeaponRowsTest, AlikeSidesShareOneRowWhicheverComesFirst) {
  // The right wing stands before the left one in the location table.
  placement_design fighter(design_aerospace);
  set_armor(fighter, loc_rw, 0, 12, 0, 12);
  set_armor(fighter, loc_lw, 0, 12, 0, 12);
  std::string text = armor_table(fighter, 2000, 24, 4);
  EXPECT_NE(text.find("  Left/Right Wing  "), std::string::npos) << text;
  // The leading spaces matter: without them the search would also match inside "Left/Right Wing".
  EXPECT_EQ(text.find("  Right Wing  "), std::string::npos) << text;
  EXPECT_EQ(text.find("  Left Wing  "), std::string::npos) << text;

  placement_design uneven(design_aerospace);
  set_armor(uneven, loc_rw, 0, 12, 0, 12);
  set_armor(uneven, loc_lw, 0, 11, 0, 11);
  // One point of difference must split the row. Both tables go to the same d.ro, so finding no
  // "Left/Right" also depends on the file being written anew instead of appended to.
  text = armor_table(uneven, 2000, 23, 4);
  EXPECT_EQ(text.find("Left/Right"), std::string::npos) << text;
  EXPECT_NE(text.find("  Right Wing  "), std::string::npos) << text;
  EXPECT_NE(text.find("  Left Wing  "), std::string::npos) << text;
}

TEST_F(WeaponRowsTest, ArmorTableOfAVehicle) {
  placement_design d(design_vehicle);
  set_armor(d, loc_f, 5, 20, 0, 20);
  set_armor(d, loc_ls, 5, 15, 0, 15);
  set_armor(d, loc_rs, 5, 15, 0, 15);
  set_armor(d, loc_t, 5, 10, 0, 10);
  std::string text = armor_table(d, 4000, 60, 2);
  EXPECT_NE(text.find("Left/Right Side"), std::string::npos) << text;
  EXPECT_NE(text.find("Turret"), std::string::npos) << text;
  EXPECT_EQ(text.find("(rear)"), std::string::npos) << text;
  EXPECT_EQ(text.find("Body"), std::string::npos) << text;
}

TEST(WeaponRows, SingleShotWeaponsCarryTheirAmmunition) {
  placement_design d(design_mech);
  d.add_weapon("srm2os", "ct");
  // Printing is what fills in the ammunition: the weapon is added without any, and afterwards
  // holds the row of its code without the "os".
  EXPECT_EQ(d.print_weapons_and_ammo(d.message, 1), 0);
  EXPECT_EQ(d.config.weapons[0].ammo, ammo_row_of("srm2"));

  // An ordinary launcher that carries its own ammunition is refused with status 2 and a message.
  // The first weapon, whose ammunition is by now set, draws no complaint on this second print.
  d.add_weapon("srm2", "ct").ammo = ammo_row_of("srm2");
  EXPECT_EQ(d.print_weapons_and_ammo(d.message, 1), 2);
  EXPECT_STREQ(d.message, ";;m:\"srm2\" is not an one shot weapon.\n");
}

TEST(WeaponRows, EverySingleShotRowFindsItsAmmunition) {
  for (int i = 0; i < weapon_count; ++i) {
    const weapon_row& row = weapon_rows()[i];
    if ((row.weapon_flags & weapon_single_shot) == 0) continue;
    std::string code = row.code;
    // ASSERT rather than EXPECT, because the lookup below cuts off the last two characters and
    // means nothing for a code with another ending.
    ASSERT_EQ(code.substr(code.size() - 2), "os");
    string2 unknown;
    // Starts below 0, so a lookup that finds nothing and leaves it alone fails the check.
    int index = -1;
    ammo_code::check_string(unknown, index, code.substr(0, code.size() - 2).c_str());
    EXPECT_GE(index, 0) << code;
  }
}

TEST(LocationColumns, OrderOfTheListOrOfTheTable) {
  int counts[location_count] = {};
  counts[loc_rt] = 3;
  counts[loc_ra] = 4;
  counts[loc_h] = 1;
  // Text already present shows that the helper appends, and that no '/' is put before the first
  // location it adds.
  string2 locations("x:");
  string2 criticals;
  // The repeated ra must show up once, with its count of 4 taken from the array and not from how
  // often the list names it.
  location_list order = locations_of("ra,rt,ra,h");
  location_columns_text(counts, locations, criticals, &order);
  EXPECT_STREQ(locations.text, "x:RA/RT/H");
  EXPECT_STREQ(criticals.text, "4/3/1");
  // Both strings are emptied because the second call would otherwise append to the first result.
  locations = string2();
  criticals = string2();
  location_columns_text(counts, locations, criticals, nullptr);
  EXPECT_STREQ(locations.text, "H/RT/RA");
  EXPECT_STREQ(criticals.text, "1/3/4");
}

TEST(WeaponRowsDeathTest, UnknownStyleIsInternal) {
  placement_design d(design_mech);
  // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run. The
  // pattern accepts any line number but ties the report to weight_rows.cc.
  EXPECT_EXIT(d.print_weapons_and_ammo(d.message, 3), testing::ExitedWithCode(255),
              "^panic in weight_rows\\.cc in line [0-9]+\n$");
}

}  // namespace

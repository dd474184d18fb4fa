// The combat value section over hand-built configurations of real rows, its
// table read from the TeX readout.

#include <gtest/gtest.h>

#include <string>

#include "readout/readout_fixture.h"

namespace {

// Compares the combat value table, row by row, with the text expected for a configuration built by
// hand. A test fills design_.config, opens the channels it wants, calls print_combat_value and
// reads the files back through closed. The same call leaves its total in design_.combat_value and
// its validity in combat_value_valid, and copies a valid total to the part that current_part
// selects, so text and fields are checked together. RowFormulas calls add_cv_row directly to reach
// combinations of arguments without a matching design.
const char* const table_head =
    "Component&CV Value&&Component\n"
    "\\multispan 4\\hrulefill\n";

class CombatValue : public readout_fixture {
 protected:
  // A walker with two medium lasers, a large laser and five jump jets.
  void armed_walker() {
    // The large laser stands between the two medium ones, so gathering equal weapons into one row
    // has to look past a neighbour, and the row order tells which item of a group places it.
    walker();
    add_weapon(design_.config, "ml");
    add_weapon(design_.config, "ll");
    add_weapon(design_.config, "ml");
    // Five separate items that the table gathers into one row: 5*55*1 = 275.
    for (int i = 0; i < 5; ++i) add_equipment(design_.config, "jumpjets");
  }
  std::string table(int design_class) {
    open("combatvalue", {channel_readout_tex});
    // current_part is left as the test set it, so whether the total also reaches a part is decided
    // by the caller.
    design_.print_combat_value(design_class);
    return tex_rows(closed("d.ro.tex"));
  }
};

TEST_F(CombatValue, Walker) {
  armed_walker();
  // Selecting part 0 is what makes the total appear in parts[0] below; with -1 it stays in the
  // design only.
  design_.current_part = 0;
  open("combatvalue", {channel_readout_tex, channel_readout_plain});
  design_.print_combat_value(1);
  // The rows add up to the total: 91 + 165 + 550 + 110 + 150 + 60 + 60 + 275 = 1461.
  EXPECT_EQ(tex_rows(closed("d.ro.tex")), std::string(table_head) +
                                              "Internal Structure (standard)&91*1&=&91\n"
                                              "Engine (Standard Fusion)&55*3&=&165\n"
                                              "Heat sinks (Standard)&10*55*1&=&550\n"
                                              "Gyroscope&55*2&=&110\n"
                                              "Armor (standard)&150*1&=&150\n"
                                              // each row once, at its last item, for all of them
                                              "1 Large Laser&1*60&=&60\n"
                                              "2 Medium Lasers&2*30&=&60\n"
                                              // jump jets count their slots
                                              "5 Jump Jets&5*55*1&=&275\n"
                                              "&&&\\hrulefill\n"
                                              "&&total&1461\n");
  EXPECT_NE(contents("d.ro").find("Combat Value: 1461\n"), std::string::npos) << contents("d.ro");
  EXPECT_EQ(design_.combat_value, 1461);
  EXPECT_EQ(design_.combat_value_valid, 1);
  EXPECT_EQ(design_.parts[0].combat_value, 1461);
}

TEST_F(CombatValue, Vehicle) {
  vehicle();
  // The two work slots have to be filled before printing, since their rows are made from them: 500
  // gives 40*1 and 2000 gives 40*4.
  design_.readout_work[1] = 500;   // power amplifiers
  design_.readout_work[5] = 2000;  // turret
  add_weapon(design_.config, "srm4");
  EXPECT_EQ(table(2), std::string(table_head) +
                          "Movement (tracked)&40*8&=&320\n"
                          "Cockpit/Control Equipment&40*4&=&160\n"
                          "Internal Structure (standard)&20*1&=&20\n"
                          "Engine (Internal Combustion)&40*2&=&80\n"
                          "Armor (standard)&80*1&=&80\n"
                          "Power Amplifier&40*1&=&40\n"
                          "Turret&40*4&=&160\n"
                          // vehicles count the heat of weapons that are not energy weapons
                          "1 Short-Range Missiles 4&1*(32+40*3)&=&152\n"
                          "&&&\\hrulefill\n"
                          "&&total&1012\n");
  EXPECT_EQ(design_.combat_value, 1012);

  // without power amplifiers and turret their rows are left out
  design_.readout_work[1] = 0;
  design_.readout_work[5] = 0;
  std::string rows = table(2);
  EXPECT_EQ(rows.find("Power Amplifier"), std::string::npos) << rows;
  EXPECT_EQ(rows.find("Turret"), std::string::npos) << rows;
  // The missing rows were worth 40 + 160, leaving 812. It also shows that a second print starts
  // its sum afresh instead of adding to the earlier 1012.
  EXPECT_EQ(design_.combat_value, 1012 - 200);
}

TEST_F(CombatValue, MusclesOnlyWithAFactor) {
  walker();
  // With standard muscles the Walker table has no muscle row; this type brings the factor 3, and
  // its row stands between gyroscope and armor.
  design_.config.muscles.reset(muscles_of("tsm"));
  std::string rows = table(1);
  EXPECT_NE(rows.find("Gyroscope&55*2&=&110\nMuscles (tripple-strength)&55*3&=&165\nArmor"), std::string::npos)
      << rows;
}

// The first four fields are the arguments of add_cv_row. A fixed of -2 selects the form with a
// factor, where a factor of -1 is a missing figure; a fixed of -1 is a missing figure itself. A
// count of 0 drops out of the formula.
struct row_case {
  int count, x, factor, fixed;
  const char* formula;
  const char* value;
  int valid;
};

TEST_F(CombatValue, RowFormulas) {
  const row_case cases[] = {
      {0, 55, 2, -2, "55*2", "110", 1},
      {10, 40, 1, -2, "10*40*1", "400", 1},
      {0, 40, -1, -2, "40*?", "?", 0},
      {3, 55, -1, 7, "3*7", "21", 1},
      {0, 55, -1, 7, "7", "7", 1},
      {2, 55, -1, -1, "2*?", "?", 0},
      {0, 55, -1, -1, "?", "?", 0},
  };
  for (const row_case& r : cases) {
    open("combatvalue", {channel_readout_tex});
    design_.combat_value = 0;
    // A missing figure clears the flag, so it is set again before the next case; otherwise one "?"
    // row would spoil those after it.
    design_.combat_value_valid = 1;
    // The row is printed into an open table, so begin and end, normally done by
    // print_combat_value, are called here by hand.
    design_.begin_section_table("combatvalue", "0l;45c;57c;71r");
    design_.add_cv_row("row", r.count, r.x, r.factor, r.fixed);
    design_.end_section_table("combatvalue");
    EXPECT_EQ(tex_rows(closed("d.ro.tex")), std::string("row&") + r.formula + "&=&" + r.value + "\n") << r.formula;
    EXPECT_EQ(design_.combat_value_valid, r.valid) << r.formula;
  }
}

TEST_F(CombatValue, AMissingFigureMakesItNotCalculable) {
  armed_walker();
  // This weapon has no figure in its table row, which turns its own value and the total into "?".
  add_weapon(design_.config, "ams");
  design_.current_part = 0;
  open("combatvalue", {channel_readout_tex, channel_readout_plain});
  design_.print_combat_value(1);
  std::string rows = tex_rows(closed("d.ro.tex"));
  EXPECT_NE(rows.find("1 Anti-Missile System&1*?&=&?\n"), std::string::npos) << rows;
  EXPECT_NE(rows.find("&&total&?\n"), std::string::npos) << rows;
  EXPECT_NE(contents("d.ro").find("Combat Value: not calculable\n"), std::string::npos) << contents("d.ro");
  EXPECT_EQ(design_.combat_value_valid, 0);
  EXPECT_EQ(design_.parts[0].combat_value, -1) << "nothing stored";
}

TEST_F(CombatValue, AircraftIsNotCalculable) {
  aircraft();
  design_.current_part = 0;
  // A leftover value that must not survive: the result below is 0, not 99.
  design_.combat_value = 99;
  open("combatvalue", {channel_readout_tex, channel_readout_plain});
  design_.print_combat_value(3);
  EXPECT_EQ(tex_rows(closed("d.ro.tex")), "");
  EXPECT_EQ(contents("d.ro"), "Combat Value: not calculable\n");
  EXPECT_EQ(design_.combat_value_valid, 0);
  EXPECT_EQ(design_.combat_value, 0);
  EXPECT_EQ(design_.parts[0].combat_value, -1);
}

TEST_F(CombatValue, WholeDesignIsPrintedButNotStored) {
  armed_walker();
  // No part is selected, so there is nowhere to store the total, although it is computed in full.
  design_.current_part = -1;
  table(1);
  EXPECT_EQ(design_.combat_value, 1461);
  EXPECT_EQ(design_.parts[0].combat_value, -1);
}

TEST_F(CombatValue, TrialPassWritesNothingButComputesAndStores) {
  armed_walker();
  design_.current_part = 0;
  // The last argument 0 turns the output off while the computation goes on.
  open("combatvalue", {channel_readout_tex, channel_readout_plain}, 0);
  design_.print_combat_value(1);
  EXPECT_EQ(closed(), "");
  EXPECT_EQ(tex_rows(contents("d.ro.tex")), "");
  EXPECT_EQ(design_.combat_value, 1461);
  EXPECT_EQ(design_.parts[0].combat_value, 1461);
}

TEST_F(CombatValue, UnnamedChannelGetsOnlyTheResult) {
  armed_walker();
  // The list of sections does not name combatvalue, so the table is left out and just the result
  // line remains.
  open("tech,cost", {channel_readout_plain});
  design_.print_combat_value(1);
  EXPECT_EQ(closed(), "Combat Value: 1461\n");
}

TEST(CombatValueDeath, FactorAndFixedValueTogether) {
  mech_design design;
  // A factor of 2 and a fixed value of 3 exclude each other. The panic ends the process, so the
  // check runs in a child process of the death test.
  EXPECT_EXIT(design.add_cv_row("x", 1, 55, 2, 3), testing::ExitedWithCode(255), "panic in combat_value.cc");
}

}  // namespace

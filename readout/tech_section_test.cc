// The technology section over hand-built configurations of real rows, its
// table read from the TeX readout.

#include <gtest/gtest.h>

#include <string>

#include "readout/readout_fixture.h"
#include "tables/row_parts.h"

namespace {

// Checks the technology section by filling a configuration with real table rows, printing it and
// comparing the captured text. Most tests set up a walker, vehicle or aircraft, change a few items
// and then read the TeX table through rows(), which opens the output, prints and closes it again.
// Others open the channels themselves to reach the plain readout, a single row or switched-off
// output. The death tests use a bare design without the fixture.
class TechSection : public readout_fixture {
 protected:
  // Each call opens the output anew, so a test can change the configuration and call it again.
  std::string rows(int design_class) {
    open("tech", {channel_readout_tex});
    design_.print_tech(design_class);
    return tex_rows(closed("d.ro.tex"));
  }
};

const char* const table_head =
    "\\multispan 4\\hrulefill\n";  // the empty row under the header

// The second "ml" and the second "jumpjets" must vanish, while "ll" keeps its place after the
// first "ml". The design row has an empty base because its flags name neither.
TEST_F(TechSection, WalkerRowsInOrderOfFirstAppearance) {
  walker();
  add_weapon(design_.config, "ml");
  add_weapon(design_.config, "ll");
  add_weapon(design_.config, "ml");
  add_ammo(design_.config, "srm4");
  add_equipment(design_.config, "jumpjets");
  add_equipment(design_.config, "jumpjets");
  EXPECT_EQ(rows(1), std::string("Technology&Techbase&Level&Official\n") + table_head +
                         "Design&&1&yes\n"
                         "Cockpit&is&1&yes\n"
                         "Musculature (standard)&is&1&yes\n"
                         "Internal Structure (standard)&is&1&yes\n"
                         "Engine (Standard Fusion)&is&1&yes\n"
                         "Heat Sinks (Standard)&is&1&yes\n"
                         "Armor (standard)&is&1&yes\n"
                         "Medium Laser&is&1&yes\n"
                         "Large Laser&is&1&yes\n"
                         "Ammo (SRM-4)&is&1&yes\n"
                         "Jump Jet&is&1&yes\n");
}

// Five launchers make four pairs, since only the first two agree in both weapon and ammunition.
// The third prints the same text as the first because an ordinary launcher does not name its
// ammunition, yet it remains a row of its own.
TEST_F(TechSection, LaunchersPerAmmunitionAndSingleShotLoads) {
  walker();
  design_config& c = design_.config;
  add_weapon(c, "srm4", "", "srm4");
  add_weapon(c, "srm4", "", "srm4");
  add_weapon(c, "srm4", "", "srm4mpw");
  add_weapon(c, "srm4os", "", "srm4mpw");
  add_weapon(c, "srm4os");
  std::string table = rows(1);
  size_t weapons = table.find("Armor (standard)");
  // Without this stop, a missing armor row would make the search below start from npos.
  ASSERT_NE(weapons, std::string::npos) << table;
  // No ammunition or equipment was added, so everything after the armor row belongs to the
  // weapons.
  EXPECT_EQ(table.substr(table.find('\n', weapons) + 1),
            "Short-Range Missiles 4&is&1&yes\n"
            "Short-Range Missiles 4&is&1&yes\n"
            // the special load names itself and brings its level
            "Short-Range Missiles 4 (Single-Shot) / Ammo (SRM-4 MPW)&is&3&yes\n"
            "Short-Range Missiles 4 (Single-Shot)&is&2&yes\n");
}

// The walker brings an engine of its own, so the two added here make three, and both standard ones
// are listed.
TEST_F(TechSection, SeveralEnginesAreLevelThree) {
  walker();
  add_engine(design_.config, "fusion");
  add_engine(design_.config, "xl");
  open("tech", {channel_readout_tex, channel_readout_plain});
  design_.print_tech(1);
  std::string table = tex_rows(closed("d.ro.tex"));
  EXPECT_NE(table.find("Internal Structure (standard)&is&1&yes\n"
                       "More than one engine&&3&yes\n"
                       "Engine (Standard Fusion)&is&1&yes\n"
                       "Engine (Standard Fusion)&is&1&yes\n"
                       "Engine (XL Fusion)&is&2&yes\n"),
            std::string::npos)
      << table;
  // No single engine here is above level 2, so the 3 shows that collect_tech_flags counts the
  // number of engines too.
  EXPECT_NE(contents("d.ro").find("Rule Level: 3\n"), std::string::npos) << contents("d.ro");
}

struct row_case {
  int flags;
  const char* row;
};

// Calls print_tech_row directly, inside a section table begun and ended by hand. No header is
// expected, as print_tech is what writes it. The cases with several level flags show that the
// highest wins, and the unrated flag alone leaves the level at "?".
TEST_F(TechSection, RowColumns) {
  const row_case cases[] = {
      {tech_inner_sphere | tech_level_2 | tech_not_official, "x&is&2&no\n"},
      {0, "x&&?&yes\n"},
      {tech_clan | tech_level_1, "x&c&1&yes\n"},
      {tech_level_3 | tech_level_2 | tech_level_1, "x&&3&yes\n"},
      {tech_level_2 | tech_level_1, "x&&2&yes\n"},
      {tech_inner_sphere | tech_unrated, "x&is&?&yes\n"},
  };
  for (const row_case& r : cases) {
    // Reopening for each case leaves exactly one row to compare.
    open("tech", {channel_readout_tex});
    design_.begin_section_table("tech", "0l;50c;58c;67c");
    design_.print_tech_row("x", r.flags);
    design_.end_section_table("tech");
    EXPECT_EQ(tex_rows(closed("d.ro.tex")), r.row) << r.flags;
  }
  // nothing reaches the sums
  EXPECT_EQ(design_.running_weight, 0);
}

// Adjacent rows in the expected text prove what is absent: for the aircraft the engine follows the
// design directly, so no structure row came between.
TEST_F(TechSection, VehicleAndAircraftLeaveOutWhatTheyLack) {
  vehicle();
  std::string table = rows(2);
  EXPECT_EQ(table.find("Cockpit"), std::string::npos) << table;
  EXPECT_EQ(table.find("Musculature"), std::string::npos) << table;
  EXPECT_NE(table.find("Design&&1&yes\nInternal Structure (standard)&is&1&yes\nEngine (Internal Combustion)"),
            std::string::npos)
      << table;

  // The vehicle's parts must go before the aircraft is set up in the same design.
  design_.config.reset();
  aircraft();
  table = rows(3);
  EXPECT_NE(table.find("Design&&1&yes\nEngine (Standard Fusion)&is&1&yes\nHeat Sinks"), std::string::npos)
      << table;
}

TEST_F(TechSection, MovedCockpitTakesItsSecondWord) {
  walker();
  design_.config.cockpit.reset(cockpit_of("torso"));
  design_.config.cockpit.where.add(any_location);
  const cockpit_row& torso = cockpit_table[cockpit_of("torso")];
  // If both flag sets agreed on level 3, the two halves of the test could not be told apart by
  // level.
  ASSERT_NE(torso.tech & tech_level_3, torso.relocated_tech & tech_level_3);  // the fixture's premise
  EXPECT_NE(rows(1).find("Cockpit (Torso)&is&3&yes\n"), std::string::npos) << rows(1);
  // The list is emptied first because print_tech looks only at the first location; any_location
  // left in front would still select the standard flags.
  design_.config.cockpit.where.clear();
  design_.config.cockpit.where.add(1);
  std::string moved = rows(1);
  EXPECT_NE(moved.find("Cockpit (Torso)&&?&yes\n"), std::string::npos) << moved;
}

// The change is a plain function pointer, so the lambdas in the table must capture nothing.
struct level_case {
  const char* why;
  void (*change)(design_config&);
  const char* line;
};

// The engine case replaces the type of engine 0 instead of adding one, since a second engine would
// raise the level to 3.
TEST_F(TechSection, RuleLevelLineReachesEveryChannel) {
  const level_case cases[] = {
      {"standard", [](design_config&) {}, "Rule Level: 1\n"},
      {"xl engine", [](design_config& c) { c.engines[0].type = engine_of("xl"); }, "Rule Level: 2\n"},
      {"not official", [](design_config& c) { c.cockpit.reset(cockpit_of("dual_zq")); },
       "Rule Level: 1 with unrated extensions (contains not official tech)\n"},
  };
  for (const level_case& l : cases) {
    design_.config.reset();
    walker();
    l.change(design_.config);
    // the plain channel does not list "tech": only the line reaches it
    open("cost", {channel_readout_plain});
    design_.print_tech(1);
    // Comparing the whole output also proves that no table row reached this channel.
    EXPECT_EQ(closed(), l.line) << l.why;
  }
}

// The final 0 turns output off; print_tech must then leave before the level line, and the table
// must stay empty.
TEST_F(TechSection, NothingWhileOutputIsOff) {
  walker();
  open("tech", {channel_readout_plain, channel_readout_tex}, 0);
  design_.print_tech(1);
  EXPECT_EQ(closed(), "");
  EXPECT_EQ(tex_rows(contents("d.ro.tex")), "");
}

// Classes 0 and 4 lie just outside the accepted 1 to 3. Each statement runs in a child process, so
// one design serves all three, and the checks fire before its empty configuration is read.
TEST(TechSectionDeath, InternalErrors) {
  mech_design design;
  EXPECT_EXIT(design.print_tech(0), testing::ExitedWithCode(255), "panic in tech_section.cc");
  EXPECT_EXIT(design.print_tech(4), testing::ExitedWithCode(255), "panic in tech_section.cc");
  EXPECT_EXIT(design.print_tech_row("x", tech_inner_sphere | tech_clan), testing::ExitedWithCode(255),
              "panic in tech_section.cc");
}

}  // namespace

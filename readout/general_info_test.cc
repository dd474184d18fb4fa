// The general information section over hand-built walkers, vehicles and
// aircraft of real table rows, read back from the plain and HTML readouts.

#include <gtest/gtest.h>

#include <string>

#include "readout/readout_fixture.h"

namespace {

// Prints the general information of designs built from real table rows and checks both the text
// and slot_state. A test fills design_.config, opens the channels, calls print_info or
// print_info_line, and reads the result through closed, or through contents for a further file.
// described_walker is the complete case from which other tests take something away, so a cleared
// status can be traced to the one item removed. Where a test builds several designs in a row it
// resets the configuration and clears the parts first, because the builders add to the lists they
// find.
class GeneralInfo : public readout_fixture {
 protected:
  // The section in the plain readout.
  std::string printed(int design_class) {
    open("");
    design_.print_info(design_class);
    return closed();
  }
  // A walker whose every descriptive item is given.
  void described_walker() {
    walker();
    design_config& c = design_.config;
    c.internal_structure.model = string2("Foundry 1");
    c.engines[0].model = string2("Vlar 300");
    c.armor.model = string2("Star Slab");
    // Two jets of one make, to be named once in the readout.
    add_equipment(c, "jumpjets", 1, "Rawlings 55");
    add_equipment(c, "jumpjets", 1, "Rawlings 55");
    // Has no make, yet the status stays 1, because only the makes of jump jets are asked for.
    add_equipment(c, "masc", 3);
    add_weapon(c, "ml", "Martell");
    // Stands between the two Martell lasers, so counting them as "2 Martell" cannot rely on equal
    // weapons being neighbours.
    add_weapon(c, "ll", "Sunbeam");
    add_weapon(c, "ml", "Martell");
    c.producers.insert(-1) = string2("Ares Works");
    // The comma belongs to the name and must not split it into two alternatives.
    c.producers.insert(-1) = string2("Hollis, Inc.");
    c.com_system = string2("Neil 8000");
    c.tt_system = string2("Dalban HiRez");
  }
};

TEST_F(GeneralInfo, DescribedWalker) {
  described_walker();
  open("");
  design_.print_info(1);
  EXPECT_EQ(design_.slot_state, 1);
  // The figures follow from walk 5, run 8 and jump 5: 540 and 864 tenths of kph, 1080 tenths with
  // MASC, and 5 * 30 meters. There is no battle computer line, since none is given.
  EXPECT_EQ(closed(),
            "Mass: 55 tons\n"
            "Chassis: Foundry 1\n"
            "Power Plant: Vlar 300\n"
            "Crusing Speed: 54.0 kph\n"
            "Maximum Speed: 86.4 kph, w/MASC 108 kph\n"
            "Jump Jets: Rawlings 55\n"
            "  Jump Capacity: 150 meters\n"
            "Armor: Star Slab\n"
            "Armament:\n"
            "  2 Martell\n"
            "  1 Sunbeam\n"
            "Manufacturer: Ares Works; Hollis, Inc.\n"
            "Communications Systems: Neil 8000\n"
            "Targeting and Tracking Systems: Dalban HiRez\n"
            "\n"
            "Type: WR-5 warrior a\n"
            "Technology Base: Inner Sphere\n"
            "Tonnage: 55\n");
}

TEST_F(GeneralInfo, MarkupOfTheLines) {
  described_walker();
  // described_walker leaves this optional item out, so it is added here to see its line.
  design_.config.battle_computer = string2("Ballistix");
  open("", {channel_readout_html});
  design_.print_info(1);
  std::string html = closed("d.ro.html");
  // The search starts from the top for every fragment, so this checks their markup and not their
  // order.
  for (const char* line : {
           "<dl><dt><STRONG>Mass:</STRONG> 55 tons\n",
           "<dt><STRONG>Crusing Speed:</STRONG> 54.0 kph\n",
           "<dl><dt><STRONG>Jump Capacity:</STRONG> 150 meters</dl>\n",
           "<dt><STRONG>Armament:</STRONG>\n",
           // the counts of the armament are not bold
           "<dl><dt>2 Martell\n",
           "<dt>1 Sunbeam</dl>\n",
           "<dt><STRONG>Battle Computer:</STRONG> Ballistix\n",
           "</dl><BR>\nType: <STRONG>WR-5 warrior a</STRONG><BR>\n",
       }) {
    EXPECT_NE(html.find(line), std::string::npos) << line << "\n---\n" << html;
  }
}

// maximum carries its own line end, which makes the plain case fail if a MASC suffix follows the
// speed. The other two texts get theirs in the test.
struct speed_case {
  int walk, run, jump;
  bool masc;
  const char* cruising;
  const char* maximum;
  const char* jump_line;
};

TEST_F(GeneralInfo, SpeedsAndJumpCapacity) {
  const speed_case cases[] = {
      {5, 8, 5, false, "Crusing Speed: 54.0 kph", "Maximum Speed: 86.4 kph\n", "  Jump Capacity: 150 meters"},
      {5, 8, 0, true, "Crusing Speed: 54.0 kph", "Maximum Speed: 86.4 kph, w/MASC 108 kph\n",
       "  Jump Capacity: None"},
      // (4 * 216 + 5) / 10 = 86
      {4, 6, 0, true, "Crusing Speed: 43.2 kph", "Maximum Speed: 64.8 kph, w/MASC 86 kph\n",
       "  Jump Capacity: None"},
      {3, 5, 3, false, "Crusing Speed: 32.4 kph", "Maximum Speed: 54.0 kph\n", "  Jump Capacity: 90 meters"},
  };
  for (const speed_case& s : cases) {
    mech_design& d = design_;
    // walker() adds an engine and a part, so without clearing both the designs of earlier cases
    // would pile up.
    d.config.reset();
    d.parts.clear();
    walker();
    // Set after walker(), which would otherwise overwrite the values of the case.
    d.config.walk = s.walk;
    d.config.run = s.run;
    d.config.jump = s.jump;
    if (s.masc) {
      // several MASC items give the suffix once
      add_equipment(d.config, "masc", 3);
      add_equipment(d.config, "masc", 3);
    }
    open("");
    d.print_info(1);
    std::string text = closed();
    EXPECT_NE(text.find(std::string(s.cruising) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find(s.maximum), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(s.jump_line) + "\n"), std::string::npos) << text;
    // No jump jets are installed in these walkers, so a design with jump points lacks a make and
    // one without them prints "None".
    EXPECT_NE(text.find(s.jump > 0 ? "Jump Jets: (unknown)\n" : "Jump Jets: None\n"), std::string::npos)
        << text;
  }
}

TEST_F(GeneralInfo, JumpJetMakesOnceEachInListOrder) {
  walker();
  add_equipment(design_.config, "jumpjets", 1, "Rawlings 55");
  // An item without a make adds nothing to the line, as long as others name theirs.
  add_equipment(design_.config, "jumpjets", 1, "");
  add_equipment(design_.config, "jumpjets", 1, "Chilton 460");
  // The repeated make is dropped although another stands between the two.
  add_equipment(design_.config, "jumpjets", 1, "Rawlings 55");
  open("", {channel_readout_html});
  design_.print_info(1);
  std::string html = closed("d.ro.html");
  // two makes are two alternatives
  EXPECT_NE(html.find("<dt><STRONG>Jump Jets:</STRONG> Rawlings 55\nor Chilton 460\n"), std::string::npos)
      << html;
}

// A value is a comma list of alternatives; one without a comma is one item,
// read the same way: leading blanks dropped, the rest kept as it stands.
TEST_F(GeneralInfo, SingleValuesReadAsListsOfOne) {
  // The line end in the expected text is what shows that trailing blanks are kept. The last case
  // goes through the list reading, and drops its leading blanks just like the values without a
  // comma.
  const struct {
    const char* model;
    const char* line;
  } cases[] = {
      {"Foundry 1", "Chassis: Foundry 1\n"},
      {"   Foundry 1", "Chassis: Foundry 1\n"},
      {"Foundry 1  ", "Chassis: Foundry 1  \n"},
      {"Foundry\\1", "Chassis: Foundry\\1\n"},
      {"  Foundry 1,Foundry 2", "Chassis: Foundry 1\n"},
  };
  for (const auto& c : cases) {
    design_.config.reset();
    design_.parts.clear();
    described_walker();
    // Replaces the model that described_walker has just set, leaving the rest of the design
    // complete.
    design_.config.internal_structure.model = string2(c.model);
    open("");
    design_.print_info(1);
    std::string text = closed();
    EXPECT_NE(text.find(c.line), std::string::npos) << c.model << "\n" << text;
  }
}

// Each case leaves out one descriptive item of an otherwise complete walker.
struct missing_case {
  // Names the missing item when a check fails.
  const char* why;
  // A plain function pointer is enough, as the lambdas capture nothing. It runs on a freshly built
  // design, so no case sees the removal made by another.
  void (*remove)(mech_design&);
  const char* line;  // what the readout shows instead
};

TEST_F(GeneralInfo, AMissingItemClearsTheStatusWord) {
  // The weapon case differs from the rest: instead of "(unknown)" the readout falls back to the
  // name from the weapon table, while the status is cleared all the same.
  const missing_case cases[] = {
      {"chassis", [](mech_design& d) { d.config.internal_structure.model = string2(); }, "Chassis: (unknown)\n"},
      {"engine", [](mech_design& d) { d.config.engines[0].model = string2(); }, "Power Plant: (unknown)\n"},
      {"armour", [](mech_design& d) { d.config.armor.model = string2(); }, "Armor: (unknown)\n"},
      {"jump jets",
       [](mech_design& d) {
         // All makes have to go, because a single jump jet that still names one would keep the
         // status at 1. The items themselves stay installed.
         for (int i = 0; i < d.config.equipment.count; ++i) d.config.equipment[i].model[0] = '\0';
       },
       "Jump Jets: (unknown)\n"},
      {"weapon", [](mech_design& d) { d.config.weapons[1].model[0] = '\0'; }, "  1 Large Laser\n"},
      {"manufacturer", [](mech_design& d) { d.config.producers.clear(); }, "Manufacturer: (unknown)\n"},
      {"communications", [](mech_design& d) { d.config.com_system = string2(); },
       "Communications Systems: (unknown)\n"},
      {"targeting", [](mech_design& d) { d.config.tt_system = string2(); },
       "Targeting and Tracking Systems: (unknown)\n"},
  };
  for (const missing_case& m : cases) {
    design_.config.reset();
    design_.parts.clear();
    described_walker();
    m.remove(design_);
    open("");
    design_.print_info(1);
    EXPECT_EQ(design_.slot_state, 0) << m.why;
    std::string text = closed();
    EXPECT_NE(text.find(m.line), std::string::npos) << m.why << "\n" << text;
  }
  // the battle computer is optional
  design_.config.reset();
  // The last case left the design without a targeting system, so a complete one is built again.
  design_.parts.clear();
  described_walker();
  open("");
  design_.print_info(1);
  EXPECT_EQ(design_.slot_state, 1);
  EXPECT_EQ(closed().find("Battle Computer"), std::string::npos);
}

TEST_F(GeneralInfo, EntriesAndAlternatives) {
  open("", {channel_readout_html});
  // print_info_line needs no configuration, only an open readout, so the entries are tested
  // without building a design.
  design_.print_info_line("Chassis:", "Foundry 1,Foundry 2");
  design_.print_info_line("Armor:", "Star Slab");
  design_.print_info_line("Armor:", "Star Slab", "", 0);
  // A null value prints as "(unknown)" and a null prefix keeps the title bold. The forced list
  // form leaves no trace in HTML, where its table tags produce nothing.
  design_.print_info_line("Armor:", nullptr, nullptr, 1);
  std::string html = closed("d.ro.html");
  EXPECT_EQ(html,
            "<dt><STRONG>Chassis:</STRONG> Foundry 1<BR>\n"
            "or Foundry 2<BR>\n"
            "<dt><STRONG>Armor:</STRONG> Star Slab<BR>\n"
            // a given prefix, even an empty one, leaves the title plain
            "<dt>Armor: Star Slab<BR>\n"
            "<dt><STRONG>Armor:</STRONG> (unknown)<BR>\n");
}

TEST_F(GeneralInfo, AlternativesAlignInTex) {
  open("", {channel_readout_tex});
  design_.print_info_line("Chassis:", "Foundry 1,Foundry 2");
  std::string tex = closed("d.ro.tex");
  // The table tags become a box in TeX whose paragraphs hold the alternatives; the closing brace
  // after the last one shows that the block is ended.
  EXPECT_NE(tex.find("\\vtop{\\setbox\\meinebox=\\hbox{"), std::string::npos) << tex;
  EXPECT_NE(tex.find("\\par\\noindent Foundry 1"), std::string::npos) << tex;
  EXPECT_NE(tex.find("\\par\\noindent or Foundry 2}"), std::string::npos) << tex;
}

TEST_F(GeneralInfo, ArmamentCountsMakesAndNames) {
  walker();
  design_config& c = design_.config;
  // Without a make these four are counted under their table name, apart from the fifth laser,
  // which has one.
  for (int i = 0; i < 4; ++i) add_weapon(c, "ml");
  add_weapon(c, "ml", "Martell");
  add_weapon(c, "tag");                 // a designator without make is left out
  add_weapon(c, "hatchet", "Forge 9");  // with a make it counts
  open("");
  design_.print_info(1);
  // The medium lasers without a make clear the status; the designator alone would not.
  EXPECT_EQ(design_.slot_state, 0);
  std::string text = closed();
  // "Manufacturer" follows the last entry directly, so the designator cannot have left a line of
  // its own.
  EXPECT_NE(text.find("Armament:\n  4 Medium Laser\n  1 Martell\n  1 Forge 9\nManufacturer"), std::string::npos)
      << text;
}

TEST_F(GeneralInfo, ClanWeaponsOfAMixedDesignAreMarked) {
  walker();
  // Both lasers have the same table name. The mark keeps them as two entries of 1, where otherwise
  // they would be counted together as 2.
  add_weapon(design_.config, "c-ml");
  add_weapon(design_.config, "ml");
  std::string text = printed(1);
  EXPECT_NE(text.find("  1 Clan Medium Laser\n  1 Medium Laser\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Technology Base: Mixed\n"), std::string::npos) << text;
}

TEST_F(GeneralInfo, FixedDesignWithoutWeaponsHasNoArmament) {
  // The walker comes without weapons and its part is not a pod, so both the heading and the pod
  // space are left out.
  walker();
  std::string text = printed(1);
  EXPECT_EQ(text.find("Armament"), std::string::npos) << text;
  EXPECT_EQ(text.find("pod space"), std::string::npos) << text;
}

TEST_F(GeneralInfo, OmniDesignShowsPodSpaceAndItsConfigurationsOnlyTheTitle) {
  walker();
  // A first part of this kind is all that makes the design an omni design for print_info.
  design_.parts[0].part_kind = part_pod;
  // Kept in thousandths of a ton, so 12500 is printed as 12.5.
  design_.unused_weight = 12500;
  open("", {channel_readout_plain, channel_readout_tex});
  design_.print_info(1);
  std::string text = closed();
  // There are no weapons, yet the heading stays, followed directly by the pod space.
  EXPECT_NE(text.find("Armament:\n  12.5 tons of pod space available\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Technology Base: Inner Sphere\n"), std::string::npos) << "no suffix with 0x1";

  // Selecting a part of the omni design turns the same call into the printing of one
  // configuration.
  design_.current_part = 0;
  // print_info itself sets 0 or 1, so a 7 that survives proves it returned before touching the
  // status.
  design_.slot_state = 7;
  open("", {channel_readout_plain, channel_readout_tex});
  design_.print_info(1);
  EXPECT_EQ(design_.slot_state, 7);
  EXPECT_EQ(closed(), "");
  // The title goes to the TeX readout in capitals, while the plain readout of the same pass stays
  // empty.
  EXPECT_NE(contents("d.ro.tex").find("\\def\\title{WR-5 WARRIOR A}"), std::string::npos) << contents("d.ro.tex");
}

// design_type selects the table row that decides the suffix, design_class the lines that are
// printed, and part_kind whether the design counts as omni.
struct base_case {
  int design_type;
  const char* prefix;  // "c-" for the Clan rows
  int design_class;
  int part_kind;
  const char* line;
};

TEST_F(GeneralInfo, TechnologyBase) {
  const base_case cases[] = {
      {design_mech, "c-", 1, part_pod, "Technology Base: Clan OmniMech\n"},
      {design_mech, "c-", 1, part_single, "Technology Base: Clan\n"},
      {design_mech, "", 1, part_pod, "Technology Base: Inner Sphere\n"},
      {design_aerospace, "c-", 3, part_pod, "Technology Base: Clan OmniFighter\n"},
      {design_vehicle, "c-", 2, part_pod, "Technology Base: Clan\n"},
  };
  for (const base_case& b : cases) {
    design_config& c = design_.config;
    c.reset();
    design_.parts.clear();
    std::string prefix = b.prefix;
    c.design_type = b.design_type;
    // The rows are all taken with the same prefix, since one row of the other base would turn the
    // result into "Mixed".
    c.internal_structure.reset(istruct_of((prefix + "standard").c_str()));
    c.muscles.reset(muscles_of((prefix + "standard").c_str()));
    c.cockpit.reset(cockpit_of((prefix + "standard").c_str()));
    c.armor.reset(armor_of((prefix + "standard").c_str()));
    c.heat_sink_type = heatsinks_of((prefix + "x1").c_str());
    add_engine(c, (prefix + "fusion").c_str());
    design_.parts.insert(-1).part_kind = b.part_kind;
    std::string text = printed(b.design_class);
    // The expected lines end with a line end, so a suffix where none belongs makes the search
    // fail.
    EXPECT_NE(text.find(b.line), std::string::npos) << b.line << "\n" << text;
  }
}

TEST_F(GeneralInfo, VehicleAndAircraftLines) {
  vehicle();
  design_.config.engines[0].model = string2("Pitban 160");
  std::string text = printed(2);
  EXPECT_NE(text.find("Mass: 40 tons\nmovement type: "), std::string::npos) << text;
  // The speeds belong to walk 4 and run 6: 432 and 648 tenths. A vehicle's higher speed is titled
  // "Flank Speed", not "Maximum Speed".
  EXPECT_NE(text.find("Power Plant: Pitban 160\nCrusing Speed: 43.2 kph\nFlank Speed: 64.8 kph\n"),
            std::string::npos)
      << text;
  // A vehicle shows its movement type where a walker shows the chassis.
  EXPECT_EQ(text.find("Chassis"), std::string::npos) << text;

  design_.config.reset();
  design_.parts.clear();
  aircraft();
  // Half a ton shows that the mass keeps its decimal, both in the first line and in the tonnage of
  // the second column.
  design_.config.tonnage = 27500;
  text = printed(3);
  // Engine and armor stand on neighbouring lines, so speeds and jump data cannot have been printed
  // between them.
  EXPECT_NE(text.find("Mass: 27.5 tons\nFrame: (unknown)\nEngine: (unknown)\nArmor: (unknown)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Speed"), std::string::npos) << text;
  EXPECT_EQ(text.find("Jump"), std::string::npos) << text;
  EXPECT_NE(text.find("Tonnage: 27.5\n"), std::string::npos) << text;
}

TEST_F(GeneralInfo, SecondEngineHasAnEmptyTitle) {
  walker();
  design_.config.engines[0].model = string2("Vlar 300");
  add_engine(design_.config, "fusion", "GM 200");
  open("", {channel_readout_html});
  design_.print_info(1);
  // The second engine keeps an empty bold title, so it is not announced as another power plant.
  EXPECT_NE(closed("d.ro.html").find("<dt><STRONG>Power Plant:</STRONG> Vlar 300\n<dt><STRONG></STRONG> GM 200\n"),
            std::string::npos)
      << contents("d.ro.html");
}

TEST_F(GeneralInfo, DesignTextsAreNeverMarkup) {
  described_walker();
  // The three texts hold characters that mean something in the readout's own markup or in HTML.
  // They have to arrive as text in the type, armor and manufacturer lines.
  strcpy(design_.config.names.full_name, "A&B <bold>");
  design_.config.armor.model = string2("<italic>Slab & Co");
  design_.config.producers[0] = string2("<dt>Fake\"'");
  open("", {channel_readout_html, channel_readout_plain});
  design_.print_info(1);
  std::string html = closed("d.ro.html");
  EXPECT_NE(html.find("<dt><STRONG>Armor:</STRONG> &lt;italic&gt;Slab &amp; Co\n"), std::string::npos) << html;
  EXPECT_NE(html.find("Manufacturer:</STRONG> &lt;dt&gt;Fake&quot;&#39;; Hollis, Inc."), std::string::npos)
      << html;
  EXPECT_NE(html.find("Type: <STRONG>A&amp;B &lt;bold&gt;</STRONG>"), std::string::npos) << html;
  // If the tag in the armor text were taken as markup, it would appear here as italics.
  EXPECT_EQ(html.find("<I>"), std::string::npos) << html;
  std::string text = contents("d.ro");
  // The plain readout has nothing to escape, so the text comes out as it was entered.
  EXPECT_NE(text.find("Armor: <italic>Slab & Co\n"), std::string::npos) << text;
}

TEST_F(GeneralInfo, NothingWrittenWhileOutputIsOffButTheStatusIsKept) {
  described_walker();
  // Gives the status something to clear; with a complete design the result would be 1.
  design_.config.armor.model = string2();
  open("", {channel_readout_plain, channel_readout_html}, 0);
  // Neither 0 nor 1, so the 0 found afterwards must come from this pass and not from an earlier
  // value.
  design_.slot_state = 5;
  design_.print_info(1);
  EXPECT_EQ(design_.slot_state, 0);
  EXPECT_EQ(closed(), "");
  EXPECT_EQ(contents("d.ro.html"), "");
}

TEST(GeneralInfoDeath, EngineOfAnUnknownClass) {
  mech_design design;
  // The class is looked at only while the first engine is printed, so one engine is needed to
  // reach the panic.
  design.config.engines.insert(-1).reset(0);
  // With a part that is not a pod the design is not omni, so print_info cannot return before the
  // engines, whatever current_part holds.
  design.parts.insert(-1).part_kind = part_single;
  EXPECT_EXIT(design.print_info(4), testing::ExitedWithCode(255), "panic in general_info.cc");
}

}  // namespace

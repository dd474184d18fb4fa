/*
 * Checks how a design is priced, both in the text written to a readout and in the figures kept on
 * the design. Builder functions fill a configuration, print_cost works through five stages
 * (structure, weapons, two conversions, final), and the tests compare the text with costs,
 * costs_valid and cost_state. One walker is compared as a whole text, the table of further designs
 * by selected rows and the final figure. The other tests cover disabled output, a channel that
 * does not list the section, prices too large for an int, and digit grouping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/test_case_names.h"
#include "readout/readout_numbers.h"
#include "readout/readout_test_support.h"
#include "readout/section_tables.h"
#include "tables/actuator_tables.h"

namespace {

// The 55-ton walker of a 300-rated fusion engine with twelve single heat
// sinks, 10.5 tons of standard armour, three jump jets, two medium lasers,
// an LRM-20 with two tons of ammunition and a full set of actuators; no pod
// configurations.
void medium_walker(mech_design& d) {
  design_config& c = d.config;
  // Ten of the twelve sinks come free with the fusion engine, so the expected row charges 2*2000 =
  // 4000.
  make_walker(c, 55, 300, 12);
  c.walk = 5;
  // The armour weight is in kilograms: 10500 is printed as 10.5 tons and priced at 10000*10.5 =
  // 105000.
  d.readout_work[0] = 10500;
  c.system_counts[system_cockpit] = 1;
  // Both sides of each system are present. Shoulders and hips are counted too, but the expected
  // text has no row for them, unlike the other actuators.
  for (int s : {system_sensors, system_lifesupport, system_shoulder, system_upperarm, system_lowerarm, system_hand,
                system_hip, system_upperleg, system_lowerleg, system_foot})
    c.system_counts[s] = 2;
  // The two lasers are entered with the launcher between them. The expected text still merges them
  // into one row, 2*40000, and puts the launcher first, so the rows do not follow the order of
  // entry.
  add_weapon(c, "ml");
  add_weapon(c, "lrm20");
  add_weapon(c, "ml");
  add_ammo(c, "lrm20");
  add_ammo(c, "lrm20");
  for (int i = 0; i < 3; ++i) add_equipment(c, "jumpjets");
  // The final price is also stored in the part, which the tests read as parts[0]. A fixed part has
  // no omnimech conversion cost; turning it into part_pod adds one.
  d.parts.insert(-1).part_kind = part_single;
  d.current_part = 0;
}

// Worked by hand: structure 2,763,800, weapons 390,000, times 1.55.
const char* const medium_walker_readout =
    "\n"
    "Component                               Cost Value           Compontent\n"
    "-----------------------------------------------------------------------\n"
    "Structure Cost:\n"
    "Cockpit ()                                200000           =     200000\n"
    "Life Support                               50000           =      50000\n"
    "Sensors                                   55*2000          =     110000\n"
    "Musculature (standard)                    55*2000          =     110000\n"
    "Internal Structure (standard)             55*400           =      22000\n"
    "2 Upper Arm Actuators                    2*55*100          =      11000\n"
    "2 Lower Arm Actuators                     2*55*50          =       5500\n"
    "2 Hand Actuators                          2*55*80          =       8800\n"
    "2 Upper Leg Actuators                    2*55*150          =      16500\n"
    "2 Lower Leg Actuators                     2*55*80          =       8800\n"
    "2 Foot Actuators                         2*55*120          =      13200\n"
    "Engine (Standard Fusion)             (5000*300*55)/75      =    1100000\n"
    "Gyroscope                                3*300000          =     900000\n"
    "Heat Sinks (Standard)                     2*2000           =       4000\n"
    "Armor (standard)                        10000*10.5         =     105000\n"
    "3 Jump Jets                             55*3^2*200         =      99000\n"
    "                                                               --------\n"
    "                                                          sum   2763800\n"
    "Weapons and Equipment Cost:\n"
    "1 Long-Range Missiles 20                 1*250000          =     250000\n"
    "2 Medium Lasers                           2*40000          =      80000\n"
    "2 Ammo (LRM-20)s                          2*30000          =      60000\n"
    "                                                               --------\n"
    "                                                          sum    390000\n"
    "Lam Conversion Cost:\n"
    "not neccessary                                             =          0\n"
    "Omnimech Conversion Cost:\n"
    "not neccessary                                             =          0\n"
    "Final Cost:\n"
    "(2763800+390000+0+0)*[1+(55/100)]                          =    4888390\n"
    "\n"
    "\n"
    "Cost: 4,888,390 C-Bills\n"
    "Full Reload Cost: 60,000 C-Bills\n";

TEST_F(SectionTest, CostOfAWalkerRowByRow) {
  medium_walker(design_);
  open("cost");
  design_.print_cost(1);
  EXPECT_EQ(written(), medium_walker_readout);
  // One sum per stage, in the order printed: structure, weapons, lam conversion, omnimech
  // conversion, final. The final figure is (2763800+390000)*1.55 = 4888390.
  int sums[5] = {2763800, 390000, 0, 0, 4888390};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(design_.costs[s], sums[s]) << s;
    EXPECT_EQ(design_.costs_valid[s], 2) << s;  // rows, every value present
  }
  EXPECT_EQ(design_.cost_state, -1);
  EXPECT_EQ(design_.parts[0].cost, 4888390);
}

// The text without its blanks: table cells compared whatever the column
// layout (long names run into the next column in plain text).
std::string unspaced(const std::string& text) {
  // Line breaks are kept, so a search in the stripped text cannot match across two rows.
  std::string kept;
  for (char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

std::vector<std::string> unspaced_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(unspaced(line));
  return lines;
}

// One design and what its readout must contain. The rows may be a selection, but each must equal a
// whole line once blanks are removed.
struct cost_case {
  const char* name;
  // Passed to print_cost: 1 for the walkers, 2 for the vehicles, 3 for the aircraft.
  int design_class;
  std::function<void(mech_design&)> build;
  std::vector<std::string> rows;  // in this order; blanks do not count
  int final_cost;                 // -1 not calculable
};
// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// cost_case. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const cost_case& c, std::ostream* out) { *out << c.name; }

void tracked_vehicle(mech_design& d) {
  design_config& c = d.config;
  make_walker(c, 50, 200, 10);
  c.design_type = design_vehicle;
  c.movement_type = movement_of("tracked");
  // With this engine no heat sink is free: all ten are charged, 10*2000 = 20000. The engine price
  // is cut to a whole number, 1250*200*50/75 = 166666.
  c.engines[0].type = row_of(engine_table, engine_count, "ice");
  // Each slot holds the weight of one component in kilograms, so 2500 in slot 2 gives 10000*2.5 =
  // 25000. Slot 4, used by the hover case, is the lift equipment.
  d.readout_work[0] = 8000;  // armour
  d.readout_work[1] = 1000;  // power amplifiers
  d.readout_work[2] = 2500;  // control components
  d.readout_work[3] = 5000;  // internal structure
  d.readout_work[5] = 1500;  // turret
  add_weapon(c, "ml");
}

// A 50-ton aircraft of a 250-rated fusion engine with 4 tons of armour.
void fighter(mech_design& d, int design_type, int thrust) {
  // Ten sinks are just what the fusion engine covers, so the expected sums contain no heat sink
  // price: 200000+50000+100000+250000+833333+40000 = 1473333.
  make_walker(d.config, 50, 250, 10);
  d.config.design_type = design_type;
  d.config.walk = thrust;
  d.readout_work[0] = 4000;
}

const cost_case cost_cases[] = {
    {"tracked vehicle", 2, tracked_vehicle,
     {"Structure Cost:", "Engine (Internal Combustion) (1250*200*50)/75 = 166666",
      "Control Components 10000*2.5 = 25000", "Internal Structure (standard) 10000*5 = 50000",
      "Heat Sinks (Standard) 10*2000 = 20000", "Armor (standard) 10000*8 = 80000", "Power Amplifiers 20000*1 = 20000",
      "Turret 5000*1.5 = 7500", "--------", "sum 369166", "Weapons and Equipment Cost:",
      "1 Medium Laser 1*40000 = 40000", "--------", "sum 40000", "Final Cost:",
      "(369166+40000)*[1+(50/100)] = 613749", "Cost: 613,749 C-Bills"},
     613749},
    {"hover vehicle with lift equipment", 2,
     [](mech_design& d) {
       tracked_vehicle(d);
       // The tonnage field is in kilograms, whereas make_walker takes tons. The 20 tons change the
       // engine price to 66666, and a hover vehicle's surcharge divides by 50 instead of 100:
       // 321666*1.4, cut to 450332.
       d.config.tonnage = 20000;
       d.config.movement_type = movement_of("hover");
       // Zero weights take the power amplifiers and the turret out of the sum, leaving 281666 with
       // the lift equipment added.
       d.readout_work[1] = d.readout_work[5] = 0;
       d.readout_work[4] = 2000;
     },
     {"Engine (Internal Combustion) (1250*200*20)/75 = 66666", "Armor (standard) 10000*8 = 80000",
      "Lift Equipment 20000*2 = 40000", "sum 281666", "(281666+40000)*[1+(20/50)] = 450332"},
     450332},
    {"aerospace fighter", 3,
     [](mech_design& d) { fighter(d, design_aerospace, 5); },
     {"Structure Cost:", "Cockpit 200000 = 200000", "Life Support 50000 = 50000", "Sensors 50*2000 = 100000",
      "Structure 5*50000 = 250000", "Engine (Standard Fusion) (5000*250*50)/75 = 833333",
      "Armor (standard) 10000*4 = 40000", "sum 1473333", "Weapons and Equipment Cost:", "none = 0",
      "Omnimech Conversion Cost:", "1473333*.75 = 1104999", "Final Cost:",
      "(1473333+0+1104999)*[1+(50/200)] = 3222915"},
     3222915},
    {"conventional aircraft", 3,
     [](mech_design& d) { fighter(d, design_aircraft, 6); },
     {"Avionics 50*4000 = 200000", "Structure 6*4000 = 24000", "sum 1097333", "none = 0",
      "(1097333+0)*[1+(50/200)] = 1371666"},
     1371666},
    {"a stage without rows", 1,
     [](mech_design& d) {
       medium_walker(d);
       // Clearing both lists leaves the weapons stage empty, which prints "none" and counts as 0.
       // It also removes the reload line, which needs ammunition.
       d.config.weapons.clear();
       d.config.ammunition.clear();
     },
     {"sum 2763800", "Weapons and Equipment Cost:", "none = 0", "Lam Conversion Cost:",
      "(2763800+0+0+0)*[1+(55/100)] = 4283890"},
     4283890},
    {"conversion and omnimech conversion", 1,
     [](mech_design& d) {
       medium_walker(d);
       // The design type brings the 75% conversion and the pod part below the 25% one. Both are
       // taken from structure plus weapons, 3153800, and not from each other.
       d.config.design_type = design_lam;
       d.parts[0].part_kind = part_pod;
     },
     {"Lam Conversion Cost:", "(390000+2763800)*.75 = 2365350", "Omnimech Conversion Cost:",
      "(390000+2763800)*.25 = 788450", "(2763800+390000+2365350+788450)*[1+(55/100)] = 9776780"},
     9776780},
    {"missing prices", 1,
     [](mech_design& d) {
       medium_walker(d);
       d.config.design_type = design_lam;
       // An unknown armour price makes the structure sum unknown even though priced rows follow
       // it. The unpriced ammunition below does the same to the weapons sum and the reload cost,
       // and both carry through to the final price.
       d.config.armor.type = row_of(armor_table, armor_count, "blazer");
       add_ammo(d.config, "mortar1");
     },
     {"Armor (Blazer) ?*10.5 = ?", "--------", "sum ?", "1 Ammo (Mortar/1) 1*? = ?", "sum ?",
      "(?+?)*.75 = ?", "(?+?+?+0)*[1+(55/100)] = ?", "Cost: not calculable", "Full Reload Cost: not calculable"},
     -1},
    {"one-shot launcher bought with its load, a weapon priced by weight", 1,
     [](mech_design& d) {
       medium_walker(d);
       d.config.weapons.clear();
       d.config.ammunition.clear();
       // The load belongs to the launcher and shares its row and price. It is not in the
       // ammunition list, so no reload line is expected.
       add_weapon(d.config, "lrm5os", ammo_of("lrm5"));
       add_weapon(d.config, "hatchet");
     },
     {"1 Long-Range Missiles 5 (Single-Shot) / Ammo (LRM-5) 1*60000 = 60000", "1 Hatchet 1*5000*4 = 20000",
      "sum 80000"},
     static_cast<int>((2763800 + 80000) * 1.55 + 0.5)},
    // 20000 * 1200 * 100 does not fit 32 bits; the price does.
    {"products beyond 32 bits", 1,
     [](mech_design& d) {
       medium_walker(d);
       d.config.tonnage = 100000;
       d.config.engines[0].type = row_of(engine_table, engine_count, "xl");
       // The product is 2,400,000,000, above the int limit of 2,147,483,647, but dividing by 75
       // gives 32,000,000. The gyroscope factor follows the rating too: 1200/100 = 12.
       d.config.engines[0].value = 1200;
     },
     {"Engine (XL Fusion) (20000*1200*100)/75 = 32000000", "Gyroscope 12*300000 = 3600000", "sum 36695000",
      "(36695000+390000+0+0)*[1+(100/100)] = 74170000"},
     74170000},
};

class CostCaseTest : public SectionTest, public testing::WithParamInterface<cost_case> {};

TEST_P(CostCaseTest, RowsAndResult) {
  const cost_case& c = GetParam();
  c.build(design_);
  open("cost");
  design_.print_cost(c.design_class);
  std::string text = written();
  // Only a design with ammunition has a reload cost.
  EXPECT_EQ(text.find("Full Reload Cost:") != std::string::npos, design_.config.ammunition.count > 0);
  std::vector<std::string> lines = unspaced_lines(text);
  // The position never moves back, so a row that stands before its predecessor in the text is
  // reported as missing. Lines not listed in the case are skipped.
  size_t at = 0;
  for (const std::string& row : c.rows) {
    while (at < lines.size() && lines[at] != unspaced(row)) ++at;
    ASSERT_LT(at, lines.size()) << "missing or out of order: " << row << "\n" << testing::PrintToString(lines);
  }
  // An unknown price has no figure to compare; the validity check below covers that case,
  // expecting 0 instead of 2.
  if (c.final_cost >= 0) {
    EXPECT_EQ(design_.costs[4], c.final_cost);
  }
  EXPECT_EQ(design_.costs_valid[4], c.final_cost < 0 ? 0 : 2);
}

// GoogleTest accepts only letters, digits and underscores in test names, and they must be unique,
// so the names with blanks go through case_name.
INSTANTIATE_TEST_SUITE_P(Designs, CostCaseTest, testing::ValuesIn(cost_cases),
                         [](const testing::TestParamInfo<cost_case>& info) { return case_name(info.param.name); });

TEST(CostOutput, OffWritesNothingButKeepsTheFigures) {
  // Declared before the design, so the directory outlives the channel that writes into it.
  temp_dir dir;
  mech_design design;
  medium_walker(design);
  design.settings->activate(channel_readout_plain);
  strcpy(design.settings->channels[channel_readout_plain].sections, "cost");
  strcpy(design.settings->channels[channel_readout_plain].pattern, dir.file("d.ro").c_str());
  design.settings->open_channels();
  // Switched off after the channels are opened, so the file exists and an empty result shows that
  // print_cost wrote nothing.
  design.output_enabled = 0;
  design.print_cost(1);
  EXPECT_EQ(design.costs[4], 4888390);
  EXPECT_EQ(design.parts[0].cost, 4888390);
  // Closed before reading, so that no text can still be waiting in a buffer when the file is found
  // empty.
  design.settings->channels[channel_readout_plain].close();
  EXPECT_EQ(read_file(dir.file("d.ro")), "");
}

// A channel without "cost" in its list gets only the result lines; a
// design that cannot be priced keeps its part's cost unknown.
TEST_F(SectionTest, CostResultLinesReachEveryReadout) {
  medium_walker(design_);
  // Only the armour lacks a price here. The total becomes unknown, while the reload cost depends
  // on the ammunition alone and stays 2*30000.
  design_.config.armor.type = row_of(armor_table, armor_count, "blazer");
  open("bpv");
  design_.print_cost(1);
  EXPECT_EQ(written(), "Cost: not calculable\nFull Reload Cost: 60,000 C-Bills\n");
  EXPECT_EQ(design_.parts[0].cost, -1);
}

// A price that an int cannot hold is unknown, never a wrapped number.
TEST_F(SectionTest, PricesBeyondAnIntAreUnknown) {
  // The limit applies to the result, not to the steps: 2*2000000000 is too large, but divided by 4
  // it is 1000000000. Zero tonnage, factor and divisor are left out of the row rather than
  // multiplied in. The last case exceeds even 64 bits before the division; its tonnage is printed
  // in whole tons, 2147483.
  struct {
    int base, multiplier, tonnage, factor, divisor;
    const char* row;
  } cases[] = {
      {2000000000, 2, 0, 0, 0, "x 2*2000000000 = ?"},
      {2000000000, 2, 0, 0, 4, "x 2*(2000000000)/4 = 1000000000"},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 75, "x 2147483647*(2147483647*2147483647*2147483)/75 = ?"},
  };
  open("cost");
  design_.begin_section_table("cost", "0l;45c;59c;71r");
  for (const auto& c : cases) {
    // Each case starts with an empty stage: sum 0, validity 1 for no rows yet, and no stage
    // active. Otherwise the unknown price of the first case would carry over into the second.
    design_.costs[0] = 0;
    design_.costs_valid[0] = 1;
    design_.cost_state = -1;
    design_.set_cost_stage(0);
    design_.add_cost_row("x", c.base, c.multiplier, c.tonnage, c.factor, c.divisor);
    // The last character of the expected row decides the validity: 0 after a question mark,
    // otherwise 2.
    EXPECT_EQ(design_.costs_valid[0], c.row[strlen(c.row) - 1] == '?' ? 0 : 2) << c.row;
  }
  design_.end_section_table("cost");
  std::string text = written();
  for (const auto& c : cases) EXPECT_NE(unspaced(text).find(unspaced(c.row)), std::string::npos) << c.row << text;
}

// The values sit on the edges of grouping: 999 and 1000 around the first comma, -999 and -100000
// where a comma could land right behind the sign, and INT_MIN, whose positive counterpart does not
// fit an int.
TEST(FormatWithCommas, Cases) {
  struct {
    int value;
    const char* text;
  } cases[] = {{0, "0"},       {999, "999"},   {1000, "1,000"}, {1234567, "1,234,567"},
               {-1234, "-1,234"}, {-999, "-999"}, {-100000, "-100,000"}, {INT_MIN, "-2,147,483,648"}};
  for (const auto& c : cases) EXPECT_STREQ(format_with_commas(c.value).text, c.text) << c.value;
}

}  // namespace

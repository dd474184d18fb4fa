#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "lib/test_case_names.h"
#include "readout/readout_numbers.h"
#include "readout/readout_test_support.h"

namespace {

// Walkers on real rows; every figure below is worked by hand from the rows'
// point values (tenths), heats and ranges.
struct bpv_case {
  const char* name;
  std::function<void(design_config&)> build;
  const char* working;  // the section's lines between its heading and its result line
  int value;
};
void PrintTo(const bpv_case& c, std::ostream* out) { *out << c.name; }

// 55 tons, running 8, 169 armour points, ten single heat sinks (D = 10).
void medium(design_config& c) {
  make_walker(c, 55, 275, 10);
  c.armor.walk = 169;
  c.walk = 5;
  c.run = 8;
  add_weapon(c, "ml");
  add_weapon(c, "lrm20");
  add_weapon(c, "mg");
  add_weapon(c, "ml");
}

// 35 tons with four heat sinks: the LRM-20 (6 heat) gets 4/6 of its value,
// the PPC nothing; the short-range list starts again from all 4 points.
void hot(design_config& c) {
  make_walker(c, 35, 245, 4);
  c.armor.walk = 80;
  c.run = 9;
  add_weapon(c, "ppc");
  add_weapon(c, "lrm20");
  add_weapon(c, "ml");
}

// 80 tons with double heat sinks (D = 20), jump jets, MASC, TSM, an ECM
// suite and a targeting computer; no long-range weapon.
void equipped(design_config& c) {
  make_walker(c, 80, 320, 10);
  c.heat_sink_type = row_of(heatsinks_table, heatsinks_count, "x2");
  c.muscles.type = row_of(muscles_table, muscles_count, "tsm");
  c.armor.walk = 200;
  c.walk = 4;
  c.run = 6;
  c.jump = 3;
  add_weapon(c, "ml");
  add_weapon(c, "srm6");
  add_equipment(c, "masc");
  add_equipment(c, "ecm");
  add_equipment(c, "c-tarcomp");
}

const bpv_case bpv_cases[] = {
    {"medium", medium,
     "T=55/5=11\nA=169/8=21.125\nH=(10-10)/2=0\nM=8*1.1+0=8.8\nLRW=15.6[lrm20]\n"
     "SRW=0.7[mg]+3.1[ml]+3.1[ml]\nW=15.6+6.9-0=22.5\nBPV=(11+21.125+0+8.8+22.5)*1=63.425=63\n",
     63},
    {"fraction of the hottest weapon, later hot weapons count nothing", hot,
     "T=35/5=7\nA=80/8=10\nH=(4-10)/2=-3\nM=9*0.7+0=6.3\nLRW=((4/6)*15.6)[lrm20]\n"
     "SRW=3.1[ml]\nW=10.4+3.1-0=13.5\nBPV=(7+10+-3+6.3+13.5)*0.9=30.42=30\n",
     30},
    {"jump, MASC, TSM, equipment and targeting computer", equipped,
     "T=80/5=16\nA=200/8=25\nH=(20-10)/2=5\nM=6*1.6+1.5+2+8=21.1\nLRW=\nSRW=5[srm6]+3.1[ml]\n"
     "TC=(3.1[ml])/5\nW=0+8.1-1+0.62+2[ecm]=9.72\nBPV=(16+25+5+21.1+9.72)*1.15=88.343=88\n",
     88},
    {"equipment without a point value",
     [](design_config& c) {
       medium(c);
       add_equipment(c, "angelecm");
     },
     "T=55/5=11\nA=169/8=21.125\nH=(10-10)/2=0\nM=8*1.1+0=8.8\nLRW=15.6[lrm20]\n"
     "SRW=0.7[mg]+3.1[ml]+3.1[ml]\nW=?\nBPV=?\n",
     -1},
    {"heavier than the factor table: the terms, no value",
     [](design_config& c) {
       medium(c);
       c.tonnage = 101000;
     },
     "T=101/5=20\nA=169/8=21.125\nH=(10-10)/2=0\nM=8*2.0+0=16\nLRW=15.6[lrm20]\n"
     "SRW=0.7[mg]+3.1[ml]+3.1[ml]\nW=15.6+6.9-0=22.5\nBPV=?\n",
     -1},
    {"half tons are cut before the fifths",
     [](design_config& c) {
       make_walker(c, 57, 285, 10);
       c.tonnage = 57500;
       c.run = 5;
     },
     "T=57.5/5=11\nA=0/8=0\nH=(10-10)/2=0\nM=5*1.1+0=5.5\nLRW=\nSRW=\nW=0+0-1=-1\n"
     "BPV=(11+0+0+5.5+-1)*1.05=16.275=16\n",
     16},
};

class BattleValueTest : public SectionTest, public testing::WithParamInterface<bpv_case> {};

TEST_P(BattleValueTest, EveryTermWithItsWorking) {
  GetParam().build(config_);
  open("bpv");
  design_.print_bpv();
  EXPECT_EQ(design_.battle_value, GetParam().value);
  std::string result = GetParam().value < 0 ? "not calculable" : std::to_string(GetParam().value);
  std::string frame = "\nBattle Point Value\n" + std::string(71, '-') + "\n";
  EXPECT_EQ(written(), frame + GetParam().working + "\nBattle Point Value: " + result + "\n");
}

INSTANTIATE_TEST_SUITE_P(Walkers, BattleValueTest, testing::ValuesIn(bpv_cases),
                         [](const testing::TestParamInfo<bpv_case>& info) { return case_name(info.param.name); });

TEST(BattleValueFactor, WeightClassesEndAtTheirLastTon) {
  struct {
    int tons;
    const char* factor;
  } cases[] = {{20, "0.9"}, {35, "0.9"}, {36, "1"}, {55, "1"}, {56, "1.05"}, {75, "1.05"}, {76, "1.15"},
               {100, "1.15"}};
  for (const auto& c : cases) {
    mech_design design;
    make_walker(design.config, c.tons, 100, 10);
    design.print_bpv();  // output off: computed all the same
    double terms = c.tons / 5 - 1;  // T, and W = -1 without weapons
    double factor = std::stod(c.factor);
    EXPECT_EQ(design.battle_value, static_cast<int>(terms * factor + 0.5)) << c.tons;
  }
}

// Each weapon list is limited against the whole dissipation on its own.
TEST(HeatLimitedValue, EachListStartsFromTheWholeDissipation) {
  mech_design design;
  make_walker(design.config, 50, 200, 6);
  add_weapon(design.config, "ml");
  add_weapon(design.config, "ml");
  add_weapon(design.config, "ml");
  add_weapon(design.config, "mg");
  memarr<weapon_value_record> list;
  for (int i = 0; i < 4; ++i) {
    weapon_value_record& record = list.insert(-1);
    record.index = i;
    record.key = i == 3 ? 9999.0 : 31 / 3.0;
  }
  string2 text;
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_DOUBLE_EQ(design.heat_limited_weapon_value(list, text), 0.7 + 3.1 + 3.1);
    EXPECT_STREQ(text.text, "0.7[mg]+3.1[ml]+3.1[ml]");
  }
  // the third laser finds nothing left: no text, no value
  design.config.heat_sinks = 5;
  EXPECT_DOUBLE_EQ(design.heat_limited_weapon_value(list, text), 0.7 + 3.1 + 2.0 / 3 * 3.1);
  EXPECT_STREQ(text.text, "0.7[mg]+3.1[ml]+((2/3)*3.1)[ml]");
}

TEST(BattleValueOutput, OffWritesNothingButKeepsTheValue) {
  temp_dir dir;
  mech_design design;
  medium(design.config);
  design.settings->activate(channel_readout_plain);
  strcpy(design.settings->channels[channel_readout_plain].sections, "bpv");
  strcpy(design.settings->channels[channel_readout_plain].pattern, dir.file("d.ro").c_str());
  design.settings->open_channels();
  design.output_enabled = 0;
  design.print_bpv();
  EXPECT_EQ(design.battle_value, 63);
  design.settings->channels[channel_readout_plain].close();
  EXPECT_EQ(read_file(dir.file("d.ro")), "");
}

// Without "bpv" in its sections list a channel gets only the result line.
TEST_F(SectionTest, BattleValueWorkingOnlyWhereTheSectionIsListed) {
  medium(config_);
  open("cost,avail");
  design_.print_bpv();
  EXPECT_EQ(written(), "Battle Point Value: 63\n");
}

TEST(FormatRounded, Cases) {
  struct {
    double value;
    int minimum, rounding;
    const char* text;
  } cases[] = {
      {1.1, 1, -1, "1.1"},   {2.0, 1, -1, "2.0"},     {2.0, 0, -1, "2"},      {4.456, 0, 2, "4.46"},
      {4.454, 0, 2, "4.45"}, {21.125, 0, -1, "21.125"}, {-3.5, 0, -1, "-3.5"}, {0.0, 0, 2, "0"},
      {1.6, 1, -1, "1.6"},   {10.0, 0, -1, "10"},     {1.0 / 3, 0, -1, "0.333333"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(format_rounded(c.value, c.minimum, c.rounding).text, c.text) << c.value;
  }
}

// With six decimals kept nothing is cut, so the text is "%f"'s to the digit,
// at halfway points, in the far range and for the values without digits.
TEST(FormatRounded, SixDecimalsAreWhatPercentFPrints) {
  const double values[] = {0.0,    -0.0,      0.5,        2.5e-7,   0.0000005, 1.0000005, 0.1234565, -0.1234565,
                           1e15,   1.5e22,    -123456.789, 1e300,   4.35,      DBL_MAX,   DBL_MIN,   -DBL_MAX,
                           INFINITY, -INFINITY, NAN};
  for (double value : values) {
    char expected[400];
    snprintf(expected, sizeof expected, "%f", value);
    EXPECT_STREQ(format_rounded(value, 6, -1).text, expected) << value;
  }
}

TEST(DecimalText, IsPercentD) {
  for (int value : {0, 7, -7, 10, 99, -100, 123456789, INT_MAX, INT_MIN}) {
    char expected[16];
    snprintf(expected, sizeof expected, "%d", value);
    EXPECT_STREQ(decimal_text(value).text, expected);
    string2 appended("x=");
    append_decimal(appended, value);
    EXPECT_STREQ(appended.text, (std::string("x=") + expected).c_str());
  }
}

}  // namespace

// Reading design files for the design database: the configurations
// load_designs gives and the entries they fill.

#include "printtool/design_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/temp_dir.h"

namespace {

// An omni walker with three pod configurations; each of the texts below
// swaps items of equal weight, so every variant completes.
const std::string omni_head =
    "type=kestrelsong\ncode=KS-2\nversion=a\nomni\ndesign=mech\ntonnage=50\nengine=300\n"
    "internalstructure=endosteel\narmor=ferro-fibrous\narmorpoints=[8.5]\nheatsinks=12x2\n"
    "[Prime]\nweapon=erll:ra\nweapon=erll:la\nweapon=ml:ct\nweapon=ml:h\n"
    "[A]\nweapon=lrm15:lt\nammo=lrm15:lt\nweapon=srm4:rt\nammo=srm4:rt\nweapon=ml:la\n";
const std::string omni_tail = "[B]\nweapon=ppc:rt\nweapon=ml:ra\nweapon=ml:ra\nweapon=ml:la\nweapon=srm2:lt\nammo=srm2:lt\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// CASE belongs in a side torso; one in the centre torso breaks a
// construction rule the design may override.
const char case_in_centre[] = "equipment=case:ct\noverride_rule=mech_case_location\n";

const std::string single_design =
    "type=ashgrove\ncode=AG-4\nversion=d\ndesign=mech\ntonnage=40\nengine=200xl\narmorpoints=[8.5]\n"
    "weapon=ppc:ra\nweapon=ml:la\nweapon=ml:la\nweapon=ml:ct\nweapon=srm6a:lt\nammo=srm6a:lt\n"
    "equipment=case:lt\nequipment=jumpjets:ll;rl;lt;rt;ct\n";

class LoadDesignsTest : public in_temp_dir {};

// The completion keeps the rules every configuration broke in the common
// part, apart from each configuration's own; an entry is legal only when
// its configuration broke none, in either list.
TEST_F(LoadDesignsTest, LegalFlagCountsTheCommonAndTheOwnOverrides) {
  struct legal_case {
    const char* what;
    const char* file;
    std::string text;
    std::vector<int> legal;
  };
  const legal_case cases[] = {
      {"pod design breaking no rule", "KS-2-a.mech", omni_head + omni_tail, {1, 1, 1}},
      // Half a ton of armour less pays for the CASE every pod carries.
      {"common part breaking a rule", "KS-2-a.mech",
       replaced(replaced(omni_head, "armorpoints=[8.5]\n", "armorpoints=[8]\n"), "[Prime]\n",
                std::string(case_in_centre) + "[Prime]\n") +
           omni_tail,
       {0, 0, 0}},
      // A medium laser's ton for two CASEs, one of them where none belongs.
      {"one pod breaking a rule", "KS-2-a.mech",
       omni_head + replaced(omni_tail, "weapon=ml:la\n",
                            std::string("equipment=case:lt\n") + case_in_centre),
       {1, 1, 0}},
      {"design without pods breaking no rule", "AG-4-d.mech", single_design, {1}},
      // The centre torso's laser moves aside to make room for the CASE.
      {"design without pods breaking a rule", "AG-4-d.mech",
       replaced(replaced(single_design, "equipment=case:lt\n", case_in_centre), "weapon=ml:ct\n",
                "weapon=ml:rt\n"),
       {0}},
  };
  for (const legal_case& c : cases) {
    write_file(c.file, c.text);
    memarr<design_config> configs = load_designs(c.file);
    ASSERT_EQ(configs.count, static_cast<int>(c.legal.size())) << c.what;
    for (int i = 0; i < configs.count; ++i) {
      // The configuration's list names the rule it was allowed to break.
      EXPECT_EQ(std::string(configs[i].used_overrides), c.legal[i] ? "" : "mech_case_location")
          << c.what << ", configuration " << i;
    }
    vokbase database("db", 0);
    database.replace_file(configs, "/d/designs", 5);
    ASSERT_EQ(database.entries.count, configs.count) << c.what;
    for (int i = 0; i < database.entries.count; ++i) {
      EXPECT_EQ(database.entries[i].legal, c.legal[i]) << c.what << ", entry " << i;
    }
    database.entries.clear();
  }
}

TEST_F(LoadDesignsTest, ACommonRuleComesBeforeAPodsOwn) {
  // Every pod breaks the CASE rule through the common part; pod A also puts
  // jump jets into an arm.
  std::string text = replaced(omni_head, "armorpoints=[8.5]\n", "armorpoints=[8]\n");
  text = replaced(text, "[Prime]\n", std::string(case_in_centre) + "[Prime]\n");
  text = replaced(text, "weapon=ml:la\n", "equipment=jumpjets:la;ra\noverride_rule=mech_jumpjet_location\n");
  write_file("KS-2-a.mech", text + omni_tail);
  memarr<design_config> configs = load_designs("KS-2-a.mech");
  ASSERT_EQ(configs.count, 3);
  EXPECT_STREQ(configs[0].used_overrides, "mech_case_location");
  EXPECT_STREQ(configs[1].used_overrides, "mech_case_location,mech_jumpjet_location");
  EXPECT_STREQ(configs[2].used_overrides, "mech_case_location");
}

TEST_F(LoadDesignsTest, AFileThatFailsGivesNoConfiguration) {
  write_file("AG-4-d.mech", replaced(single_design, "weapon=ml:ct\n", "weapon=nosuch:ct\n"));
  EXPECT_EQ(load_designs("AG-4-d.mech").count, 0);
  EXPECT_EQ(load_designs("missing.mech").count, 0);
}

}  // namespace

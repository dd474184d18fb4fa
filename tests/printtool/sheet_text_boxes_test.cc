// Record sheets written by the built voKprint and drawn by Ghostscript:
// every bundled walker's sheet fits on its page with no text out of its box,
// and the sheets of designs whose weapons inventory is too long for the room
// below the critical hit table print every row on the paper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "lib/text_ink_check.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  EXPECT_NE(value, nullptr) << name << " is not set";
  return value != nullptr ? value : "";
}

// The walker files of the bundled set, copied into dir.
std::vector<std::string> copy_walkers(const temp_dir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(environment("VOK_DESIGNS"))) {
    if (entry.path().extension() != ".mech") continue;
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename()));
    names.push_back(entry.path().filename());
  }
  return names;
}

TEST(SheetTextBoxes, NoTextOfABundledWalkersSheetLeavesItsBox) {
  temp_dir dir;
  std::vector<std::string> walkers = copy_walkers(dir);
  ASSERT_GE(walkers.size(), 30u);
  std::string command = '\'' + environment("VOK_PRINT") + "' --print-recordsheet-ps";
  for (const std::string& name : walkers) command += " '" + name + "'";
  tool_result run = run_tool(dir, command);
  ASSERT_EQ(run.status, 0) << run.err;

  // One sheet per configuration: at least one per walker file.
  std::set<std::string> sheets;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.path().string().ends_with(".rs.ps")) sheets.insert(entry.path().filename());
  EXPECT_GE(sheets.size(), walkers.size());
  for (const std::string& sheet : sheets) {
    SCOPED_TRACE(sheet);
    // Every bundled design fits on one page.
    std::vector<page_ink> pages = ghostscript_text_ink(read_file(dir.file(sheet)));
    ASSERT_EQ(pages.size(), 1u);
    const page_ink& ink = pages[0];
    EXPECT_GT(ink.texts.size(), 100u);
    EXPECT_GT(ink.rules.size(), 20u);
    for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
    for (const std::string& past : paint_past_paper(ink)) ADD_FAILURE() << past;
  }
}

// A two-legged walker with 36 weapons and a centaur full of weapons and
// bins, both complete and within the construction rules.
const char two_legged[] = R"(type=manywand
code=MW-1
version=a
producer=Test Works
design=mech
tonnage=75
engine=300
armorpoints=[14]
heatsinks=20
weapon=ml:ra
)";

const char centaur[] = R"(type=fullcentaur
code=FC-1
version=a
producer=Test Works
design=centaur
tonnage=100
engine=300
armorpoints=[8]
heatsinks=10
weapon=lrm20:lt
weapon=lrm20:rt
ammo=lrm20:lt
ammo=lrm20:lt
ammo=lrm20:rt
ammo=lrm20:rt
weapon=ac10:ra
ammo=ac10:rt
ammo=ac10:ra
weapon=ml:la
weapon=ml:la
weapon=ml:la
weapon=ml:ct
weapon=ml:ct
weapon=mg:h
ammo=mg:lt
ammo=mg:rt
weapon=srm6:lfl
weapon=srm6:rfl
ammo=srm6:lrl
ammo=srm6:rrl
)";

TEST(SheetTextBoxes, EveryRowOfALongWeaponsInventoryIsPrinted) {
  // The small lasers of the two-legged walker: 7 beside the medium laser in
  // the right arm, 8 in each other arm and torso, 2 in each leg.
  std::string many = two_legged;
  const struct {
    const char* location;
    const char* code;
    int count;
  } small_lasers[] = {{"ra", "RA", 7}, {"la", "LA", 8}, {"rt", "RT", 8}, {"lt", "LT", 8}, {"ll", "LL", 2}, {"rl", "RL", 2}};
  std::vector<std::string> many_rows = {"RA ML"};
  for (const auto& place : small_lasers)
    for (int k = 1; k <= place.count; ++k) {
      many += std::string("weapon=sl:") + place.location + "\n";
      many_rows.push_back(std::string(place.code) + " SL,#" + std::to_string(k));
    }
  struct {
    const char* file;
    std::string design;
    const char* sheet;
    std::vector<std::string> rows;  // location and weapon of each row
  } cases[] = {
      {"MW-1-a.mech", many, "MW-1-a.rs.ps", many_rows},
      {"FC-1-a.mech", centaur, "FC-1-a.rs.ps",
       {"LT LRM20", "RT LRM20", "RA AC10", "LA ML,#1", "LA ML,#2", "LA ML,#3", "CT ML,#1", "CT ML,#2", "H MG",
        "LFL SRM6", "RFL SRM6"}},
  };
  const std::set<std::string> locations = {"H", "CT", "LT", "RT", "LA", "RA", "LL", "RL", "LFL", "RFL", "LRL", "RRL"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    temp_dir dir;
    write_file(dir.file(c.file), c.design);
    tool_result run = run_tool(dir, '\'' + environment("VOK_PRINT") + "' --print-recordsheet-ps " + c.file);
    ASSERT_EQ(run.status, 0) << run.err;
    // Completed: its summary line, no design error.
    EXPECT_NE(run.err.find("cost:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    std::string sheet = read_file(dir.file(c.sheet));
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.substr(sheet.size() - 9), "showpage\n");
    tool_result plain = run_ghostscript(sheet);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    std::vector<page_ink> pages = ghostscript_text_ink(sheet);
    EXPECT_EQ(pages.size(), 2u);
    std::vector<std::string> rows;
    for (const page_ink& ink : pages) {
      for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
      for (const std::string& past : paint_past_paper(ink)) ADD_FAILURE() << past;
      std::vector<std::string> shown = labelled_texts(ink, locations);
      rows.insert(rows.end(), shown.begin(), shown.end());
    }
    // Each row once; the completion orders them by mount and group.
    std::vector<std::string> expected = c.rows;
    std::sort(rows.begin(), rows.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
  }
}

}  // namespace


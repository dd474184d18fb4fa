// Every bundled walker's record sheet, written by the built voKprint and
// drawn by Ghostscript: no text leaves its box.

#include <gtest/gtest.h>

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
  std::string command = "'" + environment("VOK_PRINT") + "' --print-recordsheet-ps";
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
    page_ink ink = ghostscript_text_ink(read_file(dir.file(sheet)));
    EXPECT_GT(ink.texts.size(), 100u);
    EXPECT_GT(ink.rules.size(), 20u);
    for (const std::string& overflow : text_overflows(ink)) ADD_FAILURE() << overflow;
  }
}

}  // namespace

// Every bundled vehicle and aircraft completes without a problem and without
// an overridden rule, under the type and technology its file implies. A
// file added to the directory later is checked too.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "tables/design_table.h"

namespace {

namespace fs = std::filesystem;

fs::path bundled_directory() {
  const char* source = std::getenv("VOK_SOURCE_DIR");
  return fs::path(source ? source : "..") / "mech" / "allmechs";
}

std::vector<fs::path> files_of_class(const char* extension) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(bundled_directory())) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  return files;
}

struct completed {
  int read = 0;
  int complete = 0;
  std::string table;
  int design_class = -1;
  std::string overrides;
  int configurations = 0;
};

completed complete_file(const fs::path& file) {
  output_settings settings;
  settings.reader_mode = 1;  // a failure is reported and the test goes on
  set_fixed_text(settings.channels[channel_messages].pattern, "&");
  settings.activate(channel_messages);
  mech_design design(&settings);
  void* handle = nullptr;
  int status = 0;
  string2 message("unset");
  completed out;
  out.read = design.import_oldvok(&handle, file.c_str(), &status, &message);
  if (out.read != 1) {
    out.table = message.text;
    design_read_position = nullptr;
    return out;
  }
  testing::internal::CaptureStderr();
  out.complete = design.complete();
  std::string printed = testing::internal::GetCapturedStderr();
  out.table = design.failure_table.text;
  if (out.complete != 1 && out.table.empty()) out.table = printed;
  if (design.config.design_type >= 0) out.design_class = design_table[design.config.design_type].design_class;
  out.overrides = design.common_part.override_rules;
  for (int c = 0; c < design.configs.count; ++c) out.overrides += design.configs[c].used_overrides;
  out.configurations = design.configs.count;
  design_read_position = nullptr;
  return out;
}

void expect_all_complete(const char* extension, int design_class) {
  std::vector<fs::path> files = files_of_class(extension);
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    completed c = complete_file(file);
    ASSERT_EQ(c.read, 1) << c.table;
    EXPECT_EQ(c.complete, 1) << c.table;
    EXPECT_EQ(c.table, "");
    EXPECT_EQ(c.design_class, design_class);
    EXPECT_GE(c.configurations, 1);
    // A design that only passes under an override would hide a fault.
    EXPECT_EQ(c.overrides, "");
  }
}

TEST(BundledVehicles, EveryVehicleFileCompletes) { expect_all_complete(".vehicle", design_class_vehicle); }

TEST(BundledVehicles, EveryAircraftFileCompletes) { expect_all_complete(".air", design_class_aircraft); }

}  // namespace

// Every file of the bundled design directory reads without a message and is
// named as the design names itself; together the files cover every design
// type and every vehicle movement. A file added later is checked too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "design/completion_shared.h"
#include "design/design_names.h"
#include "design/mech_design.h"
#include "lib/test_case_names.h"
#include "tables/design_table.h"
#include "tables/location_table.h"
#include "tables/movement_table.h"

namespace {

namespace fs = std::filesystem;

fs::path bundled_directory() {
  const char* source = std::getenv("VOK_SOURCE_DIR");
  return fs::path(source ? source : "..") / "mech" / "allmechs";
}

// The design files: every regular file but the directory's README.
std::vector<fs::path> design_files() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(bundled_directory()))
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  return files;
}

struct read_design {
  std::string message;
  int result = -1;
  int design_type = -1;
  int movement_type = -1;
  int pod_configurations = 0;
  std::string expected_name;
};

read_design read(const fs::path& file) {
  mech_design design;
  void* handle = nullptr;
  int status = 0;
  string2 message("unset");
  read_design out;
  out.result = design.import_oldvok(&handle, file.c_str(), &status, &message);
  out.message = message.text;
  out.design_type = design.config.design_type;
  out.movement_type = design.config.movement_type;
  out.pod_configurations = design.parts.count;
  if (out.design_type >= 0 && out.design_type < design_count) {
    std::string extension = std::string(".") + design_classes[design_table[out.design_type].design_class].short_word;
    design_names names = design.config.names;
    build_design_names(names, 0);
    char expected[256];
    design_file_name(names, expected, nullptr, extension.c_str(), file_name_without_configuration);
    out.expected_name = expected;
  }
  design_read_position = nullptr;
  return out;
}

TEST(BundledDesigns, EveryFileReadsWithoutMessageUnderItsOwnName) {
  std::vector<fs::path> files = design_files();
  ASSERT_GE(files.size(), 60u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    read_design d = read(file);
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.message, "");
    ASSERT_NE(d.design_type, -1) << "the file names no design type";
    EXPECT_EQ(d.expected_name, file.filename().string());
  }
}

TEST(BundledDesigns, CoverEveryDesignTypeAndEveryVehicleMovement) {
  std::set<int> types;
  std::set<int> movements;
  int walkers = 0;
  std::set<int> classes_with_pods;
  for (const fs::path& file : design_files()) {
    read_design d = read(file);
    if (d.design_type < 0) continue;
    types.insert(d.design_type);
    int design_class = design_table[d.design_type].design_class;
    if (design_class == design_class_walker) ++walkers;
    if (design_class == design_class_vehicle) movements.insert(d.movement_type);
    if (d.pod_configurations > 0) classes_with_pods.insert(design_class);
  }
  for (int t = 0; t < design_count; ++t) EXPECT_TRUE(types.count(t)) << design_table[t].name;
  for (int m = 0; m < movement_count; ++m) EXPECT_TRUE(movements.count(m)) << movement_table[m].name;
  EXPECT_GE(walkers, 36);
  EXPECT_EQ(static_cast<int>(classes_with_pods.size()), design_class_count);
}

// Every design file, walker, vehicle or aircraft, completes with result 0:
// no message table, and on standard error only the summary line of each
// configuration.
class BundledDesignCompletion : public testing::TestWithParam<fs::path> {};

TEST_P(BundledDesignCompletion, CompletesWithoutAMessage) {
  mech_design design;
  design.settings->reader_mode = 1;
  design.settings->activate(channel_messages);
  design.settings->open_channels();
  void* handle = nullptr;
  int status = 0;
  string2 message;
  ASSERT_EQ(design.import_oldvok(&handle, GetParam().c_str(), &status, &message), 1) << message.text;
  testing::internal::CaptureStderr();
  int completed = design.complete();
  std::string printed = testing::internal::GetCapturedStderr();
  design_read_position = nullptr;
  EXPECT_EQ(completed, 1) << design.failure_table.text;
  // Standard error holds the summary line of each configuration, and the
  // weight table's note for each pass that prints a bin of the common part
  // that no weapon's row took; nothing else.
  int configurations = design.parts.count > 0 ? design.parts.count : 1;
  EXPECT_EQ(design.configs.count, configurations);
  std::string lines = printed;
  const std::string apart = "not all ammo printed during weapon print: ";
  for (std::size_t at; (at = lines.find(apart)) != std::string::npos;) lines.erase(at, lines.find('\n', at) + 1 - at);
  EXPECT_EQ(static_cast<int>(std::count(lines.begin(), lines.end(), '\n')), configurations) << printed;
  EXPECT_EQ(lines.find("error"), std::string::npos) << printed;

  // A walker's armour is given location by location, its back included: a
  // hit from behind or a fall on the back meets armour, a quarter to a third
  // of the location's. Nothing is left to the spreading, which would put
  // every point on the front, so what the design gives is what it carries
  // and adds up to the armour it buys.
  for (int c = 0; c < design.configs.count; ++c) {
    const design_config& config = design.configs[c];
    if (design_table[config.design_type].design_class != design_class_walker) continue;
    for (int l = 0; l < location_count; ++l) {
      const int* entry = config.armor.table[l];
      SCOPED_TRACE(location_table[l].code);
      EXPECT_EQ(entry[armor_front_points], entry[armor_given_front]);
      EXPECT_EQ(entry[armor_rear_points], entry[armor_given_rear]);
      if ((location_table[l].flags & location_torso) == 0 || entry[armor_maximum] <= 0) continue;
      int front = entry[armor_front_points], rear = entry[armor_rear_points];
      EXPECT_GE(4 * rear, front + rear) << front << "/" << rear;
      EXPECT_LE(3 * rear, front + rear) << front << "/" << rear;
      EXPECT_GT(rear, 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BundledDesignCompletion, testing::ValuesIn(design_files()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                           return case_name(info.param.filename().string());
                         });

}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "design/completion_shared.h"
#include "design/mech_design.h"
#include "design/placement_fixture.h"
#include "lib/exact_stderr.h"
#include "lib/recording_error_hook.h"

namespace {

// A design as the reader leaves it: components in the common part, the
// structural components in the configuration, no design type.
class read_design : public mech_design {
 public:
  read_design() {
    link_state = link_complete;
    config.tonnage = 50000;
    config.engines.insert(-1).type = 0;
    config.engines[0].value = 200;
    config.internal_structure.type = 0;
    config.armor.type = 0;
    config.heat_sink_type = 0;
    snprintf(config.names.name, sizeof config.names.name, "Tester");
    snprintf(config.names.code, sizeof config.names.code, "TR-1");
    settings->activate(channel_messages);
    settings->open_channels();
    memset(&common_part.source_line, 0, sizeof common_part.source_line);
    snprintf(common_part.source_line.file_name, sizeof common_part.source_line.file_name,
             "TR-1.mech");
  }
  // Completes a design that must fail, reported without ending the
  // program; returns the table it reported.
  std::string failed_table() {
    settings->reader_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(complete(), 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(failure_table.text), std::string::npos);
    return failure_table.text;
  }
  // The value of an output variable, or null when it is not set.
  const char* variable(const char* name) const {
    for (int v = 0; v < settings->variables.count; ++v) {
      if (strcmp(settings->variables[v].name, name) == 0) return settings->variables[v].value;
    }
    return nullptr;
  }
  void weapon(const char* code, const char* where) {
    weapon_item& item = common_part.weapons.insert(-1);
    item.code = weapon_row_of(code);
    item.where = locations_of(where);
    item.fixed = 1;
  }
};

TEST(CompleteDeathTest, NoTypeHoldsTheUsedLocations) {
  read_design d;
  d.weapon("ml", "rt");
  d.weapon("ml", "rot");
  EXPECT_EXIT(d.complete(), testing::ExitedWithCode(1),
              "no design possible cause slots\n\n$");
}

TEST(CompleteDeathTest, AStatedTypeThatCannotHoldTheDesign) {
  read_design d;
  d.config.design_type = design_vehicle;
  d.weapon("ml", "ra");
  EXPECT_EXIT(d.complete(), testing::ExitedWithCode(1), "design \"vehicle\" ist not possible.\n\n$");
}

// Where the reading driver or the server installs a handler that returns,
// the same reports leave complete with 0 and the program running.
TEST(Complete, AHandlerThatReturnsEndsTheCompletionWithZero) {
  struct returning_case {
    int design_type;
    const char* where;
    const char* printed;
  };
  const returning_case cases[] = {
      {-1, "rot", "no design possible cause slots\n"},
      {design_vehicle, "ra", "design \"vehicle\" ist not possible.\n"},
  };
  for (const returning_case& c : cases) {
    SCOPED_TRACE(c.printed);
    read_design d;
    d.config.design_type = c.design_type;
    d.weapon("ml", "rt");
    d.weapon("ml", c.where);
    d.settings->reader_mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.complete(), 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    EXPECT_EQ(d.configs.count, 0);
  }
}

// Readers bound each arm change alone (the block format takes -4 to 4 in
// the common part too): changes that leave the arm table are a design
// error of the completion, never a lookup that ends the program.
TEST(Complete, ArmChangesOutsideTheArmTableAreADesignError) {
  const struct {
    int common;
    int pod;
    const char* printed;
  } cases[] = {
      {2, 0, "arm changes lead to \"arm7\" for Left Arm, outside arm1 to arm5\n"},
      {-3, -2, "arm changes lead to \"arm0\" for Left Arm, outside arm1 to arm5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    read_design d;
    d.weapon("ml", "la");
    d.common_part.arm_change[loc_la] = c.common;
    design_part& pod = d.parts.insert(-1);
    pod.part_kind = part_pod;
    pod.arm_change[loc_la] = c.pod;
    d.config.omni = 1;
    d.settings->reader_mode = 1;
    recording_error_hook hook;
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.complete(), 0);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    EXPECT_EQ(hook.messages(), "");
  }
}

TEST(Complete, TheFailureTableListsEveryEqualCandidate) {
  read_design d;
  d.weapon("ml", "ra");
  d.weapon("ml", "ct");
  std::string table = d.failed_table();
  // Every type that has arms is a candidate and fails alike under both
  // technologies; the records come in table order.
  const char* lines[] = {"mech:    is:   ", "mech:    clan: ", "lam:     is:   "};
  for (const char* line : lines) EXPECT_NE(table.find(line), std::string::npos) << line << table;
  EXPECT_LT(table.find("mech:    is:"), table.find("centaur: is:"));
  EXPECT_EQ(table.find("vehicle"), std::string::npos) << table;
  EXPECT_EQ(table.find("quad"), std::string::npos) << table;  // no arms
  // Trial passes leave no file-name variables behind.
  EXPECT_EQ(d.variable("$F"), nullptr);
  EXPECT_EQ(d.variable("$C2"), nullptr);
}

// The candidates' passes set the slots and the derived names of the
// configuration; a search that fails gives the design back as it was read.
TEST(Complete, AFailedTypeSearchLeavesTheConfigurationAsRead) {
  read_design d;
  d.weapon("ml", "ra");
  d.weapon("ml", "ct");
  d.config.slots[loc_la].capacity = 3;
  d.config.slots[loc_ra].link = loc_ct;
  const design_config as_read = d.config;
  d.failed_table();
  EXPECT_EQ(d.config.design_type, -1);
  for (auto field :
       {&design_names::designation, &design_names::full_name, &design_names::list_name,
        &design_names::family, &design_names::code, &design_names::name}) {
    EXPECT_STREQ(d.config.names.*field, as_read.names.*field);
  }
  for (int n = 0; n < location_count; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(d.config.slots[n].capacity, as_read.slots[n].capacity);
    EXPECT_EQ(d.config.slots[n].link, as_read.slots[n].link);
    EXPECT_EQ(d.config.slots[n].entries.count, 0);
  }
  EXPECT_EQ(d.config.weapons.count, d.common_part.weapons.count);  // merged before the search
  EXPECT_EQ(d.config.tonnage, as_read.tonnage);
}

TEST(Complete, AStatedTypeFailsWithItsOwnRecords) {
  read_design d;
  d.config.design_type = design_quad;
  d.weapon("ml", "ct");
  std::string table = d.failed_table();
  EXPECT_EQ(table.find("mech:"), std::string::npos) << table;
  EXPECT_NE(table.find("quad: is:"), std::string::npos) << table;
  // The final pass set the file-name base of the outputs.
  ASSERT_NE(d.variable("$F"), nullptr);
  EXPECT_STREQ(d.variable("$F"), "TR-1");
}

TEST(Complete, APodBaseThatFailsBothTechnologiesIsReported) {
  read_design d;
  d.config.omni = 1;
  d.config.design_type = design_mech;
  d.config.tonnage = 105000;  // no walker may weigh that
  d.weapon("ml", "ct");
  std::string table = d.failed_table();
  EXPECT_NE(table.find("mech: is:   "), std::string::npos) << table;
  EXPECT_NE(table.find("mech: clan: "), std::string::npos) << table;
}

TEST(Check, AFailingDesignAnswersWithItsTable) {
  read_design d;
  d.weapon("ml", "ra");
  output_settings settings;
  settings.reader_mode = 1;
  settings.activate(channel_messages);
  settings.open_channels();
  output_settings* own = d.settings;
  testing::internal::CaptureStderr();
  string2 answer = d.check(&settings);
  testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string(answer.text).find("mech:"), std::string::npos) << answer.text;
  EXPECT_EQ(d.settings, own);
}

TEST(CheckDeathTest, OnlyLinkedAndCompleteDesigns) {
  read_design d;
  d.link_state = link_read;
  EXPECT_EXIT(d.check(nullptr), testing::ExitedWithCode(255), "panic in .*completion_driver.cc");
  EXPECT_EXIT(d.finish(), testing::ExitedWithCode(255), "panic in .*completion_driver.cc");
}

TEST(Finish, APodConfigurationNeedsItsBaseDesign) {
  read_design d;
  d.link_state = link_configuration;
  snprintf(d.config.names.full_name, sizeof d.config.names.full_name, "Tester TR-1");
  d.finish();
  ASSERT_EQ(d.needed.count, 1);
  EXPECT_STREQ(d.needed[0].name.text, "mech Tester_TR-1");
  EXPECT_EQ(d.check_when_loaded, 1);
}

TEST(SortUsedOverrides, CommonKeysMoveToTheCommonPart) {
  memarr<design_part> parts;
  design_part common;
  memarr<design_config> configs;
  const char* used[] = {"mech_weight_match,armor_waste,mech_jump_limit,weight_match",
                        "armor_waste,mech_weight_match"};
  for (const char* list : used) {
    snprintf(parts.insert(-1).used_overrides, sizeof common.used_overrides, "%s", list);
    configs.insert(-1);
  }
  sort_used_overrides(parts, common, configs);
  EXPECT_STREQ(common.used_overrides, "weight_match,armor_waste");
  EXPECT_STREQ(parts[0].used_overrides, "mech_jump_limit");
  EXPECT_STREQ(parts[1].used_overrides, "");
  EXPECT_STREQ(configs[0].used_overrides, "mech_jump_limit");
  EXPECT_STREQ(configs[1].used_overrides, "");
}

}  // namespace

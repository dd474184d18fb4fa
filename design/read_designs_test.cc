// The reading driver: its way out of a file the reader refuses (the
// message goes to the message channel, the run goes on, nothing is listed),
// and the designs it shows a visitor.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "design/design_list.h"
#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "design/temp_dir.h"
#include "lib/recording_error_hook.h"

namespace {

class ReadDesignsTest : public in_temp_dir {};

TEST_F(ReadDesignsTest, ReaderMessageGoesToTheMessageChannelAndEndsTheFile) {
  design_list.clear();
  int listed = 0;
  {
    output_settings settings;
    set_fixed_text(settings.channels[channel_messages].pattern, "messages");
    settings.activate(channel_messages);
    settings.reader_mode = 1;  // report and go on
    mech_design design(&settings);
    string2 name("left over");
    EXPECT_EQ(design.read_designs("missing.mech", &mech_design::import_oldvok, &name), 0);
    EXPECT_STREQ(name.text, "");
    listed = design_list.count;
  }
  EXPECT_EQ(listed, 0);
  EXPECT_EQ(contents("messages"), "an error occured:\nfile missing.mech not found\n");
}

// A walker whose CASE in the centre torso breaks a rule it overrides.
const char rule_breaking_walker[] =
    "type=ashgrove\ncode=AG-4\nversion=d\ndesign=mech\ntonnage=40\nengine=200xl\narmorpoints=[8.5]\n"
    "weapon=ppc:ra\nweapon=ml:la\nweapon=ml:la\nweapon=ml:rt\nweapon=srm6a:lt\nammo=srm6a:lt\n"
    "equipment=case:ct\noverride_rule=mech_case_location\nequipment=jumpjets:ll;rl;lt;rt;ct\n";

// The visitor sees each accepted design before the driver resets it: its
// completed configuration and the rule its common part broke. A misnamed
// design gets the free name in its own directory: a directory keeps its
// blanks, and the neighbour whose name has "_" for the blank is not used.
TEST_F(ReadDesignsTest, TheVisitorSeesEachAcceptedDesignBeforeItGoes) {
  for (const char* directory : {"sub dir", "sub_dir"}) ASSERT_EQ(mkdir(directory, 0755), 0);
  for (const char* file : {"AG-4-d.mech", "other-name.mech", "sub dir/AG-4-d.mech", "sub dir/other-name.mech"})
    write_file(file, rule_breaking_walker);
  write_file("broken.mech", std::string(rule_breaking_walker) + "weapon=nosuch:la\n");
  struct {
    const char* file;
    int result;
    int visits;
    const char* new_name;
  } cases[] = {
      {"AG-4-d.mech", 1, 1, ""},
      {"other-name.mech", 1, 1, "AG-4-d_.mech"},
      {"sub dir/AG-4-d.mech", 1, 1, ""},
      {"sub dir/other-name.mech", 1, 1, "sub dir/AG-4-d_.mech"},
      {"broken.mech", 0, 0, ""},
      {"missing.mech", 0, 0, ""},
  };
  for (const auto& c : cases) {
    output_settings settings;
    set_fixed_text(settings.channels[channel_messages].pattern, "messages");
    settings.activate(channel_messages);
    settings.reader_mode = 1;
    mech_design design(&settings);
    string2 name;
    int visits = 0;
    std::string names, common;
    int configs = 0;
    auto visit = [&](const mech_design& read) {
      ++visits;
      configs = read.configs.count;
      names = read.config.names.list_name;
      common = read.common_part.used_overrides;
    };
    EXPECT_EQ(design.read_designs(c.file, &mech_design::import_oldvok, &name, visit), c.result) << c.file;
    EXPECT_EQ(visits, c.visits) << c.file;
    EXPECT_STREQ(name.text, c.new_name) << c.file;
    if (c.visits == 0) continue;
    EXPECT_EQ(configs, 1) << c.file;
    EXPECT_EQ(names, "AG-4 Ashgrove D") << c.file;
    EXPECT_EQ(common, "mech_case_location") << c.file;
  }
  design_read_position = nullptr;
}

// Outputs that cannot be opened (their directory is missing) are reported,
// each once, and passed over when the hook returns, as the server's does:
// the HTML readout's notes, the record sheet and both exports write to the
// file's stream straight, which then is none. The output that could be
// opened is still written.
TEST_F(ReadDesignsTest, OutputsThatCannotBeOpenedAreReportedAndPassedOver) {
  write_file("AG-4-d.mech", rule_breaking_walker);
  recording_error_hook hook;
  {
    output_settings settings;
    set_fixed_text(settings.channels[channel_messages].pattern, "messages");
    settings.activate(channel_messages);
    const int unopened[] = {channel_readout_html, channel_record_sheet, channel_block_export, channel_old_export};
    for (int channel : unopened) {
      std::string pattern = std::string("nowhere/") + settings.channels[channel].pattern;
      set_fixed_text(settings.channels[channel].pattern, pattern.c_str());
      settings.activate(channel);
    }
    settings.activate(channel_readout_plain);
    settings.reader_mode = 1;
    mech_design design(&settings);
    string2 name;
    EXPECT_EQ(design.read_designs("AG-4-d.mech", &mech_design::import_oldvok, &name), 1);
  }
  std::vector<std::string> expected = {"nowhere/AG-4-d.ro.html", "nowhere/AG-4-d.rs.ps", "nowhere/AG-4-d.mech.zq",
                                       "nowhere/AG-4-d.mech.zq"};
  std::vector<std::string> reported;
  for (const auto& report : hook.reports) {
    EXPECT_EQ(report.level, 1) << report.message;
    std::string prefix = "could not open ";
    ASSERT_EQ(report.message.compare(0, prefix.size(), prefix), 0) << report.message;
    reported.push_back(report.message.substr(prefix.size(), report.message.find(" for writing") - prefix.size()));
  }
  std::sort(reported.begin(), reported.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(reported, expected) << hook.messages();
  EXPECT_NE(contents("AG-4-d.ro").find("Mass: 40 tons"), std::string::npos);
  design_read_position = nullptr;
}

}  // namespace

#include "design/output_settings.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <string>

#include "design/temp_dir.h"

namespace {

class OutputSettingsTest : public in_temp_dir {
 protected:
  // The names of the files written or being written: a file still open
  // lies under its temporary name, the name with ".tmp<process>-<n>".
  std::string written() const {
    return std::regex_replace(listing(), std::regex("\\.tmp" + std::to_string(getpid()) + "-[0-9]+"), "");
  }
};

TEST_F(OutputSettingsTest, DefaultChannels) {
  output_settings s;
  const char* patterns[channel_count] = {"$F$C1$C2.rs.ps", "$F.ro",    "$F.ro.html", "$F.ro.ps",
                                         "$F.ro.tex",      "readout.tex", "$F.$D.zq", "$F.$D",
                                         "$F.$D.zq",       "$F.$D",    "mechlist",   "list.html",
                                         "&"};
  int formats[channel_count] = {0, 0, 1, 2, 3, 3, 0, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < channel_count; ++i) {
    EXPECT_STREQ(s.channels[i].pattern, patterns[i]) << i;
    EXPECT_EQ(s.channels[i].format, formats[i]) << i;
    EXPECT_EQ(s.channels[i].flags, 0) << i;
    EXPECT_EQ(s.channels[i].writer, nullptr) << i;
    EXPECT_STREQ(s.channels[i].sections, "") << i;
  }
  EXPECT_EQ(s.active_mask, 0);
  EXPECT_EQ(s.reader_mode, 0);
  EXPECT_EQ(s.show_all, 0);
  EXPECT_EQ(listing(), "");
}

TEST_F(OutputSettingsTest, FileFollowsTheVariable) {
  output_settings s;
  s.activate(channel_readout_html);
  EXPECT_EQ(s.active_mask, 1 << channel_readout_html);
  s.open_channels();
  EXPECT_EQ(s.channels[channel_readout_html].writer, nullptr);  // $F not yet set

  s.set_variable("$F", "alpha");
  ASSERT_NE(s.channels[channel_readout_html].writer, nullptr);
  EXPECT_STREQ(s.file_name(channel_readout_html), "alpha.ro.html");
  s.channels[channel_readout_html].writer->write(string2("first"));

  s.set_variable("$F", "beta");
  EXPECT_STREQ(s.file_name(channel_readout_html), "beta.ro.html");
  ASSERT_NE(s.channels[channel_readout_html].writer, nullptr);
  // the old file was completed and closed
  EXPECT_NE(contents("alpha.ro.html").find("first"), std::string::npos);

  s.set_variable("$F", nullptr);
  EXPECT_EQ(s.channels[channel_readout_html].writer, nullptr);
  EXPECT_STREQ(s.file_name(channel_readout_html), "");
  EXPECT_EQ(s.variables.count, 0);
  // inactive channels never opened a file
  EXPECT_EQ(listing(), "alpha.ro.html beta.ro.html");
}

TEST_F(OutputSettingsTest, UnchangedNameKeepsItsWriter) {
  output_settings s;
  s.activate(channel_readout_collected);
  s.activate(channel_readout_plain);
  s.open_channels();
  mfile* collected = s.channels[channel_readout_collected].writer;
  ASSERT_NE(collected, nullptr);  // no variable needed
  s.set_variable("$F", "a");
  s.set_variable("$F", "b");
  EXPECT_EQ(s.channels[channel_readout_collected].writer, collected);
  EXPECT_EQ(written(), "a.ro b.ro readout.tex");
}

// A channel given a descriptor writes there as soon as it is active; its
// pattern names no file, and no change of the variables closes it.
TEST_F(OutputSettingsTest, ChannelOnADescriptorFollowsNoName) {
  int fd = memfd_create("channel-test", 0);
  ASSERT_NE(fd, -1);
  {
    output_settings s;
    output_channel& channel = s.channels[channel_readout_plain];
    channel.descriptor = fd;
    s.activate(channel_readout_plain);
    s.open_channels();
    mfile* writer = channel.writer;
    ASSERT_NE(writer, nullptr);  // "$F.ro" is not complete, yet it opens
    writer->write(string2("first"));
    s.set_variable("$F", "a");
    s.set_variable("$F", "b");
    EXPECT_STREQ(s.file_name(channel_readout_plain), "");
    s.clear_variables();
    EXPECT_EQ(channel.writer, writer);
    writer->write(string2("second"));
  }
  char text[64] = {};
  EXPECT_GT(pread(fd, text, sizeof text - 1, 0), 0);
  EXPECT_STREQ(text, "first\nsecond\n");
  EXPECT_EQ(listing(), "");
  close(fd);
}

TEST_F(OutputSettingsTest, EmptyValueCompletesTheName) {
  output_settings s;
  s.activate(channel_record_sheet);
  s.set_variable("$F", "X");
  EXPECT_EQ(s.channels[channel_record_sheet].writer, nullptr);
  s.set_variable("$C1", "-A");
  EXPECT_EQ(s.channels[channel_record_sheet].writer, nullptr);
  s.set_variable("$C2", "");
  ASSERT_NE(s.channels[channel_record_sheet].writer, nullptr);
  EXPECT_STREQ(s.file_name(channel_record_sheet), "X-A.rs.ps");

  // removing an unknown variable changes nothing but still expands again
  s.set_variable("$Q", nullptr);
  EXPECT_EQ(s.variables.count, 3);
  s.clear_variables();
  EXPECT_EQ(s.channels[channel_record_sheet].writer, nullptr);
  EXPECT_EQ(s.variables.count, 0);
}

TEST_F(OutputSettingsTest, ConfigurationNamesStayInTheDirectory) {
  output_settings s;
  s.activate(channel_record_sheet);
  s.set_variable("$F", "X");
  s.set_variable("$C1", "-../../a");
  s.set_variable("$C2", "/b");
  EXPECT_STREQ(s.file_name(channel_record_sheet), "X-.._.._a_b.rs.ps");
  EXPECT_EQ(written(), "X-.._.._a_b.rs.ps");
}

// A value is text of the design's file name: a "$" in it is never taken
// for a variable, and a name longer than 255 characters is kept whole (the
// file system refuses what it cannot take, with its reason).
TEST_F(OutputSettingsTest, ValuesAreNeverExpandedAgain) {
  std::string long_value(250, 'x');
  std::string long_name = long_value + ".ro.html";
  struct {
    const char* pattern;
    const char* f;
    const char* d;
    const char* expected;
  } cases[] = {
      {"$F.$D", "v$Dx/AG-4-d", "mech", "v$Dx/AG-4-d.mech"},
      {"$F.$D", "w$Fy/AG-4-d", "mech", "w$Fy/AG-4-d.mech"},
      {"$F.ro", "$F$F", "mech", "$F$F.ro"},
      {"$D-$F-$D", "$D", "$F", "$F-$D-$F"},
      {"$F.ro.html", long_value.c_str(), "mech", long_name.c_str()},
      {"$F.$Q", "a", "mech", ""},  // "$Q" is no variable: incomplete
  };
  for (const auto& c : cases) {
    output_settings s;
    strcpy(s.channels[channel_readout_plain].pattern, c.pattern);
    s.set_variable("$F", c.f);
    s.set_variable("$D", c.d);
    EXPECT_EQ(s.expand_file_name(channel_readout_plain), c.expected[0] != '\0') << c.pattern << " " << c.f;
    EXPECT_EQ(std::string(s.file_name(channel_readout_plain)), c.expected) << c.pattern << " " << c.f;
  }
}

TEST_F(OutputSettingsTest, IdleChannelNamesFollowTheVariablesWhenAsked) {
  output_settings s;
  EXPECT_STREQ(s.file_name(channel_readout_plain), "");
  EXPECT_STREQ(s.file_name(channel_design_list), "mechlist");
  s.set_variable("$F", "a");
  EXPECT_STREQ(s.file_name(channel_readout_plain), "a.ro");
  s.set_variable("$F", "b");
  s.set_variable("$D", "mech");
  EXPECT_STREQ(s.file_name(channel_readout_plain), "b.ro");
  EXPECT_STREQ(s.file_name(channel_block_export), "b.mech.zq");
  s.set_variable("$F", nullptr);
  EXPECT_STREQ(s.file_name(channel_readout_plain), "");
  s.set_variable("$F", "c");
  s.clear_variables();
  EXPECT_STREQ(s.file_name(channel_readout_plain), "");
  EXPECT_EQ(listing(), "");
}

TEST_F(OutputSettingsTest, ChannelActivatedLaterOpensUnderTheCurrentName) {
  output_settings s;
  s.set_variable("$F", "early");
  s.set_variable("$F", "late");
  s.activate(channel_readout_plain);
  s.open_channels();
  ASSERT_NE(s.channels[channel_readout_plain].writer, nullptr);
  EXPECT_STREQ(s.file_name(channel_readout_plain), "late.ro");
  // a pattern changed in place counts from the next update on
  strcpy(s.channels[channel_readout_html].pattern, "$F.page");
  s.activate(channel_readout_html);
  s.set_variable("$F", "last");
  EXPECT_STREQ(s.file_name(channel_readout_html), "last.page");
  EXPECT_EQ(written(), "last.page last.ro late.ro");
}

TEST(OutputChannelDeathTest, ClosingWithoutWriterIsInternal) {
  output_channel c;
  EXPECT_EXIT(c.close(), testing::ExitedWithCode(255),
              "^panic in (.*/)?design/output_settings\\.cc in line [0-9]+\n$");
}

}  // namespace

#include "server/design_loading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(design_loading, a_player_names_one_plain_file_in_the_design_directory_or_the_working_one) {
  struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"AG-4-d.mech", "../mech/allmechs/AG-4-d.mech"},
      {"./scout", "./scout"},
      {"../etc/passwd", ""},
      {"/etc/passwd", ""},
      {"sub/AG-4-d.mech", ""},
      {"./../setup", ""},
      {"./a/b", ""},
      {"..", ""},
      {".", ""},
      {"./", ""},
      {"./..", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(design_path_of(c.name).text, c.path) << c.name;
}

TEST(design_loading, a_bundled_design_gives_its_one_completed_configuration) {
  design_config config;
  string2 reason;
  ASSERT_TRUE(load_design_by_name("AG-4-d.mech", config, &reason)) << reason.text;
  EXPECT_GT(config.tonnage, 0);
  EXPECT_GT(config.weapons.count, 0);
}

// Run in a scratch directory, where "./<name>" designs are looked for.
class design_in_working_directory : public testing::Test {
 protected:
  char directory[64] = "/tmp/design_loading_XXXXXX";
  char previous[4096] = "";

  void SetUp() override {
    ASSERT_NE(mkdtemp(directory), nullptr);
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous), 0);
    std::string command = std::string("rm -rf ") + directory;
    ASSERT_EQ(system(command.c_str()), 0);
  }
  static void write(const char* name, const char* text) {
    FILE* file = fopen(name, "w");
    fputs(text, file);
    fclose(file);
  }
};

TEST_F(design_in_working_directory, missing_unreadable_odd_and_faulty_designs_fail_without_ending_the_server) {
  design_config config;
  EXPECT_FALSE(load_design_by_name("./missing.mech", config));
  ASSERT_EQ(mkdir("folder.mech", 0700), 0);
  EXPECT_FALSE(load_design_by_name("./folder.mech", config));
  ASSERT_EQ(mkfifo("pipe.mech", 0600), 0);
  EXPECT_FALSE(load_design_by_name("./pipe.mech", config));  // never waits for a writer
  write("noise.mech", "this is no design\n\x01\x02 %s %n\n");
  EXPECT_FALSE(load_design_by_name("./noise.mech", config));
  write("empty.mech", "");
  EXPECT_FALSE(load_design_by_name("./empty.mech", config));
  EXPECT_FALSE(load_design_by_name("../etc/passwd", config));
}

}  // namespace

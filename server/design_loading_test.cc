#include "server/design_loading.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lib/recording_error_hook.h"
#include "lib/test_files.h"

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
  // A file's bytes; the path is taken from the directory the test began in.
  std::string contents(const std::string& path) const { return read_file(std::string(previous) + "/" + path); }
  static void write(const char* name, const std::string& text) {
    FILE* file = fopen(name, "w");
    fwrite(text.data(), 1, text.size(), file);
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

// Every kept input of the old-format reader's fuzz target, and designs the
// reader once ended the program on, are refused with a reason or loaded:
// nothing goes to the error hook, which ends the server.
TEST_F(design_in_working_directory, no_design_file_a_player_names_can_end_the_server) {
  std::vector<std::pair<std::string, std::string>> designs;  // name, text
  for (const char* kind : {"seeds", "failed"}) {
    std::string kept = std::string("../tests/fuzz/oldvok/") + kind;
    DIR* directory = opendir((std::string(previous) + "/" + kept).c_str());
    ASSERT_NE(directory, nullptr) << kept;
    while (dirent* entry = readdir(directory)) {
      if (entry->d_name[0] != '.') designs.emplace_back(entry->d_name, contents(kept + "/" + entry->d_name));
    }
    closedir(directory);
  }
  ASSERT_GE(designs.size(), 2u);
  std::string walker = contents(std::string(design_directory) + "AG-4-d.mech");
  ASSERT_FALSE(walker.empty());
  for (const char* line : {"arm=la:2", "arm=ra:1", "movement=hover\\", "pilot=Ana", "gyroscope=[x]", "engine=275((("}) {
    designs.emplace_back(line, walker + line + "\n");
  }
  for (const auto& [name, text] : designs) {
    write("input.mech", text);
    recording_error_hook hook;
    design_config config;
    string2 reason;
    bool loaded = load_design_by_name("./input.mech", config, &reason);
    EXPECT_EQ(hook.messages(), "") << name;
    if (!loaded) {
      EXPECT_STRNE(reason.text, "") << name;
    }
  }
}

// The reason names the file and the line, as voKprint does.
TEST_F(design_in_working_directory, an_arm_change_outside_the_arm_table_is_refused_with_its_line) {
  std::string walker = contents(std::string(design_directory) + "AG-4-d.mech");
  int lines = static_cast<int>(std::count(walker.begin(), walker.end(), '\n'));
  write("AG-4-d.mech", walker + "arm=la:2\n");
  design_config config;
  string2 reason;
  EXPECT_FALSE(load_design_by_name("./AG-4-d.mech", config, &reason));
  EXPECT_EQ(std::string(reason.text), "an error occured in line " + std::to_string(lines + 1) +
                                          " of \"./AG-4-d.mech\": arm=la:2 arm changes lead to \"arm7\" for Left "
                                          "Arm, outside arm1 to arm5");
}

}  // namespace

#pragma once
// Test support: runs a test inside a fresh temporary directory, so files
// named relative to the working directory land there, and removes it after.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <algorithm>
#include <vector>

class in_temp_dir : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    char pattern[] = "/tmp/voK-design-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(saved_), 0);
    std::filesystem::remove_all(dir_);
  }

  static bool exists(const std::string& name) { return std::filesystem::exists(name); }
  static std::string contents(const std::string& name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  // The files of the directory, sorted, joined by blanks.
  std::string listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
  }

  std::string dir_;

 private:
  char saved_[PATH_MAX];
};

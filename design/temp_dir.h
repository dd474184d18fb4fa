#pragma once
// Test support: runs a test inside a fresh temporary directory, so files
// named relative to the working directory land there, and removes it after.

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/test_files.h"

class in_temp_dir : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(saved_, sizeof saved_), nullptr);
    scratch_ = std::make_unique<temp_dir>("voK-design");
    ASSERT_FALSE(scratch_->path.empty());
    dir_ = scratch_->path;
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(saved_), 0);
    scratch_.reset();
  }

  static bool exists(const std::string& name) { return std::filesystem::exists(name); }
  static std::string contents(const std::string& name) { return read_file(name); }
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
  std::unique_ptr<temp_dir> scratch_;
};

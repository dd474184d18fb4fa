#pragma once
// A resource tree in a temporary directory for the resource database's
// tests: its own "resources/" with an index, run from the sibling directory
// "run/", as the programs run from "bin/".

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "lib/test_files.h"
#include "resource/resources.h"

inline std::string map_text(const std::string& name, const std::string& ground = "normal") {
  return "map " + name + " { defaultground " + ground + "; }\n";
}

class resource_tree : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    mkdir(dir.file("resources").c_str(), 0755);
    mkdir(dir.file("run").c_str(), 0755);
    char buffer[4096];
    ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
    saved_cwd = buffer;
    ASSERT_EQ(chdir(dir.file("run").c_str()), 0);
  }
  void TearDown() override { EXPECT_EQ(chdir(saved_cwd.c_str()), 0); }

  void data_file(const std::string& name, const std::string& text) { write_file(dir.file("resources/" + name), text); }
  void index(const std::string& text) { data_file("content", text); }
  void here(const std::string& name, const std::string& text) { write_file(dir.file("run/" + name), text); }

  // load, with what went to standard error left out.
  std::string load(const char* name, resource** slot = nullptr) {
    resource* scratch = nullptr;
    testing::internal::CaptureStderr();
    std::string result = db.load(name, slot != nullptr ? slot : &scratch, nullptr).text;
    testing::internal::GetCapturedStderr();
    return result;
  }

  temp_dir dir;
  std::string saved_cwd;
  resource_database db;
};

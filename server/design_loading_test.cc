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

#include "design/oldvok_reader.h"
#include "lib/error_core.h"
#include "lib/recording_error_hook.h"
#include "lib/test_files.h"
#include "lib/work_counts.h"

namespace {

TEST(design_loading, a_player_names_one_plain_file_in_the_design_directory) {
  struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"AG-4-d.mech", "../mech/allmechs/AG-4-d.mech"},
      // "./" names the same file, never one in the working directory.
      {"./scout", "../mech/allmechs/scout"},
      {"./operator-notes.txt", "../mech/allmechs/operator-notes.txt"},
      {"../etc/passwd", ""},
      {"/etc/passwd", ""},
      {"sub/AG-4-d.mech", ""},
      {"./../setup", ""},
      {"././scout", ""},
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

// Memory that runs out while a design is read and completed (when what
// the reader writes on standard error is caught for the log) ends the
// server with its one message in the log, early, midway and late in the
// load. The load is counted as the death test's child makes it: after one
// load of the same design, whatever the tests before this one loaded. A
// build whose containers take small blocks from their pool counts fewer
// allocations than one that takes each from the general allocator; in
// either the three points must be three places of the load.
TEST(design_loading_death, memory_running_out_while_a_design_loads_is_reported_in_the_log) {
  design_config config;
  ASSERT_TRUE(load_design_by_name("AG-4-d.mech", config));
  long allocations = allocations_of([&] { ASSERT_TRUE(load_design_by_name("AG-4-d.mech", config)); }).all;
  const long points[] = {allocations / 10, allocations / 2, allocations * 9 / 10};
  ASSERT_GT(points[0], 0) << allocations << " allocations";
  ASSERT_LT(points[0], points[1]) << allocations << " allocations";
  ASSERT_LT(points[1], points[2]) << allocations << " allocations";
  for (long successful : points) {
    EXPECT_EXIT(
        {
          design_config loaded;
          string2 reason;
          fail_every_allocation_after(successful);
          load_design_by_name("AG-4-d.mech", loaded, &reason);
        },
        testing::ExitedWithCode(1), "^cannot alloc [0-9]+ bytes\n$")
        << "after " << successful << " of " << allocations << " allocations";
  }
}

// Run in the bin/ of a scratch tree, whose design directory holds the
// test's designs.
class design_in_scratch_tree : public testing::Test {
 protected:
  char directory[64] = "/tmp/design_loading_XXXXXX";
  char previous[4096] = "";

  void SetUp() override {
    ASSERT_NE(mkdtemp(directory), nullptr);
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(directory), 0);
    ASSERT_EQ(mkdir("bin", 0700), 0);
    ASSERT_EQ(mkdir("mech", 0700), 0);
    ASSERT_EQ(mkdir("mech/allmechs", 0700), 0);
    ASSERT_EQ(chdir("bin"), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(previous), 0);
    std::string command = std::string("rm -rf ") + directory;
    ASSERT_EQ(system(command.c_str()), 0);
  }
  // A file's bytes; the path is taken from the directory the test began in.
  std::string contents(const std::string& path) const { return read_file(std::string(previous) + "/" + path); }
  // A file in the working directory.
  static void write_here(const std::string& name, const std::string& text) {
    FILE* file = fopen(name.c_str(), "w");
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
  }
  // A file in the design directory.
  static void write(const std::string& name, const std::string& text) { write_here(design_directory + name, text); }
};

TEST_F(design_in_scratch_tree, missing_unreadable_odd_and_faulty_designs_fail_without_ending_the_server) {
  design_config config;
  EXPECT_FALSE(load_design_by_name("./missing.mech", config));
  ASSERT_EQ(mkdir("../mech/allmechs/folder.mech", 0700), 0);
  EXPECT_FALSE(load_design_by_name("./folder.mech", config));
  ASSERT_EQ(mkfifo("../mech/allmechs/pipe.mech", 0600), 0);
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
TEST_F(design_in_scratch_tree, no_design_file_a_player_names_can_end_the_server) {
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

// The player is told the line and the reason, the design named as the
// player named it, and nothing of the file's text: neither the line the
// report shows nor what its message quotes of it. The log has the whole
// report.
TEST_F(design_in_scratch_tree, a_refusal_names_the_line_and_the_reason_and_the_log_has_the_whole_report) {
  std::string walker = contents(std::string(design_directory) + "AG-4-d.mech");
  ASSERT_FALSE(walker.empty());
  std::string after_walker = std::to_string(std::count(walker.begin(), walker.end(), '\n') + 1);
  struct {
    const char* file;
    std::string text;
    const char* name;
    std::string reason;
    std::string logged;
  } cases[] = {
      {"notes.mech", "db_password=hunter2\n", "./notes.mech",
       "an error occured in line 1 of \"./notes.mech\": the line is no statement of the design format",
       "design \"./notes.mech\" refused: an error occured in line 1 of \"../mech/allmechs/notes.mech\": "
       "db_password=hunter2 unknown command \"db_password=hunter2\""},
      // A name with a quote in it.
      {"q\"uote.mech", "db_password=hunter2\n", "q\"uote.mech",
       "an error occured in line 1 of \"q\"uote.mech\": the line is no statement of the design format",
       "design \"q\"uote.mech\" refused: an error occured in line 1 of \"../mech/allmechs/q\"uote.mech\": "
       "db_password=hunter2 unknown command \"db_password=hunter2\""},
      {"AG-4-d.mech", walker + "arm=la:2\n", "AG-4-d.mech",
       "an error occured in line " + after_walker + " of \"AG-4-d.mech\": the \"arm\" statement is not valid",
       "design \"AG-4-d.mech\" refused: an error occured in line " + after_walker +
           " of \"../mech/allmechs/AG-4-d.mech\": arm=la:2 arm changes lead to \"arm7\" for Left Arm, outside arm1 to "
           "arm5"},
  };
  for (const auto& c : cases) {
    write(c.file, c.text);
    design_config config;
    string2 reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_design_by_name(c.name, config, &reason));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(reason.text), c.reason);
    EXPECT_NE(log.find(" :: " + c.logged + "\n"), std::string::npos) << log;
  }
}

// A probe design for every key of the reader's tables: the bundled walker
// with one more line of that key, whose value carries a marker where the
// reader reads a word, a number, a list or a location. Whatever the reader
// and the completion say of it, the marker never reaches the player; the
// log has the whole report.
TEST_F(design_in_scratch_tree, no_reason_quotes_a_probe_in_any_key) {
  std::string walker = contents(std::string(design_directory) + "AG-4-d.mech");
  ASSERT_FALSE(walker.empty());
  const std::string marker = "Qz7probe";
  const std::string values[] = {marker, "12" + marker, "1," + marker, marker + ":2", "ra:" + marker, "2 " + marker};
  int refused = 0, probes = 0;
  for (const oldvok_keys* keys : {&oldvok_base_keys, &oldvok_part_keys}) {
    for (int k = 0; k < keys->count; ++k) {
      for (const std::string& value : values) {
        std::string line = std::string(keys->keys[k].key) + value;
        write("probe.mech", walker + line + "\n");
        design_config config;
        string2 reason;
        testing::internal::CaptureStderr();
        bool loaded = load_design_by_name("probe.mech", config, &reason);
        std::string log = testing::internal::GetCapturedStderr();
        ++probes;
        if (loaded) continue;
        ++refused;
        EXPECT_EQ(std::string(reason.text).find("Qz7"), std::string::npos) << line << ": " << reason.text;
        EXPECT_EQ(std::string(reason.text).find("allmechs"), std::string::npos) << line << ": " << reason.text;
      }
    }
  }
  // Most probes are refused, and so say something.
  EXPECT_GT(refused, probes / 2);
}

// A design whose names give another file name is refused for that, without
// the name (the design's text) and the directory the server reads designs
// from; the log has both.
TEST_F(design_in_scratch_tree, a_misnamed_design_is_refused_without_the_servers_directory) {
  write("wrong-name.mech", contents(std::string(design_directory) + "AG-4-d.mech"));
  design_config config;
  string2 reason;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_design_by_name("wrong-name.mech", config, &reason));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(reason.text, "the file is not named as the design's names give");
  EXPECT_NE(log.find(" :: design \"wrong-name.mech\" refused: its names give the file name "
                     "../mech/allmechs/AG-4-d.mech\n"),
            std::string::npos)
      << log;
}

// A file in the working directory is out of reach, "./" or not; its text
// goes nowhere.
TEST_F(design_in_scratch_tree, a_file_beside_the_server_is_no_design) {
  write_here("operator-notes.txt", "db_password=hunter2\n");
  write_here("is1", "db_password=hunter2\n");
  for (const char* name : {"./operator-notes.txt", "operator-notes.txt", "./is1"}) {
    design_config config;
    string2 reason;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load_design_by_name(name, config, &reason));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(reason.text), std::string("there is no design file \"") + name + "\"");
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  }
}

// Whatever a design file holds, the player's reason never shows one of its
// lines.
TEST_F(design_in_scratch_tree, no_reason_repeats_a_line_of_the_file) {
  for (const char* kind : {"seeds", "failed"}) {
    std::string kept = std::string("../tests/fuzz/oldvok/") + kind;
    DIR* listing = opendir((std::string(previous) + "/" + kept).c_str());
    ASSERT_NE(listing, nullptr) << kept;
    while (dirent* entry = readdir(listing)) {
      if (entry->d_name[0] == '.') continue;
      std::string text = contents(kept + "/" + entry->d_name);
      write("input.mech", text);
      design_config config;
      string2 reason;
      testing::internal::CaptureStderr();
      bool loaded = load_design_by_name("input.mech", config, &reason);
      testing::internal::GetCapturedStderr();
      if (loaded) continue;
      for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.size() < 8) continue;
        EXPECT_EQ(std::string(reason.text).find(line), std::string::npos) << entry->d_name << ": " << reason.text;
      }
    }
    closedir(listing);
  }
}

}  // namespace

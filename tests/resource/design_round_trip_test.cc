// Every bundled design, exported by voKprint in the block format, is read
// back by the resource parser as a ".mech" resource; its check completes it
// and writes its block export, which is the text voKprint wrote. The
// configuration blocks of a pod design load with their base design and
// check without a message.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/test_case_names.h"
#include "lib/test_files.h"
#include "resource/resources.h"

namespace {

std::string environment(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

// The design files: every regular file but the directory's README.
std::vector<std::string> bundled_designs() {
  std::vector<std::string> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(environment("VOK_DESIGNS"), ignored)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") {
      files.push_back(entry.path().filename().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct run_result {
  int status = -1;
  std::string out;
  std::string err;
};

// voKprint --print-voknew=- on the file, in directory (it keeps its
// database in the working directory).
run_result export_design(const std::string& directory, const std::string& file) {
  run_result result;
  std::string out = directory + "/voKprint.out";
  std::string err = directory + "/voKprint.err";
  pid_t child = fork();
  if (child == 0) {
    int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::string program = environment("VOK_PRINT");
    execl(program.c_str(), program.c_str(), "--print-voknew=-", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  result.out = read_file(out);
  result.err = read_file(err);
  return result;
}

// The block of a text that begins at the line starting with opening and
// runs to its closing "}" line.
std::string block_from(const std::string& text, size_t start) {
  size_t end = text.find("\n}\n", start);
  return end == std::string::npos ? text.substr(start) : text.substr(start, end + 3 - start);
}

// Loads name from the database with a check that writes the block export
// into file; the load's report and the messages of the check come back.
std::string load_with_export(resource_database& db, const std::string& name, const std::string& file,
                             const std::string& messages) {
  output_settings settings;
  settings.reader_mode = 1;  // a design that fails is reported, not the end of the test
  snprintf(settings.channels[channel_block_export].pattern, 256, "%s", file.c_str());
  snprintf(settings.channels[channel_messages].pattern, 256, "%s", messages.c_str());
  settings.activate(channel_block_export);
  settings.activate(channel_messages);
  settings.open_channels();
  resource* loaded = nullptr;
  std::string report = db.load(name.c_str(), &loaded, &settings).text;
  return report;
}

class round_trip : public testing::TestWithParam<std::string> {};

TEST_P(round_trip, export_reads_back_to_the_same_export) {
  temp_dir dir;
  std::string source = environment("VOK_DESIGNS") + "/" + GetParam();
  run_result exported = export_design(dir.path, source);
  // Its standard error holds the design's summary line.
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::string& text = exported.out;
  ASSERT_NE(text, "");

  std::string block_file = dir.file("design.mech");
  write_file(block_file, text);
  resource_database db;
  ASSERT_EQ(std::string(db.load_file(block_file.c_str()).text), "");
  memarr<string2> names = db.loaded_names();
  ASSERT_GE(names.count, 1);

  // The mech block alone: its own export is the text up to its brace.
  std::string base = block_from(text, 0);
  std::string messages = dir.file("messages");
  EXPECT_EQ(load_with_export(db, names[0].text, dir.file("base.vok"), messages), "");
  EXPECT_EQ(read_file(messages), "");
  EXPECT_EQ(read_file(dir.file("base.vok")), names.count == 1 ? text : base);

  // Each configuration: the mech block with that configuration's block.
  size_t next = base.size();
  for (int c = 1; c < names.count; ++c) {
    std::string configuration = block_from(text, next);
    next += configuration.size();
    std::string file = dir.file("configuration" + std::to_string(c) + ".vok");
    EXPECT_EQ(load_with_export(db, names[c].text, file, messages), "") << names[c].text;
    EXPECT_EQ(read_file(messages), "") << names[c].text;
    EXPECT_EQ(read_file(file), base + configuration) << names[c].text;
  }
}

INSTANTIATE_TEST_SUITE_P(bundled, round_trip, testing::ValuesIn(bundled_designs()),
                         [](const testing::TestParamInfo<std::string>& info) { return case_name(info.param); });

TEST(round_trip_setup, the_bundled_directory_holds_designs) { EXPECT_GT(bundled_designs().size(), 0u); }

}  // namespace

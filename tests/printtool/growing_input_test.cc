// voKprint reading a design list or a mail that grows past the size a text
// is read to while it is being read: the reading fails midway, which is no
// end of the file. The run says so (a list at the line where it stopped),
// fails, and keeps the file that --delete names.
//
// The file grows at a point of the reading that does not depend on the
// machine's speed: voKprint runs traced and the file is grown while the
// program stands before its third read of it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/test_files.h"
#include "tests/printtool/traced_read.h"

namespace {

// The most a text file is read (lib/input_file.h); the reading fails on
// the byte after it.
constexpr std::size_t text_limit = std::size_t{16} << 20;

// The read of the file at which it grows: the program has read two
// buffers' worth of it by then, and the file is longer than that.
constexpr int growing_read = 3;

void append_file(const std::string& name, const std::string& text) {
  std::ofstream(name, std::ios::binary | std::ios::app) << text;
}

// `count` lines of blanks: neither design lines nor lines the list reader
// refuses, so a reader that took a failed read for the end of the file
// would finish the list without a word.
std::string blank_lines(std::size_t count) {
  const std::string line = std::string(200, ' ') + "\n";
  std::string lines;
  lines.reserve(count * line.size());
  for (std::size_t i = 0; i < count; ++i) lines += line;
  return lines;
}

// Blank lines that take a text of `length` bytes to `past` bytes past the
// limit, the last one cut there.
std::string blank_lines_past_limit(std::size_t length, std::size_t past) {
  std::string lines = blank_lines((text_limit + past - length) / 201 + 1);
  lines.resize(text_limit + past - length);
  return lines;
}

// The number of the line the byte past the limit is on: the reading fails
// there.
int line_past_limit(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.begin() + text_limit, '\n')) + 1;
}

// What the reading has of that line when it fails: the line up to the limit.
std::string line_up_to_limit(const std::string& text) {
  std::size_t start = text.rfind('\n', text_limit - 1) + 1;
  return text.substr(start, text_limit - start);
}

std::vector<std::string> directory_names(const temp_dir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class growing_input : public testing::Test {
 protected:
  temp_dir dir{"growing_input"};

  void SetUp() override {
    ASSERT_NE(environment("VOK_PRINT"), "");
    ASSERT_FALSE(dir.path.empty());
  }
};

// The list: three designs and 100 KB of blank lines when it is opened; it
// grows past the limit before the third read, and the reading fails within
// a blank line after a design line, which is longer than what is read of
// the blank one. The designs read up to there do not make the list go.
TEST_F(growing_input, a_list_read_past_the_limit_fails_at_its_line_and_is_kept) {
  std::string opened;
  for (const char* name : {"KL-3 Kettlewing", "KL-4 Kettlewing", "KL-5 Kettlewing"}) opened += design_line(name);
  opened += blank_lines(500);
  const std::string last_design = design_line("KL-7 Kettlewing");
  const std::size_t read_of_failing_line = 28;
  const std::size_t last_start = text_limit - read_of_failing_line;
  std::string whole = opened + blank_lines_past_limit(opened.size(), 0);
  whole.resize(last_start - last_design.size() - 1);
  whole += "\n" + last_design + blank_lines(2);
  ASSERT_EQ(line_up_to_limit(whole), std::string(read_of_failing_line, ' '));
  std::string list = dir.file("d.list");
  write_file(list, opened);

  traced_run run = run_stopped_at_read(dir, {"--delete", "--import-mechlist", "d.list"}, {}, list, growing_read,
                                       [&] { append_file(list, whole.substr(opened.size())); });
  ASSERT_EQ(run.reads_seen, growing_read) << run.err;
  EXPECT_EQ(run.status, 1) << run.err;
  // The run ends with the message: nothing after it, no removal.
  std::string said = "an error occured in line " + std::to_string(line_past_limit(whole)) + " of \"d.list\":\n" +
                     line_up_to_limit(whole) + "\nthe file could not be read on: File too large\n";
  EXPECT_TRUE(run.err.ends_with(said)) << "not said at the end:\n" << said << "in:\n" << run.err;
  struct stat status;
  ASSERT_EQ(stat(list.c_str(), &status), 0) << "--delete removed the list";
  EXPECT_EQ(static_cast<std::size_t>(status.st_size), whole.size());
}

// The mail of --editr: it grows past the limit while it is made into a
// design, which is then neither written nor edited.
TEST_F(growing_input, a_mail_read_past_the_limit_fails_before_the_editor_runs) {
  std::string opened = "From: Ana Sorel <ana@example.org>\nDate: Tue, 3 Mar 2026 10:00:00 +0100\n\n";
  opened += blank_lines(500);
  std::string whole = opened + blank_lines_past_limit(opened.size(), 50);
  write_file(dir.file("editor"), "#!/bin/sh\necho \"$1\" >>edited\nexit 3\n");
  chmod(dir.file("editor").c_str(), 0755);
  std::string mail = dir.file("mail");
  write_file(mail, opened);

  traced_run run = run_stopped_at_read(dir, {"--delete", "--editr", "mail"}, {"EDITOR=" + dir.file("editor")}, mail,
                                       growing_read, [&] { append_file(mail, whole.substr(opened.size())); });
  ASSERT_EQ(run.reads_seen, growing_read) << run.err;
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "could not read mail: File too large\n");
  // No design file "unknown", no temporary one, no editor run.
  EXPECT_EQ(directory_names(dir), (std::vector<std::string>{"editor", "mail", "run.err", "run.out"}));
  EXPECT_EQ(std::filesystem::file_size(mail), whole.size());
}

}  // namespace

// How many design files per second are read and completed, on one thread.
//
//   design_bench PATH...
//
// Every path is a design file or a directory whose regular files are design
// files. Each design is first completed once; one that fails prints its file
// and its message table and the program exits 1. Then reading and completing
// go round all files again and again, each time from the file, for at least
// two seconds; the last line is "designs per second: N".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "design/mech_design.h"

namespace {

namespace fs = std::filesystem;

constexpr double least_seconds = 2.0;

std::vector<std::string> design_files(int argc, char** argv) {
  std::vector<std::string> files;
  for (int a = 1; a < argc; ++a) {
    std::error_code error;
    if (fs::is_directory(argv[a], error)) {
      std::vector<std::string> found;
      for (const fs::directory_entry& entry : fs::directory_iterator(argv[a], error)) {
        if (entry.is_regular_file(error) && entry.path().filename() != "README.md") found.push_back(entry.path());
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(argv[a]);
    }
  }
  return files;
}

// Reads and completes one file: 1 when it completed; otherwise the reader's
// message or the completion's table is in `why`.
int read_and_complete(const std::string& file, std::string& why, int with_messages) {
  mech_design design;
  design.settings->reader_mode = 1;
  if (with_messages) {
    // Only a design that fails says something.
    design.settings->summary_lines = 0;
    design.settings->activate(channel_messages);
    design.settings->open_channels();
  }
  void* handle = nullptr;
  int status = 0;
  string2 message;
  int result = design.import_oldvok(&handle, file.c_str(), &status, &message);
  design_read_position = nullptr;
  if (result != 1) {
    why = message.text;
    return 0;
  }
  int completed = design.complete();
  design_read_position = nullptr;
  if (!completed) why = design.failure_table.text;
  return completed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files = design_files(argc, argv);
  if (files.empty()) {
    fputs("usage: design_bench PATH...\n", stderr);
    return 2;
  }
  // The first round reports failures through the design's handler as well
  // (standard error gets them and the summary lines); the check below names
  // the file. The timed rounds write nothing.
  for (const std::string& file : files) {
    std::string why;
    if (!read_and_complete(file, why, 1)) {
      printf("%s\n%s", file.c_str(), why.c_str());
      return 1;
    }
  }
  using clock = std::chrono::steady_clock;
  clock::time_point start = clock::now();
  long designs = 0;
  double seconds = 0;
  do {
    for (const std::string& file : files) {
      std::string why;
      read_and_complete(file, why, 0);
      ++designs;
    }
    seconds = std::chrono::duration<double>(clock::now() - start).count();
  } while (seconds < least_seconds);
  printf("designs per second: %.0f\n", designs / seconds);
  return 0;
}

/*
 * Gathers design files, reads and completes single designs, and measures how many files a given
 * function handles per second of processor time. The list from design_files can go straight to
 * best_of_rounds, which repeats time_rounds over it and combines the results. While a span runs,
 * standard error of the whole process points at a temporary file, so spans must not overlap.
 */
#include "bench/design_timing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "design/mech_design.h"

namespace fs = std::filesystem;

std::vector<std::string> design_files(int argc, char** argv) {
  std::vector<std::string> files;
  for (int a = 1; a < argc; ++a) {
    std::error_code error;
    if (fs::is_directory(argv[a], error)) {
      std::vector<std::string> found;
      for (const fs::directory_entry& entry : fs::directory_iterator(argv[a], error)) {
        if (entry.is_regular_file(error) && entry.path().filename() != "README.md") found.push_back(entry.path());
      }
      // Directory iteration has no set order; sorting each directory on its own keeps the
      // arguments in the order given.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      // A path that does not exist lands here too, so the failure shows when the file is read.
      files.push_back(argv[a]);
    }
  }
  return files;
}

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
  // The read position is a global that outlives the design, so it is cleared after the import and
  // again after the completion, before any return.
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

namespace {

long count_lines(FILE* file) {
  // Writes through the duplicated descriptor moved the shared file offset to the end, so counting
  // has to start over from the beginning.
  rewind(file);
  long lines = 0;
  for (int c; (c = fgetc(file)) != EOF;) lines += c == '\n';
  return lines;
}

// The processor time of this process (user and system): on a machine that
// others share, the wall clock would time their work as well.
double cpu_seconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

}  // namespace

timed_rounds time_rounds(const std::vector<std::string>& files, double seconds,
                         const std::function<void(const std::string&)>& one) {
  // Text buffered earlier must reach the real standard error, or it would be counted as a line of
  // the rounds.
  fflush(stderr);
  FILE* caught = tmpfile();
  int saved = dup(STDERR_FILENO);
  if (caught == nullptr || saved < 0 || dup2(fileno(caught), STDERR_FILENO) < 0) {
    perror("standard error to a file");
    exit(1);
  }
  double start = cpu_seconds();
  long designs = 0;
  double elapsed = 0;
  // The time is checked only after a whole round, so each file weighs the same and even zero
  // seconds gives one round.
  do {
    for (const std::string& file : files) {
      one(file);
      ++designs;
    }
    elapsed = cpu_seconds() - start;
  } while (elapsed < seconds);
  // Flushed before the descriptor is put back, so that the last lines still go to the temporary
  // file and are counted.
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  timed_rounds result;
  result.designs_per_second = designs / elapsed;
  result.error_lines = count_lines(caught);
  fclose(caught);
  return result;
}

timed_rounds best_of_rounds(const std::vector<std::string>& files, int spans, double seconds,
                            const std::function<void(const std::string&)>& one) {
  timed_rounds best;
  for (int span = 0; span < spans; ++span) {
    timed_rounds rounds = time_rounds(files, seconds, one);
    // Rates compete while lines add up: spans at 50, 60 and 55 designs a second with 3 lines each
    // give 60 and 9.
    if (rounds.designs_per_second > best.designs_per_second) {
      best.designs_per_second = rounds.designs_per_second;
    }
    best.error_lines += rounds.error_lines;
  }
  return best;
}

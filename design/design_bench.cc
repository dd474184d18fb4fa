// How many design files per second are read and completed, on one thread.
//
//   design_bench PATH...
//
// Every path is a design file or a directory whose regular files are design
// files. Each design is first completed once; one that fails prints its file
// and its message table and the program exits 1. Then reading and completing
// go round all files again and again, each time from the file, in twenty
// spans of at least 0.15 seconds of processor time each. The figures: the
// designs per second of the fastest span (on a shared machine the others'
// work slows a span down, even counted in processor time; a short span is
// more likely to meet a quiet moment), and the lines the timed rounds wrote
// to standard error (none are expected: they would be timed as well).

#include <cstdio>
#include <string>
#include <vector>

#include "bench/design_timing.h"

int main(int argc, char** argv) {
  std::vector<std::string> files = design_files(argc, argv);
  if (files.empty()) {
    fputs("usage: design_bench PATH...\n", stderr);
    return 2;
  }
  // The first round reports failures through the design's handler as well
  // (standard error gets them and the summary lines); the check below names
  // the file. The timed rounds open no message channel.
  for (const std::string& file : files) {
    std::string why;
    if (!read_and_complete(file, why, 1)) {
      printf("%s\n%s", file.c_str(), why.c_str());
      return 1;
    }
  }
  timed_rounds rounds = best_of_rounds(files, 20, 0.15, [](const std::string& file) {
    std::string why;
    read_and_complete(file, why, 0);
  });
  printf("designs per second: %.0f designs/s\n", rounds.designs_per_second);
  printf("standard error lines in timed rounds: %ld lines\n", rounds.error_lines);
  return 0;
}

#pragma once
// What the design benchmarks share: the design files named on their command
// line, the completion of one file, and rounds over the files timed on one
// thread.

#include <functional>
#include <string>
#include <vector>

// Every argument that is a design file, and every regular file (but a
// README.md) of an argument that is a directory, in name order.
std::vector<std::string> design_files(int argc, char** argv);

// Reads and completes one file: 1 when it completed; otherwise the reader's
// message or the completion's table is in `why`. With messages the design's
// message channel (standard error) is open, as in the print tool.
int read_and_complete(const std::string& file, std::string& why, int with_messages);

struct timed_rounds {
  double designs_per_second = 0;
  // Lines written to standard error during the timed rounds; standard error
  // goes to a file meanwhile, so that the figure is the same whether it is
  // a terminal, a pipe or a file.
  long error_lines = 0;
};

// Runs `one` on every file, round after round, for at least `seconds` of
// the process's processor time, which the figure is measured in.
timed_rounds time_rounds(const std::vector<std::string>& files, double seconds,
                         const std::function<void(const std::string&)>& one);

// time_rounds `spans` times over, each for at least `seconds`: the figure
// is the best span's, which other processes on the machine can only have
// made slower, and the lines are those of every span.
timed_rounds best_of_rounds(const std::vector<std::string>& files, int spans, double seconds,
                            const std::function<void(const std::string&)>& one);

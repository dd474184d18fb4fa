// How many design files per second voKprint's work turns into every output,
// on one thread, beside the designs per second of reading and completing
// alone (design_bench's figure) for the same files.
//
//   print_bench PATH...
//
// The paths are taken as design_bench takes them. The files are copied into
// a temporary directory, which is also the working directory, so that every
// output is a real file there: the readouts (plain with every section, HTML,
// PostScript, TeX), the record sheets, the block export, the mechlist,
// standard output and the design messages. The settings are those of
//   voKprint --print-readout=x,cost,combatvalue,tech,avail,bpv
//     --print-readout-html --print-readout-ps --print-readout-tex
//     --print-recordsheet-ps --print-voknew --print-list-mechlist FILE...
// and each design is read as voKprint reads a file named on its command
// line. Start-up is not timed: the rounds run in one process. Both figures
// are measured as design_bench measures its own: the fastest of twenty spans
// of at least 0.15 s of processor time.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/design_timing.h"
#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/staged_file.h"
#include "printtool/print_options.h"

namespace {

namespace fs = std::filesystem;

constexpr int spans = 20;
constexpr double span_seconds = 0.15;

const char* const every_output[] = {
    "readout=x,cost,combatvalue,tech,avail,bpv", "readout-html", "readout-ps", "readout-tex",
    "recordsheet-ps", "voknew", "list-mechlist",
};

void print_design(output_settings& settings, const std::string& file) {
  mech_design design(&settings);
  design.read_designs(file.c_str(), &mech_design::import_oldvok, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files = design_files(argc, argv);
  if (files.empty()) {
    fputs("usage: print_bench PATH...\n", stderr);
    return 2;
  }
  char directory[] = "/tmp/print_bench.XXXXXX";
  if (mkdtemp(directory) == nullptr) {
    perror("print_bench: temporary directory");
    return 1;
  }
  std::vector<std::string> copies;
  for (const std::string& file : files) {
    fs::path copy = fs::path(directory) / fs::path(file).filename();
    std::error_code error;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
    if (error) {
      fprintf(stderr, "print_bench: %s: %s\n", file.c_str(), error.message().c_str());
      return 1;
    }
    copies.push_back(copy);
  }

  // The figures go to the standard output the program was given; the
  // outputs that voKprint writes there go to a file like the others.
  fflush(stdout);
  FILE* figures = fdopen(dup(STDOUT_FILENO), "w");
  if (chdir(directory) != 0 || figures == nullptr || freopen("stdout.txt", "w", stdout) == nullptr) {
    perror("print_bench: working directory");
    return 1;
  }

  // Completion alone first, as design_bench measures it.
  for (const std::string& file : copies) {
    std::string why;
    if (!read_and_complete(file, why, 0)) {
      fprintf(figures, "%s\n%s", file.c_str(), why.c_str());
      return 1;
    }
  }
  timed_rounds completion = best_of_rounds(copies, spans, span_seconds, [](const std::string& file) {
    std::string why;
    read_and_complete(file, why, 0);
  });

  // The outputs are finished when the settings go (as when voKprint ends):
  // the mechlist and the plain readout, which gather every design, are
  // written then, before the directory is removed.
  timed_rounds printing;
  {
    output_settings settings;
    settings.activate(channel_messages);
    settings.active_mask = 1 << channel_messages;
    for (const char* option : every_output) {
      string2 refusal = select_print_option(settings, option);
      if (refusal.text[0] != '\0') {
        fprintf(figures, "print_bench: --print-%s: %s", option, refusal.text);
        return 1;
      }
      settings.open_channels();
    }
    printing = best_of_rounds(copies, spans, span_seconds,
                              [&settings](const std::string& file) { print_design(settings, file); });
  }
  // A run whose writes failed timed something else than voKprint's work.
  if (failed_output_count() > 0) {
    fprintf(figures, "print_bench: %d outputs could not be written\n", failed_output_count());
    return 1;
  }

  fprintf(figures, "designs per second with every output: %.0f designs/s\n", printing.designs_per_second);
  fprintf(figures, "designs per second completed alone (design_bench): %.0f designs/s\n",
          completion.designs_per_second);
  fprintf(figures, "share of the time in the outputs: %.0f %%\n",
          100.0 * (1.0 - printing.designs_per_second / completion.designs_per_second));
  fclose(figures);
  fclose(stdout);
  std::error_code error;
  fs::remove_all(directory, error);
  return 0;
}

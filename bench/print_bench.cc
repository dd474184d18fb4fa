// How many design files per second voKprint's work turns into every output,
// on one thread, beside the designs per second of reading and completing
// alone (design_bench's figure) for the same files.
//
//   print_bench PATH...
//
// The paths are taken as design_bench takes them. The files are copied into
// a temporary directory, which is the working directory while they are
// printed, so that every output is a real file there: the readouts (plain
// with every section, HTML, PostScript, TeX), the record sheets, the block
// export, the mechlist, standard output and the design messages. The settings are those of
//   voKprint --print-readout=x,cost,combatvalue,tech,avail,bpv
//     --print-readout-html --print-readout-ps --print-readout-tex
//     --print-recordsheet-ps --print-voknew --print-list-mechlist FILE...
// and each design is read as voKprint reads a file named on its command
// line. Start-up is not timed: the rounds run in one process. Every figure
// is measured as design_bench measures its own: the fastest of twenty spans
// of at least 0.15 s of processor time.
//
// The outputs are written twice over: once in /var/tmp, on disk, where the
// file system's work for them (none is synced; each is renamed over the last
// round's) is part of the figure; once in /dev/shm, in memory, where the
// figure is the print tool's own work. bench/voKprint_bench.sh times whole
// runs of the program beside these figures.

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Where the outputs of one measurement go.
struct destination {
  const char* parent;  // the temporary directory is made in it
  bool in_memory;      // what its file system must be
  std::string directory;
  std::vector<std::string> copies;  // of the design files, in the directory
};

bool memory_file_system(const char* path, bool& in_memory) {
  struct statfs status;
  if (statfs(path, &status) != 0) return false;
  in_memory = status.f_type == TMPFS_MAGIC || status.f_type == RAMFS_MAGIC;
  return true;
}

// A temporary directory under the destination's parent, holding a copy of
// every design file; false, with the reason on standard error, when the
// parent is not on the file system it must be on or the copy fails.
bool prepare(destination& place, const std::vector<std::string>& files) {
  bool in_memory = false;
  if (!memory_file_system(place.parent, in_memory)) {
    fprintf(stderr, "print_bench: %s: %s\n", place.parent, strerror(errno));
    return false;
  }
  if (in_memory != place.in_memory) {
    fprintf(stderr, "print_bench: %s is %s\n", place.parent,
            in_memory ? "in memory, not on disk" : "not in memory");
    return false;
  }
  // The process id in the name tells one run's directories from another's.
  std::string pattern =
      std::string(place.parent) + "/print_bench." + std::to_string(getpid()) + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    fprintf(stderr, "print_bench: temporary directory in %s: %s\n", place.parent, strerror(errno));
    return false;
  }
  place.directory = pattern;
  for (const std::string& file : files) {
    fs::path copy = fs::path(place.directory) / fs::path(file).filename();
    std::error_code error;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
    if (error) {
      fprintf(stderr, "print_bench: %s: %s\n", file.c_str(), error.message().c_str());
      return false;
    }
    place.copies.push_back(copy);
  }
  return true;
}

// Every output of the copies, written in their directory, which is the
// working directory meanwhile (standard output goes to a file there). The
// outputs are finished when the settings go (as when voKprint ends): the
// mechlist and the plain readout, which gather every design, are written
// then. False, with the reason in `figures`, when a setting is refused.
bool time_printing(const destination& place, FILE* figures, timed_rounds& printing) {
  if (chdir(place.directory.c_str()) != 0 || freopen("stdout.txt", "w", stdout) == nullptr) {
    fprintf(figures, "print_bench: %s: %s\n", place.directory.c_str(), strerror(errno));
    return false;
  }
  output_settings settings;
  settings.activate(channel_messages);
  settings.active_mask = 1 << channel_messages;
  for (const char* option : every_output) {
    string2 refusal = select_print_option(settings, option);
    if (refusal.text[0] != '\0') {
      fprintf(figures, "print_bench: --print-%s: %s", option, refusal.text);
      return false;
    }
    settings.open_channels();
  }
  printing = best_of_rounds(place.copies, spans, span_seconds,
                            [&settings](const std::string& file) { print_design(settings, file); });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files = design_files(argc, argv);
  if (files.empty()) {
    fputs("usage: print_bench PATH...\n", stderr);
    return 2;
  }
  destination disk{"/var/tmp", false, {}, {}};
  destination memory{"/dev/shm", true, {}, {}};
  auto remove_directories = [&] {
    std::error_code error;
    for (const destination* place : {&disk, &memory})
      if (!place->directory.empty()) fs::remove_all(place->directory, error);
  };
  if (!prepare(disk, files) || !prepare(memory, files)) {
    remove_directories();
    return 1;
  }

  // The figures go to the standard output the program was given; the
  // outputs that voKprint writes there go to a file like the others.
  fflush(stdout);
  FILE* figures = fdopen(dup(STDOUT_FILENO), "w");
  if (figures == nullptr) {
    perror("print_bench: standard output");
    remove_directories();
    return 1;
  }

  // Completion alone first, as design_bench measures it.
  for (const std::string& file : memory.copies) {
    std::string why;
    if (!read_and_complete(file, why, 0)) {
      fprintf(figures, "%s\n%s", file.c_str(), why.c_str());
      remove_directories();
      return 1;
    }
  }
  timed_rounds completion = best_of_rounds(memory.copies, spans, span_seconds, [](const std::string& file) {
    std::string why;
    read_and_complete(file, why, 0);
  });

  timed_rounds on_disk, in_memory;
  bool timed = time_printing(disk, figures, on_disk) && time_printing(memory, figures, in_memory);
  fclose(stdout);
  remove_directories();
  if (!timed) return 1;
  // A run whose writes failed timed something else than voKprint's work.
  if (failed_output_count() > 0) {
    fprintf(figures, "print_bench: %d outputs could not be written\n", failed_output_count());
    return 1;
  }

  fprintf(figures, "designs per second with every output, on disk: %.0f designs/s\n",
          on_disk.designs_per_second);
  fprintf(figures, "designs per second with every output, in memory: %.0f designs/s\n",
          in_memory.designs_per_second);
  fprintf(figures, "designs per second completed alone (design_bench): %.0f designs/s\n",
          completion.designs_per_second);
  fprintf(figures, "share of the time in the outputs, in memory: %.0f %%\n",
          100.0 * (1.0 - in_memory.designs_per_second / completion.designs_per_second));
  fclose(figures);
  return 0;
}

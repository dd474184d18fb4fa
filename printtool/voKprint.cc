// voKprint: the design database and print tool.

#include <csignal>

#include "design/vokbase.h"
#include "lib/standard_descriptors.h"
#include "printtool/print_main.h"

// The tool's design database, loaded before the command line is walked and
// written back by its destructor on every way out through exit: the normal
// end, an error report and an internal-error stop.
vokbase design_database("vokbase", 1);

int main(int argc, char** argv) {
  open_standard_descriptors();
  // The editor loop waits for the editor it starts, which a SIGCHLD
  // ignored by whoever started the tool would reap unseen.
  signal(SIGCHLD, SIG_DFL);
  print_main(argc, argv, design_database);
}

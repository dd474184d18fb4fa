#include "lib/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void open_standard_descriptors() {
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one wanted: those below it are open.
    int opened = open("/dev/null", wanted == 0 ? O_RDONLY : O_WRONLY);
    if (opened != wanted) _exit(127);
  }
}

namespace {
// Before the static initialisers of the other objects of the program,
// which may open files (the databases read at start-up).
__attribute__((constructor(101))) void open_before_static_initialisers() { open_standard_descriptors(); }
}  // namespace

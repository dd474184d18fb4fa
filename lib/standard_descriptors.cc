#include "lib/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Bit n: descriptor n was closed when the program started.
int closed_at_start_mask = 0;
}  // namespace

bool closed_at_start(int descriptor) {
  return descriptor >= 0 && descriptor <= 2 && (closed_at_start_mask & 1 << descriptor) != 0;
}

void open_standard_descriptors() {
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) != -1 || errno != EBADF) continue;
    closed_at_start_mask |= 1 << wanted;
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

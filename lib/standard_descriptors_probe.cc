// A program like the others: main opens the standard descriptors first,
// and an object of its own, made before main, opens a file and holds it
// (as the programs' databases read at start-up do). Its exit status says
// where that file ended up: 0 when it took none of descriptors 0, 1 and 2
// and each of them is open on something, 1 otherwise.

#include <fcntl.h>
#include <unistd.h>

#include "lib/standard_descriptors.h"

namespace {
const int held = open("/dev/null", O_RDONLY);
}  // namespace

int main() {
  open_standard_descriptors();
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) == -1) return 1;
  }
  return held > 2 ? 0 : 1;
}

/*
 * Asks the kernel through standard error, so redirecting standard output does not change the
 * answer.
 */
#include "lib/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

void terminal_size(int* columns, int* rows) {
  struct winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0) {
    *columns = size.ws_col;
    *rows = size.ws_row;
  } else {
    *columns = 80;
    *rows = -1;
  }
}

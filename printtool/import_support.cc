#include "printtool/import_support.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "design/fixed_text.h"
#include "lib/error_core.h"
#include "tables/direction_table.h"
#include "tables/location_table.h"

int import_lookup(import_code_check check, const char* code, string2& message) {
  string2 text(code);
  char* cursor = text.text;
  int index = -1;
  check(message, index, &cursor, "0");
  if (index >= 0) return index;
  return import_unknown(message, message);
}

int import_unknown(const string2& report, string2& message) {
  string2 text = report;
  error_hook(1, "%s", text.text);
  message = text;
  return -1;
}

int import_rear_mount(string2& message) { return import_lookup(direction_code::check, "rear", message); }

void import_part_settings(design_part& part, const char* overridden_rules) {
  part.arm_change[loc_la] = arm_dynamic;
  part.arm_change[loc_ra] = arm_dynamic;
  set_fixed_text(part.override_rules, overridden_rules);
}

FILE* import_open_regular(const char* file_name, long* size) {
  int fd = open(file_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<long>(status.st_size);
  return file;
}

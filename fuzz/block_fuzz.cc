// The block description language: one resource file parsed into a database
// of its own, every resource it completes registered and then listed, and
// the database destroyed with them.

#include "fuzz/fuzz_support.h"
#include "resource/parser.h"
#include "resource/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  const char* path = scratch_file(".land", data, size);
  resource_database database;
  database.load_file(string2(path));
  database.list_loaded();
  return 0;
}

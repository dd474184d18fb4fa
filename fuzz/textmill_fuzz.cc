// textmill's command files through the whole compiler: one file read into a
// database, packed, and written as the generated text table.

#include <set>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "textmill/command_file.h"
#include "textmill/text_database.h"

namespace {

// A file that names one hide prefix twice ends textmill through panic by
// design; such inputs are not run.
bool names_a_prefix_twice(const uint8_t* data, size_t size) {
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::set<std::string> prefixes;
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, 6, "hide: ") != 0) continue;
    std::string prefix = line.substr(6);
    size_t end = prefix.find_last_not_of("\r\n\t ");
    prefix = end == std::string::npos ? "" : prefix.substr(0, end + 1);
    if (prefix.empty() || prefix.back() != '_') prefix += '_';
    if (!prefixes.insert(prefix).second) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  install_returning_hook();
  if (names_a_prefix_twice(data, size)) return 0;
  const char* path = scratch_file(".texts", data, size);
  enter_scratch_directory();
  text_database database;
  if (read_command_file(database, path)) database.write_tables("text_table", 0, "multi_language_text.h");
  return 0;
}

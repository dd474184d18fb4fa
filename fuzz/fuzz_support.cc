#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "lib/error_core.h"

namespace {

void returning_hook(int, const char*, ...) {}

}  // namespace

void install_returning_hook() { error_hook = returning_hook; }

const char* scratch_file(const char* suffix, const uint8_t* data, size_t size) {
  static std::string path;
  if (path.empty()) {
    const char* dir = getenv("TMPDIR");
    path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/voK-fuzz-" +
           std::to_string(static_cast<long>(getpid())) + suffix;
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
  return path.c_str();
}

std::string as_text(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return text.substr(0, text.find('\0'));
}

#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "lib/error_core.h"

namespace {

void returning_hook(int, const char*, ...) {}

std::string scratch_path;
std::string scratch_dir;

// What a run leaves in the temporary directory goes when the process ends.
void remove_scratch() {
  std::error_code ignored;
  if (!scratch_path.empty()) std::filesystem::remove(scratch_path, ignored);
  if (!scratch_dir.empty()) std::filesystem::remove_all(scratch_dir, ignored);
}

// Files in memory where the machine has a tmpfs: the targets that write
// outputs write them for every input.
std::string temporary_directory() {
  const char* dir = getenv("TMPDIR");
  if (dir != nullptr && *dir != '\0') return dir;
  return access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
}

}  // namespace

void install_returning_hook() { error_hook = returning_hook; }

const char* scratch_file(const char* suffix, const uint8_t* data, size_t size) {
  if (scratch_path.empty()) {
    scratch_path = temporary_directory() + "/voK-fuzz-" + std::to_string(static_cast<long>(getpid())) + suffix;
    atexit(remove_scratch);
  }
  FILE* file = fopen(scratch_path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
  return scratch_path.c_str();
}

void enter_scratch_directory() {
  if (scratch_dir.empty()) {
    std::string pattern = temporary_directory() + "/voK-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    scratch_dir = pattern;
    atexit(remove_scratch);
  }
  if (chdir(scratch_dir.c_str()) != 0) abort();
}

std::string as_text(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  return text.substr(0, text.find('\0'));
}

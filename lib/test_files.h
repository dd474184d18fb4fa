#pragma once
// Test support shared by every test binary: a scratch directory that is
// removed with everything in it, whole-file reads and writes, and the count
// of the process's open descriptors.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class temp_dir {
public:
  explicit temp_dir(const char *prefix = "vok") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~temp_dir() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  temp_dir(const temp_dir &) = delete;
  temp_dir &operator=(const temp_dir &) = delete;

  std::string file(const std::string &name) const { return path + "/" + name; }

  std::string path;  // empty when the directory could not be made
};

inline std::string read_file(const std::string &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void write_file(const std::string &name, const std::string &content) {
  std::ofstream(name, std::ios::binary) << content;
}

// Until the file system's clock has ticked past a change time (a file's,
// in nanoseconds): whatever is done to that file from then on gives it a
// change time of its own, however coarse the clock. The scratch file
// `tick` is written until its own change time tells.
inline void wait_past_change_time(const std::string &tick, long long changed_ns) {
  for (int ticks = 1;; ++ticks) {
    write_file(tick, std::to_string(ticks));
    struct stat status;
    if (stat(tick.c_str(), &status) != 0) return;
    if (static_cast<long long>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec != changed_ns) return;
  }
}

// The descriptors this process has open, to see that none is left behind.
inline int open_descriptor_count() {
  int count = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

#include "printtool/mechlist_read_back.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/design_error.h"
#include "tables/code_table.h"

namespace {

// A line as the importer reads it: codes and names without regard to case.
// The order of the armament words stays: a mark such as the torso flip
// goes to the weapon it follows only where the importer keeps that order.
bool reads_as(const std::string& a, const std::string& b) { return equal_ignoring_case(a.c_str(), b.c_str()); }

// The name column of a line: what the message names it by.
std::string name_of(const std::string& line) {
  std::string name = line.substr(std::min<std::size_t>(line.size(), 5), 17);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The lines in a file of their own that lives in memory only: nothing is
// left on disk, whatever ends the run, and no directory needs to be
// writable. The importer reads it by the name of its descriptor.
class list_file {
 public:
  explicit list_file(const std::vector<std::string>& lines) {
    descriptor_ = memfd_create("mechlist", MFD_CLOEXEC);
    if (descriptor_ < 0) {
      error_ = strerror(errno);
      return;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    for (std::size_t written = 0; written < text.size();) {
      ssize_t put = write(descriptor_, text.data() + written, text.size() - written);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error_ = strerror(errno);
        return;
      }
      written += static_cast<std::size_t>(put);
    }
    // The name leads to the descriptor only where the process file system
    // is mounted, and opening it takes a descriptor more.
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    int again = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (again < 0) {
      error_ = path_ + ": " + strerror(errno);
      return;
    }
    close(again);
  }
  ~list_file() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  list_file(const list_file&) = delete;
  list_file& operator=(const list_file&) = delete;

  const char* path() const { return path_.c_str(); }
  const std::string& error() const { return error_; }

 private:
  int descriptor_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace

std::string mechlist_read_back(const std::vector<std::string>& lines, std::string& not_read) {
  not_read.clear();
  if (lines.empty()) return std::string();
  for (const std::string& line : lines) {
    if (line.empty()) return "mechlist: a configuration of " + name_of(lines[0]) + " has no design line\n";
  }
  list_file list(lines);
  if (!list.error().empty()) {
    not_read = list.error();
    return std::string();
  }

  // The importer reports on the design it reads; the run's own design is
  // done and is reported on again after this one.
  source_line* position = design_read_position;
  std::vector<std::string> again;
  std::string failed;
  {
    output_settings settings;
    settings.reader_mode = mode_keep_name;
    settings.kept_mechlist_lines = &again;
    mech_design back(&settings);
    void* handle = nullptr;
    for (;;) {
      int status = 0;
      string2 message;
      // A read that stops leaves the file with the importer, which closes
      // it as it opens its next.
      if (back.import_mechlist(&handle, list.path(), &status, &message) == 0) break;
      if (message.text[0] != '\0') {
        failed = message.text;
        break;
      }
      // A design of the list stands alone: it links to no other.
      back.link_state = link_complete;
      string2 refused = back.check(&settings);
      if (refused.text[0] != '\0') {
        failed = refused.text;
        break;
      }
    }
  }
  design_read_position = position;

  auto told_line = [&](std::size_t l, const std::string& what) {
    return "mechlist: the line of " + name_of(lines[l]) + " " + what + "\n  written:   " + lines[l] + "\n";
  };
  if (!failed.empty()) {
    // The designs before it were each written again, a line per configuration.
    if (failed.back() != '\n') failed += '\n';
    return told_line(std::min(again.size(), lines.size() - 1), "reads back as no design:") + failed;
  }
  std::string told;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string* back = l < again.size() ? &again[l] : nullptr;
    if (back != nullptr && reads_as(*back, lines[l])) continue;
    told += told_line(l, "reads back as another design:") +
            "  read back: " + (back != nullptr ? *back : std::string("(nothing)")) + "\n";
  }
  for (std::size_t l = lines.size(); l < again.size(); ++l) {
    told += "mechlist: the lines read back give one more: " + again[l] + "\n";
  }
  return told;
}

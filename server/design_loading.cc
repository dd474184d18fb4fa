#include "server/design_loading.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "design/fixed_text.h"
#include "design/mech_design.h"

namespace {

// A plain file name: not empty, no "/", not "." or "..".
bool plain_file_name(const char* name) {
  if (*name == '\0' || strchr(name, '/') != nullptr) return false;
  return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool regular_file(const string2& path) {
  struct stat status;
  return stat(path.text, &status) == 0 && S_ISREG(status.st_mode);
}

// Reader and completion messages go into an anonymous memory file; any
// byte written there means the design is not fit for the game. Reports
// return instead of ending the process.
class silent_messages {
 public:
  explicit silent_messages(output_settings& settings) : fd_(memfd_create("design-messages", 0)) {
    if (fd_ == -1) return;
    output_channel& messages = settings.channels[channel_messages];
    string2 path = string2().form("/proc/self/fd/%d", fd_);
    set_fixed_text(messages.pattern, path.text);
    messages.format = mfile_plain;
    settings.activate(channel_messages);
    settings.reader_mode = report_and_go_on;
  }
  ~silent_messages() {
    if (fd_ != -1) close(fd_);
  }
  silent_messages(const silent_messages&) = delete;
  silent_messages& operator=(const silent_messages&) = delete;

  bool usable() const { return fd_ != -1; }
  // Whether anything was reported; the writer must have been flushed.
  bool anything_said(output_settings& settings) const {
    mfile* writer = settings.channels[channel_messages].writer;
    if (writer != nullptr) fflush(writer->stream());
    struct stat status;
    return fstat(fd_, &status) != 0 || status.st_size != 0;
  }

 private:
  // Reader mode in which a report returns to the reader.
  static constexpr int report_and_go_on = 1;
  int fd_;
};

}  // namespace

string2 design_path_of(const string2& name) {
  const char* text = name.text;
  if (strncmp(text, "./", 2) == 0) return plain_file_name(text + 2) ? name : string2();
  if (!plain_file_name(text)) return string2();
  return string2(design_directory) + name;
}

bool load_design_by_name(const string2& name, design_config& config) {
  string2 path = design_path_of(name);
  if (path.at(0) == '\0' || !regular_file(path)) return false;

  output_settings settings;
  silent_messages messages(settings);
  if (!messages.usable()) return false;
  mech_design design(&settings);
  string2 misnamed;
  int read = design.read_designs(path.text, &mech_design::import_oldvok, &misnamed);
  if (!read || messages.anything_said(settings) || misnamed.at(0) != '\0' || design.configs.count != 1) return false;
  config = design.configs[0];
  return true;
}

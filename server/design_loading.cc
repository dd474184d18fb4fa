#include "server/design_loading.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <string>

#include "design/mech_design.h"
#include "game/output.h"
#include "tables/design_table.h"
#include "texts/multi_language_text.h"
#include "unitrules/hit_location.h"
#include "unitrules/unit_locations.h"

namespace {

// A plain file name: not empty, no "/", not "." or "..".
bool plain_file_name(const char* name) {
  if (*name == '\0' || strchr(name, '/') != nullptr) return false;
  return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

// Outside text with its control characters made visible, as one line.
string2 visible(const std::string& text) {
  string2 shown;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      shown.append_form("\\x%02x", c);
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Everything written to the file so far.
std::string contents_of(int fd) {
  std::string text;
  char buffer[4096];
  off_t at = 0;
  ssize_t got;
  while ((got = pread(fd, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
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
    messages.descriptor = fd_;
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
  // What was reported, its lines joined into one, "" when nothing was; the
  // writer is flushed first.
  string2 as_one_line(output_settings& settings) const {
    mfile* writer = settings.channels[channel_messages].writer;
    if (writer != nullptr) fflush(writer->stream());
    std::string said = contents_of(fd_), joined;
    size_t start = 0;
    while (start < said.size()) {
      size_t end = said.find('\n', start);
      if (end == std::string::npos) end = said.size();
      std::string line = said.substr(start, end - start);
      size_t first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
      if (first != std::string::npos) {
        if (!joined.empty()) joined += ' ';
        joined += line.substr(first, last - first + 1);
      }
      start = end + 1;
    }
    return visible(joined);
  }

 private:
  // Reader mode in which a report returns to the reader.
  static constexpr int report_and_go_on = 1;
  int fd_;
};

// Reading and completing a design prints its notes and summary lines on
// standard error, which is the server's log: while it lasts they are caught
// and written to the log afterwards, line by line in its form.
class standard_error_to_log {
 public:
  standard_error_to_log() : file_(memfd_create("design-notes", 0)) {
    fflush(stderr);
    if (file_ == -1) return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ != -1 && dup2(file_, STDERR_FILENO) == -1) {
      close(saved_);
      saved_ = -1;
    }
  }
  ~standard_error_to_log() {
    if (saved_ != -1) {
      fflush(stderr);
      dup2(saved_, STDERR_FILENO);
      close(saved_);
      std::string caught = contents_of(file_);
      size_t start = 0;
      while (start < caught.size()) {
        size_t end = caught.find('\n', start);
        if (end == std::string::npos) end = caught.size();
        if (end > start) log_text(visible(caught.substr(start, end - start)));
        start = end + 1;
      }
    }
    if (file_ != -1) close(file_);
  }
  standard_error_to_log(const standard_error_to_log&) = delete;
  standard_error_to_log& operator=(const standard_error_to_log&) = delete;

 private:
  int file_;
  int saved_ = -1;
};

// "a" or "an" and the name.
string2 with_article(const char* name) {
  bool vowel = name[0] != '\0' && strchr("aeiou", name[0]) != nullptr;
  return string2(vowel ? "an " : "a ") + name;
}

// Why a completed design cannot play, "" when it can: every hit is rolled
// on the hit tables of the design type, and a unit of a type without them
// could never be damaged.
string2 unplayable_type(const design_config& config) {
  const design_row* design = design_row_of(config);
  if (design == nullptr) return "the design has no known type";
  if (has_hit_texts(*design)) return string2();
  string2 with_tables;
  int count = 0;
  for (const design_row& row : design_table) {
    if (!has_hit_texts(row)) continue;
    if (count++ > 0) with_tables += ", ";
    with_tables += row.name;
  }
  return with_article(text_of(design->text)) + " cannot take part in the game: only the design type" +
         (count == 1 ? " " : "s ") + with_tables + (count == 1 ? " has" : " have") + " hit tables";
}

bool refuse(string2* reason, const string2& text) {
  if (reason != nullptr) *reason = text;
  return false;
}

}  // namespace

string2 design_path_of(const string2& name) {
  const char* text = name.text;
  if (strncmp(text, "./", 2) == 0) return plain_file_name(text + 2) ? name : string2();
  if (!plain_file_name(text)) return string2();
  return string2(design_directory) + name;
}

bool load_design_by_name(const string2& name, design_config& config, string2* reason) {
  string2 path = design_path_of(name);
  if (path.at(0) == '\0') {
    return refuse(reason, "a design is named by its file name in the design directory, or by \"./\" and a file name");
  }
  if (!regular_file(path)) return refuse(reason, string2("there is no design file \"") + visible(name.text) + "\"");

  output_settings settings;
  silent_messages messages(settings);
  if (!messages.usable()) return refuse(reason, "designs cannot be read just now");
  mech_design design(&settings);
  string2 misnamed;
  int read = 0;
  {
    standard_error_to_log notes;
    read = design.read_designs(path.text, &mech_design::import_oldvok, &misnamed);
  }
  string2 said = messages.as_one_line(settings);
  if (said.at(0) != '\0') return refuse(reason, said);
  if (!read) return refuse(reason, "the file holds no design");
  if (misnamed.at(0) != '\0') return refuse(reason, string2("the file is not named for its design ") + visible(misnamed.text));
  // A design the game cannot play is refused for that, whatever else it is.
  for (int c = 0; c < design.configs.count; ++c) {
    string2 unplayable = unplayable_type(design.configs[c]);
    if (unplayable.at(0) != '\0') return refuse(reason, unplayable);
  }
  if (design.configs.count != 1) {
    return refuse(reason, string2().form("the design has %d configurations, a mech has exactly one", design.configs.count));
  }
  config = design.configs[0];
  return true;
}

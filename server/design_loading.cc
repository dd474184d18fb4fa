#include "server/design_loading.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

#include "design/mech_design.h"
#include "game/output.h"
#include "lib/error_core.h"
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

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines joined into one, each without its outer blanks, empty ones left
// out, control characters shown.
string2 one_line(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    size_t first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
    if (first == std::string::npos) continue;
    if (!joined.empty()) joined += ' ';
    joined += line.substr(first, last - first + 1);
  }
  return visible(joined);
}

// The heading of a message about one line of the design file: its line
// number, or -1 for any other line. The file's name is not compared, so
// that however the heading wrote it, the file's line after it is known.
int heading_line_number(const std::string& line) {
  static const std::string before = "an error occured in line ";
  if (line.compare(0, before.size(), before) != 0) return -1;
  size_t digits = before.size(), end = digits;
  while (end < line.size() && end - digits < 9 && line[end] >= '0' && line[end] <= '9') ++end;
  if (end == digits || line.compare(end, 5, " of \"") != 0) return -1;
  if (line.size() < end + 7 || line.compare(line.size() - 2, 2, "\":") != 0) return -1;
  return atoi(line.c_str() + digits);
}

// Whether the line is the heading of a message about the whole design file.
bool file_heading(const std::string& line) {
  static const std::string before = "an error occured in \"";
  return line.size() >= before.size() + 2 && line.compare(0, before.size(), before) == 0 &&
         line.compare(line.size() - 2, 2, "\":") == 0;
}

// The message with what it quotes of the file's line left out: a quoted
// text that is part of the line, and the line itself (unless it is very
// short) wherever it stands.
std::string without_quotes_of(std::string message, const std::string& file_line) {
  size_t first = file_line.find_first_not_of(" \t"), last = file_line.find_last_not_of(" \t");
  // A line of a few characters is no text of the file that could be told
  // apart from the message's own words.
  if (first != std::string::npos && last - first + 1 >= 4) {
    std::string trimmed = file_line.substr(first, last - first + 1);
    for (size_t at; (at = message.find(trimmed)) != std::string::npos;) message.replace(at, trimmed.size(), "...");
  }
  std::string shown;
  size_t at = 0;
  for (;;) {
    size_t open = message.find('"', at);
    size_t close = open == std::string::npos ? open : message.find('"', open + 1);
    if (close == std::string::npos) break;
    std::string quoted = message.substr(open + 1, close - open - 1);
    bool from_line = !quoted.empty() && quoted != "..." && file_line.find(quoted) != std::string::npos;
    shown += message.substr(at, open - at) + "\"" + (from_line ? "..." : quoted) + "\"";
    at = close + 1;
  }
  return shown + message.substr(at);
}

// What the player who named the design is told of the reports: each one's
// line number and reason, the design named as the player named it, and
// nothing of the file's lines. The log has them whole.
string2 for_the_player(const std::vector<std::string>& lines, const char* name) {
  std::vector<std::string> told;
  std::string file_line;
  bool about_a_line = false;
  const std::string named = std::string("\"") + visible(name).text + "\":";
  for (size_t i = 0; i < lines.size(); ++i) {
    int number = heading_line_number(lines[i]);
    if (number >= 0) {
      told.push_back("an error occured in line " + std::to_string(number) + " of " + named);
      file_line = i + 1 < lines.size() ? lines[++i] : std::string();
      about_a_line = true;
    } else if (file_heading(lines[i])) {
      told.push_back("an error occured in " + named);
      about_a_line = false;
    } else {
      told.push_back(about_a_line ? without_quotes_of(lines[i], file_line) : lines[i]);
    }
  }
  return one_line(told);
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
  // What was reported, "" when nothing was; the writer is flushed first.
  std::string said(output_settings& settings) const {
    mfile* writer = settings.channels[channel_messages].writer;
    if (writer != nullptr) fflush(writer->stream());
    return contents_of(fd_);
  }

 private:
  // Reader mode in which a report returns to the reader.
  static constexpr int report_and_go_on = 1;
  int fd_;
};

// Reading and completing a design prints its notes and summary lines on
// standard error, which is the server's log: while it lasts they are caught
// and written to the log afterwards, line by line in its form, with their
// control characters shown.
// A report that ends the program meanwhile (memory running out) goes to the
// log itself: what is caught is lost with the process.
class standard_error_to_log {
 public:
  standard_error_to_log() {
    fflush(stderr);
    caught_ = open_memstream(&text_, &length_);
    if (caught_ == nullptr) return;
    saved_ = stderr;
    stderr = caught_;
    saved_hook_ = error_hook;
    error_hook = report_to_the_log;
    catching_ = this;
  }
  ~standard_error_to_log() {
    if (caught_ == nullptr) return;
    catching_ = nullptr;
    error_hook = saved_hook_;
    stderr = saved_;
    fclose(caught_);
    std::string caught(text_, length_);
    free(text_);
    size_t start = 0;
    while (start < caught.size()) {
      size_t end = caught.find('\n', start);
      if (end == std::string::npos) end = caught.size();
      if (end > start) log_text(visible(caught.substr(start, end - start)));
      start = end + 1;
    }
  }
  standard_error_to_log(const standard_error_to_log&) = delete;
  standard_error_to_log& operator=(const standard_error_to_log&) = delete;

 private:
  // The report is made whole in room of its own (the program may be out of
  // memory) and handed on with the log back in place.
  static void report_to_the_log(int level, const char* format, ...) {
    standard_error_to_log& self = *catching_;
    stderr = self.saved_;
    error_hook = self.saved_hook_;
    char text[2048] = "";
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    error_hook(level, "%s", text);
  }

  static inline standard_error_to_log* catching_ = nullptr;
  error_hook_function saved_hook_ = nullptr;
  FILE* caught_ = nullptr;
  FILE* saved_ = nullptr;
  char* text_ = nullptr;
  size_t length_ = 0;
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
  // "./" before the name names the same file: designs are read from the
  // design directory only, never from the server's working directory.
  const char* file = strncmp(name.text, "./", 2) == 0 ? name.text + 2 : name.text;
  if (!plain_file_name(file)) return string2();
  return string2(design_directory) + file;
}

bool load_design_by_name(const string2& name, design_config& config, string2* reason) {
  string2 path = design_path_of(name);
  if (path.at(0) == '\0') {
    return refuse(reason, "a design is named by its file name in the design directory");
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
  std::string said = messages.said(settings);
  if (said.find_first_not_of(" \t\n") != std::string::npos) {
    std::vector<std::string> lines = lines_of(said);
    log_text(string2("design \"") + visible(name.text) + "\" refused: " + one_line(lines));
    return refuse(reason, for_the_player(lines, name.text));
  }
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

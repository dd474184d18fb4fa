#include "server/design_loading.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design/mech_design.h"
#include "design/oldvok_reader.h"
#include "game/output.h"
#include "lib/design_error.h"
#include "lib/error_core.h"
#include "lib/input_file.h"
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

// The program's own words of a report's format: every conversion (where
// the report quotes the file, its names or its numbers) shown as "...",
// line ends as blanks. Empty when nothing but conversions is left.
std::string own_words(const char* format) {
  std::string words;
  bool letters = false;
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c == '%' && c[1] == '%') {
      words += *++c;
    } else if (*c == '%') {
      // Flags, width, precision and length, up to the conversion letter.
      while (c[1] != '\0' && strchr("diouxXeEfFgGaAcspn", c[1]) == nullptr) ++c;
      if (c[1] != '\0') ++c;
      words += "...";
    } else if (*c == '\n' || *c == '\r' || *c == '\t') {
      if (!words.empty() && words.back() != ' ') words += ' ';
    } else {
      letters = letters || isalpha(static_cast<unsigned char>(*c));
      words += *c;
    }
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return letters ? words : std::string();
}

// The key a line of the design file begins with, as the reader's own table
// names it; empty when it begins with none.
std::string key_of(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  for (const oldvok_keys* keys : {&oldvok_base_keys, &oldvok_part_keys}) {
    for (int k = 0; k < keys->count; ++k) {
      const char* key = keys->keys[k].key;
      size_t length = strlen(key);
      if (strncasecmp(line, key, length) != 0) continue;
      if (length > 0 && key[length - 1] == '=') --length;
      return std::string(key, length);
    }
  }
  return std::string();
}

// Why a report was made, in the program's words and the names of the
// reader's own keys, never in the file's text.
std::string reason_of(const design_report_summary& report) {
  std::string why = own_words(report.format);
  if (!why.empty()) return why;
  if (report.heading != heading_at_line) return "the design is not valid";
  const char* line = report.line;
  while (*line == ' ' || *line == '\t') ++line;
  std::string key = key_of(line);
  if (!key.empty()) return "the \"" + key + "\" statement is not valid";
  if (*line == '[') return "the configuration heading is not valid";
  return "the line is no statement of the design format";
}

// The reports of the design being loaded, as they come: where each is and why.
struct report_told {
  design_error_heading heading;
  int line_number;
  std::string why;
};
std::vector<report_told> reports_seen;

void note_report(const design_report_summary& report) {
  reports_seen.push_back({report.heading, report.line_number, reason_of(report)});
}

// Collects the reports while it lasts.
class report_summaries {
 public:
  report_summaries() {
    reports_seen.clear();
    design_report_observer = note_report;
  }
  ~report_summaries() { design_report_observer = nullptr; }
  report_summaries(const report_summaries&) = delete;
  report_summaries& operator=(const report_summaries&) = delete;
};

// What the player who named the design is told of the reports: where each
// is (its line number) and why, the design named as the player named it.
string2 for_the_player(const char* name) {
  const std::string named = std::string("\"") + visible(name).text + "\"";
  if (reports_seen.empty()) return visible("an error occured in " + named + ": the design is not valid");
  std::string told;
  for (const report_told& report : reports_seen) {
    if (!told.empty()) told += ' ';
    if (report.heading == heading_at_line) {
      told += "an error occured in line " + std::to_string(report.line_number) + " of " + named + ": ";
    } else if (report.heading == heading_in_file) {
      told += "an error occured in " + named + ": ";
    }
    told += report.why;
  }
  return visible(told);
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

// What reading and completing a design file gave, its configuration aside.
struct design_read {
  bool loaded = false;
  string2 reason;  // when not loaded
  // False when the reason lies in the server's state, not in the file: the
  // next read may do better.
  bool lasting = true;
};

design_read refused_read(const string2& reason, bool lasting = true) {
  design_read read;
  read.reason = reason;
  read.lasting = lasting;
  return read;
}

// A read kept for later loads of the same name.
struct kept_read {
  design_read read;
  design_config config;  // when loaded
};

// The reads of the designs_read_once that lasts, by the name the design
// was given; null when none lasts.
std::map<std::string, kept_read>* reads_kept = nullptr;

// Reads and completes the design file at path, which the player named name;
// its configuration goes to config when it loads.
design_read read_design(const string2& name, const string2& path, design_config& config) {
  output_settings settings;
  silent_messages messages(settings);
  if (!messages.usable()) return refused_read("designs cannot be read just now", false);
  mech_design design(&settings);
  string2 misnamed;
  int read = 0;
  {
    standard_error_to_log notes;
    report_summaries summaries;
    read = design.read_designs(path.text, &mech_design::import_oldvok, &misnamed);
  }
  std::string said = messages.said(settings);
  if (said.find_first_not_of(" \t\n") != std::string::npos) {
    std::vector<std::string> lines = lines_of(said);
    log_text(string2("design \"") + visible(name.text) + "\" refused: " + one_line(lines));
    return refused_read(for_the_player(name.text));
  }
  if (!read) return refused_read("the file holds no design");
  if (misnamed.at(0) != '\0') {
    // The name comes from the design's own names, the file's text: the log
    // has it, the player is told what is wrong.
    log_text(string2("design \"") + visible(name.text) + "\" refused: its names give the file name " +
             visible(misnamed.text));
    return refused_read("the file is not named as the design's names give");
  }
  // A design the game cannot play is refused for that, whatever else it is.
  for (int c = 0; c < design.configs.count; ++c) {
    string2 unplayable = unplayable_type(design.configs[c]);
    if (unplayable.at(0) != '\0') return refused_read(unplayable);
  }
  if (design.configs.count != 1) {
    return refused_read(
        string2().form("the design has %d configurations, a mech has exactly one", design.configs.count));
  }
  config = design.configs[0];
  design_read loaded;
  loaded.loaded = true;
  return loaded;
}

}  // namespace

string2 design_path_of(const string2& name) {
  // "./" before the name names the same file: designs are read from the
  // design directory only, never from the server's working directory.
  const char* file = strncmp(name.text, "./", 2) == 0 ? name.text + 2 : name.text;
  if (!plain_file_name(file)) return string2();
  return string2(design_directory) + file;
}

struct designs_read_once::reads {
  std::map<std::string, kept_read> by_name;
};

designs_read_once::designs_read_once() {
  if (reads_kept != nullptr) return;
  reads_ = std::make_unique<reads>();
  reads_kept = &reads_->by_name;
}

designs_read_once::~designs_read_once() {
  if (reads_ != nullptr && reads_kept == &reads_->by_name) reads_kept = nullptr;
}

namespace {

// Finds the design file of the name, and reads and completes it.
design_read open_and_read_design(const string2& name, design_config& config) {
  string2 path = design_path_of(name);
  if (path.at(0) == '\0') return refused_read("a design is named by its file name in the design directory");
  {
    // What is in the design directory besides its design files is none of
    // the player's business: the log says what the file is, the player
    // only that it cannot be read.
    input_file opened;
    if (!opened.open(path.text, text_file_limit)) {
      if (opened.missing()) return refused_read(string2("there is no design file \"") + visible(name.text) + "\"");
      log_text(string2("design \"") + visible(name.text) + "\" refused: " + visible(opened.refusal().text));
      return refused_read(string2("the design file \"") + visible(name.text) + "\" cannot be read");
    }
  }
  return read_design(name, path, config);
}

// Loads the design as load_design_by_name does; its configuration goes to
// config unless that is null.
bool load_design(const string2& name, design_config* config, string2* reason) {
  // A name kept in this run was looked for before; nothing but the run has
  // run since.
  if (reads_kept != nullptr) {
    auto kept = reads_kept->find(name.text);
    if (kept != reads_kept->end()) {
      if (!kept->second.read.loaded) return refuse(reason, kept->second.read.reason);
      if (config != nullptr) *config = kept->second.config;
      return true;
    }
  }
  design_config unwanted;
  design_config& into = config != nullptr ? *config : unwanted;
  design_read read = open_and_read_design(name, into);
  // Kept whatever refused it, a file that is not there as much as one
  // that does not complete: a script naming a missing design on every line
  // looks for it once. The kept reads grow at most with the script's lines.
  if (reads_kept != nullptr && read.lasting) {
    kept_read& kept = (*reads_kept)[name.text];
    kept.read = read;
    if (read.loaded) kept.config = into;
  }
  if (!read.loaded) return refuse(reason, read.reason);
  return true;
}

}  // namespace

bool load_design_by_name(const string2& name, design_config& config, string2* reason) {
  return load_design(name, &config, reason);
}

bool design_loads(const string2& name, string2* reason) { return load_design(name, nullptr, reason); }

#include "printtool/mechlist_read_back.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/design_error.h"

namespace {

// Where the armament words begin; the columns before them are fixed.
constexpr std::size_t words_column = 90;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// A line as the importer reads it: codes and names without regard to case,
// and the armament as the words it holds in any order (the importer moves
// the items all configurations share to the base, which writes them first).
std::string reading_of(const std::string& line) {
  std::string text = lower(line);
  std::string columns = text.substr(0, std::min(text.size(), words_column));
  std::vector<std::string> words;
  std::size_t at = columns.size();
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  std::sort(words.begin(), words.end());
  for (const std::string& word : words) columns += " " + word;
  return columns;
}

// The name column of a line: what the message names it by.
std::string name_of(const std::string& line) {
  std::string name = line.substr(std::min<std::size_t>(line.size(), 5), 17);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// The lines in a file of their own, removed when done.
class list_file {
 public:
  explicit list_file(const std::vector<std::string>& lines) {
    const char* directory = getenv("TMPDIR");
    path_ = std::string(directory != nullptr && directory[0] != '\0' ? directory : "/tmp") + "/mechlist-XXXXXX";
    int descriptor = mkstemp(path_.data());
    if (descriptor < 0) {
      error_ = strerror(errno);
      path_.clear();
      return;
    }
    FILE* file = fdopen(descriptor, "w");
    if (file == nullptr) {
      error_ = strerror(errno);
      close(descriptor);
      return;
    }
    for (const std::string& line : lines) fprintf(file, "%s\n", line.c_str());
    if (ferror(file) != 0) error_ = "could not be written";
    if (fclose(file) != 0 && error_.empty()) error_ = strerror(errno);
  }
  ~list_file() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  list_file(const list_file&) = delete;
  list_file& operator=(const list_file&) = delete;

  const char* path() const { return path_.c_str(); }
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

}  // namespace

std::string mechlist_read_back(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.empty()) return "a configuration has no design line\n";
  }
  list_file list(lines);
  if (!list.error().empty()) return "the lines could not be read back: " + list.error() + "\n";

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
        failed = std::string("reads back as no design: ") + message.text;
        break;
      }
      // A design of the list stands alone: it links to no other.
      back.link_state = link_complete;
      string2 refused = back.check(&settings);
      if (refused.text[0] != '\0') {
        failed = std::string("reads back as no design: ") + refused.text;
        break;
      }
    }
  }
  design_read_position = position;

  std::string told;
  if (!failed.empty()) {
    if (failed.back() != '\n') failed += '\n';
    return "mechlist: the line of " + name_of(lines[0]) + " " + failed;
  }
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string* back = l < again.size() ? &again[l] : nullptr;
    if (back != nullptr && reading_of(*back) == reading_of(lines[l])) continue;
    told += "mechlist: the line of " + name_of(lines[l]) + " reads back as another design:\n  written:   " + lines[l] +
            "\n  read back: " + (back != nullptr ? *back : std::string("(nothing)")) + "\n";
  }
  for (std::size_t l = lines.size(); l < again.size(); ++l) {
    told += "mechlist: the lines read back give one more: " + again[l] + "\n";
  }
  return told;
}

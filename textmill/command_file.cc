#include "textmill/command_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/error_core.h"
#include "lib/looked_at_list.h"
#include "lib/files.h"
#include "lib/input_file.h"
#include "string2.h"
#include "textmill/literal_text.h"
#include "textmill/statement_index.h"

namespace {

constexpr const char add_command[] = "add: ";
constexpr const char hide_command[] = "hide: ";

bool starts_with(const char *text, const char *prefix) {
  return strncmp(text, prefix, strlen(prefix)) == 0;
}

void trim_end(char *line) {
  size_t length = strlen(line);
  while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
}

// The prefixes one file names, each with its '_' at the end: the texts side
// by side in one buffer, found by hash through a statement_index, so that a
// file of many prefixes is read in linear time. The reader looks some lines
// ahead and asks for each prefix's place early, as it does for names.
class prefix_set {
 public:
  // A hint that add is called soon with this prefix.
  void expect(const char *prefix, size_t length) const { index_.prefetch(text_key_hash(full(prefix, length))); }

  // A prefix may be named once per file.
  void add(const char *prefix) {
    std::string text = full(prefix, strlen(prefix));
    size_t key = text_key_hash(text);
    auto same = [&](int i) { return stored(i) == std::string_view(text); };
    if (index_.find(key, same) >= 0) panic(__FILE__, __LINE__, nullptr);
    starts_.insert(-1) = texts_.size();
    texts_ += text;
    index_.insert(key, starts_.count - 1);
  }

 private:
  static std::string full(const char *prefix, size_t length) {
    std::string text(prefix, length);
    if (text.empty() || text.back() != '_') text += '_';
    return text;
  }
  std::string_view stored(int i) const {
    size_t start = starts_[i];
    size_t end = i + 1 < starts_.count ? starts_[i + 1] : texts_.size();
    return std::string_view(texts_).substr(start, end - start);
  }

  std::string texts_;
  // Where each prefix starts in texts_; every look at an earlier prefix
  // goes through here, and is counted.
  looked_at_list<size_t> starts_;
  statement_index index_;
};

// The length of a line without the blanks and line ends that trim_end cuts.
size_t trimmed_length(const char *line) {
  size_t length = strlen(line);
  while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) --length;
  return length;
}

// The lines of a command file, read some way ahead of the one worked on:
// the lookup of a line's name or prefix is started as the line is read, so
// that by the time the line is worked on, the place in a large set that
// it asks for has come into the cache (a single line ahead leaves most of
// the wait for memory).
class lines_ahead {
 public:
  explicit lines_ahead(FILE *file) : file_(file) {}

  // Reads lines until `count` wait or the file ends, calling read(line)
  // for each.
  template <typename Read>
  void fill(Read read) {
    while (more_ && waiting_ < count) {
      int at = (first_ + waiting_) % count;
      more_ = read_bounded_line(file_, lines_[at], sizeof lines_[at], reads_[at]);
      if (!more_) return;
      waiting_++;
      read(lines_[at]);
    }
  }

  // The first waiting line and how it was read, or nullptr when none
  // waits. The line stays until the next fill.
  char *take(bounded_line &read) {
    if (waiting_ == 0) return nullptr;
    char *line = lines_[first_];
    read = reads_[first_];
    first_ = (first_ + 1) % count;
    waiting_--;
    return line;
  }

 private:
  static constexpr int count = 8;
  FILE *file_;
  bool more_ = true;
  int first_ = 0;
  int waiting_ = 0;
  // Room for one character beyond the limit, which the message shows.
  char lines_[count][command_line_limit + 2];
  bounded_line reads_[count];
};

constexpr size_t stream_buffer_size = 256 << 10;

// "add: <name> <text>"; returns false (after reporting) on a bad line, which
// is told with the file and its number there.
bool add_line(text_database &database, char *line, const char *file_name, int line_number) {
  char *name = line + strlen(add_command);
  char *blank = strchr(name, ' ');
  if (blank == nullptr) {
    error_hook(1, "%s:%d: command add takes two arguments %s\n", file_name, line_number, line);
    return false;
  }
  *blank = '\0';
  const char *text = blank + 1;
  string2 fault = name_fault(name);
  if (fault.text[0] == '\0') fault = text_fault(text);
  if (fault.text[0] != '\0') {
    *blank = ' ';
    error_hook(1, "%s:%d: %s: %s\n", file_name, line_number, fault.text, line);
    return false;
  }
  database.add_text(name, text);
  return true;
}

}  // namespace

const char *name_fault(const char *name) {
  for (const char *c = name; *c != '\0'; c++)
    if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_') return "invalid text name";
  return nullptr;
}

bool read_command_file(text_database &database, const char *file_name, int *lines_read) {
  fprintf(stderr, "   reading %s...", file_name);
  if (lines_read != nullptr) *lines_read = 0;
  input_file opened;
  FILE *file = opened.open(file_name, text_file_limit) ? opened.release_stream() : nullptr;
  if (file == nullptr) {
    if (opened.missing())
      error_hook(1, "not found: %s\n", file_name);
    else
      error_hook(1, "%s\n", opened.refusal().text);
    return false;
  }
  // The file is read in large pieces: a call into the system for every
  // few hundred lines cost more than the reading of the lines it brought.
  std::unique_ptr<char[]> stream_buffer(new char[stream_buffer_size]);
  setvbuf(file, stream_buffer.get(), _IOFBF, stream_buffer_size);
  prefix_set hidden_prefixes;
  int added = 0;
  lines_ahead waiting(file);
  // The lookup of each line's name or prefix starts as the line is read.
  auto expect = [&](const char *line) {
    if (starts_with(line, add_command)) {
      const char *name = line + strlen(add_command);
      database.expect_name(name, strcspn(name, " "));
    } else if (starts_with(line, hide_command)) {
      const char *prefix = line + strlen(hide_command);
      hidden_prefixes.expect(prefix, trimmed_length(prefix));
    }
  };
  int line_number = 1;
  waiting.fill(expect);
  for (bounded_line read; char *line = waiting.take(read); waiting.fill(expect)) {
    if (read.nul || read.length > command_line_limit) {
      fclose(file);
      error_hook(1, "%s:%d: %s: %s\n", file_name, line_number, read.nul ? "NUL byte in line" : "line too long",
                 line);
      return false;
    }
    trim_end(line);
    bool good = true;
    if (starts_with(line, add_command)) {
      good = add_line(database, line, file_name, line_number);
      added++;
    } else if (starts_with(line, hide_command)) {
      hidden_prefixes.add(line + strlen(hide_command));
    } else {
      error_hook(1, "%s:%d: unknown command: %s\n", file_name, line_number, line);
      good = false;
    }
    if (!good) {
      fclose(file);
      return false;
    }
    if (lines_read != nullptr) *lines_read = line_number;
    line_number++;
  }
  // A file that cannot be read to its end (an I/O error, one that grew
  // past its limit, or one written while it was read) would otherwise pass
  // for a shortened one and leave texts out.
  int unreadable = ferror(file) != 0 ? errno : 0;
  fclose(file);
  if (unreadable != 0) {
    error_hook(1, "%s: %s\n", file_name, read_failure(unreadable));
    return false;
  }
  if (added == 0)
    fputs(" no strings.\n", stderr);
  else if (added == 1)
    fputs(" 1 string.\n", stderr);
  else
    fprintf(stderr, " %d strings.\n", added);
  return true;
}

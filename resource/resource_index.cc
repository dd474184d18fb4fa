#include "resource/resource_index.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/files.h"

namespace {

// The text before the second blank, or null when there are fewer than two.
const char* second_blank(const char* text) {
  const char* first = strchr(text, ' ');
  return first != nullptr ? strchr(first + 1, ' ') : nullptr;
}

// The line is the entry of name: it begins with the name and a blank. The
// path is what follows the line's second blank.
bool entry_path(const char* line, const string2& name, const char** path) {
  ++resource_index::lines_compared;
  size_t length = strlen(name.text);
  if (strncmp(line, name.text, length) != 0 || line[length] != ' ') return false;
  const char* second = second_blank(line);
  *path = second != nullptr ? second + 1 : "";
  return true;
}

}  // namespace

resource_index::resource_index(const char* file) {
  regular_file_lines index;
  if (!index.open(file)) {
    if (!index.file().missing()) refusal_ = index.file().refusal() + "\n";
    return;
  }
  opened_ = true;
  char line[index_line_limit + 1];
  bounded_line read;
  for (int number = 1; index.next_line(line, sizeof line, read); ++number) {
    ++lines_read;
    // The rest of a longer line would read as a line of its own, and could
    // name a resource that no whole line names.
    if (read.length > static_cast<size_t>(index_line_limit)) {
      refusal_ = string2().form("%.1000s:%d: line longer than %d characters\n", file, number, index_line_limit);
      break;
    }
    size_t length = strlen(line);
    while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
    int entry = static_cast<int>(lines_.size());
    lines_.emplace_back(line, length);
    if (const char* second = second_blank(line)) by_words_[std::string(line, second - line)].push_back(entry);
  }
  // An index cut short by a failed read (or one that grew past its limit)
  // would pass for one without the entries after it.
  if (refusal_.text[0] == '\0' && index.unreadable()) refusal_ = string2(file) + ": " + strerror(errno) + "\n";
  if (refusal_.text[0] != '\0') {
    lines_.clear();
    by_words_.clear();
  }
}

bool resource_index::path_of(const string2& name, const char** path) const {
  // A name of two words or more matches only lines that begin with the same
  // two: its text before its second blank, or all of it, is the key.
  const char* second = second_blank(name.text);
  if (strchr(name.text, ' ') != nullptr) {
    std::string key = second != nullptr ? std::string(name.text, second - name.text) : std::string(name.text);
    auto found = by_words_.find(key);
    if (found == by_words_.end()) return false;
    for (int number : found->second) {
      if (entry_path(lines_[number].c_str(), name, path)) return true;
    }
    return false;
  }
  for (const std::string& line : lines_) {
    if (entry_path(line.c_str(), name, path)) return true;
  }
  return false;
}

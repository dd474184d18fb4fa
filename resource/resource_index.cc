#include "resource/resource_index.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/input_file.h"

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
  input_file opened;
  if (!opened.open(file, text_file_limit)) {
    if (!opened.missing()) refusal_ = opened.refusal() + "\n";
    return;
  }
  FILE* index = opened.release_stream();
  if (index == nullptr) return;
  opened_ = true;
  char line[2048];
  while (fgets(line, sizeof line, index) != nullptr) {
    ++lines_read;
    size_t length = strlen(line);
    while (length > 0 && strchr("\r\n\t ", line[length - 1]) != nullptr) line[--length] = '\0';
    int number = static_cast<int>(lines_.size());
    lines_.emplace_back(line, length);
    if (const char* second = second_blank(line)) by_words_[std::string(line, second - line)].push_back(number);
  }
  // An index cut short by a failed read (or one that grew past its limit)
  // would pass for one without the entries after it.
  if (ferror(index)) refusal_ = string2(file) + ": " + strerror(errno) + "\n";
  fclose(index);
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

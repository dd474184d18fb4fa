#include "resource/resource_index.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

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

// The hash of a name, its bits mixed so that names alike in their low bits
// start at different places of the table.
uint32_t name_hash(std::string_view name) {
  uint64_t h = std::hash<std::string_view>()(name);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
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
  std::vector<named_line> named;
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
    int entry = static_cast<int>(starts_.size());
    starts_.push_back(static_cast<uint32_t>(text_.size()));
    text_.append(line, length + 1);
    if (const char* second = second_blank(line)) {
      named.push_back(named_line{entry, name_hash(std::string_view(line, second - line))});
    }
  }
  // An index cut short by a failed read (or one that grew past its limit)
  // would pass for one without the entries after it.
  if (refusal_.text[0] == '\0' && index.unreadable()) refusal_ = string2(file) + ": " + index.failure() + "\n";
  if (refusal_.text[0] != '\0') {
    std::string().swap(text_);
    std::vector<uint32_t>().swap(starts_);
    return;
  }
  place_names(named);
}

std::string_view resource_index::name_of(int number) const {
  const char* text = line(number);
  const char* second = second_blank(text);
  return std::string_view(text, second != nullptr ? static_cast<size_t>(second - text) : strlen(text));
}

size_t resource_index::place_of(std::string_view name, uint32_t hash) const {
  size_t mask = places_.size() - 1;
  for (size_t p = hash & mask;; p = (p + 1) & mask) {
    const name_place& place = places_[p];
    if (place.first < 0 || (place.hash == hash && name_of(place.first) == name)) return p;
  }
}

void resource_index::place_names(const std::vector<named_line>& named) {
  size_t size = 64;
  while (size < 2 * named.size()) size *= 2;
  places_.resize(size);
  next_alike_.assign(starts_.size(), -1);
  size_t mask = size - 1;
  // From the last line to the first, each put before the lines of its name
  // placed already: each name's lines follow one another in file order. The
  // place of a line some way ahead is asked for early, so that a large
  // table does not wait on memory at every line.
  constexpr size_t ahead = 8;
  for (size_t k = named.size(); k-- > 0;) {
    if (k >= ahead) __builtin_prefetch(&places_[named[k - ahead].hash & mask]);
    const named_line& entry = named[k];
    name_place& place = places_[place_of(name_of(entry.number), entry.hash)];
    if (place.first >= 0) next_alike_[static_cast<size_t>(entry.number)] = place.first;
    place = name_place{entry.hash, entry.number};
  }
}

bool resource_index::path_of(const string2& name, const char** path) const {
  // A name of two words or more matches only lines that begin with the same
  // two: its text before its second blank, or all of it, is the key.
  const char* second = second_blank(name.text);
  if (strchr(name.text, ' ') != nullptr) {
    if (places_.empty()) return false;
    std::string_view key(name.text, second != nullptr ? static_cast<size_t>(second - name.text) : strlen(name.text));
    for (int number = places_[place_of(key, name_hash(key))].first; number >= 0;
         number = next_alike_[static_cast<size_t>(number)]) {
      if (entry_path(line(number), name, path)) return true;
    }
    return false;
  }
  for (int number = 0; number < static_cast<int>(starts_.size()); ++number) {
    if (entry_path(line(number), name, path)) return true;
  }
  return false;
}

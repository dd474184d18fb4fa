#pragma once
// The index of the resource directory, read once: every line of the file
// kept in order, and the lines found by the words their names begin with,
// so that a landscape of many maps, each in a file of its own, looks up each
// map without reading the file again from its start.

#include <string>
#include <unordered_map>
#include <vector>

#include "string2.h"

class resource_index {
 public:
  // Reads the file; a file that is not there or cannot be opened is an
  // empty index. One that is there but is not read (no regular file, too
  // large, or a read of it failed) is refused.
  explicit resource_index(const char* file);

  bool opened() const { return opened_; }
  // Why the index is not read: "<file>: is a FIFO" (or the system's reason,
  // as for a loop of links, or "<file>:<line>: line longer than 2047
  // characters") and a line end; empty when it was read, or when
  // it is not there.
  const string2& refusal() const { return refusal_; }
  // The text after the second blank of the first line that begins with
  // name and a blank; false when no line does.
  bool path_of(const string2& name, const char** path) const;

  // The lines read from index files so far, over all indexes.
  static inline long long lines_read = 0;
  // The lines compared with a name looked up so far, over all indexes.
  static inline long long lines_compared = 0;

  // The longest line the index takes, its line feed not counted; a longer
  // one refuses the index at its line.
  static constexpr int index_line_limit = 2047;

 private:
  bool opened_ = false;
  string2 refusal_;
  std::vector<std::string> lines_;
  // The lines with two blanks or more, by their text before the second.
  std::unordered_map<std::string, std::vector<int>> by_words_;
};

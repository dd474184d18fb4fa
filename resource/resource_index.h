#pragma once
// The index of the resource directory, read once: every line of the file
// kept in order, and the lines found by the words their names begin with,
// so that a landscape of many maps, each in a file of its own, looks up each
// map without reading the file again from its start.
//
// The lines stand side by side in one text, and the lines of each name of
// two words are found through an open-addressing table of line numbers:
// a few allocations for the whole index rather than some for every line,
// so that a lookup in a large index touches a few places in memory, not a
// chain of nodes spread over the heap.

#include <cstdint>
#include <string>
#include <string_view>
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
  // The lines with one name: the first of them (the others follow it
  // through next_alike_), and the low bits of the hash of their text before
  // the second blank. An empty place has first -1.
  struct name_place {
    uint32_t hash = 0;
    int first = -1;
  };
  // A line with a name, while the index is read.
  struct named_line {
    int number;
    uint32_t hash;
  };

  const char* line(int number) const { return text_.data() + starts_[static_cast<size_t>(number)]; }
  // The text of the line before its second blank.
  std::string_view name_of(int number) const;
  // The place of the lines whose name is the one of this hash and line (or
  // text): a place with first -1 when there are none.
  size_t place_of(std::string_view name, uint32_t hash) const;
  // The places of the names of every line that has one, made once the
  // whole index is read.
  void place_names(const std::vector<named_line>& named);

  bool opened_ = false;
  string2 refusal_;
  // Every line, without its line end and the blanks before it, each
  // followed by a NUL, in the order of the file; starts_ says where each
  // begins.
  std::string text_;
  std::vector<uint32_t> starts_;
  // The next line with the same name, -1 after the last: in file order.
  std::vector<int> next_alike_;
  // The lines with two blanks or more, by their text before the second.
  // Open addressing, kept at most half full.
  std::vector<name_place> places_;
};

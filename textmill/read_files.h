#pragma once
// The files a run of textmill was told to read (its command files): an
// output never replaces one, and no removal (of what looks like a leftover
// of a killed run, or an old copy) takes one away, whatever its name.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class read_files {
 public:
  void add(const char* name);
  // The file read that writing a file at `name` would replace (where a
  // link there leads), or nullptr.
  const char* replaced_by(const char* name) const;
  // Whether removing the name would take away a file read, or a link of
  // that name given to be read.
  bool holds(const char* name) const;

 private:
  struct file {
    std::string name;
    std::pair<dev_t, ino_t> entry;   // the name's own (a link's)
    std::pair<dev_t, ino_t> target;  // where it leads
    bool has_entry = false;
    bool has_target = false;
  };
  std::vector<file> files_;
};

// The removal check of the program (see set_removal_check): keeps every
// file of `kept`, which must outlive the run.
void keep_from_removal(const read_files* kept);

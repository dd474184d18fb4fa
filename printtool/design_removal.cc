/*
 * Checks a design file around its reading and later removes it, each step answering with an empty
 * string or the message to show. The record is filled even when the first step refuses the file,
 * so only an empty answer makes it fit for removal.
 */
#include "printtool/design_removal.h"

#include <sys/stat.h>

#include "lib/staged_file.h"

namespace {
// Whether anything has the name, a link to nothing too.
bool entry_exists(const std::string& path) {
  struct stat entry;
  return lstat(path.c_str(), &entry) == 0;
}
}  // namespace

std::string design_file_as_read(const std::string& path, const input_file::stamp& before,
                                const input_file::contents& contents, design_file_read& read) {
  read.path = path;
  read.stamp = input_file::of_name(path.c_str());
  read.contents = contents;
  // Asked first, so that a vanished file is not reported as changed. A link to nothing still holds
  // the name and goes on to the next test.
  if (before.inode != -1 && read.stamp.inode == -1 && !entry_exists(path)) return path + " is not removed: it is no longer there";
  // Without a stamp from before the read there is nothing to compare, so the file stays.
  if (before.inode == -1 || !input_file::still_at(path.c_str(), before, read.stamp, contents)) {
    return path + " is kept: it changed while it was read";
  }
  return "";
}

std::string remove_design_file(const design_file_read& read) {
  string2 reason;
  string2 kept_as;
  switch (staged_file::remove_file_read(read.path.c_str(), read.stamp, read.contents, reason, kept_as)) {
    case staged_file::removal::removed:
      return "";
    case staged_file::removal::changed:
      return read.path + " is kept: " + reason.text;
    case staged_file::removal::gone:
      return read.path + " is not removed: " + reason.text;
    case staged_file::removal::failed:
      break;
  }
  return "could not remove " + read.path + ": " + reason.text;
}

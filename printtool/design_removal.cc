#include "printtool/design_removal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string design_file_as_read(const std::string& path, const input_file::stamp& before,
                                const input_file::contents& contents, design_file_read& read) {
  read.path = path;
  read.stamp = input_file::of_name(path.c_str());
  read.contents = contents;
  if (before.inode == -1 || !input_file::still_at(path.c_str(), before, read.stamp, contents)) {
    return "it changed while it was read";
  }
  return "";
}

std::string remove_design_file(const design_file_read& read) {
  // Looked at just before it goes: the window after is that of unlink.
  if (!input_file::still_at(read.path.c_str(), read.stamp, input_file::of_name(read.path.c_str()), read.contents)) {
    return read.path + " is kept: it changed after it was read";
  }
  if (unlink(read.path.c_str()) != 0) return "could not remove " + read.path + ": " + strerror(errno);
  return "";
}

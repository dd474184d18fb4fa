#include "printtool/design_removal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string design_file_as_read(const std::string& path, const input_file::stamp& before, design_file_read& read) {
  read.path = path;
  read.stamp = input_file::of_name(path.c_str());
  if (before.inode == -1 || read.stamp != before) return "it changed while it was read";
  return "";
}

std::string remove_design_file(const design_file_read& read) {
  // Looked at just before it goes: the window after is that of unlink.
  if (input_file::of_name(read.path.c_str()) != read.stamp) return read.path + " is kept: it changed after it was read";
  if (unlink(read.path.c_str()) != 0) return "could not remove " + read.path + ": " + strerror(errno);
  return "";
}

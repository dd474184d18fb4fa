#pragma once
// A directory that anyone may write to and that keeps each name to its
// owner (/tmp): what lies there and belongs to neither this process's user
// nor the directory's owner may have been put there by anyone, and is
// neither followed (a link) nor removed (a leftover of another user's run).

#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Whether the entry (lstat gave `entry`) lies in such a directory and
// belongs to another user. The directory is named as a path, "" for none
// known.
inline bool foreign_in_shared_directory(const std::string& directory, const struct stat& entry) {
  struct stat folder;
  if (directory.empty() || stat(directory.c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
}

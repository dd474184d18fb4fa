/*
 * Identifies files by device and inode as found when added, so replaced_by and holds recognise
 * them under other paths or hard links; the removal check asks holds.
 */
#include "textmill/read_files.h"

#include <sys/stat.h>

#include "lib/staged_file.h"

void read_files::add(const char* name) {
  file added;
  added.name = name;
  struct stat status;
  if (lstat(name, &status) == 0) {
    added.has_entry = true;
    added.entry = {status.st_dev, status.st_ino};
  }
  if (stat(name, &status) == 0) {
    added.has_target = true;
    added.target = {status.st_dev, status.st_ino};
  }
  files_.push_back(added);
}

const char* read_files::replaced_by(const char* name) const {
  struct stat status;
  // A name that leads to no file has nothing to replace.
  if (stat(name, &status) != 0) return nullptr;
  const std::pair<dev_t, ino_t> reached{status.st_dev, status.st_ino};
  for (const file& read : files_) {
    if (read.has_target && read.target == reached) return read.name.c_str();
  }
  return nullptr;
}

bool read_files::holds(const char* name) const {
  struct stat status;
  // lstat, because removing a link leaves its target alone.
  if (lstat(name, &status) != 0) return false;
  const std::pair<dev_t, ino_t> entry{status.st_dev, status.st_ino};
  for (const file& read : files_) {
    // With a link a to b added, a and b are held, but another link c to b is not.
    if ((read.has_entry && read.entry == entry) || (read.has_target && read.target == entry)) return true;
  }
  return false;
}

namespace {
const read_files* kept_files = nullptr;
bool may_remove(const char* path) { return kept_files == nullptr || !kept_files->holds(path); }
}  // namespace

void keep_from_removal(const read_files* kept) {
  // Files added later count too, since only the pointer is kept.
  kept_files = kept;
  set_removal_check(may_remove);
}

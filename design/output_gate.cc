#include "design/output_gate.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "lib/files.h"

namespace {

// The name made absolute, its directory made real where it is there (links
// followed, "." and ".." gone) and the last part kept as it is: the
// directory entry the name stands for, however it is spelled.
std::string normalised_entry(const char* name) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path path = fs::absolute(fs::path(name), error);
  if (error) return name;
  fs::path last = path.filename();
  // A name that ends in "/", "." or ".." is a directory: made real whole.
  if (last.empty() || last == "." || last == "..") {
    fs::path real = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal().string() : real.string();
  }
  fs::path directory = fs::weakly_canonical(path.parent_path(), error);
  if (error) directory = path.parent_path().lexically_normal();
  return (directory / last).string();
}

}  // namespace

bool written_in_place(const char* name) {
  if (strcmp(name, "-") == 0 || strcmp(name, "&") == 0) return true;
  struct stat status;
  return lstat(name, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode) &&
         !S_ISDIR(status.st_mode);
}

file_identity identify_file(const char* name) {
  file_identity identity;
  identity.entry = normalised_entry(name);
  struct stat status;
  if (lstat(name, &status) != 0) return identity;
  identity.exists = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  if (!S_ISLNK(status.st_mode)) return identity;
  // Where the chain of links ends, also when nothing is there yet.
  char target[4096];
  if (resolve_path(target, name)) identity.target = normalised_entry(target);
  struct stat reached;
  if (stat(name, &reached) == 0) {
    identity.has_target_inode = true;
    identity.target_device = reached.st_dev;
    identity.target_inode = reached.st_ino;
  }
  return identity;
}

bool replaces(const file_identity& output, const file_identity& kept) {
  if (output.entry == kept.entry || (!kept.target.empty() && output.entry == kept.target)) return true;
  if (!output.exists) return false;
  if (kept.exists && output.device == kept.device && output.inode == kept.inode) return true;
  return kept.has_target_inode && output.device == kept.target_device && output.inode == kept.target_inode;
}

void output_gate::keep(const char* name, const char* role) {
  std::size_t index = kept_.size();
  kept_.push_back({identify_file(name), name, role});
  const file_identity& identity = kept_.back().identity;
  // The first role a file is kept in names it.
  by_path_.emplace(identity.entry, index);
  if (!identity.target.empty()) by_path_.emplace(identity.target, index);
  if (identity.exists) by_inode_.emplace(std::make_pair(identity.device, identity.inode), index);
  if (identity.has_target_inode) {
    by_inode_.emplace(std::make_pair(identity.target_device, identity.target_inode), index);
  }
}

long output_gate::replaced(const file_identity& output) const {
  auto path = by_path_.find(output.entry);
  if (path != by_path_.end()) return static_cast<long>(path->second);
  if (!output.exists) return -1;
  auto inode = by_inode_.find(std::make_pair(output.device, output.inode));
  return inode != by_inode_.end() ? static_cast<long>(inode->second) : -1;
}

std::string output_gate::refusal(const output_request& request) const {
  const char* name = request.name;
  // The variables of a design can form a name that is no file at all.
  if (request.formed && (name[0] == '\0' || strcmp(name, "-") == 0 || strcmp(name, "&") == 0)) {
    return std::string("the ") + request.output + " of this design has no file name: its name is formed as \"" +
           name + "\"\n";
  }
  if (written_in_place(name)) return "";
  const file_identity output = identify_file(name);
  const bool own_name = request.design_name[0] != '\0' && replaces(output, identify_file(request.design_name));
  if (request.overwrite_export) {
    // Over the very file the design was read from, and nothing else.
    if (own_name && request.design_file[0] != '\0' && replaces(output, identify_file(request.design_file))) {
      return "";
    }
    return std::string("the ") + request.output + " would replace " + name +
           ", which is not the file the design was read from (" +
           (request.design_file[0] != '\0' ? request.design_file : "none") + ")\n";
  }
  if (request.design_file[0] != '\0' && replaces(output, identify_file(request.design_file))) {
    return std::string("the ") + request.output + " " + name + " would replace " + request.design_file +
           ", the design file it is read from\n";
  }
  if (own_name) {
    return std::string("the ") + request.output + " " + name + " would replace " + request.design_name +
           ", the name of the design's own file: only --print-vok-overwrite and --print-voknew-overwrite "
           "write there, over the file the design was read from\n";
  }
  long kept = replaced(output);
  if (kept < 0) return "";
  const kept_file& file = kept_[static_cast<std::size_t>(kept)];
  return std::string("the ") + request.output + " " + name + " would replace " + file.name + ", " + file.role + "\n";
}

std::string output_gate::note_written(const char* output, const char* name) {
  if (written_in_place(name)) return "";
  const char* slash = strrchr(name, '/');
  std::string directory = slash == nullptr ? std::string(".") : slash == name ? std::string("/") : std::string(name, slash);
  struct stat folder;
  if (stat(directory.c_str(), &folder) != 0) return "";
  if (!written_.emplace(folder.st_dev, folder.st_ino, slash == nullptr ? name : slash + 1).second) {
    return std::string("the ") + output + " would replace " + name +
           ", which this run has written already: two designs of the run give their outputs one name\n";
  }
  written_directories_.insert(directory);
  return "";
}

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

namespace {

// The last part of a name.
const char* last_part(const char* name) {
  const char* slash = strrchr(name, '/');
  return slash == nullptr ? name : slash + 1;
}

// The paths and inodes a name stands for: its own entry and inode, and,
// for a link, where it leads.
struct identity_keys {
  std::string paths[2];
  int path_count = 0;
  std::pair<dev_t, ino_t> inodes[2];
  int inode_count = 0;
};

// Whether `path` (or where a link there leads) is still the file `inode`.
bool still_leads_to(const std::string& path, bool through_link, const std::pair<dev_t, ino_t>& inode) {
  struct stat status;
  const int found = through_link ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
  return found == 0 && status.st_dev == inode.first && status.st_ino == inode.second;
}

identity_keys keys_of(const file_identity& identity) {
  identity_keys keys;
  keys.paths[keys.path_count++] = identity.entry;
  if (!identity.target.empty()) keys.paths[keys.path_count++] = identity.target;
  if (identity.exists) keys.inodes[keys.inode_count++] = {identity.device, identity.inode};
  if (identity.has_target_inode) keys.inodes[keys.inode_count++] = {identity.target_device, identity.target_inode};
  return keys;
}

}  // namespace

bool replaces(const file_identity& output, const file_identity& kept) {
  const identity_keys out = keys_of(output);
  const identity_keys in = keys_of(kept);
  for (int i = 0; i < out.path_count; ++i) {
    for (int j = 0; j < in.path_count; ++j) {
      if (out.paths[i] == in.paths[j]) return true;
    }
  }
  for (int i = 0; i < out.inode_count; ++i) {
    for (int j = 0; j < in.inode_count; ++j) {
      if (out.inodes[i] == in.inodes[j]) return true;
    }
  }
  return false;
}

void output_gate::file_index::add(const file_identity& identity, std::size_t index) {
  const identity_keys keys = keys_of(identity);
  for (int i = 0; i < keys.path_count; ++i) by_path.emplace(keys.paths[i], index);
  for (int i = 0; i < keys.inode_count; ++i) {
    // The name's own inode comes first; a second is where its link leads.
    by_inode.emplace(keys.inodes[i], inode_entry{index, identity.entry, i == 1});
  }
}

long output_gate::file_index::find(const file_identity& output) const {
  const identity_keys keys = keys_of(output);
  for (int i = 0; i < keys.path_count; ++i) {
    auto path = by_path.find(keys.paths[i]);
    if (path != by_path.end()) return static_cast<long>(path->second);
  }
  for (int i = 0; i < keys.inode_count; ++i) {
    auto inode = by_inode.find(keys.inodes[i]);
    if (inode == by_inode.end()) continue;
    if (still_leads_to(inode->second.path, inode->second.through_link, inode->first))
      return static_cast<long>(inode->second.index);
  }
  return -1;
}

std::size_t output_gate::add(const char* name, const char* role, bool design_file, bool removed, bool overwritten,
                             bool own_temporary) {
  std::size_t index = kept_.size();
  kept_.push_back({identify_file(name), name, role, design_file, removed, overwritten});
  const file_identity& identity = kept_.back().identity;
  all_.add(identity, index);
  (design_file ? design_files_ : other_files_).add(identity, index);
  if (!own_temporary) not_removed_.add(identity, index);
  return index;
}

void output_gate::keep(const char* name, const char* role) { add(name, role, false, false); }

void output_gate::keep_own_temporary(const char* name, const char* role) { add(name, role, false, false, false, true); }

std::string output_gate::keep_design_file(const char* name, bool removed, bool overwritten) {
  const long earlier = design_files_.find(identify_file(name));
  add(name, "a design file of this run", true, removed, overwritten);
  if (earlier < 0) return "";
  const kept_file& first = kept_[static_cast<std::size_t>(earlier)];
  if (!(first.removed || first.overwritten || removed || overwritten)) return "";
  return std::string("the design file ") + name + " is given twice (also as " + first.name +
         "): a design file the run replaces or removes is read once in a run\n";
}

std::string output_gate::removal_refusal() const {
  for (const kept_file& file : kept_) {
    if (!file.removed) continue;
    const long other = other_files_.find(file.identity);
    if (other < 0) continue;
    const kept_file& kept = kept_[static_cast<std::size_t>(other)];
    return std::string("--delete cannot remove ") + file.name + ": it is also " + kept.name + ", " + kept.role + "\n";
  }
  return "";
}

std::string output_gate::replacing(const output_request& request, const kept_file& file) const {
  return std::string("the ") + request.output + " " + request.name + " would replace " + file.name + ", " +
         file.role + "\n";
}

std::string output_gate::refusal(const output_request& request) const {
  const char* name = request.name;
  // The variables of a design can form a name that is no file at all.
  if (request.formed && (name[0] == '\0' || strcmp(name, "-") == 0 || strcmp(name, "&") == 0)) {
    return std::string("the ") + request.output + " of this design has no file name: its name is formed as \"" +
           name + "\"\n";
  }
  if (written_in_place(name)) return "";
  // A link that leads into /proc (/dev/stdout) or to a device stands for a
  // stream, not a file to replace, and one planted there must not lead the
  // output anywhere: neither is done.
  std::string link_refusal;
  bool stream = false;
  replacement_place(name, link_refusal, &stream);
  if (!link_refusal.empty()) {
    return std::string("the ") + request.output + " " + name + " " + link_refusal + ": it is not replaced" +
           (stream ? "; standard output is given as -\n" : "\n");
  }
  const file_identity output = identify_file(name);
  const bool reads_design = request.design_file[0] != '\0';
  if (request.overwrite_export) {
    // Over the very file the design was read from, and nothing else: not
    // when that file is kept in another role too (read later by --list).
    if (!reads_design || !replaces(output, identify_file(request.design_file))) {
      return std::string("the ") + request.output + " would replace " + name +
             ", which is not the file the design was read from (" + (reads_design ? request.design_file : "none") +
             ")\n";
    }
    const long other = other_files_.find(output);
    return other < 0 ? "" : replacing(request, kept_[static_cast<std::size_t>(other)]);
  }
  if (reads_design && replaces(output, identify_file(request.design_file))) {
    return std::string("the ") + request.output + " " + name + " would replace " + request.design_file +
           ", the design file it is read from\n";
  }
  // A design's own file name is a design file of the user's in whatever
  // directory it lies.
  const char* own = last_part(request.design_name);
  if (own[0] != '\0' && (strcmp(last_part(name), own) == 0 ||
                         (!output.target.empty() && strcmp(last_part(output.target.c_str()), own) == 0) ||
                         replaces(output, identify_file(request.design_name)))) {
    return std::string("the ") + request.output + " " + name + " would replace a design file of yours: " + own +
           " is the name of the design's own file, which only --print-vok-overwrite and --print-voknew-overwrite "
           "write, over the file the design was read from\n";
  }
  const long kept = all_.find(output);
  return kept < 0 ? "" : replacing(request, kept_[static_cast<std::size_t>(kept)]);
}

bool output_gate::keeps(const char* name) const { return not_removed_.find(identify_file(name)) >= 0; }

std::string output_gate::note_written(const char* output, const char* name) {
  if (written_in_place(name)) return "";
  const file_identity identity = identify_file(name);
  if (!written_.insert(identity.entry).second) {
    return std::string("the ") + output + " would replace " + name +
           ", which this run has written already: two designs of the run give their outputs one name\n";
  }
  const std::string& entry = identity.entry;
  const std::size_t slash = entry.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : entry.substr(0, slash);
  struct stat folder;
  if (stat(directory.c_str(), &folder) == 0) written_directories_.insert(directory);
  return "";
}

void output_gate::forget_written(const char* name) {
  if (!written_in_place(name)) written_.erase(identify_file(name).entry);
}

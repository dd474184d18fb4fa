#include "printtool/design_database.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "design/fixed_text.h"
#include "design/mech_design.h"
#include "design/output_settings.h"
#include "lib/files.h"
#include "lib/staged_file.h"

namespace {
// Paths as the database keys them: absolute, a link replaced by its target.
constexpr int path_key_size = 2048;

struct file_key {
  char path[path_key_size];
  int time;
};

// 0, with a message on standard error, when the path cannot be made a key
// (counted as a failed output: the run's exit status tells).
int make_key(file_key& key, const char* argument) {
  if (!resolve_path(key.path, argument)) {
    fprintf(stderr, "cannot resolve the path of %.1000s\n", argument);
    note_failed_output();
    return 0;
  }
  if (!vokbase::path_fits(key.path)) {
    fprintf(stderr, "the path of %.1000s is longer than the %d characters a design database holds: %.1000s\n",
            argument, static_cast<int>(sizeof vokbaseentry::path) - 1, key.path);
    note_failed_output();
    return 0;
  }
  struct stat status;
  key.time = stat(argument, &status) == 0 ? static_cast<int>(status.st_mtime) : 0;
  return 1;
}

// What a run that leaves "is1" alone does to it: keeps the one there, or,
// where there is none, makes none.
const char* known_designs_left_alone() {
  struct stat status;
  return lstat("is1", &status) == 0 ? "kept" : "not made";
}
}  // namespace

memarr<design_config> load_designs(const char* path) {
  bool read_whole;
  return load_designs(path, read_whole);
}

memarr<design_config> load_designs(const char* path, bool& read_whole, bool names_must_fit) {
  memarr<design_config> result;
  // Nothing is written but the messages; an error is reported and returns.
  output_settings settings;
  settings.activate(channel_messages);
  settings.reader_mode = mode_keep_name;
  settings.refuse_misnamed = names_must_fit;
  settings.summary_lines = 0;
  mech_design design(&settings);
  string2 unused_name;
  // The completion keeps the rules that every configuration of a design
  // broke in the design's common part; a configuration of the list carries
  // them again, so its list names every rule it was allowed to break.
  auto keep = [&result](const mech_design& read) {
    const char* common = read.common_part.used_overrides;
    for (int i = 0; i < read.configs.count; ++i) {
      design_config& kept = result.insert(-1);
      kept = read.configs[i];
      if (common[0] == '\0') continue;
      // In the order the completion merges the lists: common part, pod.
      char own[sizeof kept.used_overrides];
      set_fixed_text(own, kept.used_overrides);
      set_fixed_text(kept.used_overrides, common);
      if (own[0] != '\0') append_fixed_text(kept.used_overrides, ",");
      append_fixed_text(kept.used_overrides, own);
    }
  };
  read_whole = design.read_designs(path, &mech_design::import_oldvok, &unused_name, keep) != 0;
  if (!read_whole) return memarr<design_config>();
  return result;
}

void register_design_files(vokbase& database, int count, char* const* paths) {
  vokbase::file_batch batch(database);
  for (int i = 0; i < count; ++i) {
    // A file that is not there, or is no regular file (a directory, a
    // FIFO), holds no designs to register.
    struct stat status;
    const char* reason = nullptr;
    if (stat(paths[i], &status) != 0) {
      reason = strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
      reason = "not a regular file";
    }
    if (reason != nullptr) {
      fprintf(stderr, "--list-add: %.1000s is not registered: %s\n", paths[i], reason);
      note_failed_output();
      continue;
    }
    file_key key;
    if (make_key(key, paths[i])) batch.register_file(key.path, key.time);
  }
}

// The designs of one file; a file that fails is reported by the design
// library, counts for the run's status, and the files after it are read.
memarr<design_config> load_counting_failure(const char* path) {
  bool read_whole;
  memarr<design_config> configs = load_designs(path, read_whole);
  if (!read_whole) note_failed_output();
  return configs;
}

void read_design_files(vokbase& database, int count, char* const* paths) {
  vokbase::file_batch batch(database);
  for (int i = 0; i < count; ++i) {
    if (is_directory(paths[i])) continue;
    file_key key;
    if (!make_key(key, paths[i])) continue;
    memarr<design_config> configs = load_counting_failure(paths[i]);
    batch.replace_file(std::move(configs), key.path, key.time);
  }
}

void build_known_designs(int count, char* const* paths) {
  // Every file is read before "is1" is touched: a run in which a file is
  // missing or fails keeps the old one, which the server would otherwise
  // lose those designs from.
  struct known_file {
    file_key key;
    memarr<design_config> configs;
  };
  std::vector<known_file> files;
  bool all_read = true;
  for (int i = 0; i < count; ++i) {
    if (is_directory(paths[i])) continue;
    known_file& file = files.emplace_back();
    bool read_whole = false;
    // The server finds a design by its file's name.
    if (make_key(file.key, paths[i])) file.configs = load_designs(paths[i], read_whole, true);
    if (!read_whole) {
      all_read = false;
      files.pop_back();
      continue;
    }
    // Only what the server may use is held until the end.
    memarr<design_config>& configs = file.configs;
    for (int c = 0; c < configs.count;) {
      if (configs[c].collect_tech_flags() != known_design_tech_flags) {
        configs.remove(c);
      } else {
        ++c;
      }
    }
  }
  if (!all_read) {
    fprintf(stderr, "--bc: is1 is %s: not every file was read\n", known_designs_left_alone());
    note_failed_output();
    return;
  }
  // A run that read no design file tells nothing of the designs the server
  // should know.
  if (files.empty()) {
    fprintf(stderr, "--bc: is1 is %s: no design file was read\n", known_designs_left_alone());
    return;
  }
  // An is1 that is a link to a design file of the run would have that
  // file replaced by the records, or removed.
  std::string unused;
  const std::string target = replacement_place("is1", unused);
  struct stat status;
  const bool target_there = !target.empty() && stat(target.c_str(), &status) == 0;
  for (int i = 0; target_there && i < count; ++i) {
    struct stat design;
    if (stat(paths[i], &design) == 0 && design.st_dev == status.st_dev && design.st_ino == status.st_ino) {
      fprintf(stderr, "--bc: is1 is kept: it leads to %.1000s, a file of the run\n", paths[i]);
      note_failed_output();
      return;
    }
  }
  vokbase known("is1", 0);
  // Looked at under the lock: no other run makes or removes it meanwhile.
  const char* place = known.stored_name().text;
  const bool was_there = lstat(place, &status) == 0;
  vokbase::file_batch batch(known);
  for (known_file& file : files) {
    if (file.configs.count > 0) batch.replace_file(std::move(file.configs), file.key.path, file.key.time);
  }
  batch.end(-1);
  const bool none_known = known.entries.count == 0;
  string2 message;
  if (!known.save(&message)) {
    fputs(message.text, stderr);
    note_failed_output();
  } else if (none_known) {
    // The server then knows no design at all: a run that leaves it so
    // says why, as a run that keeps is1 does. Through a link, the file it
    // leads to goes (or is not made); the link stays.
    string2 what("is1");
    if (strcmp(place, "is1") != 0) what.form("%.1000s, where the link is1 leads,", place);
    fprintf(stderr, "--bc: %s is %s: none of the files holds an official Inner Sphere design of rule level 1\n",
            what.text, was_there ? "removed" : "not made");
  }
}

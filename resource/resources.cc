#include "resource/resources.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "lib/error_core.h"
#include "resource/parser.h"
#include "resource/resource_index.h"

const resource_kind resource_kinds[resource_kind_count] = {
  {.word = "scenario",  .extension = ".scn"},
  {.word = "map",       .extension = ".map"},
  {.word = "landscape", .extension = ".land"},
  {.word = "mech",      .extension = ".mech"},
};

resource_database resource_db;

namespace {

string2 quoted(const string2& text) { return string2("\"") + text + "\""; }

string2 not_found_message(const string2& name) {
  return string2("could not locate resource ") + quoted(name) + " in database.\n";
}

string2 not_defined_message(const string2& name) {
  return string2("could not locate resource ") + quoted(name) + " in database or current directory.\n";
}

// The names a message lists of what a file defines; a file of many
// resources is named by its count beyond them.
constexpr int defined_names_shown = 5;

// What a file that was found and read defines, for the message that it
// does not define the resource it was read for: the names of the
// resources registered from first on.
// The blocks a file defines: those registered from the loaded index first
// on, then those the database deleted unkept.
string2 file_defines(const string2& file, const resource_database& db, int first) {
  string2 text = string2("file ") + quoted(file) + " defines ";
  int registered = db.loaded.count - first;
  int count = registered + db.passed_over.count;
  if (count <= 0) return text + "no resource.\n";
  for (int i = 0; i < count && i < defined_names_shown; ++i) {
    if (i > 0) text += ", ";
    text += quoted(i < registered ? db.loaded[first + i]->name : db.passed_over.first_names[i - registered]);
  }
  if (count > defined_names_shown) text += string2().form(" and %d more", count - defined_names_shown);
  return text + ".\n";
}

string2 resource_context(const string2& name) { return string2("while loading resource ") + quoted(name) + ":\n"; }

string2 needed_context(const string2& name) {
  return string2("while loading resources needed by ") + quoted(name) + ":\n";
}

string2 file_context(const string2& file) {
  return string2("while loading resource file ") + quoted(file) + ":\n";
}

// The line is the entry of name: it begins with the name and a blank. The
// path is what follows the line's second blank.
bool entry_path(const char* line, const string2& name, const char** path) {
  size_t length = strlen(name.text);
  if (strncmp(line, name.text, length) != 0 || line[length] != ' ') return false;
  const char* first = strchr(line, ' ');
  const char* second = first != nullptr ? strchr(first + 1, ' ') : nullptr;
  *path = second != nullptr ? second + 1 : "";
  return true;
}

const resource_kind* kind_of(const string2& name) {
  const char* blank = strchr(name.text, ' ');
  size_t length = blank != nullptr ? size_t(blank - name.text) : strlen(name.text);
  for (const resource_kind& kind : resource_kinds) {
    if (strlen(kind.word) == length && strncmp(kind.word, name.text, length) == 0) return &kind;
  }
  return nullptr;
}

}  // namespace

resource_database::resource_database() {}

resource_database::~resource_database() {
  for (int i = 0; i < loaded.count; ++i) delete loaded[i];
}

string2 resource_database::locate(const string2& name, string2& path) {
  for (int i = 0; i < file_index.count; ++i) {
    const char* rest;
    if (entry_path(file_index[i].text, name, &rest)) {
      path = rest;
      return "";
    }
  }
  // The index is read once for the whole of an outer load, which looks up
  // every map of a landscape in it.
  if (index_ == nullptr) index_ = std::make_unique<resource_index>(resource_index_file);
  if (index_->refusal().text[0] != '\0') {
    string2 refusal = index_->refusal();
    if (load_depth_ == 0) index_.reset();
    return refusal;
  }
  const char* indexed;
  bool found = index_->path_of(name, &indexed);
  if (found) path = string2(resource_directory) + indexed;
  if (load_depth_ == 0) index_.reset();
  if (found) return "";
  const resource_kind* kind = kind_of(name);
  if (kind == nullptr) return not_found_message(name);
  const char* blank = strchr(name.text, ' ');
  string2 candidate = string2("./") + (blank != nullptr ? blank + 1 : "") + kind->extension;
  // Only a file that is not there is not found; one that cannot be read
  // (a loop of links) is refused by the reading, with its reason.
  struct stat status;
  if (stat(candidate.text, &status) != 0 && errno == ENOENT) return not_found_message(name);
  // The file is parsed as the load would parse it: keeping what the load
  // keeps, and counting on from what the load has counted, so that its
  // bounds are met where the load would meet them, not with the file's
  // blocks held a second time beside the load's.
  resource_database scratch;
  scratch.keeps_designs = keeps_designs;
  scratch.played_landscape = played_landscape;
  scratch.this_load = this_load;
  scratch.logs_placements = false;
  string2 error = parse_resource_file(scratch, candidate);
  if (error.text[0] != '\0') return error;
  resource* defined = scratch.lock(name);
  if (defined == nullptr) return not_defined_message(name) + file_defines(candidate, scratch, 0);
  scratch.unlock(defined);
  path = candidate;
  return "";
}

namespace {

uint64_t name_hash(const char* name) { return std::hash<std::string_view>()(std::string_view(name)); }

}  // namespace

size_t resource_database::place_of(const char* name, uint64_t hash) const {
  const memarr<resource*>& resources = loaded;  // a comparison is no look the callers count
  size_t mask = first_of_name.size() - 1;
  for (size_t p = hash & mask;; p = (p + 1) & mask) {
    const name_place& place = first_of_name[p];
    if (place.index < 0 || (place.hash == hash && strcmp(resources[place.index]->name.text, name) == 0)) return p;
  }
}

resource* resource_database::lock(const string2& name) {
  if (first_of_name.empty()) return nullptr;
  int index = first_of_name[place_of(name.text, name_hash(name.text))].index;
  if (index < 0) return nullptr;
  resource* r = loaded[index];
  if (!r->read_only && locked.index_of(r) == -1) locked.insert(-1) = r;
  return r;
}

void resource_database::unlock(resource* r) {
  if (r->read_only) return;
  int at = locked.index_of(r);
  if (at == -1) panic(__FILE__, __LINE__);
  locked.remove(at);
}

string2 resource_database::load(const string2& name, resource** slot, output_settings* check_argument) {
  // The index read in this load is read again by the next outer one, which
  // sees what changed in the file meanwhile.
  struct depth {
    resource_database& db;
    explicit depth(resource_database& of) : db(of) {
      if (db.load_depth_++ == 0) db.this_load = load_counts();
    }
    ~depth() {
      if (--db.load_depth_ == 0) db.index_.reset();
    }
  } inside(*this);
  resource* r = lock(name);
  *slot = r;
  if (r == nullptr) {
    string2 path;
    string2 error = locate(name, path);
    if (error.text[0] != '\0') return resource_context(name) + error;
    int first = loaded.count;
    passed_over = passed_over_blocks();
    error = parse_resource_file(*this, path);
    if (error.text[0] != '\0') return resource_context(name) + error;
    r = lock(name);
    *slot = r;
    // An index line may name a file that does not define the resource.
    if (r == nullptr) {
      return resource_context(name) + "could not locate resource " + quoted(name) +
             " in the file the index names for it.\n" + file_defines(path, *this, first);
    }
  }
  for (int i = 0; i < r->needed.count; ++i) {
    needed_resource& entry = r->needed[i];
    string2 error = load(entry.name, entry.slot, nullptr);
    if (error.text[0] != '\0') return needed_context(name) + error;
  }
  r->needed.clear();
  if (r->check_when_loaded) {
    string2 message = r->check(check_argument);
    if (message.text[0] != '\0') return resource_context(name) + message;
  }
  return "";
}

bool resource_database::keeps_block(const char* name) const {
  if (strncmp(name, "mech ", 5) == 0) return keeps_designs;
  if (played_landscape.at(0) == '\0') return true;
  if (strncmp(name, "scenario ", 9) == 0) return false;
  if (strncmp(name, "landscape ", 10) != 0) return true;
  if (strcmp(name, played_landscape.text) != 0) return false;
  // The first block of the played name is the one played; a later one is
  // never asked for.
  return first_of_name.empty() || first_of_name[place_of(name, name_hash(name))].index < 0;
}

void resource_database::add_parsed(resource* r) {
  if (!keeps_block(r->name.text)) {
    if (passed_over.count++ < defined_names_shown) passed_over.first_names.insert(-1) = r->name;
    delete r;
    return;
  }
  if (2 * (names_ + 1) > first_of_name.size()) {
    std::vector<name_place> old(first_of_name.empty() ? 64 : 2 * first_of_name.size());
    old.swap(first_of_name);
    size_t mask = first_of_name.size() - 1;
    for (const name_place& place : old) {
      if (place.index < 0) continue;
      size_t p = place.hash & mask;
      while (first_of_name[p].index >= 0) p = (p + 1) & mask;
      first_of_name[p] = place;
    }
  }
  uint64_t hash = name_hash(r->name.text);
  name_place& place = first_of_name[place_of(r->name.text, hash)];
  if (place.index < 0) {
    place = name_place{hash, loaded.count};
    ++names_;
  }
  loaded.insert(-1) = r;
  if (loading_file.text[0] != '\0') file_index.insert(-1) = r->name + " " + loading_file;
}

string2 resource_database::load_file(const string2& file) {
  this_load = load_counts();
  loading_file = file;
  string2 error = parse_resource_file(*this, file);
  loading_file = "";
  if (error.text[0] != '\0') return file_context(file) + error;
  return "";
}

string2 resource_database::list_loaded() {
  string2 text = "loaded resources:\n";
  for (int i = 0; i < loaded.count; ++i) {
    text += loaded[i]->name;
    if (loaded[i]->read_only) text += " (readonly)";
    if (locked.index_of(loaded[i]) != -1) text += " (locked)";
    text += '\n';
  }
  return text;
}

memarr<string2> resource_database::loaded_names() {
  memarr<string2> names;
  for (int i = 0; i < loaded.count; ++i) names.insert(-1) = loaded[i]->name;
  return names;
}

void resource_database::keep_only(const std::vector<resource*>& kept) {
  if (load_depth_ != 0) panic(__FILE__, __LINE__);
  std::unordered_set<const resource*> keep(kept.begin(), kept.end());
  looked_at_list<resource*> staying;
  for (int i = 0; i < loaded.count; ++i) {
    resource* r = loaded[i];
    if (keep.count(r) != 0) {
      staying.insert(-1) = r;
    } else {
      if (locked.index_of(r) != -1) panic(__FILE__, __LINE__);
      delete r;
    }
  }
  loaded.clear();
  std::vector<name_place>().swap(first_of_name);
  names_ = 0;
  file_index.clear();
  for (int i = 0; i < staying.count; ++i) add_parsed(staying[i]);
}

string2 resource_database::load_all() {
  int count = loaded.count;
  for (int i = 0; i < count; ++i) {
    resource* scratch = nullptr;
    string2 error = load(loaded[i]->name, &scratch, nullptr);
    if (error.text[0] != '\0') return error;
  }
  return "";
}

string2 load_resource(const string2& name, resource** slot, output_settings* check_argument) {
  return resource_db.load(name, slot, check_argument);
}

string2 load_resource_file(const string2& file) { return resource_db.load_file(file); }

string2 list_loaded_resources() { return resource_db.list_loaded(); }
